// The driver's DEVMODE conversion: a caller's record into a destination
// block of the caller's size, in each conversion mode.
#include <cstring>
#include <memory>

#include "fuzz/caller_devmode.h"
#include "fuzz/machine.h"
#include "model/devmode_convert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  static const DWORD kModes[] = {CDM_CONVERT, CDM_CONVERT351, CDM_DRIVER_DEFAULT, 0};
  const DWORD mode = kModes[in.u8() % 4];
  // The destination: its size, then the header of the form it asks for.
  LONG dstSize = LONG(in.u16() % 4096);
  const std::string header = in.bytes(8);
  fuzz::CallerDevmode src = fuzz::MakeCallerDevmode(in.rest());
  auto dst = std::make_unique<unsigned char[]>(size_t(dstSize));
  const size_t at = offsetof(DEVMODEW, dmSpecVersion);
  if (size_t(dstSize) >= at + header.size()) std::memcpy(dst.get() + at, header.data(), header.size());
  LONG given = dstSize;
  const LONG r = ConvertDevModeProc(u"P", src.size ? src.dm() : nullptr,
                                    reinterpret_cast<DEVMODEW*>(dst.get()), &given, mode, nullptr);
  (void)r;
  return 0;
}
