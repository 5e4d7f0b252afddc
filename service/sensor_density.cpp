// The manager routine of procedure 0: the request names a share; the reply is
// the sensor-density DLL's result and output for that share's printer.
#include <cstring>
#include <string>
#include <vector>

#include "platform/res/res.h"
#include "platform/spool/spool.h"
#include "platform/win/wstr.h"
#include "service/loader_names.h"
#include "service/program_file.h"
#include "service/sensor_density_rpc.h"
#include "ui/extern/sensor.h"

namespace {

constexpr size_t kRequestBytes = 1000;
constexpr size_t kOutputBytes = SENSOR_OUTPUT_BYTES;

// Appends each chunk to the request; what does not fit is read and dropped,
// so the pipe is always taken to its end. The share name ends at the first
// NUL or at the bytes received.
std::string pullShareName(CHAR_PIPE_TYPE& pipe) {
  unsigned char request[kRequestBytes + 1];
  unsigned long used = 0;
  for (;;) {
    unsigned long got = 0;
    if (used == kRequestBytes) {
      unsigned char rest[256];
      pipe.pull(pipe.state, rest, sizeof rest, &got);
    } else {
      pipe.pull(pipe.state, request + used, kRequestBytes - used, &got);
      used += got;
    }
    if (got == 0) break;
  }
  request[used] = 0;
  return reinterpret_cast<const char*>(request);
}

// The printer of the first printer shared under the name; empty when none is.
std::string printerOfShare(const std::string& share) {
  DWORD need = 0, count = 0;
  EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, nullptr, 0, &need,
                &count);
  if (!need) return {};
  std::vector<BYTE> buf(need);
  if (!EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, buf.data(), need,
                     &need, &count))
    return {};
  const std::u16string wanted = wstr::FromAnsi(share);
  auto* p = reinterpret_cast<const PRINTER_INFO_2A*>(buf.data());
  for (DWORD i = 0; i < count; ++i)
    if (p[i].pShareName && wstr::EqualI(wstr::FromAnsi(p[i].pShareName), wanted))
      return p[i].pPrinterName ? p[i].pPrinterName : "";
  return {};
}

// Loads the DLL from the program's own folder only, by its full path.
DWORD askSensorDll(const std::string& printer, BYTE* output) {
  const std::string dir = varnsens::ProgramDirectory();
  if (dir.empty()) return 0;
  const std::u16string path = wstr::FromUtf8(dir) + u"/" + varnsens::kSensorDll;
  HMODULE dll = LoadLibraryW(path.c_str());
  if (!dll) return 0;
  DWORD result = 0;
  if (auto fn = reinterpret_cast<PFN_TDX_GetSensorDensityA>(GetProcAddress(dll, "TDX_GetSensorDensityA")))
    result = fn(printer.c_str(), output, 0);
  FreeLibrary(dll);
  return result;
}

}  // namespace

void RpcGetSensorDensity(long, CHAR_PIPE_TYPE pipe) {
  const std::string share = pullShareName(pipe);
  const std::string printer = printerOfShare(share);
  BYTE output[kOutputBytes] = {};
  const DWORD result = askSensorDll(printer, output);
  const size_t n = strnlen(reinterpret_cast<const char*>(output), kOutputBytes - 1);
  unsigned char reply[4 + kOutputBytes];
  for (int i = 0; i < 4; ++i) reply[i] = static_cast<unsigned char>(result >> (8 * i));
  std::memcpy(reply + 4, output, n);
  reply[4 + n] = 0;
  pipe.push(pipe.state, reply, 4 + n + 1);
  pipe.push(pipe.state, reply, 0);
}
