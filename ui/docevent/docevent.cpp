// DrvDocumentEvent: the settings handed to device contexts, the print-time
// job prompt and the job's set-up escapes, at the points GDI calls it.
#include "ui/docevent/docevent.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

#include "model/devmode_defaults.h"
#include "model/modeltable.h"
#include "model/paperlookup.h"
#include "model/printerlookup.h"
#include "platform/gdi/gdi.h"
#include "platform/spool/spool.h"
#include "platform/user/draw/draw.h"
#include "platform/user/wm/window.h"
#include "platform/win/wstr.h"
#include "ui/common/context.h"
#include "ui/common/dialogprocs.h"
#include "ui/common/globals.h"
#include "ui/docevent/colortables.h"
#include "ui/docevent/dcrecord.h"
#include "ui/docevent/escape.h"
#include "ui/docevent/jobinfo.h"
#include "ui/docevent/overlay.h"
#include "ui/lang/lang.h"
#include "ui/lang/langdialog.h"
#include "ui/lang/resource_ids.h"
#include "ui/printer/datitems.h"
#include "ui/printer/printerdata.h"
#include "ui/printer/printproc.h"
#include "ui/spoolenv/spoolcheck.h"

namespace vl::ui {
namespace {

constexpr DWORD JOB_CONTROL_CANCEL_CODE = 3;
constexpr DWORD kAskAtPrintTime = 0x1;
// Document flags.
constexpr int kDocStarted = 0x1;
constexpr int kDialogAtStart = 0x2;
constexpr int kDialogAtReset = 0x4;

// What one thread's device contexts share between the events: GDI calls a
// DC's events on the thread that drives it, so the settings handed out at
// create-DC-pre and taken back at -post, the prompt's carried job name and
// the document flags are kept per thread; two DCs printing on two threads
// never see each other's.
struct ThreadState {
  VLDEVMODE merged{};
  bool carry = false;
  int dialogMode = 0;
  bool pendingReset = false;
  int docFlags = 0;
  LONG pages = 0;  // for DCs without a record
};

ThreadState& State() {
  thread_local ThreadState s;
  return s;
}

std::mutex& SwitchLock() {
  static auto* m = new std::mutex;
  return *m;
}
bool g_switchPending = true;

bool IsFull(const DEVMODEW* dm) {
  return dm && dm->dmSize == VL_DM_PUBLICSIZE && dm->dmDriverExtra == VL_DM_DRIVEREXTRA;
}

std::u16string ModelOf(const VLDEVMODE& dm) {
  return std::u16string(wstr::Field(dm.ex.modelName));
}

// The caller's settings, copied before anything is written, so a caller
// handing in the very buffer the events gave it keeps its own values. The
// copy holds the bytes dmSize and dmDriverExtra cover, at most a full record.
struct CallerCopy {
  DEVMODEW* original = nullptr;
  VLDEVMODE copy{};
  size_t bytes = 0;

  explicit CallerCopy(DEVMODEW* dm) : original(dm) {
    if (!dm) return;
    bytes = std::min<size_t>(size_t(dm->dmSize) + dm->dmDriverExtra, sizeof copy);
    if (dm->dmSize < offsetof(DEVMODEW, dmFields) + sizeof(DWORD)) bytes = 0;
    std::memcpy(&copy, dm, bytes);
  }
  bool full() const { return bytes == sizeof copy && IsFull(&copy.dm); }
  DEVMODEW* source() { return bytes ? &copy.dm : nullptr; }
  void writeBack() {
    if (original && bytes) std::memcpy(original, &copy, bytes);
  }
};

// Create-DC-pre and reset-DC-pre.
int PreEvent(HANDLE printer, const PRINTER_INFO_2W& info, DEVMODEW* callerDm, bool reset,
             PVOID pvOut, ULONG cbOut) {
  if (!pvOut || cbOut < sizeof(void*)) return DOCUMENTEVENT_FAILURE;
  ThreadState& st = State();
  VLDEVMODE defaults{};
  SetDefaultVLDEVMODE(&defaults, info.pPrinterName, printer);
  CallerCopy caller(callerDm);
  VLDEVMODE* full = caller.full() ? &caller.copy : nullptr;
  if (!callerDm) full = &defaults;

  if (full) GetRegDevOption(printer, full);
  if (st.carry) {
    if (full) std::memcpy(full->ex.jobName, st.merged.ex.jobName, sizeof full->ex.jobName);
  } else if (st.dialogMode == 1) {
    st.dialogMode = 0;
  }
  st.pendingReset = false;
  if (reset && full && (st.docFlags & kDocStarted) &&
      !(st.docFlags & (kDialogAtStart | kDialogAtReset)) &&
      full->dm.dmCopies != st.merged.dm.dmCopies && full->ex.wJobType == 1 &&
      ((full->ex.fDriverOption & VLDRVOPT_APCOLLATE) || full->dm.dmCollate != 1) &&
      (full->ex.dwJobTypeOption & kAskAtPrintTime))
    st.pendingReset = true;

  VLDEVMODE merged = defaults;
  if (DEVMODEW* source = callerDm ? caller.source() : nullptr) MergeEnvironment(&merged, source);
  GetRegDevOption(printer, &merged);
  st.merged = merged;

  {
    std::lock_guard g(SwitchLock());
    if (g_switchPending) {
      SwitchPrintProcessor(&info);
      g_switchPending = false;
    }
  }

  const PRINFO* pi = GetPrinterInfo(ModelOf(st.merged).c_str());
  if (st.merged.dm.dmPaperSize >= 276 && pi && SearchPaper(pi, st.merged.dm.dmPaperSize) == -2 &&
      caller.bytes >= offsetof(DEVMODEW, dmPaperWidth) + sizeof(SHORT) &&
      caller.copy.dm.dmSize == st.merged.dm.dmSize) {
    caller.copy.dm.dmPaperLength = st.merged.dm.dmPaperLength;
    caller.copy.dm.dmPaperWidth = st.merged.dm.dmPaperWidth;
    if (caller.full()) {
      caller.copy.ex.customPaperLength = st.merged.ex.customPaperLength;
      caller.copy.ex.customPaperWidth = st.merged.ex.customPaperWidth;
    }
  }
  caller.writeBack();
  *static_cast<DEVMODEW**>(pvOut) = &st.merged.dm;
  return DOCUMENTEVENT_SUCCESS;
}

void MergeBack(HANDLE printer, PVOID pvIn, ULONG cbIn) {
  if (!pvIn || cbIn < sizeof(void*)) return;
  DEVMODEW* dm = *static_cast<DEVMODEW**>(pvIn);
  if (!dm) return;
  ThreadState& st = State();
  if (dm != &st.merged.dm) {
    CallerCopy c(dm);
    MergeEnvironment(&st.merged, c.source());
  }
  GetRegDevOption(printer, &st.merged);
}

// The job's set-up after the OS version and the handshake: job texts,
// colour data, overlay, for the job the driver named. countPage marks the
// set-up as done at the document's start, so that the first page does not
// send it again.
void SendSetupSteps(HANDLE printer, HDC hdc, const PRINTER_INFO_2W& info, DWORD jobId,
                    bool countPage) {
  ThreadState& st = State();
  const auto record = FindDcRecord(hdc);
  SendJobInfo(printer, hdc, info, record ? record->devmode : st.merged, jobId);
  if (countPage) ++st.pages;
  if (!record) return;
  UpdateDcRecord(hdc, [&](DcRecord& r) {
    if (countPage) ++r.pages;
    r.jobId = jobId;
  });
  const int colour = SendColorTables(printer, hdc, info, record->devmode, jobId);
  UpdateDcRecord(hdc, [&](DcRecord& r) { r.colourResult = colour; });
  SendOverlayStep(printer, hdc, ModelOf(record->devmode));
}

// The string and dialog DLLs the print-time dialog runs with, loaded as
// the sheets load them (the dialog DLL falling back to the string DLL)
// and released when it ends.
struct PrintTimeResources {
  HMODULE strings = nullptr;
  HMODULE dialogs = nullptr;
  explicit PrintTimeResources(const std::u16string& model) {
    const std::u16string dir = ModuleDirectory();
    strings = LoadResourceDllOrDefault(
        dir.c_str(), DatFileItem(DAT_STRING_RES_DLL, model, u"").c_str(), u"VARNS%s.DLL");
    dialogs = LoadResourceDllOrDefault(
        dir.c_str(), DatFileItem(DAT_DIALOG_RES_DLL, model, u"").c_str(), u"VARNR%s.DLL");
    if (!dialogs) dialogs = strings;
  }
  ~PrintTimeResources() {
    if (dialogs && dialogs != strings) FreeLibrary(dialogs);
    if (strings) FreeLibrary(strings);
  }
  PrintTimeResources(const PrintTimeResources&) = delete;
  PrintTimeResources& operator=(const PrintTimeResources&) = delete;
};

bool AskAtStart(const VLDEVMODE& dm) {
  const VLDEVMODEEX& ex = dm.ex;
  if (!(ex.dwJobTypeOption & kAskAtPrintTime)) return false;
  if (ex.wJobType == 2) return true;
  return ex.wJobType == 1 && dm.dm.dmCopies > 1 &&
         ((ex.fDriverOption & VLDRVOPT_APCOLLATE) || dm.dm.dmCollate != 1);
}

int StartDocPost(HANDLE printer, HDC hdc, const PRINTER_INFO_2W& info, PVOID pvIn, ULONG cbIn) {
  ThreadState& st = State();
  DWORD jobId = 0;
  if (pvIn && cbIn >= sizeof(DWORD)) std::memcpy(&jobId, pvIn, sizeof jobId);
  if (const auto r = FindDcRecord(hdc)) st.merged = r->devmode;
  if (AskAtStart(st.merged)) {
    // The DC takes the settings as the prompt leaves them, changed or not.
    PrintTimeJobDialog(hdc, &st.merged, st.dialogMode);
    VLDEVMODE settings = st.merged;
    ResetDCW(hdc, &settings.dm);
    st.docFlags |= kDialogAtStart;
    st.carry = true;
    st.dialogMode = 1;
  }
  st.docFlags |= kDocStarted;
  if (st.merged.ex.EnvWarningDlg != 0) CheckSpoolEnvironment(&st.merged);
  DWORD reported = 0;
  if (QueryJobId(hdc, &reported) > 0 && reported == jobId) {
    SendOSVersionEscape(hdc);
    SendSetupSteps(printer, hdc, info, jobId, true);
  }
  return DOCUMENTEVENT_SUCCESS;
}

int StartPage(HANDLE printer, HDC hdc, const PRINTER_INFO_2W& info) {
  ThreadState& st = State();
  const auto record = FindDcRecord(hdc);
  const LONG count = record ? record->pages : st.pages;
  if (count == 0) {
    // The driver did not confirm the job at its start: the set-up goes now.
    SendOSVersionEscape(hdc);
    DWORD jobId = 0;
    QueryJobId(hdc, &jobId);
    SendSetupSteps(printer, hdc, info, jobId, false);
  }
  ++st.pages;
  UpdateDcRecord(hdc, [](DcRecord& r) { ++r.pages; });
  const auto now = FindDcRecord(hdc);
  if (now && now->colourResult == 0) {
    // The user cancelled at the sensor-density prompt: the job goes, by the
    // ID the set-up ran for.
    AbortDoc(hdc);
    SetJobW(printer, now->jobId, 0, nullptr, JOB_CONTROL_CANCEL_CODE);
    return DOCUMENTEVENT_FAILURE;
  }
  return DOCUMENTEVENT_SUCCESS;
}

}  // namespace

bool PrintTimeJobDialog(HDC hdc, VLDEVMODE* dm, int mode) {
  dm->ex.dwJobTypeOption &= ~kAskAtPrintTime;
  const VLDEVMODE before = *dm;
  PrintTimeResources res(ModelOf(*dm));
  auto* ctx = new (std::nothrow) SheetContext{};
  if (ctx) {
    ctx->instance = Instance();
    ctx->strings = res.strings;
    ctx->dialogs = res.dialogs;
    ctx->working = *dm;
    ctx->current = &ctx->working;
    ctx->ex = &ctx->working.ex;
    ctx->active = 1;
    ctx->mayChange = 1;
    if (const PRINFO* pi = GetPrinterInfo(ModelOf(*dm).c_str())) ctx->printerInfo = *pi;
    VLDEVMODEEX& work = ctx->working.ex;
    if (mode == 1)
      std::memcpy(work.jobName, dm->ex.jobNameInitial, sizeof work.jobName);
    else
      std::memcpy(dm->ex.jobNameInitial, dm->ex.jobName, sizeof dm->ex.jobName);
    // The dialog's font, selected into the DC while the dialog runs.
    const LOGFONTW lf = draw::DialogLogFont();
    HFONT font = CreateFontIndirectW(&lf);
    ctx->dialogFont = font;
    HGDIOBJ oldFont = font && hdc ? SelectObject(hdc, font) : nullptr;
    if (res.dialogs)
      LangDialogBox(ctx->instance, res.dialogs, IDD_PRIVATE_JOB_PROMPT, GetActiveWindow(),
                    JobDlgProc, LPARAM(ctx));
    // What the dialog leaves in its copy goes to the job: the name, and the
    // PIN and job flags typed at print time too (unchanged when cancelled).
    std::memcpy(dm->ex.jobName, work.jobName, sizeof dm->ex.jobName);
    dm->ex.jobPin = work.jobPin;
    dm->ex.dwJobTypeOption = work.dwJobTypeOption & ~kAskAtPrintTime;
    if (oldFont) SelectObject(hdc, oldFont);
    if (font) DeleteObject(font);
    // The copy held the PIN: it goes before the block does.
    volatile BYTE* p = reinterpret_cast<volatile BYTE*>(ctx);
    for (size_t i = 0; i < sizeof *ctx; ++i) p[i] = 0;
    delete ctx;
  } else if (mode != 1) {
    std::memcpy(dm->ex.jobNameInitial, dm->ex.jobName, sizeof dm->ex.jobName);
  }
  return std::memcmp(&before, dm, sizeof before) != 0;
}

}  // namespace vl::ui

using namespace vl::ui;

int DrvDocumentEvent(HANDLE printer, HDC__* hdc, int event, ULONG cbIn, PVOID pvIn, ULONG cbOut,
                     PVOID pvOut) {
  auto* info = static_cast<PRINTER_INFO_2W*>(MyGetPrinterInfo(printer, 2));
  if (!info) return DOCUMENTEVENT_SUCCESS;
  if (info->pDriverName) GetBinaryFileData(info->pDriverName, nullptr);
  ThreadState& st = State();
  int r = DOCUMENTEVENT_SUCCESS;
  switch (event) {
    case DOCUMENTEVENT_CREATEDCPRE: {
      DEVMODEW* dm = nullptr;
      if (pvIn && cbIn >= sizeof(DOCEVENT_CREATEDCPRE))
        dm = static_cast<DOCEVENT_CREATEDCPRE*>(pvIn)->pdm;
      r = PreEvent(printer, *info, dm, false, pvOut, cbOut);
      break;
    }
    case DOCUMENTEVENT_RESETDCPRE: {
      DEVMODEW* dm = pvIn && cbIn >= sizeof(void*) ? *static_cast<DEVMODEW**>(pvIn) : nullptr;
      r = PreEvent(printer, *info, dm, true, pvOut, cbOut);
      break;
    }
    case DOCUMENTEVENT_CREATEDCPOST:
      MergeBack(printer, pvIn, cbIn);
      if (!FindDcRecord(hdc)) AddDcRecord(hdc, st.merged);
      break;
    case DOCUMENTEVENT_RESETDCPOST:
      MergeBack(printer, pvIn, cbIn);
      UpdateDcRecord(hdc, [&](DcRecord& rec) { rec.devmode = st.merged; });
      if (st.pendingReset) {
        PrintTimeJobDialog(hdc, &st.merged, st.dialogMode);
        st.pendingReset = false;
        st.docFlags |= kDialogAtReset;
        st.carry = true;
        st.dialogMode = 1;
        VLDEVMODE settings = st.merged;
        ResetDCW(hdc, &settings.dm);
      }
      break;
    case DOCUMENTEVENT_STARTDOC:
      UpdateDcRecord(hdc, [](DcRecord& rec) {
        rec.pages = 0;
        rec.colourResult = 1;
      });
      st.pages = 0;
      break;
    case DOCUMENTEVENT_ENDDOC:
    case DOCUMENTEVENT_ABORTDOC:
      UpdateDcRecord(hdc, [](DcRecord& rec) { rec.pages = 0; });
      st.pages = 0;
      st.carry = false;
      break;
    case DOCUMENTEVENT_DELETEDC:
      st.carry = false;
      st.docFlags = 0;
      DeleteDcRecord(hdc);
      break;
    case DOCUMENTEVENT_STARTDOCPOST:
      r = StartDocPost(printer, hdc, *info, pvIn, cbIn);
      break;
    case DOCUMENTEVENT_STARTPAGE:
      r = StartPage(printer, hdc, *info);
      break;
    default:
      break;
  }
  MyFreePrinterInfo(info);
  return r;
}

BOOL DrvQueryJobAttributes(HANDLE printer, DEVMODEW* devmode, DWORD level, LPBYTE out) {
  if (!printer || !devmode || !out || level < 1 || level > 3) return FALSE;
  ATTRIBUTE_INFO_3 a{};
  a.dwJobNumberOfPagesPerSide = 1;
  a.dwDrvNumberOfPagesPerSide = 1;
  a.dwJobNumberOfCopies = DWORD(devmode->dmCopies);
  a.dwDrvNumberOfCopies = 999;
  size_t bytes = 7 * sizeof(DWORD);
  if (level >= 2) bytes += sizeof(DWORD);
  if (level == 3) {
    a.dmPrintQuality = devmode->dmPrintQuality;
    a.dmYResolution = devmode->dmYResolution;
    bytes = sizeof a;
  }
  std::memcpy(out, &a, bytes);
  return TRUE;
}
