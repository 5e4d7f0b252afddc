// What the presenter needs of a desktop: windows that show pixels, and the
// person's input as events. The SDL2 desktop is the real one; tests use a
// scripted stand-in. Nothing here knows the window manager's types.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace user::present {

struct DesktopRect {
  int left, top, right, bottom;
};

struct DesktopEvent {
  enum Kind {
    kNone,
    kMouseMove,   // x, y in the window; buttons held in `buttons` (1 left, 2 right)
    kButtonDown,  // button 1 left, 3 right; clicks 2 for the second of a double click
    kButtonUp,
    kWheel,    // wheel: notches, positive away from the person
    kKeyDown,  // vk: virtual key; repeat for auto-repeat
    kKeyUp,
    kText,     // text: typed characters (UTF-16)
    kClose,    // the person asked to close the window
    kExpose,   // the desktop lost the window's pixels
    kMoved,    // x, y: new desktop position
    kResized,  // width, height: new size
    kFocusGained,
  };
  Kind kind = kNone;
  uint32_t window = 0;
  int x = 0, y = 0;
  int width = 0, height = 0;
  int button = 0, clicks = 1, buttons = 0;
  int wheel = 0;
  unsigned vk = 0;
  unsigned scancode = 0;
  bool repeat = false;
  std::u16string text;
};

class Desktop {
 public:
  virtual ~Desktop() = default;
  // A shown window; 0 when the desktop refused it. popup: no frame of the
  // desktop's own (drop-down lists, menus).
  virtual uint32_t Create(const std::u16string& title, int x, int y, int width, int height,
                          bool popup, bool resizable) = 0;
  virtual void Destroy(uint32_t window) = 0;
  virtual void Place(uint32_t window, int x, int y, int width, int height) = 0;
  virtual void SetTitle(uint32_t window, const std::u16string& title) = 0;
  // Raises the window and gives it the keyboard focus.
  virtual void Activate(uint32_t window) = 0;
  // Copies the rectangle of a 0x00RRGGBB top-down picture onto the window.
  virtual void Show(uint32_t window, const uint32_t* pixels, int stride, int width, int height,
                    const DesktopRect& rect) = 0;
  // The next event, waiting at most timeoutMs; false when none came.
  virtual bool Next(DesktopEvent* event, int timeoutMs) = 0;
};

// The SDL2 desktop, loaded at run time, on X11 when DISPLAY is set, else or
// when that fails on Wayland when WAYLAND_DISPLAY is set, never on another
// of SDL's video back-ends; NULL with the reason, naming each display tried,
// when there is none, it cannot be reached or the library cannot be loaded.
std::unique_ptr<Desktop> OpenSdlDesktop(std::string* why);

}  // namespace user::present
