// The job set-up a printing application's own printer interface makes at
// the start of each job, for a driver whose interface DLL lacks the
// document events: the OS version, the job-ID handshake, the job's texts,
// the colour data and the overlay, all as private escapes to the driver,
// sent the way the document events send theirs.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/types.h"

struct HDC__;

namespace vl::jobsetup {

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

// Sends the set-up for the job StartDocW started as jobId: at once when the
// driver confirms that ID (its answer to ESC_GETJOBID), otherwise at the
// DC's first StartPage. Sent after the document events' own set-up, these
// texts replace theirs. A set-up still waiting from an earlier call is
// replaced. FALSE for a DC without a started document.
BOOL SendJobSetup(HDC__* hdc, DWORD jobId, const JobSetupInfo& info);

}  // namespace vl::jobsetup
