// Job information: the texts, their order, and the job-accounting DLL.
#include "ui/docevent/jobinfo.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <vector>

#include "model/printerlookup.h"
#include "model/records.h"
#include "outside/jobaccount/jobaccount.h"
#include "platform/files/files.h"
#include "platform/gdi/gdi.h"
#include "platform/res/res.h"
#include "platform/win/wstr.h"
#include "ui/dll/globals.h"
#include "ui/docevent/escape.h"
#include "ui/docevent/jobtext.h"
#include "ui/printer/datitems.h"

namespace vl::ui {
namespace {

constexpr size_t kJobTextBytes = 192;
constexpr UINT DAT_JOB_ACCOUNTING_FILE = 22;
constexpr const char16_t* kJobAccountingDefault = u"VPLOGEXT.DLL";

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
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  char text[64];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d %04d/%02d/%02d", t.tm_hour, t.tm_min,
                t.tm_sec, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
  return wstr::FromUtf8(text);
}

std::u16string ComputerName() {
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) return u"";
  return wstr::FromUtf8(host);
}

// The job-accounting DLL of the model, else the default name, from the
// interface DLL's own directory.
HMODULE LoadJobAccounting(const std::u16string& model) {
  const std::u16string dir = ModuleDirectory();
  const std::u16string name = DatFileItem(DAT_JOB_ACCOUNTING_FILE, model, kJobAccountingDefault);
  HMODULE m = LoadLibraryW((dir + name).c_str());
  if (!m) m = LoadLibraryW((dir + kJobAccountingDefault).c_str());
  return m;
}

void SendAccount(HDC hdc, const PRINTER_INFO_2W& info, const std::u16string& model) {
  HMODULE dll = LoadJobAccounting(model);
  if (!dll) {
    // No accounting DLL: both texts go, empty.
    SendEscape(hdc, ESC_ACCOUNTID, nullptr, 0);
    SendEscape(hdc, ESC_ACCOUNTUSERID, nullptr, 0);
    return;
  }
  auto read = reinterpret_cast<PFN_ReadJobAccountID>(GetProcAddress(dll, "ReadJobAccountID"));
  JobAccountRecord record{};
  const std::string printer = wstr::ToAnsi(Str(info.pPrinterName)).substr(0, 511);
  if (read && read(printer.c_str(), 0, &record)) {
    char id[24];
    std::snprintf(id, sizeof id, "%d", int(record.accountId));
    record.userId[sizeof record.userId - 1] = 0;
    const std::string user = AccountUserIdText(record.userId);
    if (id[0] && !user.empty()) {
      SendText(hdc, ESC_ACCOUNTID, id);
      SendText(hdc, ESC_ACCOUNTUSERID, user);
    }
  }
  FreeLibrary(dll);
}

}  // namespace

void SendJobInfo(HANDLE printer, HDC hdc, const PRINTER_INFO_2W& info, const VLDEVMODE& dm,
                 DWORD jobId) {
  const std::u16string model(wstr::View(dm.ex.modelName));
  const PRINFO* pi = GetPrinterInfo(model.c_str());
  const bool japan = pi && (pi->flags & PI_JAPAN);

  const std::string port = ConvertJobText(Str(info.pPortName), kJobTextBytes, japan, false);
  const std::string time = ConvertJobText(LocalTimeText(), kJobTextBytes, japan, false);
  std::string jobName, userName, document, user, machine;
  const std::vector<BYTE> job = ReadJob(printer, jobId);
  if (!job.empty()) {
    auto* j = reinterpret_cast<const JOB_INFO_1W*>(job.data());
    jobName = AccountText(Str(j->pDocument));
    userName = AccountText(Str(j->pUserName));
    document = ConvertJobText(Str(j->pDocument), kJobTextBytes, japan, false);
    user = ConvertJobText(Str(j->pUserName), kJobTextBytes, japan, false);
    machine = ConvertJobText(Str(j->pMachineName), kJobTextBytes, japan, true);
  }
  if (userName.empty()) {
    userName = AccountText(files::UserName());
    user = ConvertJobText(files::UserName(), kJobTextBytes, japan, false);
  }
  if (machine.empty()) machine = ConvertJobText(ComputerName(), kJobTextBytes, japan, true);

  SendText(hdc, ESC_ACCOUNTJOBNAME, jobName);
  SendText(hdc, ESC_ACCOUNTUSERNAME, userName);
  SendText(hdc, ESC_AUXDOCUMENTNAME, document);
  SendText(hdc, ESC_AUXUSERNAME, user);
  SendText(hdc, ESC_AUXCOMPUTERNAME, machine);
  SendText(hdc, ESC_AUXRECEPTIONTIME, time);
  SendText(hdc, ESC_AUXPORTNAME, port);
  SendAccount(hdc, info, model);
}

}  // namespace vl::ui
