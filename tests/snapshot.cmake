# The headless snapshot tool's tests and the golden screens.

# Golden screens: whole-program runs compared pixel for pixel with the PNGs in golden/.
# Regenerate them all with CALVENTIRASTO_REGENERATE_GOLDEN=1 (see snapshot/README.md).
add_executable(calventirasto_golden_tests golden_test.cpp)
target_link_libraries(calventirasto_golden_tests PRIVATE calventirasto_core calventirasto_imagefile GTest::gtest_main)
target_compile_definitions(calventirasto_golden_tests PRIVATE
  CALVENTIRASTO_GOLDEN_DIR="${CMAKE_CURRENT_SOURCE_DIR}/golden"
  CALVENTIRASTO_GOLDEN_ACTUAL_DIR="${CMAKE_CURRENT_BINARY_DIR}/golden-actual"
)
gtest_discover_tests(calventirasto_golden_tests DISCOVERY_TIMEOUT 30 NO_PRETTY_VALUES)

# The tool's streamed run, its command line and the tool as a whole, in process and through the
# real program.
add_executable(calventirasto_snapshot_tests script_run_test.cpp tool_options_test.cpp snapshot_tool_test.cpp)
target_link_libraries(calventirasto_snapshot_tests PRIVATE calventirasto_snapshot calventirasto_core GTest::gtest_main)
target_compile_definitions(calventirasto_snapshot_tests PRIVATE
  CALVENTIRASTO_SNAPSHOT_TOOL="$<TARGET_FILE:calventirasto-snapshot>")
add_dependencies(calventirasto_snapshot_tests calventirasto-snapshot)
gtest_discover_tests(calventirasto_snapshot_tests DISCOVERY_TIMEOUT 30 NO_PRETTY_VALUES)

# The installed program itself links and runs a script to the end, into a folder of its own.
add_test(NAME calventirasto_snapshot_tool_runs
  COMMAND sh -c "out=$(mktemp -d) || exit 1; \"$1\" --keys 'R N Q' --last --out \"$out\"; status=$?; rm -rf \"$out\"; exit $status" sh
          $<TARGET_FILE:calventirasto-snapshot>)

# The snapshot commands README.md, snapshot/README.md and the manual page show, run as they are
# written in folders of their own, with what they say they write; and the --window formula.
add_test(NAME calventirasto_documents_commands
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/documents/commands_test.py ${PROJECT_SOURCE_DIR}
          $<TARGET_FILE:calventirasto-snapshot>)
