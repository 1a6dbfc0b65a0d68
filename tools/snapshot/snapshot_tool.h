#pragma once
// The snapshot tool as a function, so that tests run it in process.

#include <ostream>
#include <string>
#include <vector>

namespace snapshot {

namespace exit_status {
inline constexpr int programEnded = 0;  // or whatever the program itself returned
inline constexpr int illegalCall = 1;
inline constexpr int usageOrOutputError = 2;  // bad options, bad key script, unwritable output
inline constexpr int scriptRanOut = 3;
}  // namespace exit_status

// `args` excludes the program name; written file paths go to `out`, messages to `err`.
int runSnapshotTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace snapshot
