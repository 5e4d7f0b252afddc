// A module image whose entry point can be held inside its attach or its
// detach, and which records whether an attach ever ran while a detach was
// still going on. The test reaches these globals through its own handle on
// the same file, so they outlive the loader's module.
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/win/types.h"

namespace {
std::atomic<bool> holdAttach{false}, holdDetach{false};
std::atomic<int> inAttach{0}, inDetach{0}, attaches{0}, overlaps{0};

void holdWhile(const std::atomic<bool>& hold) {
  // Bounded, so a broken test cannot hang the run.
  for (int i = 0; hold && i < 5000; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
}  // namespace

extern "C" __attribute__((visibility("default"))) BOOL VL_DllInitialize(HMODULE, DWORD reason,
                                                                        void*) {
  if (reason == 1) {
    if (inDetach) ++overlaps;
    ++inAttach;
    holdWhile(holdAttach);
    ++attaches;
    --inAttach;
  } else if (reason == 0) {
    if (inAttach) ++overlaps;
    ++inDetach;
    holdWhile(holdDetach);
    --inDetach;
  }
  return TRUE;
}

extern "C" __attribute__((visibility("default"))) void VlTestHold(bool attach, bool detach) {
  holdAttach = attach;
  holdDetach = detach;
}

// 1: inside the attach, 2: inside the detach, 0: neither.
extern "C" __attribute__((visibility("default"))) int VlTestInside() {
  return inAttach ? 1 : inDetach ? 2 : 0;
}

extern "C" __attribute__((visibility("default"))) int VlTestAttaches() {
  return attaches;
}

extern "C" __attribute__((visibility("default"))) int VlTestOverlaps() {
  return overlaps;
}
