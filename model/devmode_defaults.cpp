#include "model/devmode_defaults.h"

#include <algorithm>
#include <cstring>

#include "model/devmode_repair.h"
#include "model/kmstring.h"
#include "model/modellock.h"
#include "model/modeltable.h"
#include "model/paperlookup.h"
#include "model/printerlookup.h"
#include "platform/spool/spool.h"

#ifndef VL_MODEL_KERNEL
#include <cstdlib>

#include "model/userpaper.h"
#endif

namespace {

SHORT Flag(LONG v) {
  return v ? 1 : 0;
}

// The page-order bits of nupOrder from the two layout keys, each 0..3: the
// portrait order in bits 0-3, the landscape order in bits 16-19. A key out
// of range sets no bit.
DWORD NupOrderBits(LONG portrait, LONG landscape) {
  DWORD order = 0;
  if (portrait >= 0 && portrait <= 3) order |= DWORD(1) << portrait;
  if (landscape >= 0 && landscape <= 3) order |= DWORD(0x10000) << landscape;
  return order;
}

#ifndef VL_MODEL_KERNEL
// The size of a user-defined paper inside limits; FALSE when there is no such
// record or it lies outside.
BOOL UserPaperSize(const PRINFO* info, SHORT paperId, const FREESIZEINFO* limits, SHORT size[2]) {
  WORD wl[2] = {0, 0};
  if (paperId < VL_PAPER_FIRSTUSER ||
      GetUDPInfo(info, 5 | VL_UDP_NOFILTER, wl, sizeof wl, WORD(paperId)) == VL_UDP_NONE)
    return FALSE;
  if (limits && (SHORT(wl[0]) < limits->minWidth || SHORT(wl[0]) > limits->maxWidth ||
                 SHORT(wl[1]) < limits->minLength || SHORT(wl[1]) > limits->maxLength))
    return FALSE;
  size[0] = SHORT(wl[0]);
  size[1] = SHORT(wl[1]);
  return TRUE;
}
#endif

// The page size of a paper for the poster rule: the record's own size for
// custom and user papers, else the printable size of the list entry; 0, 0
// when neither is known.
void PosterPageSize(const VLDEVMODE* dm, const PRINFO* info, LONG paperId, SHORT width,
                    SHORT length, LONG size[2]) {
  int r = SearchPaper(info, SHORT(paperId));
  if (paperId == VL_PAPER_CUSTOM || paperId == VL_PAPER_CUSTOM2 || paperId == VL_PAPER_CUSTOM3 ||
      r == -2) {
    size[0] = width;
    size[1] = length;
    return;
  }
  SHORT s[2] = {0, 0};
  GetInternlPaperPageSize(info, r, dm->dm.dmOrientation, s);
  size[0] = s[0];
  size[1] = s[1];
}

}  // namespace

void MargeScreen_Black(VLDEVMODEEX* ex) {
  WORD w = ex->fDriverOption2;
  if (ex->colorModeChoice == 0 && ex->halftone == 2) w |= 0x100;
  if (w & 0x100) {
    if ((w & 0xF) == 1) w = WORD((w & 0xFFF2) | 0x2);
    ex->true1200Request = 1;
  } else {
    ex->true1200Request = 0;
  }
  if (w & 0x1) {
    ex->blackFinishMode = 1;
    ex->blackFinishLevel = 1;
  } else if (w & 0x4) {
    ex->blackFinishMode = 0;
    ex->blackFinishLevel = 3;
  } else {
    if (w & 0x2) ex->blackFinishMode = 1;
    ex->blackFinishLevel = 0;
  }
  if (w & 0x10)
    ex->blackFinishMode = 2;
  else if (w & 0x20)
    ex->blackFinishMode = 0;
}

void SetCollateStatus(VLDEVMODE* dm, VLDEVMODEEX* ex, const SHORT* requested) {
  dm->dm.dmFields |= DM_COLLATE;
  if (!requested) {
    dm->dm.dmCollate = ex->fCollate;
  } else if (*requested == 1) {
    dm->dm.dmCollate = ex->fCollate = 1;
  } else {
    dm->dm.dmCollate = ex->fCollate = 0;
  }
}

int PosterPaperDirection(const VLDEVMODE* dm, const PRINFO* info) {
  const VLDEVMODEEX& ex = dm->ex;
  const int fixed = (ex.posterFlags & VLPOSTER_DIRECTIONPORT) ? 1 : 2;
  if (!(ex.posterFlags & VLPOSTER_DIRECTIONAUTO)) return fixed;

  LONG page[2];
  PosterPageSize(dm, info, dm->dm.dmPaperSize, dm->dm.dmPaperWidth, dm->dm.dmPaperLength, page);
  if (dm->dm.dmOrientation != 1) std::swap(page[0], page[1]);
  LONG tile[2] = {page[0], page[1]};
  if (ex.fitpage & VLFITPAGE_FIT)
    PosterPageSize(dm, info, ex.outputPaperSize, ex.outputPaperWidth, ex.outputPaperLength, tile);
  const LONG c = page[0], d = page[1], h = tile[0], v = tile[1];
  // A size of 0 or less (an unknown paper, a caller's record) cannot be divided by.
  if (c <= 0 || d <= 0 || h <= 0 || v <= 0) return fixed;

  const long long overlap = ((long long)ex.OverlapWidth * 3000 + 1270) / 2540;
  const long long X = ex.CstmX, Y = ex.CstmY;
  const long long portrait =
      std::min((X * h - overlap * (X - 1)) * 100 / c, (Y * v - overlap * (Y - 1)) * 100 / d);
  const long long landscape =
      std::min((X * v - overlap * (X - 1)) * 100 / c, (Y * h - overlap * (Y - 1)) * 100 / d);
  return portrait < landscape ? 2 : 1;
}

BOOL AllDefaultVLDEVMODE(VLDEVMODE* dm, PRINFO* info, const WCHAR* deviceName,
                         const WCHAR* modelName) {
  std::memset(dm, 0, sizeof *dm);
  VLDEVMODEEX& ex = dm->ex;
  DEVMODEW& pub = dm->dm;
  CopyStringW(ex.modelName, modelName ? modelName : u"", 32);
  CopyStringW(pub.dmDeviceName, deviceName ? deviceName : u"", CCHDEVICENAME);
  pub.dmSpecVersion = VL_DM_SPECVERSION;
  pub.dmDriverVersion = VL_DM_DRIVERVERSION;
  pub.dmSize = VL_DM_PUBLICSIZE;
  pub.dmDriverExtra = VL_DM_DRIVEREXTRA;

  UIDEFAULT* shared = GetUIDefauleTBL(modelName);
  if (!info || !shared) return FALSE;
  const DWORD flags = info->flags;
  // A monochrome model prints in black only: its colour mode is forced first,
  // so that dmColor below and every later record agree with it.
  UIDEFAULT ud;
  {
    ModelStateGuard guard(ModelStateLock());
    if ((flags & PI_MONOCHROME) && shared->UDcolormode != 2) shared->UDcolormode = 2;
    std::memcpy(&ud, shared, sizeof ud);
  }
  const int defaultIndex = int(info->paper.defaultIndex);
  const SHORT defaultPaper = GetInternlPaperID(info, defaultIndex);

  pub.dmPrintQuality = GetDefaultQuality(info);
  pub.dmPaperSize = defaultPaper;

  ex.CoverPrint = ud.UDCoverPrint;
  ex.Source_Cover = ud.UDSource_Cover;
  ex.CoverPrintThick = ud.UDCoverPrintThick;
  ex.DriverSetting_Pinfof = ud.UDDriverSetting_Pinfof;
  ex.reserved874 = ud.word310;
  ex.reserved876 = ud.sourceId312;
  ex.EnvWarningDlg = ud.UDEnvWarningDlg;
  ex.FreeHdd_General32 = ud.UDFreeHdd_General32;
  ex.FreeMem_General32 = ud.UDFreeMem_General32;
  ex.FreeGdi_General32 = ud.UDFreeGdi_General32;
  ex.FreeHdd_DTP32 = ud.UDFreeHdd_DTP32;
  ex.FreeMem_DTP32 = ud.UDFreeMem_DTP32;
  ex.FreeGdi_DTP32 = ud.UDFreeGdi_DTP32;
  ex.EnableEnv = ud.UDEnableEnv;
  ex.TonerSave = ud.UDTonerSave;
  pub.dmOrientation = ud.UDOrientation;
  pub.dmDefaultSource = GetDefaultSource(info);
  pub.dmCopies = ud.UDCopies;
  pub.dmScale = ud.UDdmScale;
  ex.Dizaling = WORD(ud.UDDizaling);
  ex.monoBrightness = 128;
  ex.monoContrast = 128;
  ex.reserved206 = 1;
  ex.fColor = WORD(ud.UDfColor);
  pub.dmColor = (ud.UDfColor & 1) ? (ud.UDcolormode == 2 ? 1 : 2) : 1;

  ex.reserved214 = 2;
  ex.Expand = ud.UDExpand;
  ex.dwFinishingMode = DWORD(ud.UDdwFinishingMode);
  if (ex.dwFinishingMode == 1 && (!(flags & PI_DUPLEX) || ud.UDDuplex == 0)) ex.dwFinishingMode = 0;
  if (flags & PI_DUPLEX) {
    pub.dmDuplex = ud.UDdmDuplex;
    ex.BandArea_BookLet = WORD(ud.UDBandArea_BookLet);
  }
  ex.BandArea_Nup = WORD(ud.UDBandArea_Nup);
  ex.BandWidth_Nup = ud.UDBandWidth_Nup;
  ex.BandWidth_BookLet = ud.UDBandWidth_BookLet;
  if (ex.dwFinishingMode == 1) {
    ex.bindingEdge = ex.BandArea_BookLet;
    ex.bindingMargin = ex.BandWidth_BookLet;
  } else {
    ex.bindingEdge = ex.BandArea_Nup;
    ex.bindingMargin = ex.BandWidth_Nup;
  }

  ex.nupPages = ex.nupColumns = ex.nupRows = 1;
  ex.nupOrder = NupOrderBits(ud.UDmultiPort, ud.UDmultiLand);
  ex.dwPageBorder = ud.UDdwPageBorder;
  // The frame style as the merge derives it, so that the defaults merged
  // into themselves come out unchanged.
  if (SHORT(ex.dwPageBorder & 0xFFFF) > 5) ex.dwPageBorder = 1;
  ex.nupFrame = SHORT(ex.dwPageBorder & 0xFFFF);
  ex.multipage = ud.UDmultipage;
  ex.dwSignature = ud.UDdwSignature;
  ex.bookletFlags = (ud.UDRightToLeft ? VLBOOKLET_RIGHTTOLEFT : 0) | (ud.UD2UP ? VLBOOKLET_2UP : 0);
  ex.posterTiles = ud.UDEnlarge == 1 ? 4 : ud.UDEnlarge == 2 ? 9 : 2;
  ex.CstmX = ud.UDCstmX;
  ex.CstmY = ud.UDCstmY;
  ex.posterFlags = (ud.UDRegistMarks ? VLPOSTER_REGISTMARKS : 0) |
                   (ud.UDOverlap ? VLPOSTER_OVERLAP : 0) |
                   (ud.UDDirectionPort ? VLPOSTER_DIRECTIONPORT : 0) |
                   (ud.UDDirectionAuto ? VLPOSTER_DIRECTIONAUTO : 0);
  ex.dwRegistColor = DWORD(ud.UDdwRegistColor);
  ex.OverlapWidth = ud.UDOverlapWidth;
  ex.Enlarge = ud.UDEnlarge;

  ex.outputPaperSize = defaultPaper;
  ex.fitpage = ud.UDfitpage ? 1 : 0;
  ex.hbrScale = ex.fHbrMode = ud.UDfHbrMode;
  ex.reserved228 = 1;
  ex.reserved234 = 1;
  ex.fUserDefPaper = ud.UDfUserDefPaper;
  ex.fPaperKind = ud.UDfPaperKind;
  ex.PrDensity = ud.UDPrDensity;

  const WORD m = GetMediatypeID(info, int(info->media.defaultIndex)) & 0xF;
  ex.mediaTypeCode = WORD(m | m << 4);
  ex.autotray = Flag(ud.UDautotray);
  ex.reserved242 = 1;
  ex.SouceOption = WORD(ud.UDSouceOption);
  ex.watermarkFlags = ud.watermarkFlags;
  ex.LandDirect = ud.UDLandDirect == 0 ? 1 : 0;

  ex.paperFeedFlags =
      BYTE(((flags & PI_A3PRINTER) && ud.UDLongEdge ? VLFEED_LONGEDGE : 0) |
           (ud.UDsizechk ? VLFEED_SIZECHECK : 0) | (ud.UDIntraySize ? VLFEED_INTRAYSIZE : 0));
  ex.landDirectByPaper = 1;
  ex.MPFisManual = ud.UDMPFisManual;
  if (flags & PI_RESIDENTFONT) {
    ex.PrintMode = ud.UDPrintMode;
    ex.printModeSelect = ud.UDPrintMode == 1 ? 1 : 2;
  } else {
    ex.PrintMode = ex.printModeSelect = 1;
  }
  ex.colorOutput = ud.UDcolormode == 2 ? 0 : 1;
  pub.dmTTOption = ud.UDOUTorBIT ? 2 : 4;
  ex.useFontSubst = (flags & PI_FONTSUBSTITUTION) ? 1 : 0;
  ex.usableMemory = ConvertPrintMemToSize(info, 0, GetInternalDPI(info, pub.dmPrintQuality));

  ex.halftone = ud.UDhalftone;
  ex.autoColorFlag = 1;
  ex.coloradjust = ud.UDcoloradjust;
  ex.coloradjustOpt = ud.UDcoloradjustOpt;
  if (ud.UDBlackFinish == 2) {
    ex.blackFinishMode = 0;
    ex.blackFinishLevel = 3;
  } else {
    ex.blackFinishMode = 1;
    ex.blackFinishLevel = ud.UDBlackFinish == 1 ? 0 : 1;
  }
  ex.extColorCheck = 1;
  ex.ColorDensity = ud.UDColorDensity;
  ex.SuperColorOn = ud.UDSuperColor;
  ex.wJobType = ud.UDwJobType;
  ex.OutputBin = ud.UDOutputBin;
  ex.colorModeChoice = ud.UDcolormode == 0 ? 3 : 0;
  ex.ColorProcessMode = ud.UDColorProcessMode;
  ex.ImageThinOut = ud.UDImageThinOut;
  const bool roz = (flags & PI_ROZ) != 0;
  ex.fDriverOption2 = roz ? (ud.UDBlackFinish == 2 ? 4 : ud.UDBlackFinish == 1 ? 2 : 1) : 0;
  ex.PortDirect = Flag(ud.UDPortDirect);
  MargeScreen_Black(&ex);

  ex.installedOptions =
      WORD((ud.UDHdd ? VLOPT_HDD : 0) | (ud.UDJobSpool ? VLOPT_JOBSPOOL : 0) |
           (ud.UDFinisher ? VLOPT_FINISHER : 0) | (ud.UDDuplex ? VLOPT_DUPLEX : 0));
  ex.dwJobTypeOption = ud.UDdwJobTypeOption ? 3 : 2;
  ex.BlankPaper_Skip = ud.UDBlankPaper_Skip;
  ex.fDriverOption = WORD((ud.UDfDriverExpand ? VLDRVOPT_DRIVEREXPAND : 0) |
                          (ud.UDTIFF ? VLDRVOPT_TIFF : 0) | (ud.UDAdjLine ? VLDRVOPT_ADJLINE : 0));
  if (ud.UDRop_MultiColor) ex.fDriverOption2 |= VLDRVOPT2_ROPMULTICOLOR;
  if (ud.UDAlMatte && roz) ex.fDriverOption2 |= VLDRVOPT2_ALMATTE;
  if (ud.UDSpoolEMF) ex.fDriverOption |= VLDRVOPT_SPOOLEMF;
  ex.reserved848 = 2;
  ex.fOverPrint = WORD(ud.UDfOverPrint);
  if (ud.UDAP_Collate) ex.fDriverOption |= VLDRVOPT_APCOLLATE;
  if (ud.UDMaintenanceCycle) ex.fDriverOption |= VLDRVOPT_MAINTENANCECYCLE;

  pub.dmFields = 0x0F03;
  SetCollateStatus(dm, &ex, &ud.UDfCollate);
  if (ex.installedOptions & VLOPT_DUPLEX) pub.dmFields |= DM_DUPLEX;

  // Repairs of what the data files gave.
  if (pub.dmOrientation != 1 && pub.dmOrientation != 2) pub.dmOrientation = 1;
  if (pub.dmPrintQuality < -4 || pub.dmPrintQuality > -1)
    pub.dmPrintQuality = GetDefaultQuality(info);
  if (SearchPaper(info, pub.dmPaperSize) == -1) pub.dmPaperSize = defaultPaper;

  const FREESIZEINFO* limits = GetFreePaperInfoForOptions(info, ex.installedOptions);
  SHORT defaultSize[2] = {2100, 2970};
  GetInternlPaper1Par10mmSize(info, defaultIndex, defaultSize);
  if (!limits || ex.customPaperWidth < limits->minWidth || ex.customPaperWidth > limits->maxWidth ||
      ex.customPaperLength < limits->minLength || ex.customPaperLength > limits->maxLength) {
    ex.customPaperWidth = ex.outputPaperWidth = defaultSize[0];
    ex.customPaperLength = ex.outputPaperLength = defaultSize[1];
  }
  const int r = SearchPaper(info, pub.dmPaperSize);
  SHORT size[2] = {defaultSize[0], defaultSize[1]};
  if (pub.dmPaperSize == VL_PAPER_CUSTOM || pub.dmPaperSize == VL_PAPER_CUSTOM2 ||
      pub.dmPaperSize == VL_PAPER_CUSTOM3) {
    size[0] = ex.customPaperWidth;
    size[1] = ex.customPaperLength;
    pub.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
  } else if (r == -2) {
#ifndef VL_MODEL_KERNEL
    if (!UserPaperSize(info, pub.dmPaperSize, limits, size)) {
      size[0] = defaultSize[0];
      size[1] = defaultSize[1];
    }
    pub.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
#endif
  } else {
    GetInternlPaper1Par10mmSize(info, r, size);
  }
  pub.dmPaperWidth = size[0];
  pub.dmPaperLength = size[1];

  if (SearchSource(info, pub.dmDefaultSource) < 0 && SearchPaperType(info, pub.dmDefaultSource) < 0)
    pub.dmDefaultSource = GetDefaultSource(info);
  if (pub.dmCopies < 1 || pub.dmCopies > 999) pub.dmCopies = 1;
  ex.Dizaling = RepairDizaling(ex.Dizaling);
  if (ex.monoBrightness < 0 || ex.monoBrightness > 255) ex.monoBrightness = 128;
  if (ex.monoContrast < 0 || ex.monoContrast > 255) ex.monoContrast = 128;
  if (ex.reserved206 < 0 || ex.reserved206 > 5) ex.reserved206 = 1;

  if (ex.Expand < -1 || ex.Expand > 6) ex.Expand = -1;
  if (ex.Expand == -1) {
    pub.dmScale = ud.UDdmScale;
  } else {
    if (ex.Expand != 6) pub.dmScale = ExpData[ex.Expand];
    if (pub.dmScale < 25 || pub.dmScale > 400) {
      pub.dmScale = ud.UDdmScale;
      ex.Expand = 0;
    }
    pub.dmFields |= DM_SCALE;
  }
  if (ud.UDScaleField)
    pub.dmFields |= DM_SCALE;
  else
    pub.dmFields &= ~DM_SCALE;

  if (ex.hbrScale < 0 || ex.hbrScale > 4) ex.hbrScale = ex.fHbrMode = 1;
  if (ex.PrDensity == 0 || ex.PrDensity < -5 || ex.PrDensity > 5) ex.PrDensity = ud.UDPrDensity;
  if ((ex.mediaTypeCode & 0xF) > 13) ex.mediaTypeCode &= WORD(~0xF);
  if (((ex.mediaTypeCode >> 4) & 0xF) > 13) ex.mediaTypeCode &= WORD(~0xF0);
  if (ex.reserved240 != 0 && ex.reserved240 != 1) ex.reserved240 = 0;
  if (ex.reserved578 < 0 || ex.reserved578 > 3) ex.reserved578 = 0;
  if (ex.TonerSave < 0 || ex.TonerSave > 2) ex.TonerSave = 0;
  if (ex.reserved580 < 0 || ex.reserved580 > 17) ex.reserved580 = 0;
  if (ex.reserved582 < 0 || ex.reserved582 > 17) ex.reserved582 = 0;
  if (ex.reserved214 < 0 || ex.reserved214 > 2) ex.reserved214 = 2;
  ex.ditherFlags = 0;
  ex.fColor &= 3;
  ex.reserved228 = 1;
  {
    WORD low = ex.reserved242 & 0xFF;
    WORD high = ex.reserved242 >> 8;
    if (low > 3) low = 1;
    if (high != 1) high = 0;
    ex.reserved242 = WORD(high << 8 | low);
  }
  ex.reserved248 = 0;
  return TRUE;
}

BOOL SetDefaultVLDEVMODE(VLDEVMODE* dm, const WCHAR* deviceName, HANDLE printer) {
  WCHAR model[64];
#ifdef VL_MODEL_KERNEL
  auto* pi = static_cast<PRINTER_INFO_2W*>(MyGetPrinterInfo(printer, 2));
  if (!pi) return FALSE;
  CopyStringW(model, pi->pDriverName ? pi->pDriverName : u"", 64);
  MyFreePrinterInfo(pi);
#else
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  if (needed < sizeof(DRIVER_INFO_2W)) return FALSE;
  auto* block = static_cast<BYTE*>(std::calloc(1, needed));
  if (!block) return FALSE;
  if (!GetPrinterDriverW(printer, nullptr, 2, block, needed, &needed)) {
    std::free(block);
    return FALSE;
  }
  const auto* di = reinterpret_cast<const DRIVER_INFO_2W*>(block);
  CopyStringW(model, di->pName ? di->pName : u"", 64);
  std::free(block);
#endif
  return AllDefaultVLDEVMODE(dm, GetPrinterInfo(model), deviceName, model);
}
