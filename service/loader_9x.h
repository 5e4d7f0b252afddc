// VARNSENS.EXE the Windows 9x way: an ordinary program started at boot
// through the RunServices key with a driver name to register. One instance
// at a time; it ends, removing its RunServices value and its registration
// key, when no shared printer uses a registered driver.
//
// The window stand-in is per process, so the program's hidden window is
// replaced by a lock on an instance file under the machine root (what the
// window's class and title found across processes) and a close request the
// watch thread posts to the main thread (what WM_CLOSE did).
#pragma once

namespace varnsens {

// driverName NULL when the command line is empty; the program's exit code.
int RunWindows9x(const char16_t* driverName);

}  // namespace varnsens
