// Shows the window manager's top-level windows on a desktop and turns the
// person's input into the messages Windows produces: mouse moves, clicks and
// double clicks (to the capture or the window under the pointer), the wheel,
// keys with WM_KEYDOWN / WM_CHAR / WM_KEYUP, focus, close requests, exposure,
// moves and resizing. It runs inside the message loops as their idle step:
// each time the queue is empty it shows what was drawn since the last time,
// lets the virtual clock follow real time, and waits for the next input.
// The desktop is told to focus the desktop window of the active window
// whenever activation moves (a dialog closed, another opened), so the keys
// keep reaching the window in front.
#pragma once

#include <memory>
#include <string>

#include "platform/user/present/desktop.h"

namespace user::present {

// Presents on the given desktop from now on (replacing the idle hook).
void Start(std::unique_ptr<Desktop> desktop);
// Presents on the display when there is one (DISPLAY or WAYLAND_DISPLAY set
// and SDL2 loadable); false with the reason otherwise.
bool StartOnDisplay(std::string* why);
// Closes every desktop window and removes the idle hook; forgets a close request.
void Stop();
bool Running();
// Asks the presenter to close the windows as the person would with Cancel:
// at each idle turn the window in front hears a close request, until the
// loop that waits for it ends. Safe to call from a signal handler.
void RequestClose();

}  // namespace user::present
