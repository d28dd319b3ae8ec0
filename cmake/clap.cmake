# The CLAP target DPF 1.6's CMake function does not offer, in DPF's own shape: DPF ships the
# wrapper (distrho/src/DistrhoPluginCLAP.cpp) and its export lists, and this adds
# <name>-clap beside the <name>-lv2 and <name>-vst3 that dpf_add_plugin makes, a module linked
# to the same <name>-dsp library and written as bin/<name>.clap.
#
# The wrapper is compiled from a copy of DPF's distrho folder (and its export lists) with the
# patches in cmake/dpf-clap applied; the other targets keep DPF's own tree. Each patch says
# what it mends.
set(dpf_clap_patches ${CMAKE_CURRENT_LIST_DIR}/dpf-clap/clap-wrapper.patch)

# The patched copy, made at configure time (again whenever a patch changes).
function(dpf_clap_tree out)
  set(tree ${CMAKE_BINARY_DIR}/dpf-clap)
  file(REMOVE_RECURSE ${tree})
  file(COPY ${DPF_ROOT_DIR}/distrho DESTINATION ${tree})
  file(COPY ${DPF_ROOT_DIR}/utils/symbols DESTINATION ${tree}/utils)
  foreach(p ${dpf_clap_patches})
    execute_process(COMMAND patch -p1 --forward --quiet -i ${p}
      WORKING_DIRECTORY ${tree} RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "DPF's CLAP wrapper: ${p} does not apply to ${DPF_ROOT_DIR}")
    endif()
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${dpf_clap_patches})
  set(${out} ${tree} PARENT_SCOPE)
endfunction()

# dpf_add_clap(name): the CLAP plug-in of a plug-in that dpf_add_plugin made.
function(dpf_add_clap NAME)
  get_property(tree GLOBAL PROPERTY dpf_clap_tree)
  if(NOT tree)
    dpf_clap_tree(tree)
    set_property(GLOBAL PROPERTY dpf_clap_tree ${tree})
  endif()
  # DPF's helpers take their sources and export lists from DPF_ROOT_DIR: here, the copy.
  set(DPF_ROOT_DIR ${tree})
  dpf__create_dummy_source_list(_no_srcs)
  dpf__add_module("${NAME}-clap" ${_no_srcs})
  dpf__add_plugin_main("${NAME}-clap" "clap")
  dpf__set_module_export_list("${NAME}-clap" "clap")
  target_link_libraries("${NAME}-clap" PRIVATE "${NAME}-dsp" "${NAME}-ui")
  set_target_properties("${NAME}-clap" PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin/$<0:>"
    ARCHIVE_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/obj/clap/$<0:>"
    OUTPUT_NAME "${NAME}"
    PREFIX ""
    SUFFIX ".clap")
endfunction()
