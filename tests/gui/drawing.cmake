# The drawing part's tests.
#  Native (sanitizers): drawing_pixels_tests, the 2D graphics layer's bounds and the bitmap file
#  check over truncated and hostile files; drawing_bitmapfile_fuzz, libFuzzer over that check.
#  gui_pixels builds those two portable files of the toolkit natively for them.
#  Windows (under Wine on an X screen of their own): menus, graphic boxes and drawing, OpenGL.
if(NOT WIN32)
  portable_library(gui_pixels ${CMAKE_SOURCE_DIR}/gui/framebuffer.cpp ${CMAKE_SOURCE_DIR}/gui/bitmapfile.cpp)
  offer(gui_pixels gui/framebuffer.h gui/bitmapfile.h)
  add_library(drawing_testing INTERFACE)
  offer(drawing_testing tests/gui/drawing_bitmap.h)
  add_executable(drawing_pixels_tests drawing_framebuffer_test.cpp drawing_bitmapfile_test.cpp)
  target_link_libraries(drawing_pixels_tests PRIVATE gui_pixels drawing_testing GTest::gtest_main)
  gtest_discover_tests(drawing_pixels_tests DISCOVERY_MODE PRE_TEST)
  if(TARGET gui_pixels_fuzz)
    add_executable(drawing_bitmapfile_fuzz drawing_bitmapfile_fuzz.cpp)
    target_link_libraries(drawing_bitmapfile_fuzz PRIVATE gui_pixels_fuzz)
    fuzz_test(drawing_bitmapfile_fuzz drawing_bitmapfile_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/drawing_fuzzseeds)
  endif()
  return()
endif()

include(${CMAKE_SOURCE_DIR}/tests/support/screen/screen.cmake)
# gui_fixture (tests/gui/fixture.h) comes from the folder's own list, after this file.
add_library(drawing_support INTERFACE)
offer(drawing_support tests/gui/drawing_screen.h tests/gui/drawing_bitmap.h)
target_link_libraries(drawing_support INTERFACE gui_fixture)
foreach(part menus drawing opengl)
  add_executable(gui_${part}_test ${part}_test.cpp)
  target_link_libraries(gui_${part}_test PRIVATE drawing_support)
  own_screen_wine_test(gui_${part} gui_${part}_test)
endforeach()
