# screen_support: the screen harness for Windows-side tests that meet real windows and
# dialogs: run.sh (an X screen and a Wine server of the test's own) and screen.h (finding
# dialogs, pressing their buttons, real input through xdotool). Include it once per folder.
#   screen_test(name command...)          runs a command (a script, say) under run.sh
#   screen_wine_test(name target args...) runs a Windows program of the build under run.sh
# All share one Wine prefix in the build folder; they never run at the same time.
include_guard(GLOBAL)
add_library(screen_support INTERFACE)
offer(screen_support tests/support/screen/screen.h)
target_link_libraries(screen_support INTERFACE test_support)

function(screen_test name)
  add_test(NAME ${name} COMMAND sh ${CMAKE_SOURCE_DIR}/tests/support/screen/run.sh
    -p ${CMAKE_BINARY_DIR}/screenprefix ${ARGN})
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 RESOURCE_LOCK screenprefix
    ENVIRONMENT "WINEDEBUG=-all")
endfunction()

function(screen_wine_test name target)
  screen_test(${name} wine $<TARGET_FILE:${target}> ${ARGN})
endfunction()
