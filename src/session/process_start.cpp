/*
 * Ignores SIGPIPE for either ProgramKind, so writing to a closed pipe fails with EPIPE instead of
 * ending the process.
 */
#include "session/process_start.h"

#include <csignal>

namespace session {

void prepareProcess(ProgramKind) { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace session
