# Who may include whom. There is no include root: each library lays out the headers it offers,
# one symbolic link each, in <build>/include/<library>/<folder>/<header>, and a target sees
# only the layouts of itself and of the libraries it links. Headers are named with their folder
# ("common/values.h"), so a file that includes a header of a library it does not depend on fails
# to compile, even a header from its own folder. Includes without a folder, or that climb out of
# one, would get round that through the including file's own folder: the configure step refuses
# them.

# lay_out(dir header...): one symbolic link in dir for each header, under its own folder.
function(lay_out dir)
  foreach(header ${ARGN})
    get_filename_component(sub ${header} DIRECTORY)
    file(MAKE_DIRECTORY ${dir}/${sub})
    if(NOT IS_SYMLINK ${dir}/${header})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${header} ${dir}/${header} SYMBOLIC)
    endif()
  endforeach()
endfunction()

# offer(target header...): the headers (paths from the project folder) that target offers, to
# itself and its sanitizer variants.
function(offer target)
  set(dir ${CMAKE_BINARY_DIR}/include/${target})
  lay_out(${dir} ${ARGN})
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${dir})
    return()
  endif()
  foreach(variant "" _tsan _fuzz _plain)
    if(TARGET ${target}${variant})
      target_include_directories(${target}${variant} PUBLIC ${dir})
    endif()
  endforeach()
endfunction()

# offer_private(target library header...): headers that target keeps for itself and for what
# links library, an interface library made here for its tests: no other target sees them.
function(offer_private target library)
  set(dir ${CMAKE_BINARY_DIR}/include/${target}.private)
  lay_out(${dir} ${ARGN})
  target_include_directories(${target} PRIVATE ${dir})
  add_library(${library} INTERFACE)
  target_include_directories(${library} INTERFACE ${dir})
  target_link_libraries(${library} INTERFACE ${target})
endfunction()

# Refuses includes that would bypass the layouts: every quoted include names its folder and
# stays below the project folder. Checked for every source of the listed folders.
function(check_includes)
  foreach(folder ${ARGN})
    file(GLOB_RECURSE files ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    foreach(file ${files})
      file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
      foreach(line ${lines})
        string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" name "${line}")
        if(NOT name MATCHES "/" OR name MATCHES "(^|/)\\.\\.?/")
          file(RELATIVE_PATH where ${CMAKE_SOURCE_DIR} ${file})
          message(FATAL_ERROR "${where}: include \"${name}\" by its folder, as \"<folder>/${name}\"")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()
