# screen_support: the screen harness for Windows-side tests that meet real windows and
# dialogs: run.sh (an X screen and a Wine server of the test's own) and screen.h (finding
# dialogs, pressing their buttons, real input through xdotool). Include it once per folder;
# tests on a screen are declared with own_screen_test() (tests/support/CMakeLists.txt).
include_guard(GLOBAL)
add_library(screen_support INTERFACE)
offer(screen_support tests/support/screen/screen.h)
target_link_libraries(screen_support INTERFACE test_support)
