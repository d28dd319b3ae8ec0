# Makes the package's generated files, one program at a time under the emulator (Wine): each
# factory preset of the table with makesettings, and a picture of it, and of each starter
# settings file, with plughost plot from a copy of the DLL beside those settings.
#
#   cmake -DEMULATOR=wine -DMAKESETTINGS=... -DPLUGHOST=... -DVELMORA=... -DVELBRIN=...
#         -DTABLE=presets.txt -DECHOSTARTER=... -DEQSTARTER=... -DOUT=<files> -DWORK=<folder>
#         -DWINEPREFIX=<the build's Wine prefix> -P makefiles.cmake
#
# The programs' output goes to a log file, never to the build's own output: Wine's services,
# started with the first program, would otherwise hold the build tool's pipe open.
cmake_minimum_required(VERSION 3.20)

set(ENV{WINEPREFIX} ${WINEPREFIX})
if(NOT DEFINED ENV{WINEDEBUG})
  set(ENV{WINEDEBUG} -all)
endif()
# No Mono or Gecko installer on a fresh prefix: nothing here needs them.
if(NOT DEFINED ENV{WINEDLLOVERRIDES})
  set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")
endif()

set(log ${WORK}/log.txt)

# A path as the Windows programs take it, on Wine's Z: drive.
function(winpath var path)
  string(REPLACE "/" "\\" path "${path}")
  set(${var} "Z:${path}" PARENT_SCOPE)
endfunction()

function(run)
  execute_process(COMMAND ${EMULATOR} ${ARGN} INPUT_FILE /dev/null OUTPUT_FILE ${log}
    ERROR_FILE ${log} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    file(READ ${log} said)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command} failed (${rc}):\n${said}")
  endif()
endfunction()

# A folder with a copy of the DLL, for the settings file that plot reads beside it.
function(plotfolder var name dll)
  set(folder ${WORK}/${name})
  file(REMOVE_RECURSE ${folder})
  file(MAKE_DIRECTORY ${folder})
  file(COPY ${dll} DESTINATION ${folder})
  get_filename_component(dllname ${dll} NAME)
  set(${var} ${folder}/${dllname} PARENT_SCOPE)
endfunction()

function(plot dll picture title)
  winpath(d ${dll})
  winpath(p ${picture})
  run(${PLUGHOST} plot ${d} ${p} ${title})
endfunction()

file(MAKE_DIRECTORY ${OUT}/save ${WORK})

# The starter settings' pictures.
plotfolder(dll starter-velmora ${VELMORA})
file(COPY ${ECHOSTARTER} DESTINATION ${WORK}/starter-velmora)
plot(${dll} ${OUT}/velmora.svg "the starter velmora.ini")
plotfolder(dll starter-velbrin ${VELBRIN})
file(COPY ${EQSTARTER} DESTINATION ${WORK}/starter-velbrin)
plot(${dll} ${OUT}/velbrin.svg "the starter velbrin.ini")

# The presets: the file itself, and the same values as a settings file beside a DLL copy,
# whose picture goes beside the preset.
file(STRINGS ${TABLE} rows REGEX "^[^#]")
foreach(row ${rows})
  string(REGEX REPLACE "[ \t]+" ";" fields "${row}")
  list(POP_FRONT fields name)
  get_filename_component(stem ${name} NAME_WE)
  get_filename_component(ext ${name} EXT)
  if(ext STREQUAL ".mora")
    set(dll ${VELMORA})
    set(ini velmora.ini)
  elseif(ext STREQUAL ".brin")
    set(dll ${VELBRIN})
    set(ini velbrin.ini)
  else()
    message(FATAL_ERROR "${TABLE}: ${name} is neither a .mora nor a .brin preset")
  endif()
  winpath(preset ${OUT}/save/${name})
  run(${MAKESETTINGS} ${preset} ${fields})
  plotfolder(copy ${stem} ${dll})
  winpath(settings ${WORK}/${stem}/${ini})
  run(${MAKESETTINGS} ${settings} ${fields})
  plot(${copy} ${OUT}/save/${stem}.svg ${name})
endforeach()
