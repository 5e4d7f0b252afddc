#include "fuzz/sheet.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "fuzz/machine.h"
#include "model/devmode.h"
#include "platform/spool/props/props.h"
#include "platform/spool/spool.h"
#include "platform/svc/svc.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/shell/shell.h"
#include "platform/user/testing/scripted_user.h"
#include "platform/user/wm/message.h"
#include "tools/printsetup/printer_setup.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

vl::print::Printer g_printer;

// What the machine root held after the set-up: every folder, and every file
// with its stamp and (when small) its bytes.
struct Kept {
  struct stat st;
  bool hasBytes;
  std::string bytes;
};
std::map<std::string, Kept> g_files;
std::set<std::string> g_folders;
bool g_snapshot = false;

bool SameStamp(const struct stat& a, const struct stat& b) {
  return a.st_ino == b.st_ino && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

void TakeSnapshot() {
  for (const auto& e : fs::recursive_directory_iterator(Root())) {
    const std::string p = e.path().string();
    struct stat st;
    if (lstat(p.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      g_folders.insert(p);
    } else if (S_ISREG(st.st_mode)) {
      const bool small = st.st_size <= 256 * 1024;
      g_files[p] = Kept{st, small, small ? Read(p) : std::string()};
      if (small) lstat(p.c_str(), &g_files[p].st);
    }
  }
}

}  // namespace

void RestoreMachineRoot() {
  if (!g_snapshot) return;
  std::set<std::string> seen;
  std::vector<fs::path> extra;
  for (auto it = fs::recursive_directory_iterator(Root()); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string p = it->path().string();
    struct stat st;
    if (lstat(p.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (!g_folders.count(p)) {
        extra.push_back(it->path());
        it.disable_recursion_pending();
      }
      continue;
    }
    auto k = g_files.find(p);
    if (k == g_files.end() || !k->second.hasBytes) {
      if (k == g_files.end()) extra.push_back(it->path());
      continue;
    }
    seen.insert(p);
    if (!SameStamp(st, k->second.st)) {
      Write(p, k->second.bytes);
      lstat(p.c_str(), &k->second.st);
    }
  }
  for (const fs::path& p : extra) {
    std::error_code ec;
    fs::remove_all(p, ec);
  }
  for (auto& [p, k] : g_files)
    if (k.hasBytes && !seen.count(p)) {
      std::error_code ec;
      fs::create_directories(fs::path(p).parent_path(), ec);
      Write(p, k.bytes);
      lstat(p.c_str(), &k.st);
    }
}

void InstallSheetPrinter(const std::function<void()>& setUp) {
  if (g_printer.printer) return;
  Root();
  g_printer = vl::print::InstallPrinter("VYR VELLORA Color 3500");
  if (!g_printer.printer) std::abort();
  spool::SetJobOutput(g_printer.name, Root() + "/job.prn");
  // Nothing a sheet does starts a program or another process: a shared
  // printer's loader service is refused by the manager, help and documents
  // open nothing.
  svc::DenyManager(true);
  user::Shell().winHelp = [](HWND, const std::u16string&, UINT, ULONG_PTR) { return TRUE; };
  user::Shell().shellExecute = [](HWND, const std::u16string&, const std::u16string&,
                                  const std::u16string&, const std::u16string&,
                                  INT) -> INT_PTR { return SE_ERR_NOASSOC; };
  user::Shell().createProcess = [](const std::u16string&, const std::u16string&,
                                   const std::u16string&, PROCESS_INFORMATION*) { return FALSE; };
  // The modules stay mapped when the sheet lets them go: the fuzzer keeps
  // counters inside them for the whole run.
  for (const auto& f : fs::recursive_directory_iterator(Root()))
    if (f.path().extension() == ".DLL") dlopen(f.path().c_str(), RTLD_NOW | RTLD_NODELETE);
  for (const auto& f : fs::directory_iterator(BinDir()))
    if (f.path().extension() == ".DLL") dlopen(f.path().c_str(), RTLD_NOW | RTLD_NODELETE);
  if (setUp) setUp();
  TakeSnapshot();
  g_snapshot = true;
}

const std::u16string& SheetPrinterName() {
  return g_printer.name;
}

void RunSheet(bool device, std::vector<user::ScriptAction> actions, const DEVMODEW* in) {
  InstallSheetPrinter();
  if (actions.empty() || actions.back().kind != user::ScriptAction::Button ||
      (actions.back().id != IDOK && actions.back().id != IDCANCEL)) {
    std::string error;
    user::ParseScript("ok", &actions, &error);
  }
  {
    user::ScriptedUser person;
    user::ScriptRun run(person, std::move(actions));
    LPWSTR name = g_printer.name.data();
    if (device) {
      PrinterPropertiesFlagsW(nullptr, g_printer.printer, 0);
    } else {
      static VLDEVMODE out;
      DWORD mode = DM_IN_PROMPT | DM_OUT_BUFFER | (in ? DM_IN_BUFFER : 0);
      DocumentPropertiesW(nullptr, g_printer.printer, name, &out.dm, const_cast<DEVMODEW*>(in),
                          mode);
    }
  }
  user::ResetMessageState();
  RestoreMachineRoot();
}

}  // namespace fuzz
