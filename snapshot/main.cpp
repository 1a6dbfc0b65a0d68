// calventirasto-snapshot: runs the program headless with a key script and writes the screen
// at every key wait as PNG files (see README.md).

#include <iostream>

#include "cli/process_start.h"
#include "snapshot/snapshot_tool.h"

int main(int argc, char** argv) {
    // A reader that goes away is a write error, reported with status 2, not a silent death.
    cli::prepareProcess(cli::ProgramKind::console);
    return snapshot::runSnapshotTool(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout, std::cerr);
}
