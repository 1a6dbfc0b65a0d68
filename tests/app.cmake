# The window program's pure rules; the window itself is checked by running it.
add_executable(calventirasto_app_tests
  key_mapping_test.cpp
  window_size_test.cpp
  video_driver_test.cpp
  pictures_folder_test.cpp
)
target_link_libraries(calventirasto_app_tests PRIVATE calventirasto_keys GTest::gtest_main)
gtest_discover_tests(calventirasto_app_tests)

# The window's present and its own keys, through SDL's offscreen driver.
add_executable(calventirasto_window_tests window_present_test.cpp screenshot_test.cpp)
target_link_libraries(calventirasto_window_tests PRIVATE calventirasto_window calventirasto_snapshot GTest::gtest_main)
gtest_discover_tests(calventirasto_window_tests)
