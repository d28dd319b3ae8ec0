# Writes velmora's starter values (a C++ header) from the Windows package's starter
# "velmora.ini": "makesettings --params" prints its parameter values, one symbol=value a line,
# so that a fresh plug-in sounds as the package's DLL does with its starter file.
#   cmake -DMAKESETTINGS= -DSTARTER= -DOUT= -P starter.cmake
execute_process(COMMAND ${MAKESETTINGS} --params ${STARTER} RESULT_VARIABLE rc OUTPUT_VARIABLE params)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "makesettings --params could not read ${STARTER}")
endif()
string(REPLACE "\n" ";" params "${params}")
set(values "")
foreach(pair ${params})
  if(pair MATCHES "^([^=]+)=(.*)$")
    string(APPEND values "    {\"${CMAKE_MATCH_1}\", ${CMAKE_MATCH_2}},\n")
  endif()
endforeach()
set(text "// Made by formats/velmora/starter.cmake from the starter velmora.ini; do not edit.
#pragma once

struct velmorastartervalue {
    const char* symbol;
    float value;
};

namespace {
const velmorastartervalue velmorastarter[] = {
${values}};
}
")
file(WRITE ${OUT}.new "${text}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
