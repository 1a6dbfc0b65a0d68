// On Windows the system itself reports a program that crashes (Windows Error Reporting), and
// SDL's Wayland limits do not arise: nothing to install.

#include "crash_notice.h"

namespace app {

void installCrashNotice() {}

}  // namespace app
