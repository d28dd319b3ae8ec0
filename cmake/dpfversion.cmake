# The DPF our mends are written against. formats/dpf-patches/ change its code and
# formats/vst3entry.cpp reaches into its VST3 internals (dpf_edit_controller, PluginVst3), so
# another DPF must be looked at, patch by patch, before the build may take it: then raise
# dpf_known. DPF's tree carries no version of its own; Debian's package says it
# (dpf-source 1.6+ds-2), or -DDPF_VERSION=... does for a tree from elsewhere.
set(dpf_known 1.6)

# DPF_VERSION from the package manager when not given; a fatal error when it is not dpf_known.
function(dpf_version_check)
  if(NOT DPF_VERSION)
    execute_process(COMMAND dpkg-query -W -f=\${Version} dpf-source
      OUTPUT_VARIABLE version RESULT_VARIABLE failed ERROR_QUIET)
    if(failed OR version STREQUAL "")
      message(FATAL_ERROR "The version of DPF is not known (no dpf-source package): "
        "give it with -DDPF_VERSION=<major.minor>")
    endif()
    set(DPF_VERSION ${version})
  endif()
  string(REGEX MATCH "^[0-9]+\\.[0-9]+" majorminor "${DPF_VERSION}")
  if(NOT majorminor STREQUAL dpf_known)
    message(FATAL_ERROR "DPF ${DPF_VERSION} is not ${dpf_known}, the version the mends in "
      "formats/dpf-patches/ and formats/vst3entry.cpp are written against: check each of them "
      "against it, then raise dpf_known in cmake/dpfversion.cmake")
  endif()
  string(REPLACE "." ";" parts ${majorminor})
  list(GET parts 0 major)
  list(GET parts 1 minor)
  set(DPF_VERSION_MAJOR ${major} PARENT_SCOPE)
  set(DPF_VERSION_MINOR ${minor} PARENT_SCOPE)
endfunction()

# As a script (cmake -DDPF_VERSION=... -P cmake/dpfversion.cmake): the check alone, for its test.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  dpf_version_check()
  message(STATUS "DPF ${DPF_VERSION_MAJOR}.${DPF_VERSION_MINOR}")
endif()
