// The test interface DLL's controls and log: what the sheets heard, and how
// its pages answer. The DLL exports TestUi(), which returns its one state.
#pragma once

#include <string>
#include <vector>

#include "platform/spool/props/driver_ui.h"

namespace testui {

inline constexpr int kCopiesEdit = 101;
inline constexpr int kKeepHereBox = 201;
inline constexpr int kTrayBox = 301;
// The DEVMODE size the test driver asks for: the public record and 16 private bytes.
inline constexpr LONG kDevModeSize = LONG(sizeof(DEVMODEW)) + 16;

struct State {
  std::vector<std::string> log;
  HMODULE pages = nullptr;           // the resource module of the page templates
  LONG_PTR applyAnswer[2] = {0, 0};  // each document page's PSN_APPLY answer
  bool refuseCreate = false;         // the first page's PSPCB_CREATE answers 0
  bool addNoPages = false;           // INIT adds nothing
  bool failInit = false;             // INIT returns -1
  std::vector<WORD> deviceFlags;     // DEVICEPROPERTYHEADER Flags seen at INIT
  std::vector<DWORD> documentModes;  // fMode of every document call
};

using TestUiFn = State* (*)();

}  // namespace testui
