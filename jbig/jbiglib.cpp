// The encoder's exports and the stripe driver: lines arrive in any number per
// call; each stripe of L0 lines is coded and delivered as soon as its last
// line is in, from the caller's memory where it lies there, otherwise from
// the lines held over from earlier calls.
#include <cstdint>
#include <cstring>
#include <new>

#include "jbig/brindle.h"

struct JBG_ENCODE_INFO {
  brindle_state qms;
  PFN_JBIG_DATA_OUT data_out;
  void* file;
  ULONG stripecount;  // stripes already coded or handed over
  ULONG swapline;     // lines in lhpbuf: the two history lines, then the pending ones
  ULONG real_yd;      // lines of the image as given
  BYTE* lhpbuf;       // l0 + 2 lines, allocated when lines first have to be held
  ULONG bpl;          // bytes per line
  ULONG linesIn;      // lines taken so far
  BOOL failed;        // a stripe was lost; nothing more is taken
  const BYTE** rows;  // row table of the stripe being coded: two history lines, then l0
  BYTE* white;        // one white line: above the image and past its end
};

namespace {

constexpr std::uint64_t kMaxBlock = 0xFFFFFFFFu;

constexpr std::uint64_t roundUp16(std::uint64_t n) {
  return (n + 15) & ~std::uint64_t(15);
}

BYTE* heldRow(JBG_ENCODE_INFO* info, ULONG i) {
  return info->lhpbuf + std::size_t(i) * info->bpl;
}

bool fail(JBG_ENCODE_INFO* info) {
  errorstatus = 1;
  info->failed = TRUE;
  return false;
}

bool ensureHold(JBG_ENCODE_INFO* info) {
  if (info->lhpbuf) return true;
  const std::size_t bytes = (std::size_t(info->qms.l0) + 2) * info->bpl;
  info->lhpbuf = static_cast<BYTE*>(EngAllocMem(0, ULONG(bytes), kJbigTag));
  return info->lhpbuf != nullptr || fail(info);
}

// Keeps the current stripe's history (h0, h1) and its lines so far for the
// next call: rows 0 and 1 of lhpbuf, then the pending lines. The history may
// itself lie further down in lhpbuf, so rows are moved in increasing order.
bool hold(JBG_ENCODE_INFO* info, const BYTE* h0, const BYTE* h1, ULONG pending, const BYTE* src,
          ULONG n) {
  if (!ensureHold(info)) return false;
  const std::size_t a = info->bpl;
  if (h0 != heldRow(info, 0)) std::memmove(heldRow(info, 0), h0, a);
  if (h1 != heldRow(info, 1)) std::memmove(heldRow(info, 1), h1, a);
  if (n) std::memcpy(heldRow(info, 2 + pending), src, n * a);
  info->swapline = 2 + pending + n;
  return true;
}

// The stripe's lines in one block (the raw hand-over): in place when they
// follow each other in memory, otherwise gathered into lhpbuf.
const BYTE* contiguous(JBG_ENCODE_INFO* info) {
  const ULONG d = info->qms.l0;
  const std::size_t a = info->bpl;
  const BYTE** lines = info->rows + 2;
  bool inPlace = true;
  for (ULONG k = 1; k < d && inPlace; ++k) inPlace = lines[k] == lines[0] + k * a;
  if (inPlace && lines[0] != info->white) return lines[0];
  if (!ensureHold(info)) return nullptr;
  for (ULONG k = 0; k < d; ++k) {
    BYTE* dst = heldRow(info, 2 + k);
    if (lines[k] == dst) continue;
    if (lines[k] == info->white)
      std::memset(dst, 0, a);
    else
      std::memcpy(dst, lines[k], a);
    lines[k] = dst;
  }
  return heldRow(info, 2);
}

// Codes (or hands over raw) the stripe whose rows are gathered. The coder's
// stripe index always follows the driver's count, failure or not.
bool emit(JBG_ENCODE_INFO* info, ULONG encode) {
  const ULONG stripe = info->stripecount;
  if (!encode) {
    const BYTE* raw = contiguous(info);
    if (!raw) return false;
    info->stripecount = stripe + 1;
    info->qms.cstripe = stripe + 1;
    info->data_out(reinterpret_cast<brindle_buffer*>(const_cast<BYTE*>(raw)),
                   info->qms.l0 * info->bpl, info->file);
    return true;
  }
  info->qms.p = info->rows + 2;
  info->qms.cstripe = stripe;
  brindle_encode(&info->qms);
  info->stripecount = stripe + 1;
  // Another encoder's failure counts too: the flag is one for the module.
  // The chain stays in the stripe table until JBIGlibEndEncode.
  if (errorstatus) return fail(info);
  brindle_buffer_output(&info->qms, stripe, info->data_out, info->file);
  return !errorstatus || fail(info);
}

}  // namespace

extern "C" {

BOOL DllEntryPoint(HANDLE, ULONG, PVOID) {
  return TRUE;
}

JBG_ENCODE_INFO* JBIGlibInitEncode(const JBIG_BIH* bih, ULONG tx, PFN_JBIG_DATA_OUT data_out,
                                   void* file, ULONG /*reserved*/) {
  errorstatus = 0;
  if (!bih || !data_out) return nullptr;
  const ULONG xd = JbigGetBE32(bih->Xd);
  const ULONG yd = JbigGetBE32(bih->Yd);
  const ULONG l0 = JbigGetBE32(bih->L0);
  if (l0 == 0) return nullptr;
  const std::uint64_t bpl = (std::uint64_t(xd) + 7) / 8;
  const std::uint64_t stripes = (std::uint64_t(yd) + l0 - 1) / l0;
  const std::uint64_t paddedYd = stripes * l0;
  const std::uint64_t head = roundUp16(sizeof(JBG_ENCODE_INFO));
  const std::uint64_t rowBytes = roundUp16((std::uint64_t(l0) + 2) * sizeof(const BYTE*));
  const std::uint64_t total = head + rowBytes + bpl;
  // Every block and every stripe's bytes must be countable in 32 bits.
  if (paddedYd > kMaxBlock || total > kMaxBlock || (std::uint64_t(l0) + 2) * bpl > kMaxBlock)
    return nullptr;

  auto* block = static_cast<BYTE*>(EngAllocMem(FL_ZERO_MEMORY, ULONG(total), kJbigTag));
  if (!block) {
    errorstatus = 1;
    return nullptr;
  }
  auto* info = new (block) JBG_ENCODE_INFO{};
  info->rows = reinterpret_cast<const BYTE**>(block + head);
  info->white = block + head + rowBytes;
  brindle_init(&info->qms, nullptr, xd, ULONG(paddedYd), l0);
  info->qms.tx = tx;
  info->data_out = data_out;
  info->file = file;
  info->real_yd = yd;
  info->bpl = ULONG(bpl);
  return info;
}

BOOL JBIGlibDoEncode(JBG_ENCODE_INFO* info, const BYTE* lines, ULONG bytesPerLine, ULONG lineCount,
                     ULONG encode) {
  if (!info || info->failed) return FALSE;
  if (bytesPerLine != info->bpl || lineCount > info->real_yd - info->linesIn) return FALSE;
  if (lineCount == 0) return TRUE;
  if (!lines) return FALSE;

  const ULONG d = info->qms.l0;
  const std::size_t a = info->bpl;
  // The current stripe's history: white above the image, else held.
  const BYTE* h0 = info->stripecount ? heldRow(info, 0) : info->white;
  const BYTE* h1 = info->stripecount ? heldRow(info, 1) : info->white;
  const BYTE* src = lines;
  ULONG left = lineCount;
  while (left) {
    const ULONG start = info->stripecount * d;
    const ULONG pending = info->linesIn - start;
    const ULONG imageLines = info->real_yd - start < d ? info->real_yd - start : d;
    const ULONG need = imageLines - pending;
    if (left < need) {
      if (!hold(info, h0, h1, pending, src, left)) return FALSE;
      info->linesIn += left;
      return TRUE;
    }
    const BYTE** rows = info->rows;
    rows[0] = h0;
    rows[1] = h1;
    for (ULONG k = 0; k < pending; ++k) rows[2 + k] = heldRow(info, 2 + k);
    for (ULONG k = pending; k < imageLines; ++k) rows[2 + k] = src + (k - pending) * a;
    for (ULONG k = imageLines; k < d; ++k) rows[2 + k] = info->white;
    src += need * a;
    left -= need;
    info->linesIn += need;
    info->swapline = 0;
    if (!emit(info, encode)) return FALSE;
    h0 = rows[d];
    h1 = rows[d + 1];
  }
  // The call ended on a stripe boundary; the next stripe needs its history.
  if (info->stripecount < info->qms.stripes && !hold(info, h0, h1, 0, nullptr, 0)) return FALSE;
  return TRUE;
}

JBG_ENCODE_INFO* JBIGlibEndEncode(JBG_ENCODE_INFO* info, ULONG /*release*/) {
  if (!info) return nullptr;
  // Undelivered chains, the stripe table, the coder state and held lines go
  // whatever the caller asked: nothing else could free them.
  brindle_free(&info->qms);
  EngFreeMem(info->lhpbuf);
  info->~JBG_ENCODE_INFO();
  EngFreeMem(info);
  return nullptr;
}
}
