# Robustness: a seeded key storm through the whole program, hostile pen strings, and the
# inputs the pen-string fuzzer (fuzz/) once broke the reader with.
add_executable(calventirasto_robustness_tests key_storm_test.cpp hostile_pen_string_test.cpp)
target_link_libraries(calventirasto_robustness_tests PRIVATE calventirasto_core GTest::gtest_main)
target_compile_definitions(calventirasto_robustness_tests PRIVATE
  CALVENTIRASTO_FUZZ_REGRESSIONS_DIR="${PROJECT_SOURCE_DIR}/fuzz/regressions")
gtest_discover_tests(calventirasto_robustness_tests DISCOVERY_TIMEOUT 30 NO_PRETTY_VALUES PROPERTIES TIMEOUT 120)
