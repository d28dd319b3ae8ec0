# Writes a plug-in's table of factory presets (a C++ header) from package/presets.txt: each
# preset file of the plug-in's extension is written by makesettings with its arguments, and
# "makesettings --params" prints its parameter values, one symbol=value a line.
#   cmake -DMAKESETTINGS= -DPRESETS= -DNAME= -DEXTENSION= -DWORK= -DOUT= -P presets.cmake
file(MAKE_DIRECTORY ${WORK})
file(STRINGS ${PRESETS} lines)
set(tables "")
set(entries "")
set(count 0)
foreach(line ${lines})
  if(line MATCHES "^[ \t]*(#|$)")
    continue()
  endif()
  separate_arguments(args UNIX_COMMAND "${line}")
  list(POP_FRONT args file)
  if(NOT file MATCHES "\\.${EXTENSION}$")
    continue()
  endif()
  string(REGEX REPLACE "\\.${EXTENSION}$" "" preset ${file})
  execute_process(COMMAND ${MAKESETTINGS} ${WORK}/${file} ${args} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "makesettings refused the preset ${file}")
  endif()
  execute_process(COMMAND ${MAKESETTINGS} --params ${WORK}/${file} RESULT_VARIABLE rc
    OUTPUT_VARIABLE params)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "makesettings --params could not read ${file}")
  endif()
  string(REPLACE "\n" ";" params "${params}")
  set(values "")
  set(n 0)
  foreach(pair ${params})
    if(pair MATCHES "^([^=]+)=(.*)$")
      string(APPEND values "    {\"${CMAKE_MATCH_1}\", ${CMAKE_MATCH_2}},\n")
      math(EXPR n "${n} + 1")
    endif()
  endforeach()
  string(MAKE_C_IDENTIFIER ${preset} id)
  string(APPEND tables "const presetvalue ${NAME}_${id}[] = {\n${values}};\n")
  string(APPEND entries "    {\"${preset}\", ${NAME}_${id}, ${n}},\n")
  math(EXPR count "${count} + 1")
endforeach()

set(text "// Made by formats/presets.cmake from package/presets.txt; do not edit.
#pragma once
#include <cstdint>

#include \"formats/factorypreset.h\"

namespace {
${tables}
constexpr uint32_t ${NAME}presetcount = ${count};
const factorypreset ${NAME}presets[${NAME}presetcount] = {
${entries}};
} // namespace
")
# Rewritten only when it changes, so the plug-ins are not rebuilt for nothing.
file(WRITE ${OUT}.new "${text}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUT}.new ${OUT})
file(REMOVE ${OUT}.new)
