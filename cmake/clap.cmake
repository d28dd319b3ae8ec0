# The CLAP target DPF 1.6's CMake function does not offer, in DPF's own shape: DPF ships the
# wrapper (distrho/src/DistrhoPluginCLAP.cpp) and its export lists, and this adds
# <name>-clap beside the <name>-lv2 and <name>-vst3 that dpf_add_plugin makes, a module linked
# to the same <name>-dsp library and written as bin/<name>.clap.
#
# The wrapper is DPF's own, from the tree DPF is built from (formats/ applies our mends to a
# copy of it, among them the CLAP wrapper's).

# dpf_add_clap(name [UI]): the CLAP plug-in of a plug-in that dpf_add_plugin made, with its
# editor when it has one (UI: dpf_add_plugin was given a UI_TYPE).
function(dpf_add_clap NAME)
  cmake_parse_arguments(_clap "UI" "" "" ${ARGN})
  dpf__create_dummy_source_list(_no_srcs)
  dpf__add_module("${NAME}-clap" ${_no_srcs})
  dpf__add_plugin_main("${NAME}-clap" "clap")
  dpf__add_ui_main("${NAME}-clap" "clap" "${_clap_UI}")
  dpf__set_module_export_list("${NAME}-clap" "clap")
  target_link_libraries("${NAME}-clap" PRIVATE "${NAME}-dsp" "${NAME}-ui")
  # With an editor, DPF 1.6's wrapper keeps a field it never uses (its UI event queue's).
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options("${NAME}-clap" PRIVATE -Wno-unused-private-field)
  endif()
  set_target_properties("${NAME}-clap" PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin/$<0:>"
    ARCHIVE_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/obj/clap/$<0:>"
    OUTPUT_NAME "${NAME}"
    PREFIX ""
    SUFFIX ".clap")
endfunction()
