/*
 * Rebuilds the driver's settings structure from a PRINFO and a UIDEFAULT record, either a saved
 * set or the model's defaults. Each group copies its share of the record into dm, turning table
 * indexes, flags and choice codes into the forms the structure holds. ApplyAll runs the groups in
 * a fixed order because later ones read what earlier ones wrote: the layout group loads the user
 * papers that paper sizes come from, and the job group settles print quality and print mode for
 * the image and advanced groups. Fields no group writes keep their previous values.
 */
#include "ui/presets/presetapply.h"

#include "model/datfile.h"
#include "model/devmode_defaults.h"
#include "model/modeltable.h"
#include "model/paperlookup.h"
#include "model/printerlookup.h"
#include "model/userpaper.h"
#include "ui/common/context.h"
#include "ui/printer/fontsubst.h"

namespace {

// For these IDs the callers take the size from the settings record instead of looking it up with
// PaperSize.
bool IsCustomSize(SHORT id) {
  return id == VL_PAPER_CUSTOM || id == VL_PAPER_CUSTOM2 || id == VL_PAPER_CUSTOM3;
}

// The 0.1 mm size of a paper: table papers from the table, user papers
// from their record; FALSE when neither knows it.
bool PaperSize(const PRINFO* info, SHORT id, SHORT size[2]) {
  // The table has priority: once the ID is found there, a failed size query returns false without
  // trying the user papers.
  int index = SearchPaper(info, id);
  if (index >= 0) return GetInternlPaper1Par10mmSize(info, index, size) != FALSE;
  if (id >= VL_PAPER_FIRSTUSER) {
    // User papers come from the process's list, which ApplyLayoutGroup builds before its first
    // lookup. On failure size is left as the caller set it.
    UDPINFO record{};
    if (GetUDPInfo(info, 7 | VL_UDP_NOFILTER, &record, sizeof record, WORD(id)) == VL_UDP_NONE)
      return false;
    size[0] = SHORT(record.width);
    size[1] = SHORT(record.length);
    return true;
  }
  return false;
}

// The two dmFields bits announce that dmPaperWidth and dmPaperLength are to be used. They are set
// for VL_PAPER_CUSTOM alone; for other papers the ID decides, even though the size members are
// filled in too.
void PaperSizeFields(VLDEVMODE* dm) {
  if (dm->dm.dmPaperSize == VL_PAPER_CUSTOM)
    dm->dm.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
  else
    dm->dm.dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
}

// Indexed by UDmultipage: 3, for example, gives 6 pages in 2 columns and 3 rows. Pages equals
// columns times rows in each entry.
constexpr struct {
  LONG pages, columns, rows;
} kNup[7] = {{1, 1, 1}, {2, 1, 2}, {4, 2, 2}, {6, 2, 3}, {8, 2, 4}, {9, 3, 3}, {16, 4, 4}};

}  // namespace

// Without the paper part, the paper, its size, the source and the media type in dm stay as they
// are, while the rest of the layout is still replaced.
void ApplyLayoutGroup(const PresetSource& s, VLDEVMODE* dm) {
  const PRINFO* info = s.info;
  const UIDEFAULT& u = *s.ui;
  VLDEVMODEEX& x = dm->ex;
  BuildUDPInfo(TRUE);
  if (s.withPaper()) {
    const LONG index = info->paper.defaultIndex;
    // defaultIndex has two meanings: from 277 up it is already a user paper's ID, below that it is
    // a position in the model's paper table. An ID of 0 means no paper was found, so dm keeps its
    // current one and the size below is worked out for that.
    const SHORT id = index >= 277 ? SHORT(index) : GetInternlPaperID(info, int(index));
    if (id != 0) dm->dm.dmPaperSize = id;
    const SHORT paper = dm->dm.dmPaperSize;
    SHORT size[2] = {0, 0};
    if (IsCustomSize(paper)) {
      dm->dm.dmPaperWidth = x.customPaperWidth = u.defaultPaperWidth;
      dm->dm.dmPaperLength = x.customPaperLength = u.defaultPaperLength;
    } else if (PaperSize(info, paper, size)) {
      dm->dm.dmPaperWidth = size[0];
      dm->dm.dmPaperLength = size[1];
      const bool tablePaper = paper < VL_PAPER_FIRSTUSER;
      // The custom size follows the chosen paper only when model defaults are restored with a
      // table paper. A saved set keeps the custom size it recorded, and so does a user paper.
      x.customPaperWidth = (tablePaper && !s.savedSet) ? size[0] : u.defaultPaperWidth;
      x.customPaperLength = (tablePaper && !s.savedSet) ? size[1] : u.defaultPaperLength;
    }
    dm->dm.dmDefaultSource = GetDefaultSource(info);
    const WORD m = GetMediatypeID(info, int(info->media.defaultIndex)) & 0xF;
    // The low four bits of the media ID are stored twice, once in each half of the byte: 3 becomes
    // 0x33.
    x.mediaTypeCode = WORD(m | m << 4);
  }
  x.fUserDefPaper = u.UDfUserDefPaper;
  x.fPaperKind = u.UDfPaperKind;
  x.DriverSetting_Pinfof = u.UDDriverSetting_Pinfof;
  x.reserved240 = x.reserved586 = x.reserved708 = 0;
  PaperSizeFields(dm);
  const bool duplexUnit = (x.installedOptions & VLOPT_DUPLEX) != 0;
  x.dwFinishingMode = DWORD(u.UDdwFinishingMode);
  // Mode 1 needs the duplex unit, so without one it falls back to 0. This must come before the
  // binding choice at the end, which reads the corrected mode.
  if (x.dwFinishingMode == 1 && !duplexUnit) x.dwFinishingMode = 0;
  const LONG mp = u.UDmultipage;
  // A value outside 0 to 6 gives one page per sheet, although x.multipage below still receives the
  // raw value.
  const auto& n = (mp >= 0 && mp <= 6) ? kNup[mp] : kNup[0];
  x.nupPages = n.pages;
  x.nupColumns = n.columns;
  x.nupRows = n.rows;
  // One bit in the low word gives the portrait order and one in the high word the landscape order:
  // UDmultiPort 2 with UDmultiLand 1 gives 0x20004. An out-of-range portrait value keeps the low
  // four bits already in dm; an out-of-range landscape value leaves the high word zero.
  DWORD order =
      (u.UDmultiPort >= 0 && u.UDmultiPort <= 3) ? DWORD(1) << u.UDmultiPort : (x.nupOrder & 0xF);
  if (u.UDmultiLand >= 0 && u.UDmultiLand <= 3) order |= DWORD(0x10000) << u.UDmultiLand;
  x.nupOrder = order;
  x.dwPageBorder = u.UDdwPageBorder;
  x.multipage = u.UDmultipage;
  x.reserved28 = 0;
  x.dwSignature = u.UDdwSignature;
  x.bookletFlags = (u.UDRightToLeft ? VLBOOKLET_RIGHTTOLEFT : 0) | (u.UD2UP ? VLBOOKLET_2UP : 0);
  x.reserved40 = x.reserved44 = 0;
  x.posterTiles = u.UDEnlarge == 1 ? 4 : u.UDEnlarge == 2 ? 9 : u.UDEnlarge == 3 ? -1 : 2;
  x.CstmX = u.UDCstmX;
  x.CstmY = u.UDCstmY;
  x.posterFlags = (u.UDRegistMarks ? VLPOSTER_REGISTMARKS : 0) |
                  (u.UDOverlap ? VLPOSTER_OVERLAP : 0) |
                  (u.UDDirectionPort ? VLPOSTER_DIRECTIONPORT : 0) |
                  (u.UDDirectionAuto ? VLPOSTER_DIRECTIONAUTO : 0);
  x.dwRegistColor = DWORD(u.UDdwRegistColor);
  x.OverlapWidth = u.UDOverlapWidth;
  x.Enlarge = u.UDEnlarge;
  x.reserved96 = 0;
  // This asks whether the model has the PI_DUPLEX flag, whereas duplexUnit tells whether the
  // option is installed in this dm.
  if (info->flags & PI_DUPLEX) {
    x.nupOrderCode = 0;
    x.nupFrame = 1;
  }
  // 1 is the Windows value for single-sided printing, forced when no duplex unit is installed.
  dm->dm.dmDuplex = duplexUnit ? u.UDdmDuplex : 1;
  x.bindingEdgeSwap = 0;
  x.BandArea_Nup = WORD(u.UDBandArea_Nup);
  x.BandArea_BookLet = WORD(u.UDBandArea_BookLet);
  x.BandWidth_Nup = u.UDBandWidth_Nup;
  x.BandWidth_BookLet = u.UDBandWidth_BookLet;
  // The record keeps separate binding settings for mode 1 and for the other modes. Both pairs are
  // stored, and the pair for the mode in force is copied to the active edge and margin.
  if (x.dwFinishingMode == 1) {
    x.bindingEdge = x.BandArea_BookLet;
    x.bindingMargin = x.BandWidth_BookLet;
  } else {
    x.bindingEdge = x.BandArea_Nup;
    x.bindingMargin = x.BandWidth_Nup;
  }
}

void ApplyPaperFeedGroup(const PresetSource& s, VLDEVMODE* dm) {
  // A saved set without its paper part skips this whole group, feed flags included.
  if (!s.withPaper()) return;
  const UIDEFAULT& u = *s.ui;
  VLDEVMODEEX& x = dm->ex;
  // The output paper has its own ID and size, separate from dmPaperSize. If no size can be found
  // for it, the previous width and length remain.
  x.outputPaperSize = u.defaultPaperId;
  x.fitpage = DWORD(u.UDfitpage);
  x.CoverPrint = u.UDCoverPrint;
  x.Source_Cover = u.UDSource_Cover;
  x.CoverPrintThick = u.UDCoverPrintThick;
  SHORT size[2] = {0, 0};
  if (IsCustomSize(SHORT(x.outputPaperSize))) {
    x.outputPaperWidth = u.defaultPaperWidth;
    x.outputPaperLength = u.defaultPaperLength;
  } else if (PaperSize(s.info, SHORT(x.outputPaperSize), size)) {
    x.outputPaperWidth = size[0];
    x.outputPaperLength = size[1];
  }
  // Only the bits this group owns are cleared; the others in the byte survive. VLFEED_LONGEDGE is
  // rewritten on PI_A3PRINTER models alone and elsewhere keeps its old state.
  BYTE feed = BYTE(x.paperFeedFlags & ~(VLFEED_SIZECHECK | VLFEED_INTRAYSIZE));
  if (u.UDsizechk) feed |= VLFEED_SIZECHECK;
  if (u.UDIntraySize) feed |= VLFEED_INTRAYSIZE;
  if (s.info->flags & PI_A3PRINTER) {
    feed = BYTE(feed & ~VLFEED_LONGEDGE);
    if (u.UDLongEdge) feed |= VLFEED_LONGEDGE;
  }
  x.paperFeedFlags = feed;
  PaperSizeFields(dm);
  x.autotray = u.UDautotray ? 1 : 0;
  x.MPFisManual = u.UDMPFisManual;
  x.reserved874 = u.word310;
  x.reserved876 = u.sourceId312;
}

void ApplyJobGroup(const PresetSource& s, VLDEVMODE* dm) {
  const PRINFO* info = s.info;
  const UIDEFAULT& u = *s.ui;
  VLDEVMODEEX& x = dm->ex;
  // Only the device-independent Windows qualities, -4 (high) to -1 (draft), are taken over.
  // Anything else, such as a plain 600, is replaced by the model's default.
  dm->dm.dmPrintQuality = (u.UDPrintQuality >= -4 && u.UDPrintQuality <= -1)
                              ? u.UDPrintQuality
                              : GetDefaultQuality(info);
  x.TonerSave = u.UDTonerSave;
  x.SuperColorOn = u.UDSuperColor;
  x.wJobType = u.UDwJobType;
  dm->dm.dmCopies = u.UDCopies;
  SetCollateStatus(dm, &x, &u.UDfCollate);
  if (s.withPaper()) {
    dm->dm.dmOrientation = (u.UDOrientation == 2) ? 2 : 1;
    // LandDirect is stored inverted, 0 becoming 1 and any other value 0, while PortDirect is
    // copied unchanged.
    x.LandDirect = u.UDLandDirect == 0 ? 1 : 0;
    x.PortDirect = u.UDPortDirect;
    x.finishingMarks = DWORD(u.word396);
    x.OutputBin = u.UDOutputBin;
  }
  x.reserved214 = 2;
  x.landDirectByPaper = 1;
  x.Expand = u.UDExpand;
  dm->dm.dmScale = u.UDdmScale;
  // dmScale is always written, but this bit decides whether it counts as set.
  if (u.UDScaleField)
    dm->dm.dmFields |= DM_SCALE;
  else
    dm->dm.dmFields &= ~DM_SCALE;
  x.BlankPaper_Skip = u.UDBlankPaper_Skip;
  if (info->flags & PI_RESIDENTFONT) {
    x.PrintMode = u.UDPrintMode;
    // With UDPrintMode 2, PrintMode is 2 and printModeSelect 0 here, and ApplyImageGroup then
    // turns PrintMode into 0. Models without resident fonts get 1 in both, so that step leaves
    // them alone.
    x.printModeSelect = u.UDPrintMode == 1 ? 1 : 0;
  } else {
    x.PrintMode = x.printModeSelect = 1;
  }
  x.reserved234 = 0;
  // The memory size goes to an index and back for the resolution now in force, so dmPrintQuality
  // has to be settled first.
  x.usableMemory = ConvertPrintMemToSize(info, ConvertPrintMemToIndex(x.usableMemory),
                                         GetInternalDPI(info, dm->dm.dmPrintQuality));
  x.hbrScale = x.fHbrMode;
}

void ApplyImageGroup(const PresetSource& s, VLDEVMODE* dm) {
  const DWORD flags = s.info->flags;
  const UIDEFAULT& u = *s.ui;
  VLDEVMODEEX& x = dm->ex;
  const bool mono = (flags & PI_MONOCHROME) != 0;
  x.Dizaling = WORD(u.UDDizaling);
  x.monoBrightness = u.monoBrightness;
  x.monoContrast = u.monoContrast;
  x.colorBrightness = u.colorBrightness;
  x.colorContrast = u.colorContrast;
  x.flipFlags = 0;
  if (x.printModeSelect == 0) x.PrintMode = 0;
  // fColor is shared: bit 1 is written here and bit 0 by ApplyAdvancedGroup, each masking out only
  // its own bit.
  x.fColor = WORD((x.fColor & ~0x2) | (u.UDfColor & 0x2));
  x.halftone = u.UDhalftone;
  x.blackFinishLevel = u.UDBlackFinish == 2 ? 3 : u.UDBlackFinish == 1 ? 0 : 1;
  x.autoColorFlag = 1;
  x.useCcmTables = 0;
  x.coloradjust = u.UDcoloradjust;
  x.coloradjustOpt = u.UDcoloradjustOpt;
  x.ccmSettingGroup = x.ccmSettingId = 0;
  x.colorModeChoice = (u.UDcolormode == 1 || u.UDcolormode == 2 || mono) ? 0 : 3;
  x.extColorCheck = 1;
  x.fOverPrint = WORD(u.UDfOverPrint);
  x.ColorDensity = u.UDColorDensity;
  x.fDriverOption2 = WORD(x.fDriverOption2 & ~0xF);
  // The black finish choice goes to a different place by model: PI_ROZ models get one of the bits
  // 4, 2 or 1 in the low four bits just cleared, the others get blackFinishMode.
  if (flags & PI_ROZ)
    x.fDriverOption2 |= WORD(u.UDBlackFinish == 2 ? 4 : u.UDBlackFinish == 1 ? 2 : 1);
  else
    x.blackFinishMode = u.UDBlackFinish == 2 ? 0 : 1;
  // A monochrome model gets monochrome output whatever the record asks for. dmColor uses the
  // Windows values, 1 for monochrome and 2 for colour.
  if (u.UDcolormode == 2 || mono) {
    x.colorOutput = 0;
    dm->dm.dmColor = 1;
  } else {
    x.colorOutput = 1;
    dm->dm.dmColor = 2;
  }
  MargeScreen_Black(&x);
  x.reserved242 = 1;
  x.reserved686 = 0;
  x.ColorProcessMode = u.UDColorProcessMode;
}

void ApplyAdvancedGroup(const PresetSource& s, VLDEVMODE* dm) {
  const DWORD flags = s.info->flags;
  const UIDEFAULT& u = *s.ui;
  VLDEVMODEEX& x = dm->ex;
  x.ImageThinOut = u.UDImageThinOut;
  x.fDriverOption = 0;
  // The low four bits hold the black finish from ApplyImageGroup and must survive; everything
  // above them is rebuilt from the record below.
  x.fDriverOption2 = WORD(x.fDriverOption2 & 0xF);
  x.fOverPrint = 0;
  x.fHbrMode = u.UDfHbrMode;
  x.hbrScale = x.fHbrMode;
  // At 1200 dpi in print mode 1 the scale is doubled, so an fHbrMode of 2 gives 4. This relies on
  // the mode and quality left by the earlier groups.
  if (x.PrintMode == 1 && GetInternalDPI(s.info, dm->dm.dmPrintQuality) == 1200)
    x.hbrScale = SHORT(x.hbrScale * 2);
  if (u.UDfDriverExpand) x.fDriverOption |= VLDRVOPT_DRIVEREXPAND;
  if (u.UDAdjLine) x.fDriverOption |= VLDRVOPT_ADJLINE;
  if (u.UDAP_Collate) x.fDriverOption |= VLDRVOPT_APCOLLATE;
  if (u.UDMaintenanceCycle) x.fDriverOption |= VLDRVOPT_MAINTENANCECYCLE;
  if (u.UDTIFF) x.fDriverOption |= VLDRVOPT_TIFF;
  if (u.UDSpoolEMF) x.fDriverOption |= VLDRVOPT_SPOOLEMF;
  if (u.UDRop_MultiColor) x.fDriverOption2 |= VLDRVOPT2_ROPMULTICOLOR;
  if (u.UDAlMatte && (flags & PI_ROZ)) x.fDriverOption2 |= VLDRVOPT2_ALMATTE;
  // ApplyImageGroup stored the record's raw value; after this group the field is 0 or 1.
  if (u.UDfOverPrint) x.fOverPrint = 1;
  x.fColor = WORD((x.fColor & ~0x1) | (u.UDfColor & 0x1));
  x.PrDensity = u.UDPrDensity;
}

void ApplyWatermarkGroup(const PresetSource& s, VLDEVMODE* dm) {
  VLDEVMODEEX& x = dm->ex;
  x.watermarkId[0] = 0;
  x.watermarkFlags = WORD(x.watermarkFlags & ~0x3);
  WCHAR shipped[VL_DATAPATH_CHARS] = {0};
  // The shipped list is merged only when its file name can be obtained; the record's watermark IDs
  // are applied either way.
  if (GetShimukeIniFileName(shipped, TRUE) > 0) MergeWatermarkList(shipped);
  x.watermarkFlags = s.ui->watermarkFlags;
  for (int i = 0; i < 20; ++i) x.watermarkId[i] = s.ui->watermarkId[i];
  // The last slot is always cleared, so at most 19 IDs are kept and the list ends in a zero.
  x.watermarkId[19] = 0;
}

void ApplyFontGroup(const PresetSource& s, VLDEVMODE* dm, SheetContext* sheet) {
  if (!(s.info->flags & PI_RESIDENTFONT)) return;
  // These are the Windows TrueType options: 2 downloads the fonts as soft fonts, 4 downloads them
  // as outlines.
  dm->dm.dmTTOption = s.ui->UDOUTorBIT ? 2 : 4;
  dm->ex.useFontSubst = (s.info->flags & PI_FONTSUBSTITUTION) ? 1 : 0;
  // The user's substitutions give way to the model's: one per resident font
  // that may replace a TrueType family and names one. A sheet whose model
  // has no resident fonts, or whose data file gave no font table, keeps its
  // list: there is nothing to rebuild it from.
  if (sheet && (sheet->printerInfo.flags & PI_RESIDENTFONT) && sheet->residentFonts)
    DefaultFontSubstitutions(sheet);
}

void ApplyOverlayGroup(const PresetSource& s, VLDEVMODE* dm) {
  dm->ex.overlayMode = SHORT(s.ui->overlayMode);
}

void ApplySpoolGroup(const PresetSource& s, VLDEVMODE* dm) {
  dm->ex.DocContents = s.ui->UDDocContents;
  dm->ex.EnvWarningDlg = s.ui->UDEnvWarningDlg;
}

namespace {

// Keep the job group ahead of the image and advanced groups, and the advanced group last of the
// three: it finishes hbrScale, fOverPrint and fDriverOption2, which the others set provisionally.
void ApplyAll(const PresetSource& s, VLDEVMODE* dm, SheetContext* sheet) {
  ApplyLayoutGroup(s, dm);
  ApplyPaperFeedGroup(s, dm);
  ApplyJobGroup(s, dm);
  ApplyImageGroup(s, dm);
  ApplyAdvancedGroup(s, dm);
  ApplyWatermarkGroup(s, dm);
  ApplyFontGroup(s, dm, sheet);
  ApplyOverlayGroup(s, dm);
}

}  // namespace

void ApplyPreset(const PresetSlot& slot, VLDEVMODE* dm, SheetContext* sheet) {
  ApplyAll({&slot.info, &slot.ui, true}, dm, sheet);
}

BOOL RestoreModelDefaults(const PRINFO& info, VLDEVMODE* dm, SheetContext* sheet) {
  const UIDEFAULT* shared = GetUIDefauleTBL(info.modelName);
  if (!shared) return FALSE;
  // The groups read a local copy, so the values stay fixed for the whole run whatever happens to
  // the table's record.
  const UIDEFAULT ui = *shared;
  ApplyAll({&info, &ui, false}, dm, sheet);
  return TRUE;
}
