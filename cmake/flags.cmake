# Arithmetic that gives the same bits natively and in the DLLs: no contraction into fused
# multiply-adds and no fast-math reordering anywhere.
add_compile_options(-ffp-contract=off -fno-fast-math -Wall -Wextra)
# The test job turns warnings into errors (scripts/test.sh), for both compilers.
option(WERROR "treat compiler warnings as errors" OFF)
if(WERROR)
  add_compile_options(-Werror)
endif()

# Flags for the native sanitizer builds of the portable core; -g so that a report names the
# source line.
set(sanitize_default -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g)

option(SANITIZE "build the native core and its tests with AddressSanitizer and UBSan" ON)
set(native_clang FALSE)
if(NOT WIN32 AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(native_clang TRUE)
endif()

# A library of the portable core. Natively it also comes as <name>_tsan (ThreadSanitizer),
# <name>_plain (no sanitizer, position-independent: for the LV2 and VST3 plug-ins, which hosts
# load as shared objects) and, with clang, <name>_fuzz (for libFuzzer targets), each compiled
# from the same sources.
function(portable_library name)
  add_library(${name} STATIC ${ARGN})
  if(WIN32 AND NOT PLUGINS_ONLY)
    return()
  endif()
  add_library(${name}_plain STATIC ${ARGN})
  set_target_properties(${name}_plain PROPERTIES POSITION_INDEPENDENT_CODE ON)
  if(SANITIZE)
    target_compile_options(${name} PUBLIC ${sanitize_default})
    target_link_options(${name} PUBLIC ${sanitize_default})
  endif()
  add_library(${name}_tsan STATIC ${ARGN})
  target_compile_options(${name}_tsan PUBLIC -fsanitize=thread -g)
  target_link_options(${name}_tsan PUBLIC -fsanitize=thread)
  if(native_clang)
    add_library(${name}_fuzz STATIC ${ARGN})
    target_compile_options(${name}_fuzz PUBLIC -fsanitize=fuzzer-no-link,address,undefined -g)
    target_link_options(${name}_fuzz PUBLIC -fsanitize=fuzzer,address,undefined)
  endif()
endfunction()

# Links a portable library, and each of its variants, to the same variant of another (or to the
# library itself where it has no variants, as header-only ones). PRIVATE keeps the other's
# headers from those who link this one; its code is still linked.
function(portable_link name dependency)
  set(scope PUBLIC)
  if(ARGN)
    set(scope ${ARGN})
  endif()
  target_link_libraries(${name} ${scope} ${dependency})
  foreach(variant _tsan _fuzz _plain)
    if(TARGET ${name}${variant})
      if(TARGET ${dependency}${variant})
        target_link_libraries(${name}${variant} ${scope} ${dependency}${variant})
      else()
        target_link_libraries(${name}${variant} ${scope} ${dependency})
      endif()
    endif()
  endforeach()
endfunction()

# A deliverable DLL: no "lib" prefix, its export table from one module-definition file.
function(plugin_dll name def)
  add_library(${name} SHARED ${ARGN} ${def})
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name}
    RUNTIME_OUTPUT_DIRECTORY ${dist_dir} LIBRARY_OUTPUT_DIRECTORY ${dist_dir})
  install(TARGETS ${name} RUNTIME DESTINATION . LIBRARY DESTINATION .)
endfunction()
