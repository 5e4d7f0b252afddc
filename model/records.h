// Model records: the printer-information record, the common paper, source,
// paper-type and media tables, the per-model records, the defaults record,
// the model entry and the user-defined paper record. The model entry and the
// common tables are written whole into the table caches, so every layout here
// is a file format: offsets are checked below.
#pragma once

#include <cstddef>

#include "platform/win/types.h"

inline constexpr int VL_MAX_PAPERS = 64;
inline constexpr int VL_MAX_LIST = 32;  // sources, paper types, media, gray references
inline constexpr int VL_GRAY_TABLES = 18;
inline constexpr int VL_GRAY_WORDS = 321;
inline constexpr DWORD VL_GRAY_BYTES = VL_GRAY_WORDS * 4;  // 1,284
inline constexpr WORD VL_GRAY_RESOURCE_TYPE = 0x107;
inline constexpr int VL_SUBST_RECORDS = 32;
inline constexpr int VL_FREESIZE_RECORDS = 6;
inline constexpr int VL_MEDIA_WEIGHTS = 12;
inline constexpr int VL_PAPER_SOURCES = 32;
inline constexpr int VL_PAPER_TYPES = 9;

// PRINTERINFO flag bits.
inline constexpr DWORD PI_TRUE1200 = 0x1;
inline constexpr DWORD PI_RESIDENTFONT = 0x2;
inline constexpr DWORD PI_JAPAN = 0x4;
inline constexpr DWORD PI_A3PRINTER = 0x8;
inline constexpr DWORD PI_NOWATERMARK = 0x10;
inline constexpr DWORD PI_DUPLEX = 0x20;
inline constexpr DWORD PI_DIRECTRASTER = 0x40;
inline constexpr DWORD PI_HEISEFONT = 0x80;
inline constexpr DWORD PI_ENVROTATE = 0x200;
inline constexpr DWORD PI_COLLATE = 0x400;
inline constexpr DWORD PI_FONTSUBSTITUTION = 0x800;
inline constexpr DWORD PI_DUPLEXOPTION = 0x1000;
inline constexpr DWORD PI_FAST600 = 0x2000;
inline constexpr DWORD PI_ONLYFAST600 = 0x4000;
inline constexpr DWORD PI_MONOCHROME = 0x8000;
inline constexpr DWORD PI_REVERSEPORTRAIT = 0x10000;
inline constexpr DWORD PI_ROZ = 0x20000;
inline constexpr DWORD PI_GL2 = 0x40000;
inline constexpr DWORD PI_MTP_SHORTFEED = 0x100000;
inline constexpr DWORD PI_FINISHER = 0x200000;
inline constexpr DWORD PI_WIDEUSERDEFINEPAPER = 0x800000;
inline constexpr DWORD PI_MPT_DUPLEX = 0x1000000;
inline constexpr DWORD PI_OPTIONTRAY = 0x4000000;
inline constexpr DWORD PI_OPERATIONPANEL = 0x8000000;
inline constexpr DWORD PI_FASTMONOPRINT = 0x10000000;
inline constexpr DWORD PI_OFFICEDOCUMENT = 0x20000000;
inline constexpr DWORD PI_PERMANENTOVERLAY = 0x40000000;
// The mask a model gets when its files name no flag.
inline constexpr DWORD PI_BUILTIN = PI_RESIDENTFONT | PI_JAPAN | PI_FONTSUBSTITUTION;

// wFinisherType bit 15: the finisher is installed (kept in step with the DEVMODE).
inline constexpr WORD VL_FINISHER_INSTALLED = 0x8000;

// An ordered list of paper rows with its count and default index.
struct PAPERLIST {
  LONG rows[VL_MAX_PAPERS];  // `Paperinfo` row numbers
  WORD count;
  WORD reserved;
  LONG defaultIndex;
  LONG reserved2;
};
static_assert(sizeof(PAPERLIST) == 268);

// An ordered list of sources, paper types or media.
struct ITEMLIST {
  LONG rows[VL_MAX_LIST];
  WORD count;
  WORD reserved;
  LONG defaultIndex;  // sources: -1 means the paper-type list's default is used
  LONG reserved2;
};
static_assert(sizeof(ITEMLIST) == 140);

// Printer information of a model (1,712 bytes).
struct PRINFO {
  WORD InfoType;
  WCHAR modelName[65];
  DWORD flags;  // PRINTERINFO mask, PI_*
  DWORD iLogoBmpID;
  PAPERLIST paper;  // the active paper list: the inch or the mm set
  PAPERLIST paperInch;
  PAPERLIST paperMm;
  DWORD reserved944;
  ITEMLIST source;
  ITEMLIST paperType;
  ITEMLIST media;
  // The chosen gray tables. In the cache these slots hold the chosen table's
  // number (1..18), never an address; the numbers below are authoritative.
  DWORD meshRef[VL_MAX_LIST];
  DWORD lineRef[VL_MAX_LIST];
  DWORD dwDefAvlMemory;
  WORD wPPM;
  WORD wModelID;
  WORD wFinisherType;
  BYTE meshNumbers[VL_MAX_LIST];
  BYTE lineNumbers[VL_MAX_LIST];
  SHORT QualityType[4];  // `QualityTBL` row for qualities -4..-1; -1 = not offered
  BYTE reserved1706[6];
};
static_assert(sizeof(PRINFO) == 1712);
static_assert(offsetof(PRINFO, modelName) == 2);
static_assert(offsetof(PRINFO, flags) == 132);
static_assert(offsetof(PRINFO, iLogoBmpID) == 136);
static_assert(offsetof(PRINFO, paper) == 140);
static_assert(offsetof(PRINFO, paper.count) == 396);
static_assert(offsetof(PRINFO, paper.defaultIndex) == 400);
static_assert(offsetof(PRINFO, paperInch) == 408);
static_assert(offsetof(PRINFO, paperInch.defaultIndex) == 668);
static_assert(offsetof(PRINFO, paperMm) == 676);
static_assert(offsetof(PRINFO, paperMm.count) == 932);
static_assert(offsetof(PRINFO, paperMm.defaultIndex) == 936);
static_assert(offsetof(PRINFO, source) == 948);
static_assert(offsetof(PRINFO, source.count) == 1076);
static_assert(offsetof(PRINFO, source.defaultIndex) == 1080);
static_assert(offsetof(PRINFO, paperType) == 1088);
static_assert(offsetof(PRINFO, paperType.defaultIndex) == 1220);
static_assert(offsetof(PRINFO, media) == 1228);
static_assert(offsetof(PRINFO, media.count) == 1356);
static_assert(offsetof(PRINFO, media.defaultIndex) == 1360);
static_assert(offsetof(PRINFO, meshRef) == 1368);
static_assert(offsetof(PRINFO, lineRef) == 1496);
static_assert(offsetof(PRINFO, dwDefAvlMemory) == 1624);
static_assert(offsetof(PRINFO, wPPM) == 1628);
static_assert(offsetof(PRINFO, wModelID) == 1630);
static_assert(offsetof(PRINFO, wFinisherType) == 1632);
static_assert(offsetof(PRINFO, meshNumbers) == 1634);
static_assert(offsetof(PRINFO, lineNumbers) == 1666);
static_assert(offsetof(PRINFO, QualityType) == 1698);

// Printable area and printer code of a paper in one orientation.
struct PAPERPAGE {
  SHORT printWidth;  // dots at 300 dpi
  SHORT printLength;
  SHORT left;
  SHORT top;
  SHORT codeLength;  // bytes of code used, at most 8
};

// One row of the common paper table (184 bytes).
struct PAPERINFO {
  SHORT paperId;
  WORD shortNameId;
  WCHAR name[64];  // with flag 0x1 a size template holding two "%d"
  WORD displayNameId;
  WORD paperFlags;  // 0x1 size-template name, 0x2 paper class of the job options page
  DWORD number;
  SHORT width;  // dots at 300 dpi
  SHORT length;
  PAPERPAGE portrait;
  BYTE portraitCode[8];
  PAPERPAGE landscape;
  BYTE landscapeCode[8];
  SHORT mmWidth;  // 0.1 mm; 0, 0 when not given
  SHORT mmLength;
};
static_assert(sizeof(PAPERINFO) == 184);
static_assert(offsetof(PAPERINFO, displayNameId) == 132);
static_assert(offsetof(PAPERINFO, paperFlags) == 134);
static_assert(offsetof(PAPERINFO, number) == 136);
static_assert(offsetof(PAPERINFO, width) == 140);
static_assert(offsetof(PAPERINFO, portrait) == 144);
static_assert(offsetof(PAPERINFO, portraitCode) == 154);
static_assert(offsetof(PAPERINFO, landscape) == 162);
static_assert(offsetof(PAPERINFO, landscapeCode) == 172);
static_assert(offsetof(PAPERINFO, mmWidth) == 180);

inline constexpr WORD VL_PAPERFLAG_TEMPLATE = 0x1;
inline constexpr WORD VL_PAPERFLAG_CLASS2 = 0x2;

// A row of the built-in source table (64 bytes).
struct PAPERSOURCE {
  WORD sourceId;
  WORD stringId;
  WCHAR name[24];
  WORD trayBit;  // capability bit of the source
  WORD one;
  WORD group;  // 1 automatic and tray 1, 2 trays 2-5, 3, 4 front tray
  WORD zero[3];
};
static_assert(sizeof(PAPERSOURCE) == 64);

// A row of the built-in paper-type table (64 bytes).
struct PAPERTYPE {
  WORD paperTypeId;
  WORD stringId;
  WCHAR name[24];
  WORD zero[6];
};
static_assert(sizeof(PAPERTYPE) == 64);

// A row of the built-in media table (12 bytes).
struct MEDIAWEIGHT {
  WORD mediaId;
  WORD zero1;
  WORD stringId;
  WORD word;  // copied into the media record
  WORD zero2[2];
};
static_assert(sizeof(MEDIAWEIGHT) == 12);

// A media type of a model (20 bytes).
struct MEDIATYPEINFO {
  WORD mediaId;
  WORD stringId;
  DWORD capability;  // capability mask of the tray tokens
  WORD weightWord;
  WORD zero;
  BYTE reserved[8];
};
static_assert(sizeof(MEDIATYPEINFO) == 20);

// A TrueType-to-device font substitution (258 bytes).
struct SUBSTINFO {
  WCHAR trueTypeName[64];
  WCHAR deviceName[64];
  SHORT number;
};
static_assert(sizeof(SUBSTINFO) == 258);

// User-size limits (16 bytes).
struct FREESIZEINFO {
  SHORT maxWidth;  // 0.1 mm
  SHORT maxLength;
  SHORT maxWidthDots;  // dots at 300 dpi
  SHORT maxLengthDots;
  SHORT minWidth;
  SHORT minLength;
  SHORT minWidthDots;
  SHORT minLengthDots;
};
static_assert(sizeof(FREESIZEINFO) == 16);

// Order of the size-limit records in a model entry.
enum : int {
  VL_FREESIZE_DPICHANGE_PORT = 0,
  VL_FREESIZE_DPICHANGE_LAND = 1,
  VL_FREESIZE_FREE_PORT = 2,
  VL_FREESIZE_FREE_LAND = 3,
  VL_FREESIZE_FINISHER_PORT = 4,
  VL_FREESIZE_FINISHER_LAND = 5,
};

// A model's default settings: one value per UD key (2,388 bytes).
struct UIDEFAULT {
  WCHAR modelName[64];
  WCHAR shimukePath[64];  // InitDataFile3 with the driver directory
  LONG UDfitpage;
  LONG defaultPaperId;
  SHORT defaultPaperWidth;  // 0.1 mm
  SHORT defaultPaperLength;
  SHORT UDCoverPrint;
  SHORT UDSource_Cover;  // stored as a source ID
  SHORT UDCoverPrintThick;
  SHORT UDDriverSetting_Pinfof;
  SHORT UDOrientation;
  SHORT UDPortDirect;
  SHORT UDLandDirect;
  SHORT UDLongEdge;
  SHORT UDCopies;
  SHORT UDwJobType;
  SHORT UDfCollate;
  SHORT reserved290;
  LONG UDdwJobTypeOption;
  SHORT UDSouceOption;
  SHORT UDautotray;
  SHORT UDsizechk;
  SHORT UDDuplex;
  SHORT UDHdd;
  SHORT UDJobSpool;
  SHORT UDFinisher;
  SHORT word310;
  SHORT sourceId312;
  SHORT reserved314;
  LONG UDdwFinishingMode;
  LONG UDmultipage;
  LONG UDdwPageBorder;
  LONG UDmultiPort;
  LONG UDmultiLand;
  LONG UDdwSignature;
  LONG UD2UP;
  LONG UDRightToLeft;
  LONG UDEnlarge;
  LONG UDRegistMarks;
  LONG UDdwRegistColor;
  LONG UDOverlap;
  LONG UDOverlapWidth;
  LONG UDCstmX;
  LONG UDCstmY;
  LONG UDDirectionPort;
  LONG UDDirectionAuto;
  SHORT UDdmScale;
  SHORT UDBandArea_Nup;
  SHORT UDBandArea_BookLet;
  SHORT UDBandWidth_Nup;
  SHORT UDBandWidth_BookLet;
  SHORT UDOutputBin;
  LONG word396;
  SHORT UDColorProcessMode;
  SHORT UDdmDuplex;
  SHORT UDcolormode;
  SHORT UDhalftone;
  SHORT UDcoloradjust;
  SHORT UDcoloradjustOpt;
  SHORT UDfOverPrint;
  SHORT UDBlackFinish;
  SHORT UDfColor;
  SHORT UDPrintQuality;
  SHORT UDImageThinOut;
  SHORT UDfDriverExpand;
  SHORT UDRop_MultiColor;
  SHORT UDAlMatte;
  SHORT UDSpoolEMF;
  SHORT UDTIFF;
  SHORT UDAdjLine;
  SHORT UDAP_Collate;
  SHORT UDOUTorBIT;
  WORD watermarkFlags;
  WCHAR watermarkId[20];
  SHORT UDwFontSize;
  SHORT UDwAngle;
  WCHAR UDszFont[32];
  LONG UDlfWeight;
  BYTE UDlfItalic;
  BYTE reserved553[3];
  DWORD UDdwColor;
  SHORT word560;
  SHORT reserved562;
  LONG UDxOffset;
  LONG UDyOffset;
  SHORT UDBasePos;
  SHORT UDTrim;
  SHORT UDWM_XOffset;
  SHORT UDWM_YOffset;
  SHORT UDDocContents;
  SHORT UDEnvWarningDlg;
  SHORT UDFreeHdd_General32;
  SHORT UDFreeMem_General32;
  SHORT UDFreeGdi_General32;
  SHORT UDFreeHdd_DTP32;
  SHORT UDFreeMem_DTP32;
  SHORT UDFreeGdi_DTP32;
  SHORT UDEnableEnv;
  SHORT reserved598;
  LONG overlayMode;
  SHORT UDTonerSave;
  SHORT colorBrightness;
  SHORT colorContrast;
  SHORT monoBrightness;
  SHORT monoContrast;
  SHORT UDMPFisManual;
  BYTE presetArea[1744];  // used by the saved settings sets
  SHORT UDMaintenanceCycle;
  SHORT UDDizaling;
  SHORT UDPrintMode;
  SHORT UDExpand;
  SHORT UDfBanding;
  SHORT UDfHbrMode;
  SHORT UDfPaperKind;
  SHORT UDfUserDefPaper;
  SHORT UDPrDensity;
  SHORT UDIntraySize;
  SHORT UDScaleField;
  SHORT UDColorDensity;
  SHORT UDSuperColor;
  SHORT UDBlankPaper_Skip;
};
static_assert(sizeof(UIDEFAULT) == 2388);
static_assert(offsetof(UIDEFAULT, shimukePath) == 128);
static_assert(offsetof(UIDEFAULT, UDfitpage) == 256);
static_assert(offsetof(UIDEFAULT, defaultPaperWidth) == 264);
static_assert(offsetof(UIDEFAULT, UDCoverPrint) == 268);
static_assert(offsetof(UIDEFAULT, UDOrientation) == 276);
static_assert(offsetof(UIDEFAULT, UDCopies) == 284);
static_assert(offsetof(UIDEFAULT, UDdwJobTypeOption) == 292);
static_assert(offsetof(UIDEFAULT, UDSouceOption) == 296);
static_assert(offsetof(UIDEFAULT, UDFinisher) == 308);
static_assert(offsetof(UIDEFAULT, sourceId312) == 312);
static_assert(offsetof(UIDEFAULT, UDdwFinishingMode) == 316);
static_assert(offsetof(UIDEFAULT, UDdwSignature) == 336);
static_assert(offsetof(UIDEFAULT, UDdwRegistColor) == 356);
static_assert(offsetof(UIDEFAULT, UDDirectionAuto) == 380);
static_assert(offsetof(UIDEFAULT, UDdmScale) == 384);
static_assert(offsetof(UIDEFAULT, UDOutputBin) == 394);
static_assert(offsetof(UIDEFAULT, word396) == 396);
static_assert(offsetof(UIDEFAULT, UDColorProcessMode) == 400);
static_assert(offsetof(UIDEFAULT, UDcolormode) == 404);
static_assert(offsetof(UIDEFAULT, UDPrintQuality) == 418);
static_assert(offsetof(UIDEFAULT, UDSpoolEMF) == 428);
static_assert(offsetof(UIDEFAULT, UDOUTorBIT) == 436);
static_assert(offsetof(UIDEFAULT, watermarkFlags) == 438);
static_assert(offsetof(UIDEFAULT, watermarkId) == 440);
static_assert(offsetof(UIDEFAULT, UDwFontSize) == 480);
static_assert(offsetof(UIDEFAULT, UDszFont) == 484);
static_assert(offsetof(UIDEFAULT, UDlfWeight) == 548);
static_assert(offsetof(UIDEFAULT, UDlfItalic) == 552);
static_assert(offsetof(UIDEFAULT, UDdwColor) == 556);
static_assert(offsetof(UIDEFAULT, word560) == 560);
static_assert(offsetof(UIDEFAULT, UDxOffset) == 564);
static_assert(offsetof(UIDEFAULT, UDBasePos) == 572);
static_assert(offsetof(UIDEFAULT, UDWM_YOffset) == 578);
static_assert(offsetof(UIDEFAULT, UDDocContents) == 580);
static_assert(offsetof(UIDEFAULT, UDEnableEnv) == 596);
static_assert(offsetof(UIDEFAULT, overlayMode) == 600);
static_assert(offsetof(UIDEFAULT, UDTonerSave) == 604);
static_assert(offsetof(UIDEFAULT, monoContrast) == 612);
static_assert(offsetof(UIDEFAULT, UDMPFisManual) == 614);
static_assert(offsetof(UIDEFAULT, presetArea) == 616);
static_assert(offsetof(UIDEFAULT, UDMaintenanceCycle) == 2360);
static_assert(offsetof(UIDEFAULT, UDDizaling) == 2362);
static_assert(offsetof(UIDEFAULT, UDPrDensity) == 2376);
static_assert(offsetof(UIDEFAULT, UDScaleField) == 2380);
static_assert(offsetof(UIDEFAULT, UDBlankPaper_Skip) == 2386);

// One model entry of the model table (17,472 bytes), the body of a model cache.
struct UDDETAILTBL {
  DWORD valid;
  WORD versions[4];  // Ver of InitDataFile2, InitDataFile3, DefaultFile, CustomFile
  WORD reserved12[2];
  PRINFO info;
  UIDEFAULT ui;
  SUBSTINFO subst[VL_SUBST_RECORDS];
  WORD substCount;
  FREESIZEINFO freeSize[VL_FREESIZE_RECORDS];
  WORD reserved12470;
  DWORD paperCaps[VL_MAX_PAPERS];  // capability flags per `Paperinfo` row
  MEDIATYPEINFO mediaTypes[VL_MAX_LIST];
  WORD mediaCount;
  WORD reserved13370;
  PRINFO presetInfo;
  UIDEFAULT presetUi;
};
static_assert(sizeof(UDDETAILTBL) == 17472);
static_assert(offsetof(UDDETAILTBL, info) == 16);
static_assert(offsetof(UDDETAILTBL, info.modelName) == 18);
static_assert(offsetof(UDDETAILTBL, ui) == 1728);
static_assert(offsetof(UDDETAILTBL, subst) == 4116);
static_assert(offsetof(UDDETAILTBL, substCount) == 12372);
static_assert(offsetof(UDDETAILTBL, freeSize) == 12374);
static_assert(offsetof(UDDETAILTBL, paperCaps) == 12472);
static_assert(offsetof(UDDETAILTBL, mediaTypes) == 12728);
static_assert(offsetof(UDDETAILTBL, mediaCount) == 13368);
static_assert(offsetof(UDDETAILTBL, presetInfo) == 13372);
static_assert(offsetof(UDDETAILTBL, presetUi) == 15084);

// Header of the model table; the entries follow it.
struct UDTBLHEADER {
  DWORD commonLoaded;
  WORD commonVersions[2];  // Ver of InitDataFile2 and InitDataFile3
  WORD count;
  WORD reserved;
};
static_assert(sizeof(UDTBLHEADER) == 12);

struct UDTbl {
  UDTBLHEADER header;
  UDDETAILTBL entries[1];  // header.count of them
};
static_assert(offsetof(UDTbl, entries) == 12);

// A user-defined paper (90 bytes).
struct UDPINFO {
  WORD paperId;  // 276 and up
  WCHAR name[40];
  WORD width;  // 0.1 mm
  WORD length;
  WORD kind;  // non-zero: envelope class
  WORD inch;  // 1: shown in inches
};
static_assert(sizeof(UDPINFO) == 90);

// The user-defined paper list: header, then count records.
struct UDPLIST {
  WORD highestId;
  WORD count;
  UDPINFO records[1];
};
static_assert(offsetof(UDPLIST, records) == 4);

// Cache file sizes.
inline constexpr DWORD VL_COMMON_CACHE_SIZE = 34896;
inline constexpr DWORD VL_MODEL_CACHE_SIZE = 17476;
static_assert(VL_COMMON_CACHE_SIZE ==
              8 + VL_MAX_PAPERS * sizeof(PAPERINFO) + VL_GRAY_TABLES * VL_GRAY_BYTES);
static_assert(VL_MODEL_CACHE_SIZE == 4 + sizeof(UDDETAILTBL));
