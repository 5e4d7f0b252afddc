/*
 * Runs the loader as an ordinary program with two threads. The main thread registers the driver,
 * takes the instance lock, adds the RunServices value and then sleeps until a close is requested.
 * The watch thread checks the printers in a loop, starting the RPC server when a registered driver
 * is in use, or removing the registry entries and posting the close when none is. Both share one
 * Program, whose condition variable serves the close request and the watch thread's pauses alike.
 */
#include "service/loader_9x.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/files/files.h"
#include "platform/registry/registry.h"
#include "platform/win/wstr.h"
#include "service/loader_names.h"
#include "service/printer_check.h"
#include "service/program_file.h"
#include "service/rpc_server.h"

namespace varnsens {
namespace {

struct Program {
  LoaderNames names;
  std::mutex lock;
  std::condition_variable changed;
  bool closeRequested = false;  // the WM_CLOSE of the hidden window
  std::atomic<bool> quit{false};
};

// Holds the instance file locked; -1 when another instance holds it.
int lockInstance(const std::u16string& display) {
  std::string name;
  // Replacing all but letters and digits keeps separators out of the file name: "VYR VARN TDX
  // Loader" becomes VYR_VARN_TDX_LOADER.instance. Upper-casing makes names that differ only in
  // case share one lock.
  for (unsigned char c : wstr::ToUtf8(wstr::Upper(display)))
    name += std::isalnum(c) ? char(c) : '_';
  const std::string path = files::MachineRoot() + "/" + name + ".instance";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // LOCK_NB makes a second instance fail at once instead of waiting. The lock lasts as long as the
  // descriptor stays open, so the caller must keep it. A file that cannot be opened also yields
  // -1.
  if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// 1 when the RunServices key opened.
int AddRunServicesEntry(const LoaderNames& names) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunServicesKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
    return 0;
  DWORD type = 0, size = 0;
  // Only a missing value is written; an existing one is kept even if it names another path.
  if (RegQueryValueExW(key, names.service.c_str(), nullptr, &type, nullptr, &size) ==
      ERROR_FILE_NOT_FOUND) {
    const std::u16string path = wstr::FromUtf8(ProgramPath());
    // The size is in bytes and includes the terminator: a path of 20 characters gives 42.
    RegSetValueExW(key, names.service.c_str(), 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(path.c_str()), DWORD((path.size() + 1) * 2));
  }
  RegCloseKey(key);
  return 1;
}

// 1 when something was removed.
int RemoveRunServicesEntry(const LoaderNames& names) {
  int removed = 0;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunServicesKey, 0, KEY_ALL_ACCESS, &key) ==
      ERROR_SUCCESS) {
    removed |= RegDeleteValueW(key, names.service.c_str()) == ERROR_SUCCESS;
    RegCloseKey(key);
  }
  // A key is deleted through its parent: for Software\Tolvane\VYR VARN TDX Loader,
  // Software\Tolvane is opened and the last part deleted. This is tried whether or not the
  // RunServices value was there.
  const std::u16string& reg = names.registrationKey;
  const size_t cut = reg.rfind(u'\\');
  if (cut != std::u16string::npos &&
      RegOpenKeyExW(HKEY_LOCAL_MACHINE, reg.substr(0, cut).c_str(), 0, KEY_ALL_ACCESS, &key) ==
          ERROR_SUCCESS) {
    removed |= RegDeleteKeyW(key, reg.substr(cut + 1).c_str()) == ERROR_SUCCESS;
    RegCloseKey(key);
  }
  return removed;
}

void postClose(Program& p) {
  {
    // Set under the lock so that the main thread cannot miss it between testing the flag and going
    // to sleep.
    std::lock_guard g(p.lock);
    p.closeRequested = true;
  }
  p.changed.notify_all();
}

// Sleeps unless the program is ending.
void pause(Program& p, int ms) {
  std::unique_lock g(p.lock);
  // The predicate looks at quit alone, so the notification from postClose does not cut a pause
  // short.
  p.changed.wait_for(g, std::chrono::milliseconds(ms), [&] { return p.quit.load(); });
}

// Each pass takes its verdict at once and then pauses, so the program
// listens from its first pass on.
void PrinterWatchThread9x(Program& p, RpcServer& rpc) {
  while (!p.quit) {
    switch (CheckRegisteredPrinters9x(p.names.registrationKey)) {
      case kServe:
        // Reached on every pass while the verdict holds, so Start is also called on a server
        // already started.
        rpc.Start();
        pause(p, 2000);
        break;
      case kNoSharedUse:
      case kNothingLeft:
        RemoveRunServicesEntry(p.names);
        postClose(p);
        pause(p, 2000);
        break;
      case kEnumFailed:
        // A failed enumeration proves nothing about the printers, so the server and registry stay
        // untouched and the retry comes sooner.
        pause(p, 500);
        break;
    }
  }
}

}  // namespace

int RunWindows9x(const char16_t* driverName) {
  Program p;
  p.names = ReadLoaderNames();
  // Comes before the instance lock, so a second start with another driver name still registers it;
  // the running instance reads the key again on its next pass.
  if (!RegisterDriverAndCheck(p.names.registrationKey, driverName)) {
    RemoveRunServicesEntry(p.names);
    return 0;
  }
  const int instance = lockInstance(p.names.display);
  if (instance < 0) return 0;  // one instance at a time
  AddRunServicesEntry(p.names);

  RpcServer rpc(ServerEndpoints(true, ProgramBaseName()));
  // std::ref is needed because std::thread copies its arguments and Program holds a mutex, which
  // cannot be copied.
  std::thread watch(PrinterWatchThread9x, std::ref(p), std::ref(rpc));
  {
    std::unique_lock g(p.lock);
    p.changed.wait(g, [&] { return p.closeRequested; });
  }
  // What WM_DESTROY did: stop the server and leave the message loop.
  rpc.Stop();
  p.quit = true;
  p.changed.notify_all();
  // The thread uses p and rpc, both locals here, so it must end before they are destroyed.
  watch.join();
  ::close(instance);
  return 0;
}

}  // namespace varnsens
