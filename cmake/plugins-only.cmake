# The plug-ins alone for another target (-DPLUGINS_ONLY=ON with cmake/mingw-x86_64.cmake or
# cmake/aarch64-linux.cmake): the engines, the LV2 (not for Windows), VST3 and CLAP plug-ins, the
# test hosts built for the target, the package, and the tests that run them (under 64-bit Wine
# or user-mode qemu) against the native build's plug-ins. The presets are written by the native
# build's makesettings, so NATIVE_DIR names that build.
if(NOT NATIVE_DIR OR NOT EXISTS ${NATIVE_DIR}/host/makesettings)
  message(FATAL_ERROR "PLUGINS_ONLY needs NATIVE_DIR, a native build with host/makesettings built")
endif()
enable_language(C)
enable_testing()
add_executable(makesettings IMPORTED)
set_target_properties(makesettings PROPERTIES IMPORTED_LOCATION ${NATIVE_DIR}/host/makesettings)

# Only what the plug-ins link is built of these (the files, editors and DLLs are not).
add_subdirectory(common EXCLUDE_FROM_ALL)
add_subdirectory(echo EXCLUDE_FROM_ALL)
add_subdirectory(equalizer EXCLUDE_FROM_ALL)
add_subdirectory(formats)
add_subdirectory(tests/clap)
