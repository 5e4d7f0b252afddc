// Sending the job texts and the account.
#include "ui/docevent/jobinfo_escapes.h"

#include <cstdio>

#include "platform/gdi/gdi.h"
#include "platform/win/wstr.h"
#include "ui/docevent/escape.h"
#include "ui/docevent/jobtext.h"

namespace vl::ui {
namespace {

// With the NUL counted, 191 bytes of text remain. 64 characters of three UTF-8 bytes each would
// need 192, so the last one is dropped whole and 189 bytes go out.
constexpr size_t kJobTextBytes = 192;

}  // namespace

// Document and user each go out twice under different rules: the accounting form ends at a control
// character other than TAB, the other form turns it into a blank and doubles backslashes. An empty
// text is still sent, as a null pointer with length 0.
void SendJobTexts(HDC hdc, const JobInfoTexts& t, bool japan) {
  SendText(hdc, ESC_ACCOUNTJOBNAME, AccountText(t.document));
  SendText(hdc, ESC_ACCOUNTUSERNAME, AccountText(t.user));
  SendText(hdc, ESC_AUXDOCUMENTNAME, ConvertJobText(t.document, kJobTextBytes, japan, false));
  SendText(hdc, ESC_AUXUSERNAME, ConvertJobText(t.user, kJobTextBytes, japan, false));
  SendText(hdc, ESC_AUXCOMPUTERNAME, ConvertJobText(t.machine, kJobTextBytes, japan, true));
  SendText(hdc, ESC_AUXRECEPTIONTIME, ConvertJobText(t.time, kJobTextBytes, japan, false));
  SendText(hdc, ESC_AUXPORTNAME, ConvertJobText(t.port, kJobTextBytes, japan, false));
}

void SendAccount(HDC hdc, const JobAccountRecord& record) {
  char id[24];
  std::snprintf(id, sizeof id, "%d", int(record.accountId));
  // The user ID ends at its NUL or at the record's last byte.
  const std::string user =
      AccountUserIdText(std::string_view(record.userId, sizeof record.userId - 1));
  // Both escapes or neither: an account ID never goes out without its user. An account ID of 0 is
  // a value like any other and is sent as "0".
  if (!id[0] || user.empty()) return;
  SendText(hdc, ESC_ACCOUNTID, id);
  SendText(hdc, ESC_ACCOUNTUSERID, user);
}

void SendNoAccount(HDC hdc) {
  SendEscape(hdc, ESC_ACCOUNTID, nullptr, 0);
  SendEscape(hdc, ESC_ACCOUNTUSERID, nullptr, 0);
}

// The date comes first in the parameters but last in the text: 2024, 3, 5, 9, 7, 2 gives "09:07:02
// 2024/03/05".
std::u16string JobTimeText(int year, int month, int day, int hour, int minute, int second) {
  char text[64];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d %04d/%02d/%02d", hour, minute, second, year,
                month, day);
  return wstr::FromUtf8(text);
}

}  // namespace vl::ui
