/*
 * Merges a caller's DEVMODE into a complete target record, checking values against the model's
 * lists, size limits and capability masks. MergeEnvironment works on a zero-padded local copy of
 * the public part and copies the private part straight into the target when the model names agree.
 * The order matters: the finishing words are repaired first because the paper merge reads them,
 * the range repairs follow the paper, and the capability check needs the repaired paper, media and
 * bin. Duplex and TrueType values are normalised in the local copy and go from there to both
 * records.
 */
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "model/devmode_defaults.h"
#include "model/devmode_repair.h"
#include "model/iniparse.h"
#include "model/kmstring.h"
#include "model/modeltable.h"
#include "model/paperlookup.h"
#include "model/printerlookup.h"
#include "model/textnum.h"

#ifndef VL_MODEL_KERNEL
#include "model/sysutil.h"
#include "model/userpaper.h"
#endif

namespace {

// For these IDs MergePaper takes the size from the caller's record instead of the model's paper
// table.
bool IsCustom(LONG id) {
  return id == VL_PAPER_CUSTOM || id == VL_PAPER_CUSTOM2 || id == VL_PAPER_CUSTOM3;
}

// Both bounds are inclusive. A null limit record accepts nothing, so callers can pass on the
// result of a failed lookup.
bool Inside(const FREESIZEINFO* lim, LONG width, LONG length) {
  return lim && width >= lim->minWidth && width <= lim->maxWidth && length >= lim->minLength &&
         length <= lim->maxLength;
}

// A field of the caller's public part is read only when its dmSize covers it.
struct PublicPart {
  // Zero-initialised, so a field beyond the caller's dmSize reads as 0 instead of as stray memory.
  DEVMODEW dm{};
  WORD size = 0;
  // With dmSize 96, dmDuplex (offset 94, 2 bytes) is covered, while dmYResolution (offset 96) is
  // not.
  bool Covers(size_t offset, size_t bytes) const { return offset + bytes <= size; }
};

struct FieldBit {
  DWORD bit;
  size_t offset;
};
// Each field listed here is two bytes wide. MergeEnvironment drops the request bit of a field that
// lies beyond the caller's dmSize, so a set bit without data behind it is ignored.
constexpr FieldBit kFieldBits[] = {
    {DM_ORIENTATION, offsetof(DEVMODEW, dmOrientation)},
    {DM_PAPERSIZE, offsetof(DEVMODEW, dmPaperSize)},
    {DM_PAPERLENGTH, offsetof(DEVMODEW, dmPaperLength)},
    {DM_PAPERWIDTH, offsetof(DEVMODEW, dmPaperWidth)},
    {DM_SCALE, offsetof(DEVMODEW, dmScale)},
    {DM_COPIES, offsetof(DEVMODEW, dmCopies)},
    {DM_DEFAULTSOURCE, offsetof(DEVMODEW, dmDefaultSource)},
    {DM_PRINTQUALITY, offsetof(DEVMODEW, dmPrintQuality)},
    {DM_COLOR, offsetof(DEVMODEW, dmColor)},
    {DM_DUPLEX, offsetof(DEVMODEW, dmDuplex)},
    {DM_YRESOLUTION, offsetof(DEVMODEW, dmYResolution)},
    {DM_TTOPTION, offsetof(DEVMODEW, dmTTOption)},
    {DM_COLLATE, offsetof(DEVMODEW, dmCollate)},
};

// Overwrites the last slot, so a text that fills the whole array loses its final character.
template <size_t N>
void Terminate(WCHAR (&text)[N]) {
  text[N - 1] = 0;
}

// Lengths and texts of a caller's private part are cut to their slots.
void BoundTakenOver(VLDEVMODEEX& ex) {
  for (SHORT* len : {&ex.ccmTable1Length, &ex.ccmTable2Length}) {
    if (*len < 0) *len = 0;
    if (*len > 255) *len = 255;
  }
  Terminate(ex.modelName);
  Terminate(ex.watermarkId);
  Terminate(ex.watermarkText);
  Terminate(ex.watermarkFace);
  Terminate(ex.jobName);
  Terminate(ex.jobNameInitial);
  Terminate(ex.presetName);
}

// The sizes and versions are tested first, because the private part is only read once the header
// says it is there. A record made for another model is refused, since its private values follow
// other lists.
bool AcceptsPrivatePart(const VLDEVMODE& target, const DEVMODEW* source) {
  if (source->dmSize != VL_DM_PUBLICSIZE || source->dmDriverExtra < VL_DM_MINDRIVEREXTRA ||
      source->dmSpecVersion != VL_DM_SPECVERSION || source->dmDriverVersion != VL_DM_DRIVERVERSION)
    return false;
  const auto* ex = reinterpret_cast<const VLDEVMODEEX*>(reinterpret_cast<const BYTE*>(source) +
                                                        VL_DM_PUBLICSIZE);
  // One slot longer than the name field and terminated by hand, because a name in a caller's
  // record may fill its field without a terminator.
  WCHAR name[33];
  std::memcpy(name, ex->modelName, sizeof ex->modelName);
  name[32] = 0;
  WCHAR mine[33];
  std::memcpy(mine, target.ex.modelName, sizeof target.ex.modelName);
  mine[32] = 0;
  return VLlstrcmpi(name, mine) == 0;
}

// A bin without a bit gives 0, which can never pass the mask test in CheckCapabilities, so such a
// bin is replaced there.
DWORD BinBit(SHORT bin) {
  switch (bin) {
    case VL_BIN_STACKER_LOWER:
      return VLCAP_BIN0;
    case VL_BIN_STACKER_UPPER:
      return VLCAP_BIN1;
    case VL_BIN_FINISHER_UPPER:
      return VLCAP_BIN17;
    case VL_BIN_FINISHER_LOWER:
      return VLCAP_BIN18;
    default:
      return 0;
  }
}

// The marks are matched as a whole combination, not bit by bit. The lower finisher takes a punch
// together with a staple; a combination that is not listed for the bin gives 0, and
// CheckCapabilities then clears the marks.
DWORD FinishingBit(SHORT bin, DWORD marks) {
  if (bin == VL_BIN_FINISHER_UPPER) {
    switch (marks) {
      case VLFINISH_PUNCH1_LEFT:
        return VLCAP_EJS_L2;
      case VLFINISH_PUNCH1_TOP:
        return VLCAP_EJS_2;
      case VLFINISH_PUNCH2_LEFT:
      case VLFINISH_PUNCH3_LEFT:
        return VLCAP_EJS_L3;
      case VLFINISH_PUNCH2_TOP:
      case VLFINISH_PUNCH3_TOP:
        return VLCAP_EJS_3;
      default:
        return 0;
    }
  }
  if (bin == VL_BIN_FINISHER_LOWER) {
    switch (marks) {
      case VLFINISH_STAPLE:
      case VLFINISH_PUNCH1_LEFT:
      case VLFINISH_PUNCH1_LEFT | VLFINISH_STAPLE:
      case VLFINISH_PUNCH2_LEFT:
      case VLFINISH_PUNCH2_LEFT | VLFINISH_STAPLE:
      case VLFINISH_PUNCH3_LEFT:
      case VLFINISH_PUNCH3_LEFT | VLFINISH_STAPLE:
        return VLCAP_EJS_P;
      default:
        return 0;
    }
  }
  return 0;
}

// Index of the scale among the first six entries of ExpData; 6 means that the scale is none of
// them.
SHORT ExpandOf(SHORT scale) {
  for (SHORT i = 0; i < 6; ++i) {
    if (ExpData[i] == scale) return i;
  }
  return 6;
}

void DefaultPaper(VLDEVMODE* t, const PRINFO* info) {
  const int index = int(info->paper.defaultIndex);
  t->dm.dmPaperSize = GetInternlPaperID(info, index);
  // This size stands if the lookup writes nothing.
  SHORT s[2] = {2100, 2970};
  GetInternlPaper1Par10mmSize(info, index, s);
  t->dm.dmPaperWidth = s[0];
  t->dm.dmPaperLength = s[1];
}

// Stores the public paper size as the custom size, turned upright unless the model takes wide user
// papers: 2970 x 2100 is stored as 2100 x 2970. The public fields keep their own order.
void CustomFromPaper(VLDEVMODE* t, const PRINFO* info) {
  SHORT w = t->dm.dmPaperWidth, l = t->dm.dmPaperLength;
  if (w > l && !(info->flags & PI_WIDEUSERDEFINEPAPER)) std::swap(w, l);
  t->ex.customPaperWidth = w;
  t->ex.customPaperLength = l;
}

#ifndef VL_MODEL_KERNEL
// Writes size only on success, so the caller can fall back to the default paper when the ID is
// unknown or its size lies outside the limits.
BOOL UserPaper(const PRINFO* info, SHORT id, const FREESIZEINFO* lim, SHORT size[2]) {
  WORD wl[2] = {0, 0};
  if (GetUDPInfo(info, 5 | VL_UDP_NOFILTER, wl, sizeof wl, WORD(id)) == VL_UDP_NONE) return FALSE;
  if (!Inside(lim, SHORT(wl[0]), SHORT(wl[1]))) return FALSE;
  size[0] = SHORT(wl[0]);
  size[1] = SHORT(wl[1]);
  return TRUE;
}
#endif

void MergePaper(VLDEVMODE* t, PublicPart& src, const PRINFO* info,
                [[maybe_unused]] const FREESIZEINFO* lim) {
  // The paper takes one of three ways: an ID in the model's list is kept, an unlisted ID below the
  // user range (or a search result of -1) becomes the default paper, and the rest are handled as
  // user papers. src is not const because a paper that cannot be duplexed forces its dmDuplex to
  // simplex.
  VLDEVMODEEX& ex = t->ex;
  const SHORT id = src.dm.dmPaperSize;
  const int r = SearchPaper(info, id);
  if (r >= 0) {
    t->dm.dmPaperSize = id;
    if (IsCustom(id)) {
      // The limits belong to this custom ID and to the installed options, which must already be
      // repaired here.
      FREESIZEINFO own{};
      if (GetUserSizeLimits(info, t->ex.installedOptions, id, &own) &&
          Inside(&own, src.dm.dmPaperWidth, src.dm.dmPaperLength)) {
        t->dm.dmPaperWidth = src.dm.dmPaperWidth;
        t->dm.dmPaperLength = src.dm.dmPaperLength;
      } else {
        // A size outside the limits is replaced by that of the default paper, but the custom ID
        // stays.
        SHORT s[2] = {2100, 2970};
        GetInternlPaper1Par10mmSize(info, int(info->paper.defaultIndex), s);
        t->dm.dmPaperWidth = s[0];
        t->dm.dmPaperLength = s[1];
      }
      CustomFromPaper(t, info);
    } else {
      SHORT s[2] = {t->dm.dmPaperWidth, t->dm.dmPaperLength};
      GetInternlPaper1Par10mmSize(info, r, s);
      t->dm.dmPaperWidth = s[0];
      t->dm.dmPaperLength = s[1];
    }
#ifdef VL_MODEL_KERNEL
    if (!(info->flags & PI_A3PRINTER) && !(ex.fitpage & VLFITPAGE_FIT) &&
        (GetInternlPaperfSource(info, r) & VLCAP_FIT))
      ex.fitpage |= VLFITPAGE_FIT;
#endif
  } else if (r == -1 || id < VL_PAPER_FIRSTUSER) {
    DefaultPaper(t, info);
  } else {
#ifdef VL_MODEL_KERNEL
    // The kernel keeps a user paper as the caller gave it.
    t->dm.dmPaperSize = id;
    SHORT w = src.dm.dmPaperWidth, l = src.dm.dmPaperLength;
    if (w > l && !(info->flags & PI_WIDEUSERDEFINEPAPER)) std::swap(w, l);
    t->dm.dmPaperWidth = w;
    t->dm.dmPaperLength = l;
#else
    SHORT s[2];
    if (UserPaper(info, id, lim, s)) {
      t->dm.dmPaperSize = id;
      t->dm.dmPaperWidth = s[0];
      t->dm.dmPaperLength = s[1];
    } else {
      DefaultPaper(t, info);
    }
    // Runs for the default paper too, so the custom size matches whichever paper was chosen.
    CustomFromPaper(t, info);
#endif
  }

  if (ex.dwFinishingMode == 1) {
    // A paper that MargePaperToDuplex maps to a different one turns the fit flag on. From then on
    // the output paper counts as the sheet, and it is mapped in the same way below.
    if (!(ex.fitpage & VLFITPAGE_FIT) &&
        MargePaperToDuplex(info, t->dm.dmPaperSize) != t->dm.dmPaperSize)
      ex.fitpage |= VLFITPAGE_FIT;
    if (ex.fitpage & VLFITPAGE_FIT) {
      SHORT o = MargePaperToDuplex(info, SHORT(ex.outputPaperSize));
      if (o != ex.outputPaperSize) {
        ex.outputPaperSize = o;
        ex.fitpage &= ~VLFITPAGE_ENVELOPE;
      }
    }
  } else if (src.dm.dmDuplex != DMDUP_SIMPLEX) {
    // The sheet that is tested is the output paper when fitting, otherwise the page's own. User
    // papers are looked up under the custom ID, because the capability masks come from the model's
    // list.
    LONG p = (ex.fitpage & VLFITPAGE_FIT) ? ex.outputPaperSize : t->dm.dmPaperSize;
    if (p > VL_PAPER_FIRSTUSER) p = VL_PAPER_CUSTOM;
    if (!(GetInternlPaperfSource(info, SearchPaper(info, SHORT(p))) & VLCAP_DUPLEX))
      src.dm.dmDuplex = DMDUP_SIMPLEX;
  }
}

// The paper, media and bin checks against the capability masks.
void CheckCapabilities(VLDEVMODE* t, const PRINFO* info) {
  VLDEVMODEEX& ex = t->ex;
  // Capabilities are those of the sheet in use, so with the fit flag the output paper decides.
  LONG p = (ex.fitpage & VLFITPAGE_FIT) ? ex.outputPaperSize : t->dm.dmPaperSize;
  if (p >= VL_PAPER_FIRSTUSER) {
#ifdef VL_MODEL_KERNEL
    p = VL_PAPER_CUSTOM;
#else
    WORD kind = 0;
    // The user flavour can ask for the kind of a user paper. A non-zero kind uses the mask of
    // VL_PAPER_CUSTOM3, and fUserDefPaper records which of the two was taken.
    if (GetUDPInfo(info, 9 | VL_UDP_NOFILTER, &kind, sizeof kind, WORD(p)) != VL_UDP_NONE &&
        kind != 0) {
      p = VL_PAPER_CUSTOM3;
      ex.fUserDefPaper = 1;
    } else {
      p = VL_PAPER_CUSTOM;
      ex.fUserDefPaper = 0;
    }
#endif
  }
  const DWORD pf = GetInternlPaperfSource(info, SearchPaper(info, SHORT(p)));
  // Only the low four bits of mediaTypeCode select the media type. The mask is read again whenever
  // the code is reset, so that the later bin and marks tests use the new media.
  auto mediaCaps = [&] {
    return GetMediatypeSource(info, SearchMediatype(info, SHORT(ex.mediaTypeCode & 0xF)));
  };
  DWORD mf = mediaCaps();

  if (ex.dwFinishingMode == 1) {
    // This finishing mode does not feed from the front, so such a source becomes the upper tray,
    // and the media must then allow tray 1.
    if (t->dm.dmDefaultSource == VL_SOURCE_FRONT || t->dm.dmDefaultSource == VL_SOURCE_FRONT2)
      t->dm.dmDefaultSource = DMBIN_UPPER;
    if (!(mf & VLCAP_TRAY1)) {
      ex.mediaTypeCode = 0;
      mf = mediaCaps();
    }
  } else {
    // If the paper cannot come from the requested source, the front feed replaces it, and s
    // changes with it. A paper without VLCAP_TRAY2 requested from tray 2 thus has its media tested
    // against VLCAP_FRONT, not against tray 2.
    DWORD s = GetSourceCapabilityBit(t->dm.dmDefaultSource);
    if (!(pf & s)) {
      t->dm.dmDefaultSource = VL_SOURCE_FRONT2;
      s = VLCAP_FRONT;
    }
    if (!(mf & s)) {
      ex.mediaTypeCode = 0;
      mf = mediaCaps();
    }
  }

  // Paper and media must both allow the bin. The masks are captured by reference, so a media reset
  // above is taken into account.
  auto binFits = [&](SHORT bin) {
    DWORD b = BinBit(bin);
    return (pf & b) && (mf & b);
  };
  if (!binFits(ex.OutputBin)) {
    SHORT bin = VL_BIN_STACKER_UPPER;
    if (ex.installedOptions & VLOPT_FINISHER) {
      // An upper finisher bin that does not fit falls to the lower stacker; the other bins try the
      // upper finisher first.
      bin = ex.OutputBin == VL_BIN_FINISHER_UPPER ? VL_BIN_STACKER_LOWER : VL_BIN_FINISHER_UPPER;
      // When that bin does not fit either, bin 1, so a second merge keeps the result.
      if (!binFits(bin)) bin = VL_BIN_STACKER_UPPER;
    }
    ex.OutputBin = bin;
  }

  if (ex.finishingMarks != 0) {
    // Tested after the bin is settled, because the same marks need different bits in different
    // bins. A failure clears all marks, not just the unsupported one.
    DWORD f = FinishingBit(ex.OutputBin, ex.finishingMarks);
    if (f == 0 || !(pf & f) || !(mf & f)) ex.finishingMarks = 0;
  }
}

}  // namespace

// Both front sources share one bit, so exchanging one for the other does not change the outcome of
// a mask test.
DWORD GetSourceCapabilityBit(SHORT source) {
  switch (source) {
    case DMBIN_UPPER:
      return VLCAP_TRAY1;
    case VL_SOURCE_FRONT:
    case VL_SOURCE_FRONT2:
      return VLCAP_FRONT;
    case VL_SOURCE_EXTRA:
      return VLCAP_SOURCEP;
    case VL_SOURCE_TRAY2:
      return VLCAP_TRAY2;
    case VL_SOURCE_TRAY3:
      return VLCAP_TRAY3;
    case VL_SOURCE_TRAY4:
      return VLCAP_TRAY4;
    case VL_SOURCE_TRAY5:
      return VLCAP_TRAY5;
    default:
      return VLCAP_AUTO;
  }
}

// Returns FALSE with both records untouched when a pointer is null or the target's model is
// unknown. The model information fetched here stays valid after the private part is copied,
// because that part is only accepted when it names the same model.
BOOL MergeEnvironment(VLDEVMODE* target, DEVMODEW* source) {
  if (!target || !source) return FALSE;
  PRINFO* info = GetPrinterInfo(target->ex.modelName);
  if (!info) return FALSE;
  VLDEVMODEEX& ex = target->ex;
  DEVMODEW& pub = target->dm;

  PublicPart src;
  src.size = source->dmSize;
  // Copies no more than the caller declares and no more than the local structure holds.
  std::memcpy(&src.dm, source, std::min<size_t>(src.size, sizeof(DEVMODEW)));
  // A record too short to contain dmFields requests nothing.
  DWORD fields = src.Covers(offsetof(DEVMODEW, dmFields), 4) ? src.dm.dmFields : 0;
  for (const FieldBit& f : kFieldBits) {
    if (!src.Covers(f.offset, 2)) fields &= ~f.bit;
  }

#ifdef VL_MODEL_KERNEL
  const bool takeOver = true;
#else
  // When this test fails, the private part, the form name and the display fields of the target
  // keep their values.
  const bool takeOver = WindowsVersionAtLeast(GetWindowsVersion(), 3, 95);
#endif
  if (takeOver) {
    if (AcceptsPrivatePart(*target, source)) {
      // A shorter private part overwrites only its own length, and the fields behind it keep the
      // target's defaults. A longer one is cut to the known size.
      size_t n = std::min<size_t>(source->dmDriverExtra, VL_DM_DRIVEREXTRA);
      std::memcpy(&ex, reinterpret_cast<const BYTE*>(source) + VL_DM_PUBLICSIZE, n);
      BoundTakenOver(ex);
    }
    if (src.Covers(offsetof(DEVMODEW, dmFormName), sizeof pub.dmFormName)) {
      std::memcpy(pub.dmFormName, src.dm.dmFormName, sizeof pub.dmFormName);
      pub.dmFormName[CCHFORMNAME - 1] = 0;
    }
    if (src.Covers(offsetof(DEVMODEW, dmLogPixels), 2)) pub.dmLogPixels = src.dm.dmLogPixels;
    // These five fields take 20 bytes together and are copied all or none, without asking
    // dmFields.
    if (src.Covers(offsetof(DEVMODEW, dmBitsPerPel), 20)) {
      pub.dmBitsPerPel = src.dm.dmBitsPerPel;
      pub.dmPelsWidth = src.dm.dmPelsWidth;
      pub.dmPelsHeight = src.dm.dmPelsHeight;
      pub.dmDisplayFlags = src.dm.dmDisplayFlags;
      pub.dmDisplayFrequency = src.dm.dmDisplayFrequency;
    }
  }

  // Has to come before the limits and the paper merge, which depend on installedOptions, fitpage
  // and dwFinishingMode.
  RepairFinishingWords(ex);
  // The limits follow this record's finisher option, not a flag shared by
  // every printer of the model.
  const FREESIZEINFO* lim = GetFreePaperInfoForOptions(info, ex.installedOptions);
  // Taken from the caller's value before the print quality is checked or replaced below.
  const int dpi = GetInternalDPI(info, src.dm.dmPrintQuality);

  // Duplex is normalised in the local copy whether or not DM_DUPLEX was requested, since
  // MergePaper may still change it. An uncovered field reads as 0 and so becomes simplex.
  if (ex.installedOptions & VLOPT_DUPLEX) {
    pub.dmFields |= DM_DUPLEX;
    if (src.dm.dmDuplex < 1 || src.dm.dmDuplex > 3) src.dm.dmDuplex = DMDUP_SIMPLEX;
  } else {
    pub.dmFields &= ~DM_DUPLEX;
    src.dm.dmDuplex = DMDUP_SIMPLEX;
  }
  if (fields & DM_ORIENTATION)
    pub.dmOrientation =
        (src.dm.dmOrientation == DMORIENT_PORTRAIT || src.dm.dmOrientation == DMORIENT_LANDSCAPE)
            ? src.dm.dmOrientation
            : 1;
  // A request for 0 copies gives 1, and 1500 gives 999.
  if (fields & DM_COPIES) pub.dmCopies = std::clamp<SHORT>(src.dm.dmCopies, 1, 999);
  if (ex.BlankPaper_Skip != 0 && ex.BlankPaper_Skip != 1) ex.BlankPaper_Skip = 0;
  // Only the four symbolic qualities from -4 to -1 are kept; a resolution such as 600 is replaced
  // by the model's default quality.
  if (fields & DM_PRINTQUALITY)
    pub.dmPrintQuality = (src.dm.dmPrintQuality >= -4 && src.dm.dmPrintQuality <= -1)
                             ? src.dm.dmPrintQuality
                             : GetDefaultQuality(info);
  if (fields & DM_PAPERSIZE) MergePaper(target, src, info, lim);

  if (pub.dmPaperSize == VL_PAPER_CUSTOM) {
    pub.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
    // Either bit is enough to take both dimensions. A size outside the limits leaves the one
    // already in the target.
    if ((fields & (DM_PAPERLENGTH | DM_PAPERWIDTH)) &&
        Inside(lim, src.dm.dmPaperWidth, src.dm.dmPaperLength)) {
      pub.dmPaperWidth = src.dm.dmPaperWidth;
      pub.dmPaperLength = src.dm.dmPaperLength;
    }
  } else {
    // The size fields stay filled in; only their request bits go, because the paper ID decides the
    // size.
    pub.dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
  }

  if (fields & DM_DEFAULTSOURCE) {
    const SHORT s = src.dm.dmDefaultSource;
    // The source may be an entry of the source list or of the paper type list.
    if (SearchSource(info, s) >= 0 || SearchPaperType(info, s) >= 0)
      pub.dmDefaultSource = s;
    else if (s == VL_SOURCE_FRONT2)
      pub.dmDefaultSource = s;  // the manual feed the capability check falls back to
    else if (s == VL_SOURCE_FRONT && SearchSource(info, VL_SOURCE_FRONT2) >= 0)
      pub.dmDefaultSource = VL_SOURCE_FRONT2;
    else
      pub.dmDefaultSource = GetDefaultSource(info);
  }
  if (fields & DM_SCALE) {
    // A scale of 0 keeps the target's scale, and 500 becomes 400. Expand is derived afterwards so
    // that it matches the scale in effect.
    if (src.dm.dmScale != 0) pub.dmScale = std::clamp<SHORT>(src.dm.dmScale, 25, 400);
    ex.Expand = ExpandOf(pub.dmScale);
  }
  pub.dmFields = (pub.dmFields & ~DM_SCALE) | (fields & DM_SCALE);
  if ((fields & DM_TTOPTION) && (src.dm.dmTTOption < 1 || src.dm.dmTTOption > 4))
    src.dm.dmTTOption = 2;
  if ((fields & DM_COLOR) &&
      (src.dm.dmColor == DMCOLOR_MONOCHROME || src.dm.dmColor == DMCOLOR_COLOR)) {
    pub.dmColor = src.dm.dmColor;
    // The private colour fields change only when they contradict the request, so a finer choice of
    // colour mode survives a request that agrees with it.
    if (pub.dmColor == DMCOLOR_COLOR && ex.colorOutput == 0) {
      ex.colorOutput = 1;
      ex.colorModeChoice = 3;
    } else if (pub.dmColor == DMCOLOR_MONOCHROME && ex.colorOutput == 1) {
      ex.colorOutput = 0;
      ex.colorModeChoice = 0;
    }
  }
  if ((fields & DM_COLLATE) &&
      (src.dm.dmCollate == DMCOLLATE_FALSE || src.dm.dmCollate == DMCOLLATE_TRUE)) {
    // With this option the caller's value decides. Without it, a private fCollate of 1 outlasts a
    // public DMCOLLATE_FALSE, so the result is 1.
    if (ex.fDriverOption & VLDRVOPT_APCOLLATE)
      pub.dmCollate = ex.fCollate = src.dm.dmCollate;
    else
      pub.dmCollate = ex.fCollate =
          (src.dm.dmCollate == DMCOLLATE_TRUE || ex.fCollate == 1) ? 1 : 0;
  }
  // Copied only now, because MergePaper may have forced simplex.
  pub.dmDuplex = src.dm.dmDuplex;
  if (src.Covers(offsetof(DEVMODEW, dmYResolution), 2)) pub.dmYResolution = src.dm.dmYResolution;
  if (src.Covers(offsetof(DEVMODEW, dmTTOption), 2)) pub.dmTTOption = src.dm.dmTTOption;

  VLEXREPAIRCONTEXT ctx{};
  ctx.rozModel = (info->flags & PI_ROZ) != 0;
  ctx.fontSubstitution = (info->flags & PI_FONTSUBSTITUTION) != 0;
  ctx.reversePortrait = (info->flags & PI_REVERSEPORTRAIT) != 0;
  ctx.paper264Listed = SearchPaper(info, VL_PAPER_CUSTOM3) >= 0;
  // The custom size is held to the limits of the user size in use.
  FREESIZEINFO custom{};
  // If no limits are found they stay at 0, and the repair then resets any non-zero custom size to
  // 2100 x 2970.
  if (GetUserSizeLimits(info, ex.installedOptions, pub.dmPaperSize, &custom)) {
    ctx.minWidth = custom.minWidth;
    ctx.maxWidth = custom.maxWidth;
    ctx.minLength = custom.minLength;
    ctx.maxLength = custom.maxLength;
  }
  ctx.dpi = dpi;
  // Runs after the paper merge, so that the custom size stored there is checked as well.
  RepairPrivateFields(ex, ctx);
  // A black-only printer prints monochrome whatever the caller's record asks:
  // a colour request (public dmColor or a private part copied over) would
  // otherwise send four planes and drop the fast monochrome mode.
  if (info->flags & PI_MONOCHROME) {
    pub.dmColor = DMCOLOR_MONOCHROME;
    ex.colorOutput = 0;
    ex.colorModeChoice = 0;
  }
  if (ex.posterFlags & VLPOSTER_DIRECTIONAUTO) {
    // Comes after the repairs, since they can replace posterFlags as a whole.
    if (PosterPaperDirection(target, info) == 1)
      ex.posterFlags |= VLPOSTER_DIRECTIONPORT;
    else
      ex.posterFlags &= ~VLPOSTER_DIRECTIONPORT;
  }
  MargeScreen_Black(&ex);

#ifdef VL_MODEL_KERNEL
  if (ex.colorModeChoice == 3) ex.colorBrightness = ex.colorContrast = 0;
  const FREESIZEINFO* pop = GetUnPOPPaperInfo(info);
  // At 1200 dpi a page longer than this limit is printed at 600 instead. For a poster the combined
  // length counts: 4 tiles on a 2970 long sheet give 2 x 2970 = 5940.
  if (dpi == 1200 && pop) {
    const LONG L = pop->maxLength;
    bool tooLong = !(ex.fitpage & VLFITPAGE_FIT) && pub.dmPaperLength > L;
    if (ex.dwFinishingMode == 2) {
      LONG f = ex.posterTiles == -1                     ? ex.CstmY
               : ex.posterTiles == 4                    ? 2
               : ex.posterTiles == 9                    ? 3
               : pub.dmOrientation == DMORIENT_PORTRAIT ? 1
                                                        : 2;
      LONG length = pub.dmPaperLength;
      if (ex.fitpage & VLFITPAGE_FIT) {
        // When fitting, the output paper's length counts; if its lookup fails, the page's own
        // length is kept.
        SHORT s[2] = {0, 0};
        if (GetInternlPaper1Par10mmSize(info, SearchPaper(info, SHORT(ex.outputPaperSize)), s))
          length = s[1];
      }
      if (f * length > L) tooLong = true;
    }
    if (tooLong) {
      pub.dmPrintQuality = SearchQuality(info, 600);
      ex.reserved232 = 0;
    }
  }
#endif

  CheckCapabilities(target, info);

  if ((pub.dmDefaultSource == VL_SOURCE_FRONT || pub.dmDefaultSource == VL_SOURCE_FRONT2) &&
      (pub.dmPaperSize == 9 || pub.dmPaperSize == 1 || pub.dmPaperSize == 13)) {
    // Needs the bin and marks that CheckCapabilities has settled. With neither left nor top marks,
    // and another bin, the flag stays as it was.
    if (ex.OutputBin == VL_BIN_FINISHER_LOWER || (ex.finishingMarks & VLFINISH_LEFT_EDGES))
      ex.paperFeedFlags |= VLFEED_LONGEDGE;
    else if (ex.finishingMarks & VLFINISH_TOP_EDGES)
      ex.paperFeedFlags &= BYTE(~VLFEED_LONGEDGE);
  }

  // nupOrder packs two orders: the low word for portrait and the high word for landscape.
  const WORD o =
      WORD(pub.dmOrientation == DMORIENT_PORTRAIT ? ex.nupOrder & 0xFFFF : ex.nupOrder >> 16);
  // Portrait with multipage 1 and order 4 gives code 4, but landscape gives 1. With multipage 3,
  // order 4 gives code 5.
  if (ex.multipage == 1)
    ex.nupOrderCode = (pub.dmOrientation == DMORIENT_PORTRAIT && (o == 4 || o == 8)) ? 4 : 1;
  else if (ex.multipage >= 2 && ex.multipage <= 6)
    ex.nupOrderCode = o == 2 ? 3 : o == 4 ? 5 : o == 8 ? 6 : 2;
  else
    ex.nupOrderCode = 0;
  // A frame style the next merge would refuse is refused now, so that merging
  // the result again changes nothing.
  if (SHORT(ex.dwPageBorder & 0xFFFF) > 5) ex.dwPageBorder = 1;
  ex.nupFrame = SHORT(ex.dwPageBorder & 0xFFFF);

  // The normalised duplex and TrueType option go back to the caller's record.
  if (src.Covers(offsetof(DEVMODEW, dmDuplex), 2)) source->dmDuplex = src.dm.dmDuplex;
  if (src.Covers(offsetof(DEVMODEW, dmTTOption), 2)) source->dmTTOption = src.dm.dmTTOption;
  return TRUE;
}
