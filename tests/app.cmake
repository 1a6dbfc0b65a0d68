# The window program's pure rules; the window itself is checked by running it.
add_executable(calventirasto_app_tests
  key_text_test.cpp
  window_size_test.cpp
  video_driver_test.cpp
  pictures_folder_test.cpp
  picture_file_name_test.cpp
)
target_link_libraries(calventirasto_app_tests PRIVATE calventirasto_window_rules GTest::gtest_main)
gtest_discover_tests(calventirasto_app_tests NO_PRETTY_VALUES)

# The viewer's command line, and the scripted keys it starts with.
add_executable(calventirasto_command_line_tests command_line_test.cpp)
target_link_libraries(calventirasto_command_line_tests PRIVATE calventirasto_command_line GTest::gtest_main)
target_include_directories(calventirasto_command_line_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
gtest_discover_tests(calventirasto_command_line_tests DISCOVERY_TIMEOUT 30 NO_PRETTY_VALUES)

# The real binary without any display: --help, --version and every mistake still answer.
add_test(NAME calventirasto_command_line_without_display
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/command_line_without_display.sh $<TARGET_FILE:calventirasto> ${PROJECT_VERSION})

# The window's present and its own keys, through SDL's offscreen driver.
add_executable(calventirasto_window_tests window_present_test.cpp picture_files_test.cpp window_keys_test.cpp)
target_link_libraries(calventirasto_window_tests PRIVATE calventirasto_window calventirasto_imagefile GTest::gtest_main)
gtest_discover_tests(calventirasto_window_tests NO_PRETTY_VALUES)

# The viewer and the snapshot tool say each mistake on their command lines alike.
add_executable(calventirasto_same_mistakes_tests same_mistakes_test.cpp)
target_link_libraries(calventirasto_same_mistakes_tests PRIVATE calventirasto_command_line calventirasto_snapshot
  GTest::gtest_main)
gtest_discover_tests(calventirasto_same_mistakes_tests DISCOVERY_TIMEOUT 30 NO_PRETTY_VALUES)

# F9 in the window, through SDL's offscreen driver, its GIF decoded by Pillow.
calventirasto_gif_test(calventirasto_session_saver_tests SOURCES session_saver_test.cpp
  LINKS calventirasto_window)
