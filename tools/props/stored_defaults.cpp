/*
 * Copies the settings, clears the PIN in the copy and sets two option bits for job types 1 and 2.
 */
#include "tools/props/stored_defaults.h"

namespace vl::props {

namespace {
constexpr DWORD kAskAtPrintTime = 0x1;
constexpr DWORD kDialogDue = 0x2;
}  // namespace

VLDEVMODE WithoutJobPin(const VLDEVMODE& dm) {
  VLDEVMODE out = dm;
  out.ex.jobPin = 0;
  if (out.ex.wJobType == 1 || out.ex.wJobType == 2)
    out.ex.dwJobTypeOption |= kAskAtPrintTime | kDialogDue;
  return out;
}

}  // namespace vl::props
