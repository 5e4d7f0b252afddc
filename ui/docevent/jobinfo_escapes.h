// The job-information escapes as they go out from a job's texts and its
// account: one way for the document events and for an application's own
// job set-up.
#pragma once

#include <string>

#include "ui/extern/jobaccount.h"

struct HDC__;

namespace vl::ui {

// The texts of a job before conversion; the time as JobTimeText makes it.
struct JobInfoTexts {
  std::u16string document;
  std::u16string user;
  std::u16string machine;
  std::u16string time;
  std::u16string port;
};

// 11024 and 11025 (the document and user for accounting), then 11030-11034
// (document, user, machine without its leading backslashes, time, port),
// converted for a Japan model or not.
void SendJobTexts(HDC__* hdc, const JobInfoTexts& texts, bool japan);

// 11020 and 11021 from a record the job-accounting DLL filled: the account
// ID as a decimal text and the cleaned user ID, both only when neither is
// empty.
void SendAccount(HDC__* hdc, const JobAccountRecord& record);
// Without a job-accounting DLL: 11020 and 11021, both empty.
void SendNoAccount(HDC__* hdc);

// "hh:mm:ss yyyy/mm/dd".
std::u16string JobTimeText(int year, int month, int day, int hour, int minute, int second);

}  // namespace vl::ui
