// Job information: the texts, their order, and the job-accounting DLL.
#include "ui/docevent/jobinfo.h"

#include <unistd.h>

#include <vector>

#include "model/printerlookup.h"
#include "model/records.h"
#include "platform/files/files.h"
#include "platform/gdi/gdi.h"
#include "platform/locale/codepage.h"
#include "platform/res/res.h"
#include "platform/win/clock.h"
#include "platform/win/wstr.h"
#include "ui/common/globals.h"
#include "ui/docevent/jobinfo_escapes.h"
#include "ui/docevent/jobtext.h"
#include "ui/extern/jobaccount.h"
#include "ui/printer/datitems.h"

namespace vl::ui {
namespace {

// Also the limit of the empty-machine test in SendJobInfo, so it must equal the limit SendJobTexts
// converts with.
constexpr size_t kJobTextBytes = 192;
constexpr UINT DAT_JOB_ACCOUNTING_FILE = 22;
constexpr const char16_t* kJobAccountingDefault = u"VPLOGEXT.DLL";

// Asks twice: the first call has no buffer and only reports the size, the second fills it. An
// empty vector means the job could not be read, also when it outgrew the size between the calls.
// The record's string pointers lead into this buffer, so it must outlive their use.
std::vector<BYTE> ReadJob(HANDLE printer, DWORD jobId) {
  DWORD need = 0;
  GetJobW(printer, jobId, 1, nullptr, 0, &need);
  if (need < sizeof(JOB_INFO_1W)) return {};
  std::vector<BYTE> buf(need);
  if (!GetJobW(printer, jobId, 1, buf.data(), need, &need)) return {};
  return buf;
}

std::u16string Str(LPCWSTR s) {
  return s ? std::u16string(s) : std::u16string();
}

std::u16string LocalTimeText() {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  return JobTimeText(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
}

std::u16string ComputerName() {
  char host[256] = {};
  // The last byte is kept out of the call and stays 0, so even a cut host name is terminated.
  if (gethostname(host, sizeof host - 1) != 0) return u"";
  return wstr::FromUtf8(host);
}

// The job-accounting DLL of the model, else the default name, from the
// interface DLL's own directory.
HMODULE LoadJobAccounting(const std::u16string& model) {
  const std::u16string dir = ModuleDirectory();
  const std::u16string name = DatFileItem(DAT_JOB_ACCOUNTING_FILE, model, kJobAccountingDefault);
  HMODULE m = LoadLibraryW((dir + name).c_str());
  // The second try covers a DLL that the model's data names but that cannot be loaded. The caller
  // frees the module.
  if (!m) m = LoadLibraryW((dir + kJobAccountingDefault).c_str());
  return m;
}

void SendAccountOf(HDC hdc, const PRINTER_INFO_2W& info, const std::u16string& model) {
  HMODULE dll = LoadJobAccounting(model);
  if (!dll) {
    // No DLL and no account are different cases. Without the DLL both escapes go out empty; with a
    // DLL that lacks the export or returns 0, neither is sent.
    SendNoAccount(hdc);
    return;
  }
  auto read = reinterpret_cast<PFN_ReadJobAccountID>(GetProcAddress(dll, "ReadJobAccountID"));
  JobAccountRecord record{};
  std::string printer = locale::ToCodePage(CP_ACP, Str(info.pPrinterName));
  // Cut to 511 bytes, back to the last whole character, so a two-byte character is never split at
  // the end of the name.
  printer.resize(locale::WholeCharacters(CP_ACP, printer, 511));
  if (read && read(printer.c_str(), 0, &record)) SendAccount(hdc, record);
  FreeLibrary(dll);
}

}  // namespace

void SendJobInfo(HANDLE printer, HDC hdc, const PRINTER_INFO_2W& info, const VLDEVMODE& dm,
                 DWORD jobId) {
  const std::u16string model(wstr::View(dm.ex.modelName));
  const PRINFO* pi = GetPrinterInfo(model.c_str());
  const bool japan = pi && (pi->flags & PI_JAPAN);

  JobInfoTexts texts;
  texts.port = Str(info.pPortName);
  texts.time = LocalTimeText();
  const std::vector<BYTE> job = ReadJob(printer, jobId);
  // An unreadable job leaves document, user and machine empty. The fallbacks below then fill the
  // user and machine, while the document stays empty.
  if (!job.empty()) {
    auto* j = reinterpret_cast<const JOB_INFO_1W*>(job.data());
    texts.document = Str(j->pDocument);
    texts.user = Str(j->pUserName);
    texts.machine = Str(j->pMachineName);
  }
  // A user or machine that comes out empty is the one of this process.
  if (AccountText(texts.user).empty()) texts.user = files::UserName();
  // Converted exactly as SendJobTexts will do it, with the leading backslashes dropped, so a
  // machine name of just two backslashes counts as empty.
  if (ConvertJobText(texts.machine, kJobTextBytes, japan, true).empty())
    texts.machine = ComputerName();
  SendJobTexts(hdc, texts, japan);
  SendAccountOf(hdc, info, model);
}

}  // namespace vl::ui
