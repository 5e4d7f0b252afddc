// A recorded page: the drawing calls of one page in page coordinates, kept
// with copies of everything they use, so the page can be played into a
// driver's device surface once or into its banding bitmap band by band.
// The device-context front end records an application's calls here.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/eng/driver_host.h"
#include "platform/eng/objects.h"

namespace eng {

// A bitmap the page owns: rows top-down, each AlignedRowBytes long, with
// its palette (indexed entries or the colour layout of its pixels).
struct Image {
  ULONG format = BMF_24BPP;
  LONG width = 0, height = 0;
  std::vector<BYTE> bits;
  Palette palette{};
  static std::shared_ptr<Image> Make(ULONG format, LONG width, LONG height);
  static std::shared_ptr<Image> FromSurface(const SURFOBJ* so, const Palette* pal);
  // A device-independent bitmap as an application hands it over: the
  // header, its colour table (RGBQUADs, or three masks for BI_BITFIELDS) and
  // its rows (bottom-up for a positive height). NULL, with the last error
  // set, when the header or the sizes given do not hold together.
  static std::shared_ptr<Image> FromDib(const BITMAPINFOHEADER& bih, const void* colors,
                                        size_t colorBytes, const void* bits, size_t bitsBytes);
  LONG stride() const;
  BYTE* row(LONG y) { return bits.data() + size_t(y) * size_t(stride()); }
};

// Colours are 0x00BBGGRR and become the target's indexes when played.
struct BrushSpec {
  enum Kind { Solid, Hatch, Pattern } kind = Solid;
  ULONG color = 0;       // solid colour, or the hatch lines
  ULONG hatch = 0;       // HS_*
  ULONG background = 0;  // between the hatch lines
  std::shared_ptr<Image> pattern;
  std::shared_ptr<Image> patternMask;  // optional, 1 bit
};

// A clip region; none means the whole page.
using ClipSpec = std::optional<std::vector<RECTL>>;

struct PathSpec {
  enum class Op { Move, Line, Bezier, Close };
  struct Step {
    Op op;
    std::vector<POINTFIX> pts;
  };
  std::vector<Step> steps;
  PathSpec& MoveTo(POINTFIX p) { return steps.push_back({Op::Move, {p}}), *this; }
  PathSpec& LineTo(std::vector<POINTFIX> p) {
    return steps.push_back({Op::Line, std::move(p)}), *this;
  }
  PathSpec& BezierTo(std::vector<POINTFIX> p) {
    return steps.push_back({Op::Bezier, std::move(p)}), *this;
  }
  PathSpec& Close() { return steps.push_back({Op::Close, {}}), *this; }
};

struct LineSpec {
  FLONG fl = 0;  // LA_*
  ULONG iJoin = JOIN_ROUND, iEndCap = ENDCAP_ROUND;
  float width = 0;          // geometric lines
  std::vector<LONG> style;  // style elements in style units
};

struct BitBltCall {
  RECTL trg{};
  std::shared_ptr<Image> src;  // optional
  POINTL srcAt{0, 0};
  std::shared_ptr<Image> mask;  // optional, 1 bit
  POINTL maskAt{0, 0};
  std::optional<BrushSpec> brush;
  POINTL brushOrg{0, 0};
  ROP4 rop4 = 0xCCCC;
  ClipSpec clip;
};
struct CopyBitsCall {
  RECTL dst{};
  std::shared_ptr<Image> src;
  POINTL srcAt{0, 0};
  ClipSpec clip;
};
struct StretchBltCall {
  RECTL dst{};
  std::shared_ptr<Image> src;
  RECTL srcRect{};
  std::shared_ptr<Image> mask;  // optional, 1 bit, in source pixels
  POINTL maskAt{0, 0};
  ULONG mode = COLORONCOLOR;
  ClipSpec clip;
};
struct TextOutCall {
  std::string fontFile;  // empty for the engine's default font
  LONG pixelHeight = 12;
  std::u16string text;
  POINTL origin{0, 0};  // the first glyph's origin on the baseline
  LONG charInc = 0;
  BrushSpec fore;
  std::optional<BrushSpec> opaque;  // fills the string's background box
  std::vector<RECTL> extra;         // underlines and strike-outs
  MIX mix = R2_COPYPEN | R2_COPYPEN << 8;
  ClipSpec clip;
};
struct StrokePathCall {
  PathSpec path;
  LineSpec line;
  BrushSpec brush;
  MIX mix = R2_COPYPEN | R2_COPYPEN << 8;
  ClipSpec clip;
};
struct FillPathCall {
  PathSpec path;
  BrushSpec brush;
  MIX mix = R2_COPYPEN | R2_COPYPEN << 8;
  FLONG flOptions = FP_ALTERNATEMODE;
  ClipSpec clip;
};
struct StrokeAndFillPathCall {
  PathSpec path;
  LineSpec line;
  BrushSpec stroke, fill;
  MIX mix = R2_COPYPEN | R2_COPYPEN << 8;
  FLONG flOptions = FP_ALTERNATEMODE;
  ClipSpec clip;
};
struct PaintCall {
  BrushSpec brush;
  MIX mix = R2_COPYPEN | R2_COPYPEN << 8;
  ClipSpec clip;
};

using DrawCall = std::variant<BitBltCall, CopyBitsCall, StretchBltCall, TextOutCall, StrokePathCall,
                              FillPathCall, StrokeAndFillPathCall, PaintCall>;

struct RecordedPage {
  std::vector<DrawCall> calls;
  void Add(DrawCall call) { calls.push_back(std::move(call)); }
};

struct PlayResult {
  ULONG calls = 0;   // drawing calls made (all bands)
  ULONG failed = 0;  // of them, those that answered FALSE
  ULONG bands = 0;
};

// Plays every call of the page into a surface, moved by -origin and clipped
// to band (in page coordinates), through the surface's hooks.
PlayResult PlayCalls(const RecordedPage& page, SURFOBJ* pso, POINTL origin, const RECTL& band);

// One page of a device: DrvStartPage; for a banding surface DrvStartBanding,
// the page drawn into the band bitmap at each band the driver names, and
// DrvNextBand until it answers (-1, -1); else the page drawn once into the
// device surface; then DrvSendPage. FALSE when a page call fails.
// A band gets only the calls whose ink can reach it; the page's fonts are
// made once and kept until its last band.
BOOL PrintPage(Device& dev, const RecordedPage& page, PlayResult* result = nullptr);

// Whether PrintPage leaves calls out of the bands they cannot reach (on
// unless turned off); off plays every call into every band, for comparing.
void SetBandCulling(bool on);

// A document: DrvStartDoc, every page as PrintPage does, DrvEndDoc; a page
// that fails ends the document with ED_ABORTDOC and FALSE.
BOOL PrintDocument(Device& dev, const std::u16string& docName, DWORD jobId,
                   const std::vector<RecordedPage>& pages, PlayResult* result = nullptr);

}  // namespace eng
