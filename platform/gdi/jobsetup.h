// The job set-up a printing application's printer interface would make at
// the start of each job: the OS version, the job-ID handshake, the job's
// texts and the colour data, all as private escapes to the driver.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/devmode.h"
#include "platform/win/types.h"

struct HDC__;

namespace gdi {

struct JobTime {
  WORD year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

struct JobSetupInfo {
  std::u16string document;
  std::u16string user;
  std::u16string computer;
  std::u16string port;
  JobTime time;  // the job's local time
  // The model's information flags: texts in the ANSI code page (Japan),
  // and the office-document brightness rules.
  bool japanModel = false;
  bool officeDocumentModel = false;
  // The internal resolution and resolution option of the settings' quality.
  int dpi = 600;
  int resOption = 0;
  // The DC's full settings for the colour data; without them no colour data is sent.
  std::vector<BYTE> devmode;
  // The colour-cache module: a host path, or a bare name beside the engine
  // (empty: "VARNCOLC.DLL"); and the ANSI prefix of its cache files.
  std::string colourCacheModule;
  std::string colourCachePrefix;
  // Job accounting as an accounting module supplies it; without one both
  // accounting escapes go empty. With one they go only when the user ID is
  // not empty.
  bool accounting = false;
  int32_t accountId = 0;
  std::string accountUserId;  // ANSI, at most 83 bytes go out
  // Models with the permanent-overlay flag: the overlay bitmap resource, the
  // overlay's two parameters and the key-command switch, each sent after the
  // colour data when present (a missing resource module, or the printer
  // data's switch set to 0, leaves it out).
  std::optional<std::vector<BYTE>> overlayImage;
  std::optional<std::array<int32_t, 2>> overlayParams;
  std::optional<DWORD> keyCommand;
};

// For a driver whose interface DLL lacks the document events, which send
// the set-up themselves at the document's start; sent after them, these
// texts replace theirs.
// The driver's answer to this escape confirms the started job and its ID.
inline constexpr int ESC_GETJOBID = 11023;

// Sends the set-up once the driver confirms the started job's ID
// (ESC_GETJOBID); otherwise it is sent at the DC's first StartPage. FALSE for a DC
// without a started document.
BOOL SendJobSetup(HDC__* hdc, const JobSetupInfo& info);

// The set-up's steps, for the DC's first page.
void SendOsVersion(HDC__* hdc);
void SendJobInfo(HDC__* hdc, const JobSetupInfo& info);
void SendColorTables(HDC__* hdc, const JobSetupInfo& info);
void SendOverlay(HDC__* hdc, const JobSetupInfo& info);

// Job texts as the driver wants them (at most 64 characters in; out holds
// at most size - 1 bytes): UTF-8, or the ANSI code page on Japan models;
// control characters and double quotes become blanks, backslashes are
// doubled, and with dropLeadingBackslashes up to two leading ones go.
std::string ConvertJobText(std::u16string_view text, size_t size, bool japan,
                           bool dropLeadingBackslashes);
// The accounting texts: ANSI, at most 80 bytes, quotes become blanks, a
// control character other than TAB ends the text.
std::string AccountText(std::u16string_view text);

}  // namespace gdi
