// The service manager's record files (services/<hex of the name>.rec: one
// "key value" pair a line), as another process or a damaged disk may have
// left them, through the manager's calls: open, status, interrogate, a
// configuration change, a start where no program would run, a stop and the
// removal.
//
// The input: the record of the service "FuzzSvc", then after a NUL byte the
// record of "FuzzDep", a service it may depend on.
#include <cstdlib>
#include <string>

#include "fuzz/machine.h"
#include "platform/files/files.h"
#include "platform/svc/process.h"
#include "platform/svc/svc.h"

namespace {

std::string g_folder;

std::string RecordFile(const std::string& upperName) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : upperName) hex += digits[c >> 4], hex += digits[c & 15];
  return g_folder + "/" + hex + ".rec";
}

// A record may name any program; the fuzzer starts none.
bool RunsNoProgram(const char16_t* name) {
  auto s = svc::Find(name);
  return !s || svc::process::ProgramOf(s->binaryPath).empty();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Root();
  SC_HANDLE m = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  if (!m) std::abort();
  CloseServiceHandle(m);
  g_folder = files::MachineRoot() + "/services";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  fuzz::Write(RecordFile("FUZZSVC"), in.part(0));
  fuzz::Write(RecordFile("FUZZDEP"), in.rest());

  SC_HANDLE m = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  if (!m) std::abort();
  for (const char16_t* name : {u"FuzzSvc", u"FuzzDep"}) {
    SC_HANDLE s = OpenServiceW(m, name, SERVICE_ALL_ACCESS);
    if (!s) continue;
    SERVICE_STATUS status;
    QueryServiceStatus(s, &status);
    ControlService(s, SERVICE_CONTROL_INTERROGATE, &status);
    if (RunsNoProgram(u"FuzzSvc") && RunsNoProgram(u"FuzzDep")) StartServiceW(s, 0, nullptr);
    ControlService(s, SERVICE_CONTROL_STOP, &status);
    ChangeServiceConfigW(s, SERVICE_NO_CHANGE, SERVICE_DEMAND_START, SERVICE_NO_CHANGE, nullptr,
                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    QueryServiceStatus(s, &status);
    if (name[4] == u'D') DeleteService(s);
    CloseServiceHandle(s);
  }
  CloseServiceHandle(m);
  return 0;
}
