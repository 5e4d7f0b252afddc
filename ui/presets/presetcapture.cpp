/*
 * Turns the current settings of a DEVMODE into the records that a saved set stores. CapturePreset
 * copies the model's records, writes the UIDEFAULT values over them through CaptureUiDefault, then
 * searches the copied PRINFO to turn paper, source and media codes into list indexes, so the copy
 * has to come first. PresetDiffers also builds its comparison on CaptureUiDefault, so changing how
 * a field is captured changes which DEVMODEs count as different from their set.
 */
#include "ui/presets/presetcapture.h"

#include <cstring>

#include "model/paperlookup.h"

namespace {

// Gives 0 or 1 instead of the masked value, because a mask such as 0x10000 would be lost when
// narrowed to a SHORT.
SHORT Bit(DWORD word, DWORD bit) {
  return (word & bit) ? 1 : 0;
}

}  // namespace

void CaptureUiDefault(const VLDEVMODE& d, UIDEFAULT* u) {
  const VLDEVMODEEX& x = d.ex;
  u->UDfitpage = LONG(x.fitpage);
  u->defaultPaperId = x.outputPaperSize;
  u->defaultPaperWidth = x.customPaperWidth;
  u->defaultPaperLength = x.customPaperLength;
  u->UDCoverPrint = x.CoverPrint;
  u->UDSource_Cover = x.Source_Cover;
  u->UDCoverPrintThick = x.CoverPrintThick;
  u->UDDriverSetting_Pinfof = x.DriverSetting_Pinfof;
  u->UDOrientation = d.dm.dmOrientation;
  u->UDPortDirect = x.PortDirect;
  // Inverted: a LandDirect of 0 is recorded as 1 and a nonzero one as 0.
  u->UDLandDirect = x.LandDirect == 0 ? 1 : 0;
  u->UDLongEdge = Bit(x.paperFeedFlags, VLFEED_LONGEDGE);
  u->UDCopies = d.dm.dmCopies;
  u->UDwJobType = x.wJobType;
  u->UDfCollate = x.fCollate;
  // Keeps the lowest bit alone, so an option word of 3 is stored as 1.
  u->UDdwJobTypeOption = LONG(x.dwJobTypeOption & 1);
  u->UDautotray = x.autotray;
  u->UDsizechk = Bit(x.paperFeedFlags, VLFEED_SIZECHECK);
  u->word310 = x.reserved874;
  u->sourceId312 = x.reserved876;
  u->UDdwFinishingMode = LONG(x.dwFinishingMode);
  u->UDmultipage = x.multipage;
  u->UDdwPageBorder = x.dwPageBorder;
  // A single bit in the low nibble becomes an index from 0 to 3, and bits 16 to 19 do the same for
  // UDmultiLand below. An nupOrder of 0x20004 gives UDmultiPort 2 and UDmultiLand 1. With no bit
  // or several bits set, the field keeps what u held.
  switch (x.nupOrder & 0xF) {
    case 1:
      u->UDmultiPort = 0;
      break;
    case 2:
      u->UDmultiPort = 1;
      break;
    case 4:
      u->UDmultiPort = 2;
      break;
    case 8:
      u->UDmultiPort = 3;
      break;
    default:
      break;
  }
  switch (x.nupOrder & 0xF0000) {
    case 0x10000:
      u->UDmultiLand = 0;
      break;
    case 0x20000:
      u->UDmultiLand = 1;
      break;
    case 0x40000:
      u->UDmultiLand = 2;
      break;
    case 0x80000:
      u->UDmultiLand = 3;
      break;
    default:
      break;
  }
  u->UDdwSignature = x.dwSignature;
  u->UD2UP = Bit(x.bookletFlags, VLBOOKLET_2UP);
  u->UDRightToLeft = Bit(x.bookletFlags, VLBOOKLET_RIGHTTOLEFT);
  u->UDEnlarge = x.Enlarge;
  u->UDRegistMarks = Bit(x.posterFlags, VLPOSTER_REGISTMARKS);
  u->UDOverlap = Bit(x.posterFlags, VLPOSTER_OVERLAP);
  u->UDDirectionPort = Bit(x.posterFlags, VLPOSTER_DIRECTIONPORT);
  u->UDDirectionAuto = Bit(x.posterFlags, VLPOSTER_DIRECTIONAUTO);
  u->UDdwRegistColor = LONG(x.dwRegistColor);
  u->UDOverlapWidth = x.OverlapWidth;
  u->UDCstmX = x.CstmX;
  u->UDCstmY = x.CstmY;
  u->UDdmScale = d.dm.dmScale;
  u->UDBandArea_Nup = SHORT(x.BandArea_Nup);
  u->UDBandArea_BookLet = SHORT(x.BandArea_BookLet);
  u->UDBandWidth_Nup = x.BandWidth_Nup;
  u->UDBandWidth_BookLet = x.BandWidth_BookLet;
  u->UDOutputBin = x.OutputBin;
  u->word396 = LONG(x.finishingMarks);
  u->UDColorProcessMode = x.ColorProcessMode;
  u->UDdmDuplex = d.dm.dmDuplex;
  // A nonzero choice wins over colorOutput and gives mode 0. With a choice of 0, an output of 1
  // gives mode 1 and an output of 0 gives mode 2; other outputs keep the mode u held.
  if (x.colorModeChoice != 0)
    u->UDcolormode = 0;
  else if (x.colorOutput == 1)
    u->UDcolormode = 1;
  else if (x.colorOutput == 0)
    u->UDcolormode = 2;
  u->UDhalftone = x.halftone;
  u->UDcoloradjust = x.coloradjust;
  u->UDcoloradjustOpt = x.coloradjustOpt;
  u->UDfOverPrint = SHORT(x.fOverPrint);
  // Three pairs of mode and level are recognised: (0, 3) gives 2, (1, 0) gives 1 and (1, 1) gives
  // 0. Another pair leaves the field as it was. BlackFinishMatches holds the same table in
  // reverse, so the two must change together.
  if (x.blackFinishMode == 0 && x.blackFinishLevel == 3)
    u->UDBlackFinish = 2;
  else if (x.blackFinishMode == 1 && x.blackFinishLevel == 0)
    u->UDBlackFinish = 1;
  else if (x.blackFinishMode == 1 && x.blackFinishLevel == 1)
    u->UDBlackFinish = 0;
  u->UDfColor = SHORT(x.fColor);
  u->UDPrintQuality = d.dm.dmPrintQuality;
  u->UDImageThinOut = x.ImageThinOut;
  u->UDfDriverExpand = Bit(x.fDriverOption, VLDRVOPT_DRIVEREXPAND);
  u->UDSpoolEMF = Bit(x.fDriverOption, VLDRVOPT_SPOOLEMF);
  u->UDTIFF = Bit(x.fDriverOption, VLDRVOPT_TIFF);
  u->UDAdjLine = Bit(x.fDriverOption, VLDRVOPT_ADJLINE);
  u->UDAP_Collate = Bit(x.fDriverOption, VLDRVOPT_APCOLLATE);
  u->UDMaintenanceCycle = Bit(x.fDriverOption, VLDRVOPT_MAINTENANCECYCLE);
  u->UDRop_MultiColor = Bit(x.fDriverOption2, VLDRVOPT2_ROPMULTICOLOR);
  u->UDAlMatte = Bit(x.fDriverOption2, VLDRVOPT2_ALMATTE);
  u->UDOUTorBIT = d.dm.dmTTOption == 2 ? 1 : 0;
  u->watermarkFlags = x.watermarkFlags;
  std::memcpy(u->watermarkId, x.watermarkId, sizeof u->watermarkId);
  // Forces an end at index 19, whatever characters were copied.
  u->watermarkId[19] = 0;
  u->UDDocContents = x.DocContents;
  u->UDEnvWarningDlg = x.EnvWarningDlg;
  u->UDEnableEnv = x.EnableEnv;
  u->overlayMode = x.overlayMode;
  u->UDTonerSave = x.TonerSave;
  u->colorBrightness = x.colorBrightness;
  u->colorContrast = x.colorContrast;
  u->monoBrightness = x.monoBrightness;
  u->monoContrast = x.monoContrast;
  u->UDMPFisManual = x.MPFisManual;
  u->UDDizaling = SHORT(x.Dizaling);
  u->UDPrintMode = x.PrintMode;
  u->UDExpand = x.Expand;
  u->UDfHbrMode = x.fHbrMode;
  u->UDfPaperKind = x.fPaperKind;
  u->UDfUserDefPaper = x.fUserDefPaper;
  u->UDPrDensity = x.PrDensity;
  u->UDIntraySize = Bit(x.paperFeedFlags, VLFEED_INTRAYSIZE);
  u->UDScaleField = (d.dm.dmFields & 0x10) ? 1 : 0;
  u->UDColorDensity = x.ColorDensity;
  u->UDSuperColor = x.SuperColorOn;
  u->UDBlankPaper_Skip = x.BlankPaper_Skip;
}

void CapturePreset(const PresetSlot& model, const VLDEVMODE& d, PresetSlot* slot) {
  *slot = model;
  // Works on the copied model record, because unmatched settings leave their fields alone and
  // would otherwise keep what the slot held before.
  CaptureUiDefault(d, &slot->ui);
  PRINFO& info = slot->info;
  // The paper: its index, or the ID of a user-defined paper; an unknown
  // paper keeps the model's default.
  const int paper = SearchPaper(&info, d.dm.dmPaperSize);
  if (paper >= 0)
    info.paper.defaultIndex = paper;
  else if (paper == -2)
    info.paper.defaultIndex = d.dm.dmPaperSize;
  // Values below 512 are looked up as a source. From 512 up the value is looked up as a paper type
  // and the source index becomes -1, which TakeInfoChoices accepts when the set is loaded again.
  if (d.dm.dmDefaultSource < 512) {
    info.source.defaultIndex = SearchSource(&info, d.dm.dmDefaultSource);
  } else {
    info.source.defaultIndex = -1;
    int type = SearchPaperType(&info, d.dm.dmDefaultSource);
    if (type >= 0) info.paperType.defaultIndex = type;
  }
  // PaperMatches masks with 0xF too, so the higher bits of the code affect neither the lookup nor
  // the comparison.
  const int media = SearchMediatype(&info, SHORT(d.ex.mediaTypeCode & 0xF));
  if (media >= 0) info.media.defaultIndex = media;
  // Set or cleared explicitly, since the flags came from the model and may hold either state.
  if (d.ex.useFontSubst)
    info.flags |= PI_FONTSUBSTITUTION;
  else
    info.flags &= ~DWORD(PI_FONTSUBSTITUTION);
}
