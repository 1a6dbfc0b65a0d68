#pragma once
// A crash is said in one line on standard error before the program dies of it, with the same
// signal: a viewer started from a menu must not vanish without a word. SDL 2.26 (Debian 12)
// crashes on native Wayland with a virtual keyboard (what on-screen keyboards use) and under
// compositors without a seat; the line then says so and what works instead.

namespace app {

// Installs the notice for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT, where nothing else (a
// sanitizer) handles them already. Called before SDL starts.
void installCrashNotice();

}  // namespace app
