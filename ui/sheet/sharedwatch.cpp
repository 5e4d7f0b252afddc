/*
 * Runs each watch on a detached thread and counts the running ones in g_running, guarded by
 * g_lock. A watch waits briefly for a change of the printer, reads its information again and
 * registers the loader service if that is wanted. JoinSharedPrinterWatches sleeps on g_done until
 * the count is back at zero.
 */
#include "ui/sheet/sharedwatch.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "model/printerlookup.h"
#include "platform/spool/notify.h"
#include "platform/spool/spool.h"
#include "platform/win/wait.h"
#include "ui/printer/loaderservice.h"

namespace vl::ui {

namespace {

std::mutex g_lock;
std::condition_variable g_done;
int g_running = 0;

DWORD SharedPrinterWatch(std::u16string name) {
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) return 0;
  HANDLE change = FindFirstPrinterChangeNotification(printer, PRINTER_CHANGE_PRINTER, 0, nullptr);
  if (change && change != INVALID_HANDLE_VALUE) {
    // The wait lasts at most one second and its result is not used: after a timeout the printer is
    // examined just the same.
    WaitForSingleObject(change, 1000);
    DWORD what = 0;
    FindNextPrinterChangeNotification(change, &what, nullptr, nullptr);
    FindClosePrinterChangeNotification(change);
  }
  if (auto* info = static_cast<PRINTER_INFO_2W*>(MyGetPrinterInfo(printer, 2))) {
    if (WantsLoaderService(*info)) RegisterLoaderService(info);
    MyFreePrinterInfo(info);
  }
  ClosePrinter(printer);
  return 0;
}

}  // namespace

void StartSharedPrinterWatch(const SheetContext* context) {
  // The name is copied before the thread starts, so the thread never reads
  // the context, which the sheet frees as soon as this returns.
  std::u16string name(context->printerName);
  {
    std::lock_guard<std::mutex> lock(g_lock);
    // Counted before the thread exists, so a join that follows at once already waits for it.
    ++g_running;
  }
  std::thread([name = std::move(name)] {
    SharedPrinterWatch(name);
    std::lock_guard<std::mutex> lock(g_lock);
    --g_running;
    g_done.notify_all();
  }).detach();
}

void JoinSharedPrinterWatches() {
  std::unique_lock<std::mutex> lock(g_lock);
  g_done.wait(lock, [] { return g_running == 0; });
}

}  // namespace vl::ui
