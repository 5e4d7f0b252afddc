/*
 * Decides whether a DEVMODE still matches a settings source. PresetDiffers captures the DEVMODE
 * over a copy of the source record and compares the two byte by byte. Fields whose expected value
 * depends on the model or the installed options are first neutralised in the copy and then checked
 * by the helper functions. SameSettingsApartFromSet compares two DEVMODEs directly, ignoring which
 * set they name.
 */
#include "ui/presets/presetdiffers.h"

#include <cstring>
#include <initializer_list>

#include "model/paperlookup.h"
#include "ui/presets/presetcapture.h"

namespace {

// The paper-part fields of a record, put back from the source when the
// paper part is not compared.
void KeepPaperPart(const UIDEFAULT& s, UIDEFAULT* c) {
  // Copying a field back makes it equal in the later memcmp, which takes it out of the comparison.
  // A new paper field added to CaptureUiDefault needs a line here too, or it would count as a
  // difference even when the paper part is excluded.
  c->UDfitpage = s.UDfitpage;
  c->defaultPaperId = s.defaultPaperId;
  c->defaultPaperWidth = s.defaultPaperWidth;
  c->defaultPaperLength = s.defaultPaperLength;
  c->UDCoverPrint = s.UDCoverPrint;
  c->UDSource_Cover = s.UDSource_Cover;
  c->UDCoverPrintThick = s.UDCoverPrintThick;
  c->UDOrientation = s.UDOrientation;
  c->UDPortDirect = s.UDPortDirect;
  c->UDLandDirect = s.UDLandDirect;
  c->UDLongEdge = s.UDLongEdge;
  c->UDautotray = s.UDautotray;
  c->UDsizechk = s.UDsizechk;
  c->UDIntraySize = s.UDIntraySize;
  c->word310 = s.word310;
  c->sourceId312 = s.sourceId312;
  c->word396 = s.word396;
  c->UDOutputBin = s.UDOutputBin;
  c->UDMPFisManual = s.UDMPFisManual;
}

// Expected level, mode and bits are 1, 1, 1 for a finish of 0; 0, 1, 2 for a finish of 1; and 3,
// 0, 4 for a finish of 2. The bits matter just on models with PI_ROZ.
bool BlackFinishMatches(const UIDEFAULT& s, const VLDEVMODEEX& x, DWORD flags) {
  SHORT level = 1, mode = 1;
  WORD bits = 1;
  if (s.UDBlackFinish == 1) {
    level = 0;
    bits = 2;
  } else if (s.UDBlackFinish == 2) {
    level = 3;
    mode = 0;
    bits = 4;
  }
  if (x.blackFinishLevel != level || x.blackFinishMode != mode) return false;
  return !(flags & PI_ROZ) || (x.fDriverOption2 & 0x7) == bits;
}

// A monochrome model is held to mode 2 whatever the record says. Modes other than 1 and 2 require
// a choice of exactly 3, which is stricter than capture, where every nonzero choice becomes mode
// 0.
bool ColourModeMatches(const UIDEFAULT& s, const VLDEVMODEEX& x, DWORD flags) {
  const SHORT mode = (flags & PI_MONOCHROME) ? 2 : s.UDcolormode;
  if (mode == 1) return x.colorOutput == 1 && x.colorModeChoice == 0;
  if (mode == 2) return x.colorOutput == 0 && x.colorModeChoice == 0;
  return x.colorOutput == 1 && x.colorModeChoice == 3;
}

bool PaperMatches(const PresetSource& src, const VLDEVMODE& dm) {
  const PRINFO* info = src.info;
  const UIDEFAULT& s = *src.ui;
  const LONG index = info->paper.defaultIndex;
  // From 277 up the value is the ID of a user-defined paper and is used directly: 280 stands for
  // paper 280, while 3 is a list position to be translated.
  const SHORT paper = index >= 277 ? SHORT(index) : GetInternlPaperID(info, int(index));
  if (dm.dm.dmPaperSize != paper) return false;
  if ((paper == VL_PAPER_CUSTOM || paper == VL_PAPER_CUSTOM2 || paper == VL_PAPER_CUSTOM3) &&
      (dm.ex.customPaperWidth != s.defaultPaperWidth ||
       dm.ex.customPaperLength != s.defaultPaperLength))
    return false;
  if (dm.dm.dmDefaultSource != GetDefaultSource(info)) return false;
  const WORD m = GetMediatypeID(info, int(info->media.defaultIndex)) & 0xF;
  return (dm.ex.mediaTypeCode & 0xF) == m;
}

}  // namespace

BOOL PresetDiffers(const PresetSource& src, const VLDEVMODE& dm) {
  const UIDEFAULT& s = *src.ui;
  const DWORD flags = src.info->flags;
  // Starting from the source makes fields that capture does not write compare as equal.
  UIDEFAULT c = s;
  CaptureUiDefault(dm, &c);
  // Compared below by what the groups would set, not by capture.
  c.UDBlackFinish = s.UDBlackFinish;
  c.UDcolormode = s.UDcolormode;
  // Finishing and duplex depend on the duplex unit, so they are checked separately further down.
  c.UDdwFinishingMode = s.UDdwFinishingMode;
  c.UDdmDuplex = s.UDdmDuplex;
  // The custom pair is compared with the paper, for the custom papers only.
  c.defaultPaperWidth = s.defaultPaperWidth;
  c.defaultPaperLength = s.defaultPaperLength;
  const bool paperPart = src.withPaper();
  if (!paperPart) KeepPaperPart(s, &c);
  // On models without PI_A3PRINTER a long-edge difference is ignored.
  if (!(flags & PI_A3PRINTER)) c.UDLongEdge = s.UDLongEdge;
  if (std::memcmp(&c, &s, sizeof c) != 0) return TRUE;

  if (!BlackFinishMatches(s, dm.ex, flags) || !ColourModeMatches(s, dm.ex, flags)) return TRUE;
  const bool duplexUnit = (dm.ex.installedOptions & VLOPT_DUPLEX) != 0;
  DWORD finishing = DWORD(s.UDdwFinishingMode);
  // Without a duplex unit, a finishing mode of 1 is expected as 0 and dmDuplex as 1. A set holding
  // finishing mode 1 and duplex 2 therefore still matches a DEVMODE with 0 and 1.
  if (finishing == 1 && !duplexUnit) finishing = 0;
  if (dm.ex.dwFinishingMode != finishing) return TRUE;
  if (dm.dm.dmDuplex != (duplexUnit ? s.UDdmDuplex : 1)) return TRUE;
  if (paperPart && !PaperMatches(src, dm)) return TRUE;
  return FALSE;
}

bool SameSettingsApartFromSet(const VLDEVMODE& a, const VLDEVMODE& b) {
  // Works on copies, so the callers' DEVMODEs keep their preset fields.
  VLDEVMODE x = a, y = b;
  for (VLDEVMODE* d : {&x, &y}) {
    d->ex.presetIndex = 0;
    // Clears the whole array, since leftovers behind a shorter name's terminator would otherwise
    // count as a difference.
    std::memset(d->ex.presetName, 0, sizeof d->ex.presetName);
    d->ex.presetCount = 0;
  }
  return std::memcmp(&x, &y, sizeof x) == 0;
}
