// The records behind HDC and HGDIOBJ, shared by the DC, object and drawing
// sources of the front end.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/eng/driver_host.h"
#include "platform/gdi/document_event.h"
#include "platform/gdi/first_page_hook.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/journal.h"

namespace gdi {

enum class ObjKind { Brush, Pen, Font, Region };

struct PatternBitmap;  // the bits of a pattern brush (screen/pattern.h)

struct Object {
  ULONG magic;
  ObjKind kind;
  bool stock;
  // Brush: a BS_* style (solid, null, hatched, pattern); Pen: a PS_* style.
  int style;
  int hatch;
  int width;
  COLORREF color;
  LOGFONTW font;
  RECTL rect;                // Region: its bounds (the whole of a rectangle region)
  std::vector<RECTL> rects;  // Region: its disjoint rectangles
  std::shared_ptr<const PatternBitmap> pattern;  // pattern brush
};

// The engine fonts of one page, by font file and logical height, made on
// first use and kept until the page is done: every band and every string of
// the page share one font and its rasterised glyphs.
struct PageFonts {
  std::map<std::pair<std::string, LONG>, FONTOBJ*> made;
  PageFonts() = default;
  PageFonts(const PageFonts&) = delete;
  PageFonts& operator=(const PageFonts&) = delete;
  ~PageFonts() { Clear(); }
  void Clear();
};

// Where a recorded page lands when it is played into a rectangle of the
// driver's page: a page point p goes to at + p * to / from on each axis
// (rounded down), inside the clip when there is one. Lengths (pen widths,
// font heights) scale by the vertical factor.
struct PageMap {
  POINTL at{0, 0};
  SIZEL to{1, 1};
  SIZEL from{1, 1};
  std::optional<RECTL> clip;  // in the driver page's coordinates

  LONG X(LONG x) const;
  LONG Y(LONG y) const;
  LONG Length(LONG v) const;
  POINTL Point(POINTL p) const { return POINTL{X(p.x), Y(p.y)}; }
  RECTL Rect(const RECTL& r) const { return RECTL{X(r.left), Y(r.top), X(r.right), Y(r.bottom)}; }
  bool SameScale(const PageMap& o) const {
    return at.x == o.at.x && at.y == o.at.y && to.cx == o.to.cx && to.cy == o.to.cy &&
           from.cx == o.from.cx && from.cy == o.from.cy;
  }
};

// Where a drawing call lands: a surface whose pixel (0, 0) is the page
// point origin (the device surface, or one band of a banding surface), with
// the page's fonts; map, when set, places a recorded page on the driver's.
struct Target {
  SURFOBJ* pso;
  POINTL origin;
  PageFonts* fonts;
  const PageMap* map = nullptr;
};

// A drawing call, ready to run on a target; kept for banding surfaces and
// replayed for every band.
using DrawOp = std::function<BOOL(const Target&)>;

enum class DocState { None, InDoc, InPage };

struct Dc {
  ULONG magic;
  eng::DriverHost host;  // before device: the device refers to it
  std::unique_ptr<eng::Device> device;
  HANDLE hPrinter = nullptr;
  std::u16string printerName;
  std::u16string modelName;
  std::u16string port;
  std::u16string printProcessor;  // the printer's, as its record names it
  std::u16string datatype;        // the printer's default datatype
  std::vector<BYTE> devmode;      // the settings the PDEV was enabled with
  // The printer's interface DLL, when it exports the document events: it
  // then hands the DC its settings and sends the job's set-up escapes.
  HMODULE ui = nullptr;
  PFN_DrvDocumentEvent docEvent = nullptr;

  DocState state = DocState::None;
  DWORD jobId = 0;
  std::u16string docName;
  FirstPageHook firstPage;   // the application's job set-up, waiting for the first page
  std::vector<DrawOp> page;  // recorded drawing of a banding surface's page
  // A spooled document: its pages are recorded and wait for the print
  // processor, which plays them into the driver at the document's end.
  std::shared_ptr<void> processor;  // the print processor's module
  struct SpooledPage {
    std::vector<DrawOp> ops;
    SIZEL size;  // the page the application drew on
  };
  std::vector<SpooledPage> spooledPages;
  bool playingPage = false;  // the print processor has a driver page open
  // What the print processor put on its open driver page (recorded pages
  // and its own drawing), drawn when it ends the page.
  std::vector<DrawOp> playing;
  std::shared_ptr<Journal>
      journal;  // large pictures of the page, made when one comes, kept for the document
  size_t pictureBytes = 0;  // picture copies the page holds in memory
  PageFonts fonts;

  // Copies of the selected objects, so deleting one while selected is harmless.
  struct Selected {
    HGDIOBJ handle = nullptr;
    Object obj{};
  };
  Selected brush, pen, font;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  UINT textAlign = TA_TOP;
  std::optional<RECTL> clip;  // in page coordinates
  POINTL current{0, 0};
};

// Calls the DC's document event (DOCUMENTEVENT_SUCCESS without one).
int DocumentEvent(Dc* dc, HDC hdc, int event, ULONG cbIn, PVOID pvIn, ULONG cbOut, PVOID pvOut);

// The DC behind a handle, or NULL with the last error set.
Dc* LookupDc(HDC hdc);
Object* LookupObject(HGDIOBJ h);
HGDIOBJ HandleOf(Object* o);
// The colour an object keeps of a COLORREF.
COLORREF ObjectColor(COLORREF c);

// Whether the page's drawing is recorded (for the bands of a banding
// surface, or for the print processor) rather than run at once.
bool Recording(const Dc* dc);
// Runs a drawing call: at once on the device surface, or recorded.
// FALSE (last error set) outside a page.
BOOL Draw(Dc* dc, DrawOp op);
// Plays recorded drawing into the driver's current page: into every band
// the driver asks for, or once onto the device surface.
BOOL PlayPage(Dc* dc, const std::vector<DrawOp>& ops);

// A spooled document's print processor: loaded at document start when the
// document's datatype (the DOCINFO's, else the printer's default) is
// kEmfDatatype and the printer names a processor DLL (FALSE with the last
// error set when it cannot be loaded; TRUE with no processor when the
// document is not spooled), and run over the pages recorded so far.
BOOL LoadPrintProcessor(Dc* dc, LPCWSTR datatype);
BOOL RunPrintProcessor(Dc* dc);
// Enables the driver anew with other settings (public part and private
// part): the job goes on on the new device. FALSE (last error set) when the
// driver refuses them; the DC then keeps its device.
BOOL ResetDevice(Dc* dc, std::vector<BYTE> devmode);
// The size of the page: the device surface, or the page a banding surface's
// bands cover.
SIZEL SurfaceSize(const Dc* dc);

}  // namespace gdi
