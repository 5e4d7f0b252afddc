// A module image with resources of its own in its ".rsrc" section; its entry
// point reads one of them when the module is attached.
#include <iterator>

#include "platform/res/res.h"

namespace {
WCHAR seenAtAttach[32] = {};
}

extern "C" __attribute__((visibility("default"))) BOOL VL_DllInitialize(HMODULE module,
                                                                        DWORD reason, void*) {
  if (reason == 1) LoadStringW(module, 7, seenAtAttach, int(std::size(seenAtAttach)));
  return TRUE;
}

extern "C" __attribute__((visibility("default"))) const WCHAR* VlTestSeenAtAttach() {
  return seenAtAttach;
}
