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

if(WIN32)
  # The build's own 64-bit Wine prefix for the tests, made as the Windows build makes its own.
  set(wineprefix ${CMAKE_BINARY_DIR}/wineprefix)
  set(winetemplate ${CMAKE_BINARY_DIR}/wineprefix-template)
  add_custom_command(OUTPUT ${winetemplate}/system.reg
    COMMAND sh ${CMAKE_SOURCE_DIR}/scripts/wineprefix.sh ${winetemplate} ${wineprefix}
    DEPENDS ${CMAKE_SOURCE_DIR}/scripts/wineprefix.sh
    COMMENT "Making the build's Wine prefix"
    VERBATIM)
  add_custom_target(wineprefix ALL DEPENDS ${winetemplate}/system.reg)
endif()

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
if(NOT WIN32)
  # The Linux package's makesettings, for the target as the native build's is for its own.
  add_executable(makesettings_plain ${CMAKE_SOURCE_DIR}/host/makesettings.cpp)
  target_link_libraries(makesettings_plain PRIVATE common_plain echo_files_plain
    equalizer_files_plain echo_description_plain equalizer_description_plain)
  set_target_properties(makesettings_plain PROPERTIES OUTPUT_NAME makesettings
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/plain)
endif()
add_subdirectory(formats)
add_subdirectory(tests/clap)

# The package a Windows user unpacks: the two VST3 bundles, the two CLAP files and a readme
# with Windows' line ends, in one folder; for Linux formats/ makes the tarball.
if(WIN32)
  set(packagename velplugins-${PROJECT_VERSION}-win64)
  set(packagedir ${CMAKE_BINARY_DIR}/package/${packagename})
  configure_file(${CMAKE_SOURCE_DIR}/package/win64-readme.txt ${CMAKE_BINARY_DIR}/package/readme.txt
    NEWLINE_STYLE CRLF)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${packagename}.zip
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${packagedir}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${packagedir}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_BINARY_DIR}/bin/velmora.vst3 ${packagedir}/velmora.vst3
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_BINARY_DIR}/bin/velbrin.vst3 ${packagedir}/velbrin.vst3
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/bin/velmora.clap ${CMAKE_BINARY_DIR}/bin/velbrin.clap
      ${CMAKE_BINARY_DIR}/package/readme.txt ${packagedir}
    COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/package
      ${CMAKE_COMMAND} -E tar cf ${CMAKE_BINARY_DIR}/${packagename}.zip --format=zip ${packagename}
    DEPENDS velmora-vst3 velmora-clap velbrin-vst3 velbrin-clap ${CMAKE_SOURCE_DIR}/package/win64-readme.txt
    COMMENT "Packing ${packagename}.zip")
  add_custom_target(plugins_package ALL DEPENDS ${CMAKE_BINARY_DIR}/${packagename}.zip)
  set(package ${CMAKE_BINARY_DIR}/${packagename}.zip)
else()
  add_custom_target(plugins_package_in_all ALL)
  add_dependencies(plugins_package_in_all plugins_package)
  set(package ${CMAKE_BINARY_DIR}/velplugins-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR}.tar.gz)
endif()
# Checked as a user unpacks it: the layout, the architecture of every binary, and (Windows)
# nothing imported but Windows' own DLLs.
add_test(NAME cross_package COMMAND sh ${CMAKE_SOURCE_DIR}/tests/clap/package_test.sh ${package}
  ${CMAKE_SYSTEM_PROCESSOR} ${CMAKE_OBJDUMP} ${CMAKE_BINARY_DIR}/package-test)
