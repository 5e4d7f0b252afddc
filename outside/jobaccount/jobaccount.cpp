// The job-accounting DLL: supplies the account ID and user ID a job is
// billed to. This stand-in takes them from the environment of the printing
// process, where a print command or a test puts them:
//   VL_JOB_ACCOUNT       the account ID, a decimal 32-bit number
//   VL_JOB_ACCOUNT_USER  the user ID (at most 83 bytes are kept)
// Without VL_JOB_ACCOUNT, or with one that does not parse, it fills nothing.
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "ui/extern/jobaccount.h"

#define JOBACCOUNT_EXPORT extern "C" __attribute__((visibility("default")))

JOBACCOUNT_EXPORT LONG ReadJobAccountID(const char* printer, DWORD, JobAccountRecord* record) {
  if (!printer || !record) return 0;
  const char* id = std::getenv("VL_JOB_ACCOUNT");
  if (!id) return 0;
  const std::string_view text(id);
  LONG value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return 0;
  std::memset(record, 0, sizeof *record);
  record->accountId = value;
  if (const char* user = std::getenv("VL_JOB_ACCOUNT_USER"))
    std::strncpy(record->userId, user, sizeof record->userId - 1);
  return 1;
}
