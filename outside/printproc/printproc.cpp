// The print processor VARNPP3: plays a spooled document's pages into the
// driver, a booklet's in the order its folded sheets read, a poster's each
// enlarged over a grid of sheets, every other document's as they came; the
// chosen watermark goes on each page it plays.
#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "model/datfile.h"
#include "model/devmode.h"
#include "model/modeltable.h"
#include "outside/printproc/job_layout.h"
#include "outside/printproc/watermark_draw.h"
#include "platform/gdi/print_processor.h"
#include "platform/spool/spool.h"
#include "platform/win/wstr.h"

#define PRINTPROC_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Processor {
  std::u16string printer;
  std::vector<BYTE> devmode;  // the job's settings, or empty
};

// The job's settings when they are this driver's whole record.
std::optional<VLDEVMODE> SettingsOf(const std::vector<BYTE>& devmode) {
  if (devmode.size() < sizeof(VLDEVMODE)) return std::nullopt;
  VLDEVMODE dm;
  std::memcpy(&dm, devmode.data(), sizeof dm);
  if (dm.dm.dmSize != sizeof(DEVMODEW) || dm.dm.dmDriverExtra < sizeof(VLDEVMODEEX))
    return std::nullopt;
  return dm;
}

std::u16string Field(const WCHAR* text, size_t chars) {
  size_t n = 0;
  while (n < chars && text[n]) ++n;
  return std::u16string(text, n);
}

// The chosen watermark; none when no watermark is chosen or it has no text.
std::optional<printproc::WatermarkSpec> WatermarkOf(const VLDEVMODE& dm) {
  const VLDEVMODEEX& x = dm.ex;
  if (!(x.watermarkFlags & VLWM_CHOSEN)) return std::nullopt;
  printproc::WatermarkSpec w;
  w.text = Field(x.watermarkText, std::size(x.watermarkText) - 1);
  if (w.text.empty() || w.text == u"!") return std::nullopt;
  w.face = Field(x.watermarkFace, std::size(x.watermarkFace) - 1);
  w.size = std::clamp<int>(x.watermarkSize, 1, 600);
  w.angle = ((x.watermarkAngle % 360) + 360) % 360;
  w.offsetX = std::clamp<int>(x.watermarkXOffset, -1000, 1000);
  w.offsetY = std::clamp<int>(x.watermarkYOffset, -1000, 1000);
  w.placement = x.watermarkPlacement;
  w.boxMode = x.watermarkBoxMode;
  w.weight = x.watermarkWeight;
  w.italic = x.watermarkItalic != 0;
  w.charSet = BYTE(x.watermarkCharSet);
  w.colour = x.watermarkColor & 0xFFFFFF;
  return w;
}

// The page the application drew on, as the driver describes it.
struct PageMetrics {
  SIZEL size{};     // printable area, pixels
  SIZEL sheet{};    // the whole sheet
  POINTL offset{};  // the printable area's corner on the sheet
  LONG dpi = 0;
};

PageMetrics MetricsOf(HDC dc) {
  PageMetrics m;
  m.size = SIZEL{GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
  m.sheet = SIZEL{GetDeviceCaps(dc, PHYSICALWIDTH), GetDeviceCaps(dc, PHYSICALHEIGHT)};
  m.offset = POINTL{GetDeviceCaps(dc, PHYSICALOFFSETX), GetDeviceCaps(dc, PHYSICALOFFSETY)};
  m.dpi = GetDeviceCaps(dc, LOGPIXELSY);
  return m;
}

// Where the watermark lies when the page is placed into rect (the page
// itself when rect is the page's own rectangle).
struct Watermark {
  printproc::WatermarkSpec spec;
  bool firstPageOnly = false;
  SIZEL modelMargin{};  // 300-dpi dots
};

bool DrawWatermarkOn(HDC dc, const Watermark& w, const PageMetrics& page, const RECTL& rect,
                     const RECTL& visible) {
  if (page.size.cx <= 0 || page.size.cy <= 0 || page.dpi <= 0) return true;
  const double kx = double(rect.right - rect.left) / page.size.cx;
  const double ky = double(rect.bottom - rect.top) / page.size.cy;
  printproc::WatermarkSheet s;
  s.left = rect.left - LONG(page.offset.x * kx);
  s.top = rect.top - LONG(page.offset.y * ky);
  s.width = LONG(page.sheet.cx * kx);
  s.height = LONG(page.sheet.cy * ky);
  s.paperMarginX = LONG(page.offset.x * kx);
  s.paperMarginY = LONG(page.offset.y * ky);
  s.modelMarginX = LONG(w.modelMargin.cx * page.dpi / 300 * kx);
  s.modelMarginY = LONG(w.modelMargin.cy * page.dpi / 300 * ky);
  s.pixelsPerPoint = page.dpi / 72.0 * ky;
  const RECTL clip{std::max(rect.left, visible.left), std::max(rect.top, visible.top),
                   std::min(rect.right, visible.right), std::min(rect.bottom, visible.bottom)};
  return printproc::DrawWatermark(dc, w.spec, s, clip);
}

bool Wanted(const std::optional<Watermark>& w, int page) {
  return w && (!w->firstPageOnly || page == 0);
}

// The pages in the order given (-1 a blank page), each on its own driver
// page, with the watermark on each.
bool PlayAll(HANDLE spool, const std::vector<int>& order, const std::optional<Watermark>& mark) {
  DOCINFOW di{};
  di.cbSize = sizeof di;
  if (!GdiStartDocEMF(spool, &di)) return false;
  HDC dc = GdiGetDC(spool);
  const PageMetrics page = MetricsOf(dc);
  const RECTL whole{0, 0, page.size.cx, page.size.cy};
  for (int p : order) {
    if (!GdiStartPageEMF(spool)) return false;
    bool ok = true;
    if (p >= 0) {
      DWORD type = 0;
      HANDLE h = GdiGetPageHandle(spool, DWORD(p) + 1, &type);
      ok = h && GdiPlayPageEMF(spool, h, nullptr, nullptr, nullptr);
      if (ok && Wanted(mark, p)) ok = DrawWatermarkOn(dc, *mark, page, whole, whole);
    }
    ok = GdiEndPageEMF(spool, 0) && ok;
    if (!ok) return false;
  }
  return GdiEndDocEMF(spool);
}

// Registration marks: a cross at each point, in the colour.
void DrawMarks(HDC dc, const std::vector<POINTL>& marks, COLORREF colour, LONG dpi) {
  if (marks.empty()) return;
  const int arm = std::max<int>(4, dpi / 10), width = std::max<int>(1, dpi / 150);
  HPEN pen = CreatePen(PS_SOLID, width, colour & 0xFFFFFF);
  HGDIOBJ old = SelectObject(dc, pen);
  for (const POINTL& m : marks) {
    MoveToEx(dc, m.x - arm, m.y, nullptr);
    LineTo(dc, m.x + arm, m.y);
    MoveToEx(dc, m.x, m.y - arm, nullptr);
    LineTo(dc, m.x, m.y + arm);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

// A poster: every page over the grid of sheets, tile by tile in rows from
// the top, with the tiles turned against the page when the direction asks
// (the driver then prints with the other orientation).
bool PlayPoster(HANDLE spool, int pages, const VLDEVMODE& dm, const std::vector<BYTE>& settings,
                const std::optional<Watermark>& mark) {
  DOCINFOW di{};
  di.cbSize = sizeof di;
  if (!GdiStartDocEMF(spool, &di)) return false;
  HDC dc = GdiGetDC(spool);
  const PageMetrics page = MetricsOf(dc);
  if (page.size.cx <= 0 || page.size.cy <= 0 || page.dpi <= 0) return false;
  const printproc::PosterSettings poster = printproc::PosterOf(dm);
  const printproc::PosterGrid grid = printproc::GridOf(poster);
  LONG overlap = (dm.ex.posterFlags & VLPOSTER_OVERLAP)
                     ? LONG(std::clamp<LONG>(LONG(dm.ex.OverlapWidth), 0, 200) * page.dpi / 254)
                     : 0;
  overlap = std::min(overlap, std::min(page.size.cx, page.size.cy) / 4);
  const bool turned = printproc::TilesTurned(poster, page.size, overlap);
  // Every tile is a sheet of its own: a poster prints on one side only.
  const bool twoSided = (dm.dm.dmFields & DM_DUPLEX) && dm.dm.dmDuplex != DMDUP_SIMPLEX;
  const bool reset = turned || twoSided;
  std::vector<BYTE> other;
  if (reset) {
    other = settings;
    auto* pub = reinterpret_cast<DEVMODEW*>(other.data());
    if (turned) {
      pub->dmOrientation =
          pub->dmOrientation == DMORIENT_LANDSCAPE ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
      pub->dmFields |= DM_ORIENTATION;
    }
    if (twoSided) pub->dmDuplex = DMDUP_SIMPLEX;
    if (!GdiResetDCEMF(spool, pub)) return false;
  }
  const SIZEL tile{GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
  const std::vector<RECTL> places = printproc::PosterTiles(page.size, tile, grid, overlap);
  const RECTL whole{0, 0, tile.cx, tile.cy};
  const bool marks = (dm.ex.posterFlags & VLPOSTER_REGISTMARKS) != 0;
  bool ok = !places.empty();
  for (int p = 0; p < pages && ok; ++p) {
    DWORD type = 0;
    HANDLE h = GdiGetPageHandle(spool, DWORD(p) + 1, &type);
    for (size_t i = 0; i < places.size() && ok; ++i) {
      if (!GdiStartPageEMF(spool)) return false;
      RECTL place = places[i];
      ok = h && GdiPlayPageEMF(spool, h, &place, nullptr, nullptr);
      if (ok && Wanted(mark, p)) ok = DrawWatermarkOn(dc, *mark, page, place, whole);
      if (ok && marks)
        DrawMarks(dc,
                  printproc::JointMarks(tile, grid, overlap, int(i) % grid.columns,
                                        int(i) / grid.columns),
                  dm.ex.dwRegistColor, GetDeviceCaps(dc, LOGPIXELSY));
      ok = GdiEndPageEMF(spool, 0) && ok;
    }
  }
  // The DC goes back to the job's own settings.
  if (reset &&
      !GdiResetDCEMF(spool, reinterpret_cast<DEVMODEW*>(const_cast<BYTE*>(settings.data()))))
    ok = false;
  return ok && GdiEndDocEMF(spool);
}

// The printer driver's interface DLL, beside which the model data lie.
std::u16string ConfigFileOf(const std::u16string& printer) {
  std::u16string name = printer, file;
  HANDLE h = nullptr;
  if (!OpenPrinterW(name.data(), &h, nullptr) || !h) return file;
  DWORD need = 0;
  GetPrinterDriverW(h, nullptr, 2, nullptr, 0, &need);
  std::vector<BYTE> buf(need);
  if (need && GetPrinterDriverW(h, nullptr, 2, buf.data(), need, &need)) {
    const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buf.data());
    if (info->pConfigFile) file = info->pConfigFile;
  }
  ClosePrinter(h);
  return file;
}

std::optional<Watermark> WatermarkFor(const VLDEVMODE& dm, const std::u16string& printer) {
  std::optional<printproc::WatermarkSpec> spec = WatermarkOf(dm);
  if (!spec) return std::nullopt;
  Watermark w;
  w.spec = *spec;
  w.firstPageOnly = (dm.ex.watermarkFlags & VLWM_OPTION) != 0;
  // The model's watermark margins, as the preview takes them.
  const std::u16string model = Field(dm.ex.modelName, std::size(dm.ex.modelName) - 1);
  const std::u16string config = ConfigFileOf(printer);
  if (config.empty()) return w;
  VLSetModulePath(nullptr, config.c_str());
  if (!model.empty()) {
    GetBinaryFileData(model.c_str(), nullptr);  // loads the table; without a stamp it answers 0
    if (const UIDEFAULT* ui = GetUIDefauleTBL(model.c_str()))
      w.modelMargin =
          SIZEL{std::max<LONG>(0, ui->UDWM_XOffset), std::max<LONG>(0, ui->UDWM_YOffset)};
  }
  // The table is this processor's own copy, read for the margins only.
  FreeModelTable();
  VLSetModulePath(nullptr, nullptr);
  return w;
}

}  // namespace

PRINTPROC_EXPORT BOOL EnumPrintProcessorDatatypesW(LPWSTR, LPWSTR, DWORD level, LPBYTE out,
                                                   DWORD cbBuf, LPDWORD needed, LPDWORD returned) {
  if (returned) *returned = 0;
  if (level != 1 || !needed) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  const size_t chars = std::char_traits<char16_t>::length(kEmfDatatype) + 1;
  *needed = DWORD(sizeof(DATATYPES_INFO_1W) + chars * sizeof(WCHAR));
  if (!out || cbBuf < *needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  auto* text = reinterpret_cast<WCHAR*>(out + sizeof(DATATYPES_INFO_1W));
  std::memcpy(text, kEmfDatatype, chars * sizeof(WCHAR));
  DATATYPES_INFO_1W info{text};
  std::memcpy(out, &info, sizeof info);
  if (returned) *returned = 1;
  return TRUE;
}

PRINTPROC_EXPORT HANDLE OpenPrintProcessor(LPWSTR printerName, PRINTPROCESSOROPENDATA* data) {
  if (!printerName || !data || !data->pDatatype) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (std::u16string_view(data->pDatatype) != kEmfDatatype) {
    SetLastError(ERROR_INVALID_DATATYPE);
    return nullptr;
  }
  auto* p = new (std::nothrow) Processor;
  if (!p) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  p->printer = printerName;
  if (const DEVMODEW* dm = data->pDevMode) {
    const auto* bytes = reinterpret_cast<const BYTE*>(dm);
    p->devmode.assign(bytes, bytes + size_t(dm->dmSize) + dm->dmDriverExtra);
  }
  return p;
}

PRINTPROC_EXPORT BOOL PrintDocumentOnPrintProcessor(HANDLE processor, LPWSTR documentName) {
  auto* p = static_cast<Processor*>(processor);
  if (!p || !documentName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto* dm = p->devmode.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(p->devmode.data());
  HANDLE spool = GdiGetSpoolFileHandle(p->printer.data(), dm, documentName);
  if (!spool) return FALSE;
  const int pages = int(GdiGetPageCount(spool));
  const std::optional<VLDEVMODE> settings = SettingsOf(p->devmode);
  const std::optional<Watermark> mark =
      settings ? WatermarkFor(*settings, p->printer) : std::nullopt;
  std::vector<int> order;
  printproc::BookletLayout layout;
  bool ok;
  if (settings && printproc::IsPoster(*settings)) {
    ok = PlayPoster(spool, pages, *settings, p->devmode, mark);
  } else {
    if (settings && printproc::BookletOf(*settings, &layout)) {
      order = printproc::BookletOrder(pages, layout);
    } else {
      for (int i = 0; i < pages; ++i) order.push_back(i);
    }
    ok = PlayAll(spool, order, mark);
  }
  GdiDeleteSpoolFileHandle(spool);
  return ok ? TRUE : FALSE;
}

PRINTPROC_EXPORT BOOL ClosePrintProcessor(HANDLE processor) {
  if (!processor) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  delete static_cast<Processor*>(processor);
  return TRUE;
}
