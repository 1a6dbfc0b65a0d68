#pragma once
// What a host's process sets up before anything else: a standard output that went away is a
// failed write to report, not a signal that ends the program; on Windows, messages go out as
// UTF-8, and a windowed program writes to the console it was started from, when there is one.

namespace cli {

enum class ProgramKind { console, windowed };

void prepareProcess(ProgramKind kind);

}  // namespace cli
