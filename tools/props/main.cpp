// vl-props: opens the printing preferences (document sheet) or the printer
// properties (device sheet) of a printer of a shipped model, headless, and
// lets a script of user actions work them; prints the resulting settings
// and stores them as the sheets do, or in a settings file.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>

#include "model/devmode.h"
#include "platform/files/host_read.h"
#include "platform/locale/locale.h"
#include "platform/spool/props/props.h"
#include "platform/spool/spool.h"
#include "platform/spool/user_devmode.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/present/present.h"
#include "platform/user/shell/shell.h"
#include "platform/user/testing/script.h"
#include "platform/user/testing/scripted_user.h"
#include "platform/win/wstr.h"
#include "tools/printsetup/model_lists.h"
#include "tools/printsetup/printer_setup.h"
#include "tools/printsetup/stored_settings.h"
#include "tools/props/page_snapshots.h"
#include "tools/props/settings_text.h"
#include "tools/props/stored_defaults.h"

namespace {

namespace fs = std::filesystem;

// Turns a command line and a script of user actions into one run of a printer's settings sheet,
// then prints and stores what the sheet returned. parse() fills this struct, and main() checks
// locale, script, settings file and picture folder before it installs a printer. The sheet call
// blocks while a scripted user, a person or both work it, and its answer decides whether anything
// is stored. The signal handler and the message box hook cannot be passed arguments of their own,
// so they work through globals: the interrupted flag and the shell's hook.
struct Options {
  std::string model = "VYR VELLORA Color 3500";
  bool device = false;
  std::string script;  // the actions, lines joined
  std::string pngDir;
  // Empty means no file was asked for, and main() then stores with the printer or the user
  // instead.
  std::string save;
  std::string settings;
  bool printerDefaults = false;
  bool show = false;  // in a window on the display, worked by a person
  bool listModels = false;
};

// The default model is written out here and again in Options::model, so the two must be changed
// together.
std::string usage() {
  return "usage: vl-props [options] [-e ACTIONS]... [--script FILE]\n"
         "       vl-props --list-models\n"
         "Opens the printing preferences of a printer of the model (or with --device its\n"
         "printer properties), works the sheet as the script says, prints the settings\n"
         "and stores them: as the user's defaults for the printer, as the printer's\n"
         "defaults with --printer-defaults, or only in FILE with --save FILE.\n"
         "options:\n"
         "  --model NAME          printer model (default \"VYR VELLORA Color 3500\")\n"
         "  --device              the printer properties instead of the printing preferences\n"
         "  -e ACTIONS            actions, separated by \";\"\n"
         "  --script FILE         actions from a file, one a line (- for standard input)\n"
         "  --png DIR             a PNG of each page and dialog shown, as the script left it:\n"
         "                        DIR/NN-TITLE.png by page number and title, and a map of\n"
         "                        its controls beside it (NN-TITLE.txt)\n"
         "  --save FILE           write the settings to FILE (for vl-print --settings)\n"
         "  --settings FILE       start the printing preferences from a settings file\n"
         "  --printer-defaults    store the printing preferences as the printer's defaults\n"
         "  --show                open the sheet in a window for you to work (needs a display);\n"
         "                        with actions, they are done in the window first\n"
         "  --list-models         list the shipped models\n"
         "actions: page NAME|N, click CONTROL, pick CONTROL ITEM, type CONTROL \"TEXT\",\n"
         "  key NAME, wait MS, ok, cancel, help; CONTROL is an ID, \"its text\" or \"the\n"
         "  label in front of it\", on the page shown; ITEM \"its text\" or #N (from 0).\n"
         "  The sheets have no Apply button: ok stores, cancel drops the changes.\n"
         "  e.g. vl-props -e 'pick \"Layout:\" \"Booklet\"; ok'\n"
         "An action that finds no control, item, page or button stops the script and\n"
         "stores nothing. When the script is over and the sheet is in front, the sheet\n"
         "gets OK; a script that ends with a dialog of the sheet open stores nothing.\n"
         "sharing: the printer properties end with the system's page \"Sharing\":\n"
         "  click \"Not shared\", or click \"Shared as:\" and type 104 \"NAME\" (104 is the\n"
         "  share name's box), e.g.\n"
         "  vl-props --device -e 'page \"Sharing\"; click \"Shared as:\"; type 104 \"vellora\"; ok'\n"
         "  A printer shared this way gets the sensor-density loader service, started at once.\n";
}

// Returns 1 so that callers can write "return fail(...)"; the picture folder check uses it for the
// message alone and returns 2 itself.
int fail(const std::string& message) {
  std::fprintf(stderr, "vl-props: %s\n", message.c_str());
  return 1;
}

// Why a settings file cannot be written at path (a folder, a FIFO, a
// device, a missing folder), told before any sheet opens; empty when
// nothing is in the way.
std::string unwritable(const std::string& path) {
  std::error_code ec;
  if (std::string why = vl::print::NotForSettingsFile(path); !why.empty()) return why;
  fs::path folder = fs::path(path).parent_path();
  // A bare file name such as "a.set" has no parent path, so the current folder is the one to test.
  if (folder.empty()) folder = ".";
  // Existence is asked first so that a missing folder and a plain file in the folder's place get
  // different messages.
  if (!fs::exists(folder, ec)) return std::strerror(ENOENT);
  if (!fs::is_directory(folder, ec)) return std::strerror(ENOTDIR);
  // The folder's permissions count, not the file's: WriteSettingsFile makes a temporary file
  // beside the target and renames it, which needs write and search rights on the folder.
  if (access(folder.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
  return "";
}

bool parse(int argc, char** argv, Options* o, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument as the option's value and moves i onto it, so the loop's own ++i
    // then steps past it. With "--model" as the last argument there is nothing to take and parsing
    // fails.
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) {
        *error = a + " needs a value";
        return false;
      }
      *out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--model") {
      if (!value(&o->model)) return false;
    } else if (a == "--device") {
      o->device = true;
    } else if (a == "-e") {
      if (!value(&v)) return false;
      // Each piece ends in a newline, so -e and --script can be mixed and repeated and run in
      // command-line order: -e "page 2" -e "ok" gives "page 2\nok\n".
      o->script += v + "\n";
    } else if (a == "--script") {
      if (!value(&v)) return false;
      std::stringstream text;
      if (v == "-") {
        // Empty input sets the failbit of text, but str() still gives an empty string, so it
        // counts as a script without actions.
        text << std::cin.rdbuf();
      } else {
        std::string bytes;
        // The size limit is 1 << 20, that is 1048576 bytes; a read that fails ends parsing with
        // the reason in r.why.
        const files::HostRead r =
            files::ReadHostFile(v, &bytes, size_t(1) << 20, files::ReadFrom::AnyStream);
        if (!r.ok()) {
          *error = "cannot read the script " + v + ": " + r.why;
          return false;
        }
        text << bytes;
      }
      o->script += text.str() + "\n";
    } else if (a == "--png") {
      if (!value(&o->pngDir)) return false;
    } else if (a == "--save") {
      if (!value(&o->save)) return false;
      // Tested while parsing so that a bad path is reported before a printer is installed or a
      // script run. WriteSettingsFile can still fail later and reports that itself.
      if (std::string why = unwritable(o->save); !why.empty()) {
        *error = "cannot write the settings file " + o->save + ": " + why;
        return false;
      }
    } else if (a == "--settings") {
      if (!value(&o->settings)) return false;
    } else if (a == "--printer-defaults") {
      o->printerDefaults = true;
    } else if (a == "--show") {
      o->show = true;
    } else if (a == "--list-models") {
      o->listModels = true;
    } else if (a == "--help" || a == "-h") {
      // False with an empty error is the sign for help: main() then prints the usage to standard
      // output and exits with 0. Options after this one are not looked at.
      error->clear();
      return false;
    } else {
      *error = "unknown option " + a;
      return false;
    }
  }
  // Listing needs no model, so a wrong --model does not stop it. Otherwise the name must match a
  // shipped one exactly, letter case included.
  if (!o->listModels) {
    bool known = false;
    for (const std::string& m : vl::print::ShippedModels()) known = known || m == o->model;
    if (!known) {
      *error = "unknown model \"" + o->model + "\" (vl-props --list-models lists them)";
      return false;
    }
  }
  // main() reads these two only on the printing preferences path, so with --device they would be
  // ignored without a word if they were let through.
  if (o->device && (o->printerDefaults || !o->settings.empty())) {
    *error = "--printer-defaults and --settings belong to the printing preferences, not --device";
    return false;
  }
  return true;
}

// Holds the signal's number, 0 while none has come. The type is one that a signal handler may
// write while the main program reads it.
volatile std::sig_atomic_t interrupted = 0;

// Ctrl+C or a termination while the sheet is shown: its windows close as by
// Cancel and the program ends; a second one ends it at once.
void onSignal(int signal) {
  // Set before the close is requested, so that main() can tell a sheet closed by a signal from one
  // the user cancelled. Anything called from here must be allowed inside a signal handler.
  interrupted = signal;
  user::present::RequestClose();
}

void closeOnSignals() {
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  // The signal goes back to its default action as the handler is entered, which is how a repeat of
  // it ends the process. Without SA_RESTART an interrupted system call may return EINTR.
  sa.sa_flags = SA_RESETHAND;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

// Replaces only the DEVMODE in the printer's level 2 record: the whole record is read, one pointer
// swapped and the record written back, so the other fields return with the values just read.
bool setPrinterDevMode(HANDLE printer, DEVMODEW* dm) {
  DWORD need = 0;
  // This call has no buffer and is meant to fail; it only tells the size needed, and a size still
  // 0 means the printer could not be queried.
  GetPrinterW(printer, 2, nullptr, 0, &need);
  if (!need) return false;
  std::vector<BYTE> buf(need);
  if (!GetPrinterW(printer, 2, buf.data(), need, &need)) return false;
  // The record's strings point into buf and pDevMode now points at the caller's memory, so both
  // must live until SetPrinterW returns.
  reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->pDevMode = dm;
  return SetPrinterW(printer, 2, buf.data(), 0) != FALSE;
}

// A message box is shown as ever and its text also goes to the error
// output, since nobody sees a headless box (the Sharing page's refusal of a
// share name, say).
int SayAndShow(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type) {
  std::fprintf(stderr, "vl-props: %s: %s\n", wstr::ToUtf8(caption).c_str(),
               wstr::ToUtf8(text).c_str());
  // The hook is taken out during the call, since MessageBoxW would otherwise come back to this
  // function without end. It is put back afterwards for the next box.
  user::Shell().messageBox = nullptr;
  const int answer = MessageBoxW(owner, text.c_str(), caption.c_str(), type);
  user::Shell().messageBox = SayAndShow;
  return answer;
}

// What the Sharing page left: "shared as NAME" or "not shared".
std::string sharingText(HANDLE printer) {
  DWORD need = 0;
  GetPrinterW(printer, 2, nullptr, 0, &need);
  std::vector<BYTE> buf(need);
  // Testing need first keeps the second GetPrinterW from running on an empty buffer.
  if (!need || !GetPrinterW(printer, 2, buf.data(), need, &need)) return "sharing unknown";
  const auto* pi = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data());
  // The attribute bit decides, not the share name, so a name left on an unshared printer is not
  // reported.
  if (!(pi->Attributes & PRINTER_ATTRIBUTE_SHARED)) return "not shared";
  return "shared as " + wstr::ToUtf8(pi->pShareName ? pi->pShareName : u"");
}

}  // namespace

// Exit codes: 0 when done, listed or cancelled, 1 when the work fails, 2 for a bad option, locale
// or picture folder or an unusable display, and 128 plus the signal's number after an
// interruption.
int main(int argc, char** argv) {
  Options o;
  std::string error;
  if (!parse(argc, argv, &o, &error)) {
    if (error.empty()) {
      std::fputs(usage().c_str(), stdout);
      return 0;
    }
    std::fprintf(stderr, "vl-props: %s\nTry 'vl-props --help' for more information.\n",
                 error.c_str());
    return 2;
  }
  // The locale decides the sheet's language, units and default paper.
  if (const std::string bad = locale::UserDefaultSettingError(); !bad.empty()) {
    std::fprintf(stderr, "vl-props: %s\n", bad.c_str());
    return 2;
  }
  if (o.listModels) return vl::print::ListModels("vl-props");
  std::vector<user::ScriptAction> actions;
  // Parsed before the printer is installed, so a typing error in the script changes nothing.
  if (!user::ParseScript(o.script, &actions, &error)) return fail("script " + error);
  std::vector<BYTE> startFrom;
  if (!o.settings.empty() && !vl::print::ReadSettingsFile(o.settings, &startFrom, &error))
    return fail(error);
  if (!o.pngDir.empty()) {
    std::error_code ec;
    fs::create_directories(o.pngDir, ec);
    // create_directories gives no error for a folder that already exists, so ec is what counts.
    // When ec is clear but the path is no folder, the message falls back to ENOTDIR.
    if (ec || !fs::is_directory(o.pngDir, ec)) {
      // A bad option value, told before any sheet opens.
      fail("cannot make the folder " + o.pngDir + ": " +
           (ec ? ec.message() : std::strerror(ENOTDIR)));
      return 2;
    }
  }

  vl::print::Printer printer = vl::print::InstallPrinter(o.model);
  if (!printer.printer) return fail(printer.error);
  // Closes the printer handle on every return below. Being declared before the pictures, the
  // scripted user and the presenter's guard, it is destroyed after them.
  struct Closer {
    vl::print::Printer* p;
    ~Closer() { vl::print::ClosePrinterHandle(p); }
  } closer{&printer};
  // Points into printer.name, which must not be changed while the calls below still use it.
  LPWSTR name = printer.name.data();

  // A person at the display works the sheet, the script's scripted user
  // does, or the script works it in the window and the person goes on.
  vl::props::PageSnapshots pictures(o.pngDir);
  std::unique_ptr<user::ScriptedUser> person;
  std::unique_ptr<user::ScriptRun> run;
  if (o.show) {
    std::string why;
    // Handlers are installed only for a sheet in a window; a headless run keeps the signal actions
    // it was started with.
    closeOnSignals();
    if (!user::present::StartOnDisplay(&why)) {
      std::fprintf(stderr, "vl-props: cannot show the sheet in a window: %s\n", why.c_str());
      return 2;
    }
  } else {
    user::Shell().messageBox = SayAndShow;
  }
  // A headless run needs the scripted user even without actions, because something has to press
  // OK. With --show alone both pointers stay null and the person works the sheet, which is why run
  // is tested before use further down.
  if (!o.show || !actions.empty() || !o.pngDir.empty()) {
    person = std::make_unique<user::ScriptedUser>();
    person->WhenIdle([&](user::ScriptedUser& u) { pictures.Take(u.Active()); });
    // Without a window the script's last step confirms the sheet when
    // nothing else did; in a window the person decides.
    run = std::make_unique<user::ScriptRun>(
        *person, actions, [&](const user::ScriptAction&) { pictures.Take(person->Active()); },
        o.show ? user::ScriptRun::End::Leave : user::ScriptRun::End::Confirm);
  }
  // Declared last of the guards, so presenting stops before the script run, the scripted user and
  // the pictures are destroyed. A failed StartOnDisplay returns before this exists and so does not
  // call Stop.
  struct StopPresenting {
    ~StopPresenting() { user::present::Stop(); }
  } stopPresenting;

  LONG size = DocumentPropertiesW(nullptr, printer.printer, name, nullptr, nullptr, 0);
  // The later calls write into result without being told its size, so an interface DLL whose
  // record differs in size from VLDEVMODE must be turned away here.
  if (size != LONG(sizeof(VLDEVMODE)))
    return fail("the printer's interface DLL gives no settings record (error " +
                std::to_string(GetLastError()) + ")");
  static VLDEVMODE result;
  bool confirmed = false;
  if (o.device) {
    // Negative is a failure, CPSUI_OK a confirmed sheet, and other values count as cancelled. The
    // call hands back no settings, hence the separate read without a prompt below.
    LONG r = PrinterPropertiesFlagsW(nullptr, printer.printer, 0);
    if (r < 0)
      return fail("the printer properties cannot be shown (error " + std::to_string(GetLastError()) + ")");
    confirmed = r == CPSUI_OK;
    // What the printer's settings now are, device options included.
    if (DocumentPropertiesW(nullptr, printer.printer, name, &result.dm, nullptr, DM_OUT_BUFFER) != IDOK)
      return fail("the printer's settings cannot be read back");
  } else {
    // A null pointer goes together with leaving out DM_IN_BUFFER, so the sheet then starts from
    // the stored settings. ReadSettingsFile has already made sure that the bytes are one whole
    // DEVMODE.
    auto* in = startFrom.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(startFrom.data());
    LONG r = DocumentPropertiesW(nullptr, printer.printer, name, &result.dm, in,
                                 DM_IN_PROMPT | DM_OUT_BUFFER | (in ? DM_IN_BUFFER : 0));
    if (r < 0)
      return fail("the printing preferences cannot be shown (error " + std::to_string(GetLastError()) + ")");
    confirmed = r == IDOK;
  }
  // Asked before the script's result and the cancel test, since a sheet closed by a signal would
  // otherwise pass for one of those. SIGINT gives 130, SIGTERM 143.
  if (interrupted) {
    std::fprintf(stderr, "vl-props: %s: the sheet was closed, nothing stored\n",
                 interrupted == SIGINT ? "interrupted" : "terminated");
    return 128 + interrupted;
  }
  // Listed before the error checks, so the pictures already taken are named even when the script
  // failed.
  for (const std::string& f : pictures.Files()) std::printf("page %s\n", f.c_str());
  if (!pictures.Error().empty()) return fail(pictures.Error());
  if (run && run->failed()) return fail("script " + run->error() + "; nothing stored");
  if (!confirmed) {
    std::printf("cancelled: nothing changed\n");
    return 0;
  }
  std::fputs(vl::props::SettingsText(printer, result).c_str(), stdout);

  // --save comes first: given with --printer-defaults, it writes the file and leaves the printer's
  // defaults alone. The file gets result as it is, whereas both stores of defaults below pass it
  // through WithoutJobPin.
  if (!o.save.empty()) {
    if (!vl::print::WriteSettingsFile(o.save, result.dm, &error)) return fail(error);
    std::printf("settings written to %s\n", o.save.c_str());
  } else if (o.device) {
    std::printf("stored with the printer %s\n", wstr::ToUtf8(printer.name).c_str());
    std::printf("%s\n", sharingText(printer.printer).c_str());
  } else if (o.printerDefaults) {
    static VLDEVMODE stored;
    stored = vl::props::WithoutJobPin(result);
    if (!setPrinterDevMode(printer.printer, &stored.dm)) return fail("cannot store the printer's defaults");
    std::printf("stored as the defaults of the printer %s\n", wstr::ToUtf8(printer.name).c_str());
  } else {
    static VLDEVMODE stored;
    stored = vl::props::WithoutJobPin(result);
    // Level 9 is the per-user default DEVMODE, while the branch above writes level 2, the default
    // for all users of the printer. The structure holds only a pointer, so stored must outlive the
    // call.
    PRINTER_INFO_9W nine{&stored.dm};
    if (!SetPrinterW(printer.printer, 9, reinterpret_cast<LPBYTE>(&nine), 0))
      return fail("cannot store the user's defaults");
    std::printf("stored as your defaults for the printer %s\n", wstr::ToUtf8(printer.name).c_str());
  }
  return 0;
}
