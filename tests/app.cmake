# The window program's pure rules; the window itself is checked by running it.
add_executable(calventirasto_app_tests
  key_mapping_test.cpp
  window_size_test.cpp
  video_driver_test.cpp
)
target_link_libraries(calventirasto_app_tests PRIVATE calventirasto_keys GTest::gtest_main)
gtest_discover_tests(calventirasto_app_tests NO_PRETTY_VALUES)
