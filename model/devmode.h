// The driver's settings record: the 220-byte public DEVMODEW followed by the
// 1500-byte private part. Stored by the spooler and read by both DLLs, so the
// layout is a binary format: every offset below is fixed.
#pragma once

#include <cstddef>

#include "platform/win/devmode.h"
#include "platform/win/types.h"

// The same value as the system's DM_SPECVERSION.
inline constexpr WORD VL_DM_SPECVERSION = 0x401;
inline constexpr WORD VL_DM_DRIVERVERSION = 0x400;
inline constexpr WORD VL_DM_PUBLICSIZE = 220;
// The size of VLDEVMODEEX, asserted below. A new field has to come out of reserved space, or
// stored records no longer fit.
inline constexpr WORD VL_DM_DRIVEREXTRA = 1500;
// A caller's private part is taken over when it carries at least this much.
inline constexpr WORD VL_DM_MINDRIVEREXTRA = 664;
// 220 public bytes plus 1500 private ones.
inline constexpr DWORD VL_DM_TOTALSIZE = 1720;

// Paper IDs with a meaning of their own.
inline constexpr SHORT VL_PAPER_CUSTOM = 256;
// The DEVMODE format leaves paper IDs from 256 up to the driver.
inline constexpr SHORT VL_PAPER_CUSTOM2 = 263;
inline constexpr SHORT VL_PAPER_CUSTOM3 = 264;
// Lies above 271, the highest ID in PaperStrIDTbl.
inline constexpr SHORT VL_PAPER_FIRSTUSER = 276;

// Front (manual) tray: both IDs name it.
inline constexpr SHORT VL_SOURCE_FRONT = 4;
// PaperSource has a row for 4 only, so a search there for 257 finds nothing.
inline constexpr SHORT VL_SOURCE_FRONT2 = 257;
// The sources beyond the system's bins (tray 1 is DMBIN_UPPER, automatic
// selection DMBIN_AUTO): the extra tray and the optional trays 2 to 5.
inline constexpr SHORT VL_SOURCE_EXTRA = 258;
// Tray n has the ID 257 + n: 259 for tray 2, 262 for tray 5.
inline constexpr SHORT VL_SOURCE_TRAY2 = 259;
inline constexpr SHORT VL_SOURCE_TRAY3 = 260;
inline constexpr SHORT VL_SOURCE_TRAY4 = 261;
inline constexpr SHORT VL_SOURCE_TRAY5 = 262;

// OutputBin values: the stacker's two bins and the finisher's two.
inline constexpr SHORT VL_BIN_STACKER_LOWER = 0;
inline constexpr SHORT VL_BIN_STACKER_UPPER = 1;
// Mind the order: the finisher's upper bin has the smaller number, while the stacker's lower bin
// does.
inline constexpr SHORT VL_BIN_FINISHER_UPPER = 17;
inline constexpr SHORT VL_BIN_FINISHER_LOWER = 18;

// Zoom presets indexed by `Expand`; the last one is the free scale.
inline constexpr SHORT ExpData[7] = {100, 141, 115, 86, 81, 70, 100};

// fDriverOption bits.
inline constexpr WORD VLDRVOPT_DRIVEREXPAND = 0x1;
inline constexpr WORD VLDRVOPT_ADJLINE = 0x8;
inline constexpr WORD VLDRVOPT_APCOLLATE = 0x10;
inline constexpr WORD VLDRVOPT_MAINTENANCECYCLE = 0x20;
inline constexpr WORD VLDRVOPT_SPOOLALL = 0x40;
inline constexpr WORD VLDRVOPT_TIFF = 0x80;
inline constexpr WORD VLDRVOPT_SPOOLEMF = 0x8000;
// A word with any of these bits is rebuilt as VLDRVOPT_REPAIRED.
inline constexpr WORD VLDRVOPT_INVALID = 0x7704;
// Works out to 0x8018. A word such as 0x0104 shares bits with VLDRVOPT_INVALID and is replaced
// whole, losing its good bits too. Bits 0x2 and 0x800 have no name here but are not in the invalid
// mask either.
inline constexpr WORD VLDRVOPT_REPAIRED = VLDRVOPT_SPOOLEMF | VLDRVOPT_APCOLLATE | VLDRVOPT_ADJLINE;

// fDriverOption2 bits.
inline constexpr WORD VLDRVOPT2_BLACKFINISH0 = 0x1;
inline constexpr WORD VLDRVOPT2_BLACKFINISH1 = 0x2;
inline constexpr WORD VLDRVOPT2_BLACKFINISH2 = 0x4;
inline constexpr WORD VLDRVOPT2_BLACKFINISHMODE2 = 0x10;
inline constexpr WORD VLDRVOPT2_ALMATTE = 0x20;
inline constexpr WORD VLDRVOPT2_ROPMULTICOLOR = 0x100;
// The exact complement of the six flags above, 0x137. A new flag must also be taken out of this
// mask.
inline constexpr WORD VLDRVOPT2_INVALID = 0xFEC8;

// installedOptions bits.
inline constexpr WORD VLOPT_FINISHER = 0x1;
inline constexpr WORD VLOPT_HDD = 0x2;
inline constexpr WORD VLOPT_DUPLEX = 0x8;
inline constexpr WORD VLOPT_JOBSPOOL = 0x20;
// The four flags above combined: 0x1 + 0x2 + 0x8 + 0x20.
inline constexpr WORD VLOPT_VALID = 0x2B;

// bookletFlags bits set from the model keys.
inline constexpr DWORD VLBOOKLET_RIGHTTOLEFT = 0x2;
inline constexpr DWORD VLBOOKLET_2UP = 0x20;
// Leaves bits 0 to 2, 4, 5 and 31 free, which is more than the two flags named here.
inline constexpr DWORD VLBOOKLET_INVALID = 0x7FFFFFC8;

// fitpage bits.
inline constexpr DWORD VLFITPAGE_FIT = 0x1;
inline constexpr DWORD VLFITPAGE_KEPT = 0x2;
inline constexpr DWORD VLFITPAGE_ENVELOPE = 0x10;
// The three flags above combined; a new flag must be added here as well.
inline constexpr DWORD VLFITPAGE_VALID = 0x13;

// posterFlags bits.
inline constexpr DWORD VLPOSTER_DIRECTIONAUTO = 0x1;
inline constexpr DWORD VLPOSTER_DIRECTIONPORT = 0x2;
inline constexpr DWORD VLPOSTER_REGISTMARKS = 0x4;
inline constexpr DWORD VLPOSTER_OVERLAP = 0x8;
inline constexpr DWORD VLPOSTER_INVALID = 0x7FFFFFF0;
// The complement of VLPOSTER_INVALID: the four named flags and bit 31.
inline constexpr DWORD VLPOSTER_REPAIRED = 0x8000000F;

// nupOrder: portrait order in bits 0-3, landscape order in bits 16-19.
inline constexpr DWORD VLNUPORDER_VALID = 0x000F000F;
// Portrait order 1 in the low half and landscape order 2 in the high half.
inline constexpr DWORD VLNUPORDER_REPAIRED = 0x00020001;

// watermarkFlags bits.
inline constexpr WORD VLWM_CHOSEN = 0x1;
inline constexpr WORD VLWM_OPTION = 0x2;
inline constexpr WORD VLWM_KEPT = 0x100;
// The three flags above combined.
inline constexpr WORD VLWM_VALID = 0x103;

// paperFeedFlags bits.
inline constexpr BYTE VLFEED_SIZECHECK = 0x1;
inline constexpr BYTE VLFEED_LONGEDGE = 0x2;
inline constexpr BYTE VLFEED_INTRAYSIZE = 0x4;

// finishingMarks: bit 0 staples; one edge code (1 left, 2 top) in each of
// the punch groups, bits 16-19, 20-23 and 24-27 (the group of the
// finisher's punch unit).
inline constexpr DWORD VLFINISH_STAPLE = 0x1;
// Punch group g starts at bit 12 + 4 * g, so the left code 1 of group 2 is 1 << 20, or 0x100000.
inline constexpr DWORD VLFINISH_PUNCH1_LEFT = 0x10000;
inline constexpr DWORD VLFINISH_PUNCH1_TOP = 0x20000;
inline constexpr DWORD VLFINISH_PUNCH2_LEFT = 0x100000;
inline constexpr DWORD VLFINISH_PUNCH2_TOP = 0x200000;
inline constexpr DWORD VLFINISH_PUNCH3_LEFT = 0x1000000;
inline constexpr DWORD VLFINISH_PUNCH3_TOP = 0x2000000;
// A left edge in any group, a top edge in any group.
inline constexpr DWORD VLFINISH_LEFT_EDGES = 0x1110000;
// One test with this mask finds a top edge whichever punch unit is fitted: 0x200000, group 2, lies
// within it.
inline constexpr DWORD VLFINISH_TOP_EDGES = 0x2220000;
// Bits a record may never carry.
inline constexpr DWORD VLFINISH_INVALID = 0xFCCCFFFE;

// The private part.
struct VLDEVMODEEX {
  // Reserved fields fill every gap, so that alignment adds no padding of its own. Removing or
  // resizing one shifts everything behind it.
  DWORD dwFinishingMode;  // 0 normal/N-up, 1 booklet, 2 poster
  LONG nupPages;
  LONG nupColumns;
  LONG nupRows;
  DWORD nupOrder;
  LONG dwPageBorder;
  LONG multipage;  // 0..6 = 1, 2, 4, 6, 8, 9, 16 pages
  LONG reserved28;
  LONG dwSignature;  // -1 or 1..4
  DWORD bookletFlags;
  LONG reserved40;
  LONG reserved44;
  LONG outputPaperSize;
  DWORD fitpage;
  SHORT outputPaperWidth;  // 0.1 mm
  SHORT outputPaperLength;
  BYTE reserved60[8];
  LONG posterTiles;  // 2, 4, 9 or -1 (CstmX x CstmY)
  LONG CstmX;
  LONG CstmY;
  DWORD posterFlags;
  DWORD dwRegistColor;  // COLORREF
  LONG OverlapWidth;
  LONG Enlarge;
  LONG reserved96;
  BYTE reserved100[80];
  LONG allowJournal;
  BYTE reserved184[16];
  // Taken as a signed byte, the high half runs from -3 to 5: 0xFE02 holds 2 in the low byte and -2
  // in the high byte.
  WORD Dizaling;  // low byte 0..3, high byte 0xFD..0xFF or 0..5
  SHORT monoBrightness;
  WORD flipFlags;
  SHORT reserved206;
  WORD ditherFlags;
  WORD fColor;
  SHORT monoContrast;
  SHORT reserved214;
  // In a SHORT the largest size is 3276.7 mm; a width of 210 mm is stored as 2100.
  SHORT customPaperWidth;  // 0.1 mm
  SHORT customPaperLength;
  // -1 is a legal value but no index, so it has to be tested before ExpData is read. Value 1 gives
  // 141.
  SHORT Expand;  // -1..6 into ExpData
  SHORT nupOrderCode;
  SHORT nupFrame;
  SHORT hbrScale;
  SHORT reserved228;
  SHORT fUserDefPaper;
  SHORT reserved232;
  SHORT reserved234;
  SHORT PrDensity;     // -5..5
  // A nibble limits each ID to 0..15.
  WORD mediaTypeCode;  // two media-type IDs, one per nibble
  SHORT reserved240;
  WORD reserved242;
  SHORT fPaperKind;
  SHORT fHbrMode;
  SHORT reserved248;
  SHORT TonerSave;
  WORD watermarkFlags;
  WCHAR watermarkId[20];
  WCHAR watermarkText[64];
  WCHAR watermarkFace[32];
  SHORT reserved486;
  BYTE reserved488[62];
  SHORT watermarkSize;
  SHORT watermarkAngle;
  SHORT reserved554;
  DWORD watermarkColor;
  SHORT watermarkXOffset;
  SHORT watermarkYOffset;
  SHORT watermarkItalic;
  SHORT reserved566;
  LONG watermarkWeight;
  SHORT watermarkCharSet;
  SHORT watermarkPlacement;
  SHORT watermarkBoxMode;
  SHORT reserved578;
  SHORT reserved580;
  SHORT reserved582;
  SHORT autotray;
  SHORT reserved586;
  SHORT LandDirect;
  WORD landDirectByPaper;
  SHORT reserved592;
  SHORT PrintMode;
  SHORT useFontSubst;
  SHORT printModeSelect;
  // Serves as a section name in the .DAT file and as a key in the capability file, so a wrong name
  // makes those lookups come back empty. The table loaders copy it into 33 characters, which
  // leaves room for a terminator after a full 32.
  WCHAR modelName[32];
  LONG usableMemory;  // KB
  WORD bindingEdgeSwap;
  WORD bindingEdge;
  WORD BandArea_Nup;
  WORD BandArea_BookLet;
  SHORT bindingMargin;  // 0.1 mm
  SHORT BandWidth_Nup;
  SHORT BandWidth_BookLet;
  // At 0, LoadCCMTable empties both correction tables.
  SHORT colorOutput;
  SHORT blackFinishMode;
  SHORT reserved686;
  SHORT autoColorFlag;
  SHORT halftone;
  SHORT useCcmTables;
  // Chooses the source of the correction tables: 1 the binary CCM file, 3 the CCM info file.
  // LoadCCMTable empties the tables for other values.
  SHORT coloradjust;
  // With coloradjust 1 this is the colour-matching mode, 0..5 in the order of kModeNames. A mode
  // outside that range leads to record 0 for both tables.
  SHORT coloradjustOpt;
  // With coloradjust 3, the value 1 reads the [Gamma] section and others read [Color].
  SHORT ccmSettingGroup;
  // The number at the end of the CCMNT and CCMNV keys, which is the setting's ID and not its
  // position in the list.
  SHORT ccmSettingId;
  SHORT colorBrightness;
  SHORT colorContrast;
  SHORT drawScaleMode;
  SHORT reserved708;
  SHORT wJobType;  // 0 normal, 1 proof, 2 secure
  SHORT OutputBin;
  WORD installedOptions;
  SHORT reserved716;
  WORD SouceOption;
  // Must be 0 for correction tables to be loaded.
  SHORT colorModeChoice;
  SHORT reserved722;
  LONG jobPin;
  WCHAR jobName[20];
  WCHAR jobNameInitial[20];
  DWORD dwJobTypeOption;
  SHORT true1200Request;
  SHORT blackFinishLevel;
  DWORD overlayBits[4];
  SHORT overlayMode;
  SHORT extColorCheck;
  SHORT fCollate;
  SHORT ColorProcessMode;
  SHORT ImageThinOut;
  SHORT PortDirect;
  // VLDRVOPT_ bits.
  WORD fDriverOption;
  // VLDRVOPT2_ bits.
  WORD fDriverOption2;
  SHORT reserved848;
  WORD fOverPrint;
  // VLFINISH_ bits; the left and top codes of a punch group share one nibble.
  DWORD finishingMarks;
  // The same order as GetInitDataFileVersion fills, where 0 stands for a missing file or key. That
  // function writes short values, so compare at the same signedness.
  WORD versionStamp[4];  // Ver of InitDataFile2, InitDataFile3, DefaultFile, CustomFile
  SHORT reserved864;
  SHORT reserved866;
  SHORT CoverPrint;
  SHORT Source_Cover;
  SHORT CoverPrintThick;
  SHORT reserved874;
  SHORT reserved876;
  SHORT MPFisManual;
  SHORT DocContents;
  SHORT EnvWarningDlg;
  SHORT FreeHdd_General32;
  SHORT FreeMem_General32;
  SHORT FreeGdi_General32;
  SHORT FreeHdd_DTP32;
  SHORT FreeMem_DTP32;
  SHORT FreeGdi_DTP32;
  SHORT presetIndex;
  WCHAR presetName[32];
  SHORT presetCount;
  SHORT DriverSetting_Pinfof;
  SHORT EnableEnv;
  // Up to 255 data bytes and the check byte behind them. This table comes from the _NT record or
  // the CCMNT key.
  BYTE ccmTable1[256];
  // Counts the data without the check byte. At 0 the table is empty and its bytes may be left over
  // from an earlier load.
  SHORT ccmTable1Length;
  // The partner of ccmTable1, from the _NV record or the CCMNV key.
  BYTE ccmTable2[256];
  SHORT ccmTable2Length;
  BYTE paperFeedFlags;
  // Nine bytes bring the odd offset 1485 to 1494, where the SHORT fields can follow without
  // padding.
  BYTE reserved1485[9];
  SHORT ColorDensity;
  SHORT SuperColorOn;
  SHORT BlankPaper_Skip;
};

// The public part ends at 220, a multiple of 4, so the private part follows without a gap and a
// stored record can be read through this one type.
struct VLDEVMODE {
  DEVMODEW dm;
  VLDEVMODEEX ex;
};

using PVLDEVMODE = VLDEVMODE*;
using PVLDEVMODEEX = VLDEVMODEEX*;

// The sizes are checked first; the offsets below then pin each field. A build in which a basic
// type has another width stops here instead of misreading stored records.
static_assert(sizeof(VLDEVMODEEX) == VL_DM_DRIVEREXTRA);
static_assert(sizeof(VLDEVMODE) == VL_DM_TOTALSIZE);
static_assert(offsetof(VLDEVMODE, ex) == VL_DM_PUBLICSIZE);

// The field's name becomes the message, so a failed build names the first field that moved.
#define VL_EX_AT(field, off) static_assert(offsetof(VLDEVMODEEX, field) == (off), #field)
// Each line checks only where a field starts. Its size is checked by the next line: a changed
// array length shows up as a wrong offset of its successor.
VL_EX_AT(dwFinishingMode, 0);
VL_EX_AT(nupPages, 4);
VL_EX_AT(nupColumns, 8);
VL_EX_AT(nupRows, 12);
VL_EX_AT(nupOrder, 16);
VL_EX_AT(dwPageBorder, 20);
VL_EX_AT(multipage, 24);
VL_EX_AT(reserved28, 28);
VL_EX_AT(dwSignature, 32);
VL_EX_AT(bookletFlags, 36);
VL_EX_AT(reserved40, 40);
VL_EX_AT(reserved44, 44);
VL_EX_AT(outputPaperSize, 48);
VL_EX_AT(fitpage, 52);
VL_EX_AT(outputPaperWidth, 56);
VL_EX_AT(outputPaperLength, 58);
VL_EX_AT(reserved60, 60);
VL_EX_AT(posterTiles, 68);
VL_EX_AT(CstmX, 72);
VL_EX_AT(CstmY, 76);
VL_EX_AT(posterFlags, 80);
VL_EX_AT(dwRegistColor, 84);
VL_EX_AT(OverlapWidth, 88);
VL_EX_AT(Enlarge, 92);
VL_EX_AT(reserved96, 96);
VL_EX_AT(reserved100, 100);
VL_EX_AT(allowJournal, 180);
VL_EX_AT(reserved184, 184);
VL_EX_AT(Dizaling, 200);
VL_EX_AT(monoBrightness, 202);
VL_EX_AT(flipFlags, 204);
VL_EX_AT(reserved206, 206);
VL_EX_AT(ditherFlags, 208);
VL_EX_AT(fColor, 210);
VL_EX_AT(monoContrast, 212);
VL_EX_AT(reserved214, 214);
VL_EX_AT(customPaperWidth, 216);
VL_EX_AT(customPaperLength, 218);
VL_EX_AT(Expand, 220);
VL_EX_AT(nupOrderCode, 222);
VL_EX_AT(nupFrame, 224);
VL_EX_AT(hbrScale, 226);
VL_EX_AT(reserved228, 228);
VL_EX_AT(fUserDefPaper, 230);
VL_EX_AT(reserved232, 232);
VL_EX_AT(reserved234, 234);
VL_EX_AT(PrDensity, 236);
VL_EX_AT(mediaTypeCode, 238);
VL_EX_AT(reserved240, 240);
VL_EX_AT(reserved242, 242);
VL_EX_AT(fPaperKind, 244);
VL_EX_AT(fHbrMode, 246);
VL_EX_AT(reserved248, 248);
VL_EX_AT(TonerSave, 250);
VL_EX_AT(watermarkFlags, 252);
VL_EX_AT(watermarkId, 254);
// 64 characters of two bytes end at 422, where watermarkFace starts.
VL_EX_AT(watermarkText, 294);
VL_EX_AT(watermarkFace, 422);
VL_EX_AT(reserved486, 486);
VL_EX_AT(reserved488, 488);
VL_EX_AT(watermarkSize, 550);
VL_EX_AT(watermarkAngle, 552);
VL_EX_AT(reserved554, 554);
// Four-byte aligned only because reserved554 fills the two bytes before it.
VL_EX_AT(watermarkColor, 556);
VL_EX_AT(watermarkXOffset, 560);
VL_EX_AT(watermarkYOffset, 562);
VL_EX_AT(watermarkItalic, 564);
VL_EX_AT(reserved566, 566);
VL_EX_AT(watermarkWeight, 568);
VL_EX_AT(watermarkCharSet, 572);
VL_EX_AT(watermarkPlacement, 574);
VL_EX_AT(watermarkBoxMode, 576);
VL_EX_AT(reserved578, 578);
VL_EX_AT(reserved580, 580);
VL_EX_AT(reserved582, 582);
VL_EX_AT(autotray, 584);
VL_EX_AT(reserved586, 586);
VL_EX_AT(LandDirect, 588);
VL_EX_AT(landDirectByPaper, 590);
VL_EX_AT(reserved592, 592);
VL_EX_AT(PrintMode, 594);
VL_EX_AT(useFontSubst, 596);
VL_EX_AT(printModeSelect, 598);
VL_EX_AT(modelName, 600);
// Equals VL_DM_MINDRIVEREXTRA, so the shortest private part that is taken over ends just behind
// modelName and holds neither this field nor any later one.
VL_EX_AT(usableMemory, 664);
VL_EX_AT(bindingEdgeSwap, 668);
VL_EX_AT(bindingEdge, 670);
VL_EX_AT(BandArea_Nup, 672);
VL_EX_AT(BandArea_BookLet, 674);
VL_EX_AT(bindingMargin, 676);
VL_EX_AT(BandWidth_Nup, 678);
VL_EX_AT(BandWidth_BookLet, 680);
VL_EX_AT(colorOutput, 682);
VL_EX_AT(blackFinishMode, 684);
VL_EX_AT(reserved686, 686);
VL_EX_AT(autoColorFlag, 688);
VL_EX_AT(halftone, 690);
VL_EX_AT(useCcmTables, 692);
VL_EX_AT(coloradjust, 694);
VL_EX_AT(coloradjustOpt, 696);
VL_EX_AT(ccmSettingGroup, 698);
VL_EX_AT(ccmSettingId, 700);
VL_EX_AT(colorBrightness, 702);
VL_EX_AT(colorContrast, 704);
VL_EX_AT(drawScaleMode, 706);
VL_EX_AT(reserved708, 708);
VL_EX_AT(wJobType, 710);
VL_EX_AT(OutputBin, 712);
VL_EX_AT(installedOptions, 714);
VL_EX_AT(reserved716, 716);
VL_EX_AT(SouceOption, 718);
VL_EX_AT(colorModeChoice, 720);
VL_EX_AT(reserved722, 722);
// reserved722 brings this LONG to a multiple of 4.
VL_EX_AT(jobPin, 724);
VL_EX_AT(jobName, 728);
VL_EX_AT(jobNameInitial, 768);
VL_EX_AT(dwJobTypeOption, 808);
VL_EX_AT(true1200Request, 812);
VL_EX_AT(blackFinishLevel, 814);
VL_EX_AT(overlayBits, 816);
VL_EX_AT(overlayMode, 832);
VL_EX_AT(extColorCheck, 834);
VL_EX_AT(fCollate, 836);
VL_EX_AT(ColorProcessMode, 838);
VL_EX_AT(ImageThinOut, 840);
VL_EX_AT(PortDirect, 842);
VL_EX_AT(fDriverOption, 844);
VL_EX_AT(fDriverOption2, 846);
VL_EX_AT(reserved848, 848);
VL_EX_AT(fOverPrint, 850);
VL_EX_AT(finishingMarks, 852);
VL_EX_AT(versionStamp, 856);
VL_EX_AT(reserved864, 864);
VL_EX_AT(reserved866, 866);
VL_EX_AT(CoverPrint, 868);
VL_EX_AT(Source_Cover, 870);
VL_EX_AT(CoverPrintThick, 872);
VL_EX_AT(reserved874, 874);
VL_EX_AT(reserved876, 876);
VL_EX_AT(MPFisManual, 878);
VL_EX_AT(DocContents, 880);
VL_EX_AT(EnvWarningDlg, 882);
VL_EX_AT(FreeHdd_General32, 884);
VL_EX_AT(FreeMem_General32, 886);
VL_EX_AT(FreeGdi_General32, 888);
VL_EX_AT(FreeHdd_DTP32, 890);
VL_EX_AT(FreeMem_DTP32, 892);
VL_EX_AT(FreeGdi_DTP32, 894);
VL_EX_AT(presetIndex, 896);
VL_EX_AT(presetName, 898);
VL_EX_AT(presetCount, 962);
VL_EX_AT(DriverSetting_Pinfof, 964);
VL_EX_AT(EnableEnv, 966);
VL_EX_AT(ccmTable1, 968);
// 968 + 256: the table takes its full array whatever length it holds.
VL_EX_AT(ccmTable1Length, 1224);
VL_EX_AT(ccmTable2, 1226);
VL_EX_AT(ccmTable2Length, 1482);
VL_EX_AT(paperFeedFlags, 1484);
VL_EX_AT(reserved1485, 1485);
VL_EX_AT(ColorDensity, 1494);
VL_EX_AT(SuperColorOn, 1496);
// The last two bytes; 1498 + 2 gives the 1500 asserted above, so nothing can be added behind this
// field.
VL_EX_AT(BlankPaper_Skip, 1498);
#undef VL_EX_AT
