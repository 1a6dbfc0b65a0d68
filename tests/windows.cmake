# The tests that run on Windows (under Wine, from scripts/windows.sh): the core's above, the golden
# screens, both command lines and their mistakes, the window's pure rules, the robustness runs,
# and Windows' own writer and error words. The suites that need fork, pipes, rlimits, umask or
# FIFOs are the Linux build's alone.

add_executable(calventirasto_windows_tests system_reason_win32_test.cpp atomic_file_win32_test.cpp tool_options_test.cpp
  script_run_test.cpp)
target_link_libraries(calventirasto_windows_tests PRIVATE calventirasto_snapshot calventirasto_core GTest::gtest_main)
target_compile_definitions(calventirasto_windows_tests PRIVATE
  CALVENTIRASTO_SLOW_WRITER="$<TARGET_FILE:calventirasto_slow_writer>")
gtest_discover_tests(calventirasto_windows_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)

# A writer that stops inside its writing until it is killed, for the stale-temporary cases.
add_executable(calventirasto_slow_writer slow_writer_win32.cpp)
target_link_libraries(calventirasto_slow_writer PRIVATE calventirasto_imagefile calventirasto_cli)
add_dependencies(calventirasto_windows_tests calventirasto_slow_writer)

add_executable(calventirasto_golden_tests golden_test.cpp)
target_link_libraries(calventirasto_golden_tests PRIVATE calventirasto_core calventirasto_imagefile GTest::gtest_main)
target_compile_definitions(calventirasto_golden_tests PRIVATE
  CALVENTIRASTO_GOLDEN_DIR="${CMAKE_CURRENT_SOURCE_DIR}/golden"
  CALVENTIRASTO_GOLDEN_ACTUAL_DIR="${CMAKE_CURRENT_BINARY_DIR}/golden-actual")
gtest_discover_tests(calventirasto_golden_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)

add_executable(calventirasto_robustness_tests key_storm_test.cpp hostile_pen_string_test.cpp)
target_link_libraries(calventirasto_robustness_tests PRIVATE calventirasto_core GTest::gtest_main)
target_compile_definitions(calventirasto_robustness_tests PRIVATE
  CALVENTIRASTO_FUZZ_REGRESSIONS_DIR="${PROJECT_SOURCE_DIR}/fuzz/regressions")
gtest_discover_tests(calventirasto_robustness_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES TIMEOUT 120)

if(CALVENTIRASTO_WINDOW)
  add_executable(calventirasto_app_tests key_text_test.cpp window_size_test.cpp video_driver_test.cpp
    picture_file_name_test.cpp)
  target_link_libraries(calventirasto_app_tests PRIVATE calventirasto_window_rules GTest::gtest_main)
  gtest_discover_tests(calventirasto_app_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)

  add_executable(calventirasto_command_line_tests command_line_test.cpp)
  target_link_libraries(calventirasto_command_line_tests PRIVATE calventirasto_command_line GTest::gtest_main)
  target_include_directories(calventirasto_command_line_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  gtest_discover_tests(calventirasto_command_line_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)

  add_executable(calventirasto_same_mistakes_tests same_mistakes_test.cpp)
  target_link_libraries(calventirasto_same_mistakes_tests PRIVATE calventirasto_command_line calventirasto_snapshot
    GTest::gtest_main)
  gtest_discover_tests(calventirasto_same_mistakes_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
endif()

if(CALVENTIRASTO_WINDOW)
  # The window's ending requests, through SDL's offscreen driver.
  add_executable(calventirasto_window_win32_tests window_win32_test.cpp)
  target_link_libraries(calventirasto_window_win32_tests PRIVATE calventirasto_window GTest::gtest_main)
  gtest_discover_tests(calventirasto_window_win32_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
endif()
