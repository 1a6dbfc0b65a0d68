#pragma once
// The snapshot tool as a function, so that tests run it in process.

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace snapshot {

namespace exit_status {
inline constexpr int programEnded = 0;  // or whatever the program itself returned
inline constexpr int illegalCall = 1;
inline constexpr int usageOrOutputError = 2;  // bad options or keys, unreadable or unwritable files
inline constexpr int scriptRanOut = 3;        // only with --require-end: the keys ran out at a key wait
}  // namespace exit_status

// `args` excludes the program name; `in` is read for --keys-file -; written file paths, the
// usage and the version go to `out`, messages to `err`.
int runSnapshotTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace snapshot
