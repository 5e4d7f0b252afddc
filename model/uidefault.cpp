/*
 * Builds the default-settings record of a model from one table that ties each key to its section,
 * its place in the record and its built-in value. UIDefaultDummy turns the built-in values into a
 * complete record, and ReadUIDefault overlays the values of a settings file on a record of
 * defaults. ReadUIDefault can run a second time with another file, where keys absent from that
 * file keep their earlier values. The paper, source and paper-type lists in the entry must be
 * filled first, because the default paper and the cover source are looked up through them.
 */
#include "model/uidefault.h"

#include <cstddef>
#include <cstring>

#include "model/commontables.h"
#include "model/kmstring.h"

#ifndef VL_MODEL_KERNEL
#include "model/datfile.h"
#include "model/iniparse.h"
#include "model/userpaper.h"
#include "platform/profile/profile.h"
#endif

namespace {

// kInt keys are read with the profile integer call; kTextNumber keys are fetched as text and
// converted by GetIniNumber.
enum Kind : BYTE { kInt, kTextNumber };

// Offset and width let Store and Load reach a field without knowing its name, so a new key needs
// only a field in UIDEFAULT and a table row, plus the count checked below.
struct UdKey {
  const WCHAR* key;
  const WCHAR* section;
  WORD offset;
  BYTE width;
  Kind kind;
  LONG builtin;
};

// The field name is also the key text in the file, so renaming a field of UIDEFAULT changes which
// key is read. The width follows the field's declared type.
#define UD(field, section, builtin)                                                           \
  {                                                                                           \
    u## #field, u##section, WORD(offsetof(UIDEFAULT, field)), BYTE(sizeof(UIDEFAULT::field)), \
        kInt, builtin                                                                         \
  }
#define UDTEXT(field, section, builtin)                                                       \
  {                                                                                           \
    u## #field, u##section, WORD(offsetof(UIDEFAULT, field)), BYTE(sizeof(UIDEFAULT::field)), \
        kTextNumber, builtin                                                                  \
  }

// Every integer key of the record with its section and built-in value
// (UDszFont, the one quoted text, is handled apart).
constexpr UdKey kKeys[] = {
    UD(UDfitpage, "PAPER", 0),
    UD(UDCoverPrint, "PAPER", 0),
    UD(UDSource_Cover, "PAPER", 0),
    UD(UDCoverPrintThick, "PAPER", 0),
    UD(UDDriverSetting_Pinfof, "PAPER", 1),
    UD(UDOrientation, "ORIENTAION", 1),
    UD(UDPortDirect, "ORIENTAION", 0),
    UD(UDLandDirect, "ORIENTAION", 0),
    UD(UDLongEdge, "ORIENTAION", 1),
    UD(UDCopies, "COPIES", 1),
    UD(UDwJobType, "COPIES", 0),
    UD(UDfCollate, "COPIES", 0),
    UD(UDdwJobTypeOption, "REQUESTEVERY", 1),
    UD(UDSouceOption, "OPTION", 0),
    UD(UDautotray, "OPTION", 1),
    UD(UDsizechk, "OPTION", 1),
    UD(UDDuplex, "OPTION", 0),
    UD(UDHdd, "OPTION", 0),
    UD(UDJobSpool, "OPTION", 0),
    UD(UDFinisher, "OPTION", 0),
    UD(UDdwFinishingMode, "LAYOUTTYPE", 0),
    UD(UDmultipage, "LAYOUTTYPE", 0),
    UD(UDdwPageBorder, "LAYOUTTYPE", 1),
    UD(UDmultiPort, "LAYOUTTYPE", 0),
    UD(UDmultiLand, "LAYOUTTYPE", 0),
    UD(UDdwSignature, "LAYOUTTYPE", -1),
    UD(UD2UP, "LAYOUTTYPE", 0),
    UD(UDRightToLeft, "LAYOUTTYPE", 0),
    UD(UDEnlarge, "LAYOUTTYPE", 0),
    UD(UDRegistMarks, "LAYOUTTYPE", 1),
    UDTEXT(UDdwRegistColor, "LAYOUTTYPE", 0xC0C0C0),
    UD(UDOverlap, "LAYOUTTYPE", 1),
    UD(UDOverlapWidth, "LAYOUTTYPE", 100),
    UD(UDCstmX, "LAYOUTTYPE", 2),
    UD(UDCstmY, "LAYOUTTYPE", 2),
    UD(UDDirectionPort, "LAYOUTTYPE", 1),
    UD(UDDirectionAuto, "LAYOUTTYPE", 1),
    UD(UDdmScale, "ETC", 100),
    UD(UDBandArea_Nup, "ETC", 0),
    UD(UDBandArea_BookLet, "ETC", 0),
    UDTEXT(UDBandWidth_Nup, "ETC", 0),
    UDTEXT(UDBandWidth_BookLet, "ETC", 0),
    UD(UDOutputBin, "FINISHING", 0),
    UD(UDColorProcessMode, "PROCESSMODE", 0),
    UD(UDdmDuplex, "DUPLEX", 1),
    UD(UDcolormode, "COLORMODE", 0),
    UD(UDhalftone, "COLORMODECOLOR", 0),
    UD(UDcoloradjust, "COLORMODECOLOR", 0),
    UD(UDcoloradjustOpt, "COLORMODECOLOR", 0),
    UD(UDfOverPrint, "DETAILSETTING", 0),
    UD(UDBlackFinish, "BLACKFINISH", 1),
    UD(UDfColor, "APCOLOR", 1),
    UD(UDPrintQuality, "RESOLUTION", 1),
    UD(UDImageThinOut, "IMAGEQUALITY", -3),
    UD(UDfDriverExpand, "DETAILSETTING", 100),
    UD(UDRop_MultiColor, "DETAILSETTING", 0),
    UD(UDAlMatte, "DETAILSETTING", 0),
    UD(UDSpoolEMF, "DETAILSETTING", 0),
    UD(UDTIFF, "DETAILSETTING", 0),
    UD(UDAdjLine, "DETAILSETTING", 0),
    UD(UDAP_Collate, "DETAILSETTING", 0),
    UD(UDOUTorBIT, "FONT", 1),
    UD(UDwFontSize, "WATERMARK", 72),
    UD(UDwAngle, "WATERMARK", 45),
    UD(UDlfWeight, "WATERMARK", 400),
    UD(UDlfItalic, "WATERMARK", 0),
    UDTEXT(UDdwColor, "WATERMARK", 0xC0C0C0),
    UD(UDxOffset, "WATERMARK", 0),
    UD(UDyOffset, "WATERMARK", 0),
    UD(UDBasePos, "WATERMARK", 3),
    UD(UDTrim, "WATERMARK", 0),
    UD(UDWM_XOffset, "WATERMARK", 118),
    UD(UDWM_YOffset, "WATERMARK", 118),
    UD(UDDocContents, "PCENV", 0),
    UD(UDEnvWarningDlg, "PCENV", 0),
    UD(UDFreeHdd_General32, "PCENV", 0),
    UD(UDFreeMem_General32, "PCENV", 0),
    UD(UDFreeGdi_General32, "PCENV", 0),
    UD(UDFreeHdd_DTP32, "PCENV", 0),
    UD(UDFreeMem_DTP32, "PCENV", 0),
    UD(UDFreeGdi_DTP32, "PCENV", 0),
    UD(UDEnableEnv, "PCENV", 0),
    UD(UDTonerSave, "ETC", 0),
    UD(UDMPFisManual, "ORIENTAION", 0),
    UD(UDMaintenanceCycle, "DETAILSETTING", 0),
    UD(UDDizaling, "MISC", 1),
    UD(UDPrintMode, "MISC", 0),
    UD(UDExpand, "MISC", 0),
    UD(UDfBanding, "MISC", 1),
    UD(UDfHbrMode, "MISC", 1),
    UD(UDfPaperKind, "MISC", 0),
    UD(UDfUserDefPaper, "MISC", 0),
    UD(UDPrDensity, "MISC", -3),
    UD(UDIntraySize, "OPTION", 0),
    UD(UDScaleField, "MISC", 1),
    UD(UDColorDensity, "COLORMODE", 0),
    UD(UDSuperColor, "ETC", 0),
    UD(UDBlankPaper_Skip, "MISC", 0),
};
#undef UD
#undef UDTEXT

// Narrows v to the field's width, so a built-in or file value must fit it. Copying bytes avoids
// access through a pointer of the wrong type.
void Store(UIDEFAULT* ui, const UdKey& k, LONG v) {
  BYTE* p = reinterpret_cast<BYTE*>(ui) + k.offset;
  if (k.width == 1) {
    BYTE b = BYTE(v);
    std::memcpy(p, &b, 1);
  } else if (k.width == 2) {
    SHORT s = SHORT(v);
    std::memcpy(p, &s, 2);
  } else {
    std::memcpy(p, &v, 4);
  }
}

// Two-byte fields are sign-extended, so a stored -3 comes back as -3, while one-byte fields read
// as 0 to 255. Its one caller is left out when VL_MODEL_KERNEL is defined, hence the attribute.
[[maybe_unused]] LONG Load(const UIDEFAULT* ui, const UdKey& k) {
  const BYTE* p = reinterpret_cast<const BYTE*>(ui) + k.offset;
  if (k.width == 1) return *p;
  if (k.width == 2) {
    SHORT s;
    std::memcpy(&s, p, 2);
    return s;
  }
  LONG v;
  std::memcpy(&v, p, 4);
  return v;
}

UIDEFAULT MakeDummy() {
  // Starts from all zeros, so fields without a key stay 0 unless they are set below.
  UIDEFAULT ui{};
  for (const UdKey& k : kKeys) Store(&ui, k, k.builtin);
  CopyStringW(ui.UDszFont, u"Arial", 32);
  ui.monoBrightness = 128;
  ui.monoContrast = 128;
  return ui;
}

}  // namespace

// The record's whole key set: 98 integer or text-number keys and UDszFont.
static_assert(sizeof kKeys / sizeof kKeys[0] == 98);

const UIDEFAULT& UIDefaultDummy() {
  // Built on the first call and then shared by later callers, who get a reference to the same
  // constant record.
  static const UIDEFAULT dummy = MakeDummy();
  return dummy;
}

#ifndef VL_MODEL_KERNEL

namespace {

// Turns a list index into the ID stored in the record. Indexes from 256 up select the paper-type
// list, so 258 means its entry 2; lower ones select the source list.
SHORT SourceIdOf(const PRINFO& info, int index) {
  auto id = [](const ITEMLIST& list, int i, auto&& rowId) -> SHORT {
    // An index outside the list falls back to the list's default; if that is outside too, the
    // result is 0.
    if (i < 0 || i >= list.count) i = list.defaultIndex;
    if (i < 0 || i >= list.count) return 0;
    return rowId(list.rows[i]);
  };
  if (index >= 256) {
    return id(info.paperType, index - 256, [](LONG row) {
      return (row >= 0 && row < VL_PAPER_TYPES) ? SHORT(PaperType[row].paperTypeId) : SHORT(0);
    });
  }
  return id(info.source, index, [](LONG row) {
    return (row >= 0 && row < VL_PAPER_SOURCES) ? SHORT(PaperSource[row].sourceId) : SHORT(0);
  });
}

}  // namespace

void ReadUIDefault(UDDETAILTBL* entry, const WCHAR* model, const WCHAR* file,
                   const UIDEFAULT* defaults, BOOL secondPass) {
  UIDEFAULT* ui = &entry->ui;
  // defaults may be the record itself (second pass): work from a copy.
  const UIDEFAULT base = *defaults;
  CopyStringW(ui->modelName, model, 64);

  // The default paper: its ID and its size in 0.1 mm.
  const PRINFO& info = entry->info;
  LONG index = info.paper.defaultIndex;
  SHORT paperId = 0, width = 0, length = 0;
  if (index >= 0 && index < info.paper.count) {
    LONG row = info.paper.rows[index];
    // The row number indexes the common paper table, so it is checked as well. Without a usable
    // default paper the ID and both sizes stay 0.
    if (row >= 0 && row < VL_MAX_PAPERS) {
      paperId = Paperinfo[row].paperId;
      width = Paperinfo[row].width;
      length = Paperinfo[row].length;
      // Paper 9 is A4. One more dot matters after the conversion below: 3507 dots would give 2969,
      // while 3508 give 2970, the true 297 mm.
      if (paperId == 9) ++length;
    }
  }
  ui->defaultPaperId = paperId;
  // Converts dots at 300 dpi to 0.1 mm, rounding to nearest by adding half the divisor: 2480 dots
  // give 2100. The product exceeds 16 bits, so it is computed as LONG.
  ui->defaultPaperWidth = SHORT((LONG(width) * 2540 + 1500) / 3000);
  ui->defaultPaperLength = SHORT((LONG(length) * 2540 + 1500) / 3000);

  WCHAR buf[1024];
  for (const UdKey& k : kKeys) {
    const LONG dflt = Load(&base, k);
    if (k.kind == kTextNumber) {
      // A length of 0 means the key is absent or empty. The first pass then stores the default,
      // and the second leaves the field as it is.
      if (GetPrivateProfileStringW(k.section, k.key, u"", buf, 1024, file) > 0) {
        WCHAR* p = buf;
        Store(ui, k, LONG(GetIniNumber(&p, u',')));
      } else if (!secondPass) {
        Store(ui, k, dflt);
      }
      continue;
    }
    LONG v = LONG(GetPrivateProfileIntW(k.section, k.key, INT(dflt), file));
    if (k.offset == offsetof(UIDEFAULT, UDSource_Cover)) {
      // A source index in the file, a source ID in the record; a key absent
      // from the second file keeps the first pass's ID.
      const bool present = GetPrivateProfileStringW(k.section, k.key, u"", buf, 1024, file) > 0;
      // For an absent key v is just dflt. The first pass takes that as an index, so a default of 0
      // picks the first source; on the second it is already an ID, and mapping it again would look
      // up the wrong entry.
      v = (secondPass && !present) ? dflt : SourceIdOf(info, int(v));
    }
    // The job type is forced to 0 whatever the file or the defaults hold.
    if (k.offset == offsetof(UIDEFAULT, UDwJobType)) v = 0;
    Store(ui, k, v);
  }

  // The font name follows the same rule as the text numbers: an absent or empty value keeps the
  // earlier name on the second pass.
  if (GetPrivateProfileStringW(u"WATERMARK", u"UDszFont", u"", buf, 1024, file) > 0) {
    WCHAR* p = buf;
    CopyStringW(ui->UDszFont, GetIniString(&p, u','), 32);
  } else if (!secondPass) {
    CopyStringW(ui->UDszFont, base.UDszFont, 32);
  }

  WCHAR shimuke[VL_DATAPATH_CHARS];
  // The path must be built before the two uses that follow. This part runs on both passes.
  GetShimukeIniFileName(shimuke, TRUE);
  MergeWatermarkList(shimuke);
  CopyStringW(ui->shimukePath, shimuke, 64);

  // The words without a key come from the defaults.
  ui->word310 = base.word310;
  // These are copied on both passes; when defaults is the record itself, the copies change
  // nothing. The preset area is not written here.
  ui->sourceId312 = base.sourceId312;
  ui->word396 = base.word396;
  ui->watermarkFlags = base.watermarkFlags;
  std::memcpy(ui->watermarkId, base.watermarkId, sizeof ui->watermarkId);
  ui->word560 = base.word560;
  ui->overlayMode = base.overlayMode;
  ui->colorBrightness = base.colorBrightness;
  ui->colorContrast = base.colorContrast;
  ui->monoBrightness = base.monoBrightness;
  ui->monoContrast = base.monoContrast;
}

#endif
