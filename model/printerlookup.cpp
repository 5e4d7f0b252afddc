/*
 * Gives callers a model's printer record and turns qualities, memory sizes and paper IDs into the
 * values that fit it. GetPrinterInfo comes first in the user build, as it selects the active paper
 * list that the paper functions then search. Quality codes -4 to -1 lead through the record's
 * QualityType to a row of QualityTBL. The size limits are pointers into the model's entry, except
 * in GetUserSizeLimits, which fills the caller's copy and may widen it.
 */
#include "model/printerlookup.h"

#include <cstring>

#include "model/devmode.h"
#include "model/modellock.h"
#include "model/modeltable.h"
#include "model/paperlookup.h"
#include "platform/eng/eng.h"

#ifndef VL_MODEL_KERNEL
#include <cstdlib>

#include "model/modelfiles.h"
#include "platform/spool/spool.h"
#endif

namespace {

#ifndef VL_MODEL_KERNEL
// Compares raw bytes, padding included; a difference in padding alone costs no more than an extra
// copy.
bool SamePaperList(const PAPERLIST& a, const PAPERLIST& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}
#endif

int QualityRow(const PRINFO* info, int quality) {
  if (!info || quality < -4 || quality > -1) return -1;
  // Codes -4 to -1 become elements 0 to 3, so -3 reads QualityType[1]. A stored row outside 0 to 7
  // means that the quality has none.
  int row = info->QualityType[quality + 4];
  return row >= 0 && row < 8 ? row : -1;
}

}  // namespace

PRINFO* GetPrinterInfo(const WCHAR* model) {
  UDDETAILTBL* e = GetUDDetailTBL(model);
  if (!e) return nullptr;
  PRINFO* info = &e->info;
  ModelStateGuard guard(ModelStateLock());
  if (info->InfoType & 0x1) info->InfoType &= WORD(~0x1);
#ifndef VL_MODEL_KERNEL
  // Records with PI_JAPAN keep the list they were loaded with; the others get the inch or the
  // millimetre list by country.
  if (!(info->flags & PI_JAPAN)) {
    const PAPERLIST& set = IsInchCountry() ? info->paperInch : info->paperMm;
    // Written only on a change, so readers of an unchanged list never race a copy.
    if (!SamePaperList(info->paper, set)) info->paper = set;
  }
#endif
  return info;
}

// The block belongs to the caller and goes back through MyFreePrinterInfo, which matches the
// allocator of each build.
void* MyGetPrinterInfo(HANDLE printer, DWORD level) {
  DWORD needed = 0;
#ifdef VL_MODEL_KERNEL
  if (EngGetPrinter(printer, level, nullptr, 0, &needed) || needed == 0) return nullptr;
  void* block = EngAllocMem(FL_ZERO_MEMORY, needed, PoolTag("Dada"));
  if (!block) return nullptr;
  if (!EngGetPrinter(printer, level, static_cast<LPBYTE>(block), needed, &needed)) {
    EngFreeMem(block);
    return nullptr;
  }
  return block;
#else
  if (GetPrinterW(printer, level, nullptr, 0, &needed) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0)
    return nullptr;
  void* block = std::calloc(1, needed);
  if (!block) return nullptr;
  if (!GetPrinterW(printer, level, static_cast<LPBYTE>(block), needed, &needed)) {
    std::free(block);
    return nullptr;
  }
  return block;
#endif
}

void MyFreePrinterInfo(void* block) {
#ifdef VL_MODEL_KERNEL
  if (block) EngFreeMem(block);
#else
  std::free(block);
#endif
}

// The limits are inclusive upper bounds: 12288 gives 1 and 12289 gives 2. Above 36864 the result
// is 0 again, the same as for the smallest sizes.
int ConvertPrintMemToIndex(int kilobytes) {
  if (kilobytes <= 0) return 0;
  if (kilobytes <= 4096) return 0;
  if (kilobytes <= 12288) return 1;
  if (kilobytes <= 20480) return 2;
  if (kilobytes <= 36864) return 3;
  return 0;
}

int ConvertPrintMemToSizePN56(const PRINFO* info, int option, int dpi) {
  static constexpr int kSize[4] = {3316, 11408, 19600, 35984};
  int size = option >= 0 && option < 4 ? kSize[option] : kSize[0];
  // Option 1 at 600 dpi without PI_RESIDENTFONT gives 11408 - 320 + 180 = 11268. An option outside
  // 0 to 3 counts as option 0.
  size -= dpi == 300 ? 160 : dpi == 600 ? 320 : 480;
  if (info && !(info->flags & PI_RESIDENTFONT)) size += 180;
  return size;
}

int ConvertPrintMemToSize(const PRINFO* info, int option, int dpi) {
  return ConvertPrintMemToSizePN56(info, option, dpi);
}

SHORT MargePaperToDuplex(const PRINFO* info, SHORT paperId) {
  if (!info) return paperId;
  // User-defined IDs are judged as the custom paper, and a paper that passes is then returned as
  // VL_PAPER_CUSTOM, not under its own ID.
  if (paperId > VL_PAPER_FIRSTUSER) paperId = VL_PAPER_CUSTOM;
  int index = SearchPaper(info, paperId);
  // Covers both -1 and -2 from SearchPaper; the default paper takes over.
  if (index < 0) {
    index = int(info->paper.defaultIndex);
    paperId = GetInternlPaperID(info, index);
  }
  // A paper without this capability bit is replaced by the default paper, which is not tested in
  // turn.
  if (GetInternlPaperfSource(info, index) & 0x100) return paperId;
  return GetInternlPaperID(info, int(info->paper.defaultIndex));
}

SHORT GetDefaultQuality(const PRINFO* info) {
  // This lookup goes by the UI name and may find nothing for info->modelName; -3 is then used, as
  // it is for a stored quality out of range.
  const UIDEFAULT* ud = info ? GetUIDefauleTBL(info->modelName) : nullptr;
  if (ud && ud->UDPrintQuality >= -4 && ud->UDPrintQuality <= -1) return ud->UDPrintQuality;
  return -3;
}

int GetInternalDPI(const PRINFO* info, int quality) {
  if (quality < -4 || quality > -1) quality = GetDefaultQuality(info);
  // A quality without a row falls to the next lower code: -2 tries -2, -3 and -4. It never goes
  // up, so -4 without a row gives 0.
  for (int q = quality; q >= -4; --q) {
    int row = QualityRow(info, q);
    if (row >= 0) return QualityTBL[row].dpi;
  }
  return 0;
}

int GetInternalResOption(const PRINFO* info, int quality, BOOL true1200) {
  int row = QualityRow(info, quality);
  if (row < 0) return -1;
  // Tested after the row check, so a quality without a row still gives -1 and info is known not to
  // be null.
  if (quality == -3 && (info->flags & PI_TRUE1200) && true1200) return 32;
  return QualityTBL[row].resOption;
}

// Starts at the lowest code because GetInternalDPI falls back downwards: if -2 has no row and
// borrows the value of -3, the search returns -3, which really has it.
SHORT SearchQuality(const PRINFO* info, int dpi) {
  for (int q = -4; q <= -1; ++q) {
    if (GetInternalDPI(info, q) == dpi) return SHORT(q);
  }
  return -1;
}

const FREESIZEINFO* GetUnPOPPaperInfo(const PRINFO* info) {
  UDDETAILTBL* e = info ? GetUDDetailTBL(info->modelName) : nullptr;
  return e ? &e->freeSize[VL_FREESIZE_DPICHANGE_PORT] : nullptr;
}

// Differs from GetFreePaperInfo in where the finisher state comes from: the caller's option bits
// here, the record's wFinisherType there.
const FREESIZEINFO* GetFreePaperInfoForOptions(const PRINFO* info, WORD installedOptions) {
  UDDETAILTBL* e = info ? GetUDDetailTBL(info->modelName) : nullptr;
  if (!e) return nullptr;
  const bool finisher = (info->flags & PI_A3PRINTER) && (installedOptions & VLOPT_FINISHER);
  return &e->freeSize[finisher ? VL_FREESIZE_FINISHER_PORT : VL_FREESIZE_FREE_PORT];
}

BOOL GetUserSizeLimits(const PRINFO* info, WORD installedOptions, LONG paperId, FREESIZEINFO* out) {
  const FREESIZEINFO* lim = GetFreePaperInfoForOptions(info, installedOptions);
  if (!lim) return FALSE;
  *out = *lim;
  SHORT own[2] = {0, 0};
  // When the list lacks this paper, SearchPaper gives a negative index, the size getter fails and
  // the limits stay as copied.
  if (paperId == VL_PAPER_CUSTOM2 &&
      GetInternlPaper1Par10mmSize(info, SearchPaper(info, VL_PAPER_CUSTOM2), own)) {
    // The paper's own size can only raise a limit: against a maximum of 2970 a width of 3200 gives
    // 3200, while 2100 changes nothing.
    if (own[0] > out->maxWidth) out->maxWidth = own[0];
    if (own[1] > out->maxLength) out->maxLength = own[1];
  }
  return TRUE;
}
