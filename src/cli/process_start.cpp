/*
 * Ignores SIGPIPE for either kind of program, so such writes return EPIPE.
 */
#include "cli/process_start.h"

#include <csignal>

namespace cli {

void prepareProcess(ProgramKind) { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace cli
