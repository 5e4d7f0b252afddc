// The SDL2 desktop: windows and input from SDL2 (X11 and Wayland), loaded
// with dlopen only when a display is asked for, so that the library is no
// dependency of the headless programs.
#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

#include "platform/user/present/desktop.h"
#include "platform/user/wm/message.h"

namespace user::present {
namespace {

// The versioned runtime name of SDL 2, so dlopen needs no development files on the machine that
// runs this.
constexpr const char* kLibrary = "libSDL2-2.0.so.0";

// The table of SDL entry points that the rest of the code calls through. One macro list is
// expanded twice, first into members and then into lookups, so a function added to the list is
// both declared and loaded. Copies share the same library handle, and nothing is unloaded when one
// is destroyed.
struct Sdl {
  void* lib = nullptr;
  // clang-format off
#define VL_SDL_FUNCTIONS(X)                                                                  \
  X(SDL_Init) X(SDL_Quit) X(SDL_GetError) X(SDL_CreateWindow) X(SDL_DestroyWindow)           \
  X(SDL_GetWindowID) X(SDL_GetWindowFromID) X(SDL_SetWindowPosition) X(SDL_SetWindowSize)    \
  X(SDL_SetWindowTitle) X(SDL_GetWindowSurface) X(SDL_UpdateWindowSurfaceRects)              \
  X(SDL_LockSurface) X(SDL_UnlockSurface) X(SDL_MapRGB) X(SDL_WaitEventTimeout)              \
  X(SDL_PollEvent) X(SDL_StartTextInput) X(SDL_SetHint) X(SDL_RaiseWindow)                   \
  X(SDL_SetWindowInputFocus) X(SDL_SetHintWithPriority) X(SDL_GetCurrentVideoDriver)
  // clang-format on
#define VL_SDL_MEMBER(name) decltype(&::name) name = nullptr;
  // Each pointer takes its type from the SDL header through decltype, which evaluates nothing and
  // so leaves no link-time reference to the library.
  VL_SDL_FUNCTIONS(VL_SDL_MEMBER)
#undef VL_SDL_MEMBER

  bool load(std::string* why) {
    // RTLD_NOW makes unresolved symbols fail here, where they can be reported, instead of at a
    // later call. RTLD_LOCAL keeps SDL's symbols out of the global scope.
    lib = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      if (why) *why = std::string("cannot load ") + kLibrary + ": " + dlerror();
      return false;
    }
#define VL_SDL_LOAD(name)                                        \
  name = reinterpret_cast<decltype(&::name)>(dlsym(lib, #name)); \
  if (!name) {                                                   \
    if (why) *why = std::string(kLibrary) + " lacks " #name;     \
    return false;                                                \
  }
    // The lookup stops at the first missing name, so a table from a failed load can hold null
    // pointers and must not be used.
    VL_SDL_FUNCTIONS(VL_SDL_LOAD)
#undef VL_SDL_LOAD
    return true;
  }
};

std::string utf8(const std::u16string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t c = s[i];
    // A surrogate pair becomes one code point, and ++i consumes its second half. D83D DE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The bounds test comes before s[i + 1] is read.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
    if (c < 0x80) {
      out.push_back(char(c));
    } else if (c < 0x800) {
      // Two bytes carry 5 + 6 bits: 0xE9 becomes C3 A9.
      out.push_back(char(0xC0 | (c >> 6)));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(char(0xE0 | (c >> 12)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else {
      // Four bytes carry 3 + 6 + 6 + 6 bits: 0x1F600 becomes F0 9F 98 80.
      out.push_back(char(0xF0 | (c >> 18)));
      out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::u16string utf16(const char* s) {
  std::u16string out;
  // Bytes are read unsigned, because with a signed char those above 0x7F would be negative and
  // fail the range tests below.
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  while (*p) {
    uint32_t c = *p++;
    // The lead byte tells how many continuation bytes follow, and the mask below strips its length
    // bits. E2 82 AC has more = 2 and starts from c = 2, then grows to 0x82 and 0x20AC.
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    c &= more == 3 ? 0x07 : more == 2 ? 0x0F : more == 1 ? 0x1F : 0x7F;
    // The loop ends early at any byte that is no continuation, the terminating zero included, so
    // it cannot run past the string. That byte is left unread and starts the next character.
    for (; more > 0 && (*p & 0xC0) == 0x80; --more) c = (c << 6) | (*p++ & 0x3F);
    if (more) continue;  // a broken sequence types nothing
    if (c >= 0x10000) {
      // Above 0xFFFF a character takes two units: 0x1F600 leaves 0xF600, whose upper bits give
      // D83D and whose low ten bits give DE00.
      c -= 0x10000;
      out.push_back(char16_t(0xD800 + (c >> 10)));
      out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(char16_t(c));
    }
  }
  return out;
}

// SDL key codes as the virtual keys of a US keyboard; 0 for keys that have none here.
unsigned virtualKey(SDL_Keycode k) {
  // SDL's letter key codes are lower case while the virtual keys are the capitals, so the q key
  // gives 'Q' whether or not Shift is down.
  if (k >= SDLK_a && k <= SDLK_z) return unsigned('A' + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return unsigned('0' + (k - SDLK_0));
  // SDL numbers the keypad 1 to 9 and then 0, so keypad 0 lies outside this range and has its own
  // case below. Keypad 3 gives VK_NUMPAD0 + 3.
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return VK_NUMPAD0 + 1 + unsigned(k - SDLK_KP_1);
  if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + unsigned(k - SDLK_F1);
  switch (k) {
    case SDLK_KP_0:
      return VK_NUMPAD0;
    case SDLK_BACKSPACE:
      return VK_BACK;
    case SDLK_TAB:
      return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return VK_RETURN;
    case SDLK_ESCAPE:
      return VK_ESCAPE;
    case SDLK_SPACE:
      return VK_SPACE;
    case SDLK_PAGEUP:
      return VK_PRIOR;
    case SDLK_PAGEDOWN:
      return VK_NEXT;
    case SDLK_END:
      return VK_END;
    case SDLK_HOME:
      return VK_HOME;
    case SDLK_LEFT:
      return VK_LEFT;
    case SDLK_UP:
      return VK_UP;
    case SDLK_RIGHT:
      return VK_RIGHT;
    case SDLK_DOWN:
      return VK_DOWN;
    case SDLK_INSERT:
      return VK_INSERT;
    case SDLK_DELETE:
      return VK_DELETE;
    // Left and right modifiers fold into the one general virtual key; the scancode in the event
    // still tells them apart.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
      return VK_MENU;
    default:
      return 0;
  }
}

// Owns the running SDL session: it is made only after StartVideo succeeded, and its destructor
// ends the session. Windows are known outside by SDL's numeric IDs and looked up again on each
// call, so an ID whose window is gone is ignored instead of leading to a stale pointer.
class SdlDesktop final : public Desktop {
 public:
  explicit SdlDesktop(Sdl sdl) : sdl_(sdl) {}
  ~SdlDesktop() override {
    sdl_.SDL_Quit();
    // The library stays loaded: SDL may have left handlers with the display's libraries.
  }

  uint32_t Create(const std::u16string& title, int x, int y, int width, int height, bool popup,
                  bool resizable) override {
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (popup) flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_POPUP_MENU;
    if (resizable) flags |= SDL_WINDOW_RESIZABLE;
    // SDL windows need a positive size, so an empty window is made 1 by 1. The temporary title
    // string lives until the call returns.
    SDL_Window* w = sdl_.SDL_CreateWindow(utf8(title).c_str(), x, y, width < 1 ? 1 : width,
                                          height < 1 ? 1 : height, flags);
    // 0 means that no window was made; SDL gives no window that ID.
    return w ? sdl_.SDL_GetWindowID(w) : 0;
  }

  void Destroy(uint32_t id) override {
    if (SDL_Window* w = sdl_.SDL_GetWindowFromID(id)) sdl_.SDL_DestroyWindow(w);
  }

  void Place(uint32_t id, int x, int y, int width, int height) override {
    SDL_Window* w = sdl_.SDL_GetWindowFromID(id);
    if (!w) return;
    sdl_.SDL_SetWindowPosition(w, x, y);
    sdl_.SDL_SetWindowSize(w, width < 1 ? 1 : width, height < 1 ? 1 : height);
  }

  void SetTitle(uint32_t id, const std::u16string& title) override {
    if (SDL_Window* w = sdl_.SDL_GetWindowFromID(id))
      sdl_.SDL_SetWindowTitle(w, utf8(title).c_str());
  }

  void Activate(uint32_t id) override {
    SDL_Window* w = sdl_.SDL_GetWindowFromID(id);
    if (!w) return;
    sdl_.SDL_RaiseWindow(w);
    // Without a window manager nobody else gives the focus back (X11 only;
    // elsewhere the desktop decides, as it should).
    sdl_.SDL_SetWindowInputFocus(w);
  }

  // Copies the part r of the window's image to its SDL surface and presents just that part. pixels
  // is the start of the whole image, not of r, and stride counts pixels, whereas the surface's
  // pitch counts bytes.
  void Show(uint32_t id, const uint32_t* pixels, int stride, int width, int height,
            const DesktopRect& r) override {
    SDL_Window* w = sdl_.SDL_GetWindowFromID(id);
    if (!w) return;
    // The surface is fetched each time because SDL invalidates it when the window is resized; a
    // kept pointer could dangle.
    SDL_Surface* s = sdl_.SDL_GetWindowSurface(w);
    if (!s) return;
    // The rectangle is clipped to the image and then to the surface, which may differ in size
    // while a resize is under way. With an image 200 wide, a surface 150 wide and r from 100 to
    // 200, columns 100 to 149 are copied.
    int left = r.left < 0 ? 0 : r.left, top = r.top < 0 ? 0 : r.top;
    int right = r.right > width ? width : r.right, bottom = r.bottom > height ? height : r.bottom;
    if (right > s->w) right = s->w;
    if (bottom > s->h) bottom = s->h;
    if (left >= right || top >= bottom) return;
    if (SDL_MUSTLOCK(s) && sdl_.SDL_LockSurface(s) != 0) return;
    // When the surface has the image's own 32-bit layout, whole row pieces are copied; otherwise
    // each pixel is converted by SDL_MapRGB and written at the surface's pixel size.
    bool same = s->format->BytesPerPixel == 4 && s->format->Rmask == 0x00FF0000u &&
                s->format->Gmask == 0x0000FF00u && s->format->Bmask == 0x000000FFu;
    for (int y = top; y < bottom; ++y) {
      const uint32_t* from = pixels + size_t(y) * size_t(stride);
      auto* to = static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
      if (same) {
        std::memcpy(to + size_t(left) * 4, from + left, size_t(right - left) * 4);
        continue;
      }
      for (int x = left; x < right; ++x) {
        uint32_t p = from[x];
        Uint32 v = sdl_.SDL_MapRGB(s->format, Uint8(p >> 16), Uint8(p >> 8), Uint8(p));
        std::memcpy(to + size_t(x) * s->format->BytesPerPixel, &v, s->format->BytesPerPixel);
      }
    }
    // The surface has to be unlocked before it is presented.
    if (SDL_MUSTLOCK(s)) sdl_.SDL_UnlockSurface(s);
    SDL_Rect rect{left, top, right - left, bottom - top};
    sdl_.SDL_UpdateWindowSurfaceRects(w, &rect, 1);
  }

  // Fills out with the next event that has a meaning here, or returns false when there is none. It
  // can return before the timeout: with 50 ms allowed and an ignored event after 10, the rest of
  // the queue is polled and the call ends. Whatever out held may be overwritten even on false.
  bool Next(DesktopEvent* out, int timeoutMs) override {
    SDL_Event e;
    for (;;) {
      int got = timeoutMs > 0 ? sdl_.SDL_WaitEventTimeout(&e, timeoutMs) : sdl_.SDL_PollEvent(&e);
      if (!got) return false;
      if (translate(e, out)) return true;
      timeoutMs = 0;  // skip what means nothing here, without waiting again
    }
  }

 private:
  // Turns one SDL event into a DesktopEvent, returning false for those to be skipped. The reset at
  // the start keeps fields of an earlier event from showing through.
  static bool translate(const SDL_Event& e, DesktopEvent* out) {
    *out = DesktopEvent{};
    switch (e.type) {
      case SDL_MOUSEMOTION:
        out->kind = DesktopEvent::kMouseMove;
        out->window = e.motion.windowID;
        out->x = e.motion.x;
        out->y = e.motion.y;
        // Held buttons are a bit set, left 1 and right 2, so both give 3. This differs from the
        // button number of a press below, where right is 3.
        out->buttons = ((e.motion.state & SDL_BUTTON_LMASK) ? 1 : 0) |
                       ((e.motion.state & SDL_BUTTON_RMASK) ? 2 : 0);
        return true;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        out->kind =
            e.type == SDL_MOUSEBUTTONDOWN ? DesktopEvent::kButtonDown : DesktopEvent::kButtonUp;
        out->window = e.button.windowID;
        out->x = e.button.x;
        out->y = e.button.y;
        out->button = e.button.button == SDL_BUTTON_LEFT    ? 1
                      : e.button.button == SDL_BUTTON_RIGHT ? 3
                                                            : 0;
        out->clicks = e.button.clicks;
        // Buttons other than left and right have number 0 and are dropped.
        return out->button != 0;
      case SDL_MOUSEWHEEL:
        out->kind = DesktopEvent::kWheel;
        out->window = e.wheel.windowID;
        // A flipped wheel reports the opposite sign, so -1 becomes 1 and the direction stays
        // uniform. Purely horizontal scrolling has y = 0 and is dropped.
        out->wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        return out->wheel != 0;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        out->kind = e.type == SDL_KEYDOWN ? DesktopEvent::kKeyDown : DesktopEvent::kKeyUp;
        out->window = e.key.windowID;
        out->vk = virtualKey(e.key.keysym.sym);
        out->scancode = unsigned(e.key.keysym.scancode);
        out->repeat = e.key.repeat != 0;
        // A key without a virtual key is dropped here, but text it types still arrives through
        // SDL_TEXTINPUT.
        return out->vk != 0;
      case SDL_TEXTINPUT:
        out->kind = DesktopEvent::kText;
        out->window = e.text.windowID;
        out->text = utf16(e.text.text);
        return !out->text.empty();
      case SDL_WINDOWEVENT:
        out->window = e.window.windowID;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            out->kind = DesktopEvent::kClose;
            return true;
          case SDL_WINDOWEVENT_EXPOSED:
            out->kind = DesktopEvent::kExpose;
            return true;
          case SDL_WINDOWEVENT_MOVED:
            out->kind = DesktopEvent::kMoved;
            out->x = e.window.data1;
            out->y = e.window.data2;
            return true;
          // SDL sends this for size changes made by the program as well as by the person, so
          // resizing through Place can come back as an event too. SDL_WINDOWEVENT_RESIZED, which
          // accompanies the person's changes, falls to the default and is not reported twice.
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            out->kind = DesktopEvent::kResized;
            out->width = e.window.data1;
            out->height = e.window.data2;
            return true;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            out->kind = DesktopEvent::kFocusGained;
            return true;
          default:
            return false;
        }
      default:
        return false;
    }
  }

  Sdl sdl_;
};

// SDL on the one video back-end of a desktop named by the environment,
// checked to be the one that opened: without that choice SDL goes on to
// back-ends with no desktop behind them when the display cannot be reached,
// and a program waits there for input that never comes.
bool StartVideo(Sdl& sdl, const char* driver, std::string* error) {
  // The hint must be set before SDL_Init, which picks the driver. Override priority makes it win
  // over SDL's own environment variable.
  sdl.SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
  if (sdl.SDL_Init(SDL_INIT_VIDEO) != 0) {
    *error = sdl.SDL_GetError();
    // The error text is copied before this call, and quitting leaves SDL ready for an attempt with
    // another driver.
    sdl.SDL_Quit();
    return false;
  }
  const char* opened = sdl.SDL_GetCurrentVideoDriver();
  if (opened && std::strcmp(opened, driver) == 0) return true;
  *error = std::string("SDL opened the ") + (opened ? opened : "no") + " video driver instead";
  sdl.SDL_Quit();
  return false;
}

}  // namespace

// Checks the environment before loading anything, so a program without a display never touches
// SDL. Each back-end whose variable is set is then tried in turn. The result is null on failure,
// with the reason in why unless that is null.
std::unique_ptr<Desktop> OpenSdlDesktop(std::string* why) {
  struct Back {
    const char* variable;
    const char* driver;
    const char* kind;
  };
  // The order is the preference: with both variables set, X11 is tried first and Wayland only if
  // it fails.
  static constexpr Back kBacks[] = {{"DISPLAY", "x11", "X11"},
                                    {"WAYLAND_DISPLAY", "wayland", "Wayland"}};
  bool any = false;
  for (const Back& b : kBacks) {
    const char* display = std::getenv(b.variable);
    // A variable that is set but empty counts as unset, here and in the loop below.
    any = any || (display && *display);
  }
  if (!any) {
    if (why) *why = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return nullptr;
  }
  Sdl sdl;
  if (!sdl.load(why)) return nullptr;
  // Interrupts and terminations are the program's to handle, not SDL's to
  // turn into a quit event nobody reads.
  sdl.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  std::string failures;
  for (const Back& b : kBacks) {
    const char* display = std::getenv(b.variable);
    if (!display || !*display) continue;
    std::string error;
    if (StartVideo(sdl, b.driver, &error)) {
      // SDL delivers SDL_TEXTINPUT only while text input is on, and kText events come from nothing
      // else.
      sdl.SDL_StartTextInput();
      return std::make_unique<SdlDesktop>(sdl);
    }
    if (!failures.empty()) failures += "; ";
    failures += std::string("the ") + b.kind + " display \"" + display + "\" (" + b.variable +
                "): " + error;
  }
  // At least one variable was set, so failures holds an entry for each back-end tried, parted by
  // semicolons.
  if (why) *why = "cannot open " + failures;
  return nullptr;
}

}  // namespace user::present
