/*
 * Writes the PJL text that surrounds the pages: job header, settings ahead of a page, end of job.
 * Each of these three steps sends its text through a local Pjl object, which hands the pieces to
 * WritePJL and so to the shared output buffer, and returns whether all of them were accepted.
 * bRasDocHeader leaves the printer in PJL, so the first settings block can follow directly;
 * PJL_Begin ends by entering the page language, so later blocks and the job end start with the
 * escape back to PJL.
 */
#include "render/pjl/pjl.h"

#include <cstring>
#include <utility>

#include "platform/eng/eng.h"
#include "render/pdev.h"
#include "render/pjl/format.h"
#include "render/pjl/media.h"
#include "render/stream/output.h"
#include "render/stream/plexa.h"

namespace {

constexpr char kUelPjl[] = "\x1b%-12345X@PJL\r\n";
constexpr char kUel[] = "\x1b%-12345X";

// Writes the parts in order, stopping at a failed write.
class Pjl {
 public:
  explicit Pjl(PDEV* pdev) : pdev_(pdev) {}
  Pjl& operator<<(const char* s) {
    // Once a write has failed, ok_ stays FALSE and later parts are dropped, so a long chain needs
    // just one check at its end. A NULL part is skipped and leaves ok_ alone.
    if (ok_ && s) ok_ = WritePJL(pdev_, s, nullptr, nullptr);
    return *this;
  }
  Pjl& Number(LONG v) {
    char buf[16];
    SPRINTF(buf, sizeof buf, "%d", int(v));
    return *this << buf;
  }
  BOOL ok() const { return ok_; }

 private:
  PDEV* pdev_;
  BOOL ok_ = TRUE;
};

// A job-information string cleaned for PJL; empty when absent.
struct Clean {
  char text[PJL_TEXT_MAX + 1];
  bool present;
  // The body can read present because the initialiser list has set it by then. Missing text, zero
  // length and a leading NUL all count as absent.
  explicit Clean(const JobInfoString& s) : present(s.text && s.cb && s.text[0]) {
    CleanPjlText(present ? s.text : "", present ? s.cb : 0, text);
  }
};

// Tray number of a source in the per-tray media settings; 0 for none.
int TrayOfSource(LONG source) {
  // These numbers differ from the names used for feeding: DMBIN_UPPER feeds from TRAY1 but is
  // number 2 here, and VL_SOURCE_TRAY2 is number 3.
  switch (source) {
    case DMBIN_UPPER:
      return 2;
    case VL_SOURCE_FRONT:
    case VL_SOURCE_FRONT2:
      return 1;
    case VL_SOURCE_EXTRA:
      return 4;
    case VL_SOURCE_TRAY2:
      return 3;
    case VL_SOURCE_TRAY3:
      return 5;
    case VL_SOURCE_TRAY4:
      return 6;
    case VL_SOURCE_TRAY5:
      return 7;
    default:
      return 0;
  }
}

void TraySetting(Pjl& out, const char* setting, int tray, const char* value) {
  char prefix[48];
  SPRINTF(prefix, sizeof prefix, "@PJL SET %s%d=", setting, tray);
  out << prefix << value;
}

}  // namespace

void CleanPjlText(const char* text, ULONG cb, char* out) {
  ULONG n = 0;
  if (text)
    for (; n < cb && n < PJL_TEXT_MAX && text[n]; ++n) {
      // Taken as unsigned so that bytes from 0x80 up, as in multibyte names, do not turn negative
      // and get blanked as control characters.
      const unsigned char c = static_cast<unsigned char>(text[n]);
      out[n] = (c < 0x20 || c == 0x7F || c == '"') ? ' ' : char(c);
    }
  out[n] = '\0';
}

BOOL WritePJL(PDEV* pdev, const char* first, const char* second, const char* third) {
  BOOL ok = TRUE;
  ULONG written = 0;
  for (const char* s : {first, third, second})
    if (s && ok) ok = WriteBuffer(pdev, s, ULONG(std::strlen(s)), &written);
  return ok;
}

BOOL bRasDocHeader(PDEV* pdev) {
  const VLDEVMODEEX& ex = pdev->dm.ex;
  Pjl out(pdev);
  out << kUelPjl;

  char jobName[PJL_TEXT_MAX + 1];
  if (ex.wJobType == 1 || ex.wJobType == 2) {
    out << (ex.wJobType == 1 ? "@PJL VYRPROOF PASSWORD=" : "@PJL VYRSECURE PASSWORD=");
    // The width 4 pads the PIN with zeros, so 42 goes out as 0042.
    char pin[48];
    SPRINTF(pin, sizeof pin, "%4d PERMANENT=%s", int(ex.jobPin),
            (ex.dwJobTypeOption & 0x4) ? "ON" : "ONCE");
    out << pin << "\n";
    CleanPjlText(pdev->doc.pJobName ? pdev->doc.pJobName : "",
                 pdev->doc.pJobName ? pdev->doc.cbJobName : 0, jobName);
  } else {
    if ((ex.installedOptions & VLOPT_HDD) && (ex.fDriverOption & VLDRVOPT_SPOOLALL))
      out << "@PJL VYRSPOOL MODE="
          << "ALL"
          << "\n";
    std::strcpy(jobName, "WindowsNT");
  }
  out << "@PJL JOB NAME = \"" << jobName << "\"\n";
  out << "@PJL RDYMSG DISPLAY = \"\"\n";

  const Clean account(pdev->doc.jobInfo[JOBINFO_ACCOUNTID]);
  const Clean userId(pdev->doc.jobInfo[JOBINFO_USERID]);
  const Clean userName(pdev->doc.jobInfo[JOBINFO_USERNAME]);
  const Clean job(pdev->doc.jobInfo[JOBINFO_JOBNAME]);
  // The user ID wins over the user name. With neither of them and no account, the whole accounting
  // line is left out, even if a job name is present.
  const Clean* user = userId.present ? &userId : userName.present ? &userName : nullptr;
  bool started = false;
  if (account.present) {
    out << "@PJL VYRJOBACCOUNTJOB JOBACCOUNTID=" << account.text;
    if (user) out << " USERID=\"" << user->text << "\"";
    started = true;
  } else if (user) {
    out << "@PJL VYRJOBACCOUNTJOB USERID=\"" << user->text << "\"";
    started = true;
  }
  if (started) {
    if (job.present)
      out << " JOBNAME=\"" << job.text << "\"\n";
    else if (user == &userName)
      out << " JOBNAME=\"\"\n";
    else
      out << "\n";
  }

  static const char* const kAux[] = {
      "@PJL VYRAUXJOBINFO DATA=\"DocumentName=", "@PJL VYRAUXJOBINFO DATA=\"UserName=",
      "@PJL VYRAUXJOBINFO DATA=\"ComputerName=", "@PJL VYRAUXJOBINFO DATA=\"ReceptionTime=",
      "@PJL VYRAUXJOBINFO DATA=\"PortName="};
  // The prefixes in kAux pair by index with the five jobInfo entries from JOBINFO_AUXDOCUMENT on,
  // so both orders must change together.
  for (int i = 0; i < 5; ++i) {
    const Clean aux(pdev->doc.jobInfo[JOBINFO_AUXDOCUMENT + i]);
    if (aux.present) out << kAux[i] << aux.text << "\"\n";
  }
  return out.ok();
}

BOOL PJL_Begin(PDEV* pdev, const MediaInfo* media, BOOL firstPage) {
  const VLDEVMODE& dm = pdev->dm;
  const VLDEVMODEEX& ex = dm.ex;
  Pjl out(pdev);
  if (!firstPage) out << kUelPjl << "@PJL RESET\n";
  out << ((ex.paperFeedFlags & VLFEED_SIZECHECK) ? "@PJL SET VYRPAPERSIZECHECK=ENABLE\n"
                                                 : "@PJL SET VYRPAPERSIZECHECK=DISABLE\n");
  out << (ex.autotray ? "@PJL SET VYRAUTOTRAYSWITCH=ON\n" : "@PJL SET VYRAUTOTRAYSWITCH=OFF\n");

  // For job type 1, five copies give QTY 4 and COPIES 1, and a single copy gives 1 and 1. For
  // other jobs, five collated copies give QTY 5 and COPIES 1, uncollated ones QTY 1 and COPIES 5.
  LONG copies = LONG(pdev->doc.copies), qty = 1;
  if (ex.wJobType == 1) {
    qty = copies == 1 ? 1 : copies - 1;
    copies = 1;
  } else if (ex.fCollate == 1) {
    qty = copies;
    copies = 1;
  }
  out << "@PJL SET QTY=";
  out.Number(qty) << "\n";
  out << "@PJL SET COPIES=";
  out.Number(copies) << "\n";

  if (dm.dm.dmFields & DM_DUPLEX)
    out << "@PJL SET DUPLEX=" << (dm.dm.dmDuplex == DMDUP_SIMPLEX ? "OFF\n" : "ON\n");
  out << "@PJL SET VYRDRUMCLEANINGMODE="
      << ((ex.fDriverOption & VLDRVOPT_MAINTENANCECYCLE) ? "ON\n" : "OFF\n");
  out << "@PJL SET RESOLUTION="
      << "600\n";
  out << "@PJL SET LPARM:PCL VYRPRINTMARGIN=INCH1D6\n";

  const LONG source = media->source;
  const char* sequence = "@PJL SET VYRTRAYSEQUENCE=";
  if (source == DMBIN_UPPER) {
    out << sequence << "PAPERFEEDTRAY\n"
        << "@PJL SET VYRPAPERFEED="
        << "TRAY1\n";
  } else if (source == VL_SOURCE_FRONT || source == VL_SOURCE_FRONT2) {
    out << (ex.MPFisManual ? "@PJL SET MANUALFEED=ON\n" : "@PJL SET MANUALFEED=OFF\n");
    out << sequence << "PAPERFEEDTRAY\n"
        << "@PJL SET VYRPAPERFEED="
        << "FRONTTRAY\n";
  } else if (source >= VL_SOURCE_TRAY2 && source <= VL_SOURCE_TRAY5) {
    // Indexed by the distance from VL_SOURCE_TRAY2, so the four source values must stay
    // consecutive and in this order.
    static const char* const kTrays[] = {"TRAY2\n", "TRAY3\n", "TRAY4\n", "TRAY5\n"};
    out << sequence << "PAPERFEEDTRAY\n"
        << "@PJL SET VYRPAPERFEED=" << kTrays[source - VL_SOURCE_TRAY2];
  }

  const int tray = TrayOfSource(source);
  if (media->weight) {
    if (tray) {
      TraySetting(out, "VYRMEDIAINTRAY", tray, media->weight);
    } else {
      // With no single tray to set, the weight goes to trays 1 and 2 and to those the options
      // report: the low four bits add trays 3, 5, 6 and 7 in turn, bit 0x100 adds tray 4. A low
      // value of 2 thus sets trays 1, 2, 3 and 5.
      const int optional = ex.SouceOption & 0xF;
      TraySetting(out, "VYRMEDIAINTRAY", 1, media->weight);
      TraySetting(out, "VYRMEDIAINTRAY", 2, media->weight);
      if (optional) TraySetting(out, "VYRMEDIAINTRAY", 3, media->weight);
      if (ex.SouceOption & 0x100) TraySetting(out, "VYRMEDIAINTRAY", 4, media->weight);
      if (optional > 1) TraySetting(out, "VYRMEDIAINTRAY", 5, media->weight);
      if (optional > 2) TraySetting(out, "VYRMEDIAINTRAY", 6, media->weight);
      if (optional > 3) TraySetting(out, "VYRMEDIAINTRAY", 7, media->weight);
    }
  }
  if (media->mediaType && tray) TraySetting(out, "VYRMEDIATYPEINTRAY", tray, media->mediaType);

  if (media->userSize) {
    // DEVMODE holds tenths of a millimetre: 2100 by 2970 becomes 210 by 297, or 297 by 210 when
    // not portrait. The division drops any fraction.
    LONG x = dm.dm.dmPaperWidth / 10, y = dm.dm.dmPaperLength / 10;
    if (dm.dm.dmOrientation != DMORIENT_PORTRAIT) std::swap(x, y);
    out << "@PJL SET VYRXDIMENSIONMILLIMETER=";
    out.Number(x) << "\n";
    out << "@PJL SET VYRYDIMENSIONMILLIMETER=";
    out.Number(y) << "\n";
  }
  const LONG row = media->paperRow >= 0 && media->paperRow < PAPER_ID_ROWS ? media->paperRow : 0;
  out << "@PJL SET PAPER=" << PaperIDTbl[row].name;
  if (!IsColorPage(pdev) && pdev->device.pPrinterInfo &&
      (pdev->device.pPrinterInfo->flags & PI_FASTMONOPRINT))
    out << "@PJL SET VYRMONOPRINTSPEED="
        << "FASTMONO\n";
  out << "@PJL SET PLEXACEFFECTIVEBLOCKSIZE=";
  // The size of a full uncoded stripe with its 20-byte header: 256 lines of 600 bytes would give
  // 153620.
  out.Number(LONG(pdev->device.stripeLines * pdev->device.planeBytes + PLEXA_STRIPE_HEADER_SIZE))
      << "\n";
  out << "@PJL ENTER LANGUAGE=PLEXAC\n";
  return out.ok();
}

BOOL PJL_Endjob(PDEV* pdev) {
  char name[257] = {};
  if (pdev->doc.pDocName) {
    ULONG chars = 0;
    while (pdev->doc.pDocName[chars]) ++chars;
    ULONG bytes = 0;
    EngUnicodeToMultiByteN(name, 256, &bytes, pdev->doc.pDocName, chars * sizeof(WCHAR));
    // At most 256 bytes are converted, so index 256 stays free for the terminator; CleanPjlText
    // then cuts the name to 255.
    name[bytes < 256 ? bytes : 256] = '\0';
  }
  char clean[PJL_TEXT_MAX + 1];
  CleanPjlText(name, sizeof name, clean);
  Pjl out(pdev);
  out << kUelPjl << "@PJL EOJ NAME = \"End " << clean << "\"\n" << kUel;
  BOOL flushed = FlushBuffer(pdev);
  return out.ok() && flushed;
}
