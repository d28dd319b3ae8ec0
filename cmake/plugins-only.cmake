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
if(NOT WIN32)
  # DPF writes each LV2 bundle's Turtle with its generator, which loads the plug-in: so the
  # generator is a program of the target, run under the emulator (the target named
  # lv2_ttl_generator stands in for DPF's own).
  string(REPLACE ";" " " run "${CMAKE_CROSSCOMPILING_EMULATOR}")
  add_executable(lv2_ttl_generator_target /usr/share/dpf/utils/lv2-ttl-generator/lv2_ttl_generator.c)
  target_link_libraries(lv2_ttl_generator_target PRIVATE dl)
  set(generator ${CMAKE_BINARY_DIR}/lv2_ttl_generator.sh)
  file(WRITE ${generator} "#!/bin/sh\nexec ${run} ${CMAKE_BINARY_DIR}/lv2_ttl_generator_target \"$@\"\n")
  file(CHMOD ${generator} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
  add_executable(lv2_ttl_generator IMPORTED GLOBAL)
  set_target_properties(lv2_ttl_generator PROPERTIES IMPORTED_LOCATION ${generator})
  add_dependencies(lv2_ttl_generator lv2_ttl_generator_target)
endif()
add_subdirectory(formats)
add_subdirectory(tests/clap)
