// The run loop of the stretched halftoning.
#include <cstring>

#include "colour/convert_memo.h"
#include "colour/dot_row.h"
#include "colour/pixel_words.h"
#include "colour/run_finder.h"
#include "colour/run_spread.h"
#include "colour/stretch_rows.h"
#include "colour/widen24.h"

namespace stretch {
namespace {

// The bytes of the image line that hold the pixels the span reads.
void SpanBytes(const Rows& w, ULONGLONG* from, ULONGLONG* to) {
  const LONGLONG x0 = w.mirrorX ? w.src.left + w.sw - 1 - w.c1 : w.src.left + w.c0;
  const LONGLONG x1 = w.mirrorX ? w.src.left + w.sw - 1 - w.c0 : w.src.left + w.c1;
  const ULONG bits = w.s->bitCount;
  *from = ULONGLONG(x0) * bits / 8;
  *to = (ULONGLONG(x1) * bits + bits - 1) / 8 + 1;
}

// Pictures of this many pixels or more look their colours up in a memo;
// for fewer its making would cost more than it saves.
constexpr LONGLONG kMemoPixels = LONGLONG(1) << 18;

}  // namespace

// Planes with no ink on a row are filled without thresholding: a value of 0
// is never above a threshold (nor is 0 + t above 255), in every polarity.
void FastRows(Rows& w, BYTE* vals, LONG* ends, BYTE* planeRows) {
  const LONG n = w.n;
  const bool sameWidth = w.sw == LONGLONG(w.dst.right) - w.dst.left;
  const bool oneToOne = sameWidth && !w.mirrorX;
  // 24-bit rows at 1:1 are read straight, a mirrored row left to right too
  // and its runs then reversed.
  const bool straight24 = sameWidth && w.s->bitCount == 24;
  const LONG spanW = w.c1 - w.c0 + 1;
  // An enlarged row has the runs of its span: each span column's first clip
  // column is found once for the call (without the memory, every clip column
  // is compared).
  LONG* firstOut = nullptr;
  if (!oneToOne && !straight24 && w.xStep <= (LONGLONG(1) << 32) && spanW > 1) {
    firstOut = static_cast<LONG*>(ColourAlloc(SIZE_T(spanW) * sizeof(LONG)));
    if (firstOut) {
      LONGLONG acc = w.xHalf + (LONGLONG(w.clip.left) - w.dst.left) * w.xStep;
      LONG seen = -1;
      for (LONG i = 0; i < n; ++i, acc += w.xStep) {
        const LONG c = LONG(acc >> 32) - w.c0;
        if (c != seen) firstOut[c] = i, seen = c;
      }
    }
  }
  const bool bgr = w.s->compression == BI_BGR;
  ULONGLONG byteFrom, byteTo;
  SpanBytes(w, &byteFrom, &byteTo);
  BYTE* rowOf[4] = {planeRows, planeRows + n, planeRows + 2 * SIZE_T(n), planeRows + 3 * SIZE_T(n)};
  if (w.first == 3) rowOf[3] = planeRows;
  DWORD ink = 0;  // byte p: the OR of plane p's values
  const BYTE fill = w.mode.invertOutput ? 0xFF : 0;

  // Rows with too few repeats cost more to collapse than they save: after
  // one, the next rows of a 1:1 call are read straight, then runs are tried
  // again. Where the conversion is cheap (gray, device colour, a converted
  // colour table) only long runs pay.
  const bool cheap = w.first == 3 || w.device || w.s->bitCount <= 8;
  const LONG straightAbove = cheap ? n / 8 : n - n / 4;
  LONG straightFor = 0;
  // Runs of a colour table or of device colour are already converted. A
  // large picture converted colour by colour looks its colours up first
  // (gray is cheaper to convert than to look up).
  const bool converts = w.s->bitCount > 8 && !w.device;
  ConvertMemo* memo = nullptr;
  if (converts && w.first == 0 &&
      LONGLONG(n) * (LONGLONG(w.clip.bottom) - w.clip.top) >= kMemoPixels)
    memo = ConvertMemo::Create(spanW > n ? spanW : n);
  auto fetch = [&](const BYTE* line) {
    const bool straight = straightFor > 0;
    if (straight) --straightFor;
    auto eachPixel = [&](LONG from, auto get) -> LONG {
      for (LONG i = from; i < n; ++i) Store32(vals + 4 * SIZE_T(i), get(i));
      return n;
    };
    LONG runs;
    if (straight24) {
      const BYTE* p = line + byteFrom;
      const LONG lastAt = n - 1;
      // Read straight, widened by shuffles as far as they go, then a word
      // load reads one byte of the next pixel; the last pixel is read bytewise.
      if (!straight)
        runs = BuildRuns24(p, n, bgr, vals, ends);
      else if (bgr)
        runs = eachPixel(WidenPixels24(p, n, true, vals), [p, lastAt](LONG i) {
          const BYTE* q = p + 3 * i;
          if (i < lastAt) return Load32(q) & 0x00FFFFFFu;
          return DWORD(q[0]) | DWORD(q[1]) << 8 | DWORD(q[2]) << 16;
        });
      else
        runs = eachPixel(WidenPixels24(p, n, false, vals), [p, lastAt](LONG i) {
          const BYTE* q = p + 3 * i;
          if (i < lastAt) {
            const DWORD v = Load32(q);
            return (v & 0xFFu) << 16 | (v & 0xFF00u) | (v >> 16 & 0xFFu);
          }
          return DWORD(q[2]) | DWORD(q[1]) << 8 | DWORD(q[0]) << 16;
        });
      if (w.mirrorX) ReverseRuns(vals, ends, runs, n);
    } else {
      w.s->read(*w.s, line, w.src.left, LONG(w.sw), w.mirrorX, w.c0, w.c1, vals);
      if (oneToOne) {
        runs = straight ? n
                        : BuildRuns(n, vals, ends, [vals](LONG i) { return Load32(vals + 4 * i); });
      } else if (firstOut) {
        runs = SourceRuns(vals, spanW, firstOut, n, ends);
      } else {
        // Columns only move right, so a run's pixel never overwrites one still to be read.
        LONGLONG acc = w.xHalf + (LONGLONG(w.clip.left) - w.dst.left) * w.xStep;
        const LONG c0 = w.c0;
        const LONGLONG step = w.xStep;
        runs = BuildRuns(n, vals, ends, [&acc, vals, c0, step](LONG) {
          const DWORD px = Load32(vals + 4 * (LONG(acc >> 32) - c0));
          acc += step;
          return px;
        });
      }
    }
    if ((oneToOne || straight24) && !straight && runs > straightAbove) straightFor = 15;
    if (memo)
      memo->ConvertRow(w.x, vals, runs, w.convFlags);
    else if (converts)
      ConvertRgbToCmyk(w.x, vals, ULONG(runs), w.convFlags);
    ink = SpreadRuns(vals, ends, runs, n, rowOf, w.first == 3);
  };

  LONGLONG fetched = -1;
  const BYTE* fetchedLine = nullptr;
  for (LONG k = 0; k < w.clip.bottom - w.clip.top; ++k) {
    const LONG y = w.OutRow(k);
    const LONGLONG r = w.SourceRow(y);
    if (r != fetched) {
      const BYTE* line = w.ImageLine(r);
      if (!fetchedLine ||
          std::memcmp(line + byteFrom, fetchedLine + byteFrom, SIZE_T(byteTo - byteFrom)) != 0)
        fetch(line);
      fetched = r;
      fetchedLine = line;
    }
    for (int p = w.first; p < 4; ++p) {
      BYTE* line = w.PlaneLine(p, y);
      DitherWalk& d = w.walk[p];
      if (!BYTE(ink >> 8 * p))
        FillRow(line, w.clip.left, n, fill);
      else if (ThresholdRow(rowOf[p], n, d.row, d.width, d.xPhase, w.mode.invertThreshold,
                            w.mode.invertOutput, line, w.clip.left))
        w.used[p] = 1;
      d.NextRow();
    }
  }
  ColourFree(firstOut);
  ConvertMemo::Free(memo);
}

}  // namespace stretch
