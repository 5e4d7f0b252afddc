#include "tools/props/settings_text.h"

#include <cstdio>

#include "model/devmode_defaults.h"
#include "model/paperlookup.h"
#include "model/printerlookup.h"
#include "model/records.h"
#include "outside/printproc/poster_layout.h"
#include "platform/win/wstr.h"
#include "tools/printsetup/installed_options.h"
#include "tools/printsetup/model_lists.h"

namespace vl::props {
namespace {

std::string line(const char* what, const std::string& value) {
  char head[32];
  std::snprintf(head, sizeof head, "%-16s", what);
  return head + value + "\n";
}

std::string mm(SHORT tenths) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", tenths / 10.0);
  return buf;
}

template <class Rows>
std::string named(int id, const Rows& rows) {
  for (const auto& [rid, name] : rows)
    if (rid == id) return std::to_string(id) + " " + name;
  return std::to_string(id);
}

// The poster's grid of sheets, with its overlap and marks.
std::string PosterText(const VLDEVMODE& dm) {
  const VLDEVMODEEX& ex = dm.ex;
  printproc::PosterSettings p;
  p.tiles = ex.posterTiles;
  p.customColumns = ex.CstmX;
  p.customRows = ex.CstmY;
  p.landscapePage = dm.dm.dmOrientation == DMORIENT_LANDSCAPE;
  const printproc::PosterGrid g = printproc::GridOf(p);
  std::string text =
      "poster over " + std::to_string(g.columns) + " x " + std::to_string(g.rows) + " sheets";
  if (ex.posterFlags & VLPOSTER_OVERLAP) text += ", overlap " + mm(SHORT(ex.OverlapWidth)) + " mm";
  if (ex.posterFlags & VLPOSTER_REGISTMARKS) text += ", registration marks";
  return text;
}

std::string Text(const WCHAR* text, size_t chars) {
  size_t n = 0;
  while (n < chars && text[n]) ++n;
  return wstr::ToUtf8(std::u16string_view(text, n));
}

// The chosen watermark: its text, face, size and angle.
std::string WatermarkText(const VLDEVMODEEX& ex) {
  if (!(ex.watermarkFlags & VLWM_CHOSEN)) return "none";
  std::string text = "\"" + Text(ex.watermarkText, std::size(ex.watermarkText) - 1) + "\"";
  const std::string face = Text(ex.watermarkFace, std::size(ex.watermarkFace) - 1);
  if (!face.empty()) text += ", " + face;
  text += " " + std::to_string(ex.watermarkSize) + " pt, " + std::to_string(ex.watermarkAngle) +
          " degrees";
  if (ex.watermarkFlags & VLWM_OPTION) text += ", first page only";
  return text;
}

}  // namespace

std::string SettingsText(const vl::print::Printer& printer, const VLDEVMODE& stored) {
  // What prints: the settings as the printer's installed options allow them.
  VLDEVMODE dm = stored;
  const vl::print::Installed installed{dm.ex.installedOptions, dm.ex.SouceOption};
  const std::vector<std::string> repaired = vl::print::FitToInstalled(printer, installed, &dm);
  // And as the driver takes them: a paper a source cannot feed comes from the front tray.
  {
    VLDEVMODE asStored = dm;
    if (!MergeEnvironment(&dm, &asStored.dm)) dm = asStored;
  }
  const DEVMODEW& pub = dm.dm;
  const VLDEVMODEEX& ex = dm.ex;
  std::string out;
  out += line("printer", wstr::ToUtf8(printer.name));
  // The paper as the Setup page names it, a user size and a user-defined
  // paper with their own size.
  std::string paper = std::to_string(pub.dmPaperSize);
  const std::string name =
      vl::print::PaperText(printer.model, pub.dmPaperSize, pub.dmPaperWidth, pub.dmPaperLength);
  paper += name.empty() ? " (" + mm(pub.dmPaperWidth) + " x " + mm(pub.dmPaperLength) + " mm)"
                        : " " + name;
  // Fitted to another paper (or a paper always printed on another), the one printed on.
  const PRINFO* model = GetPrinterInfo(printer.model.c_str());
  const int index = model ? SearchPaper(model, pub.dmPaperSize) : -1;
  if ((ex.fitpage & VLFITPAGE_FIT) ||
      (index >= 0 && (GetInternlPaperfSource(model, index) & 0x200))) {
    const SHORT out = SHORT(ex.outputPaperSize);
    paper += " -> " + std::to_string(out) + " " +
             vl::print::PaperText(printer.model, out, ex.outputPaperWidth, ex.outputPaperLength);
  }
  out += line("paper", paper);
  out += line("orientation", pub.dmOrientation == DMORIENT_LANDSCAPE ? "landscape" : "portrait");
  // A tray by its name, a paper type (taken from whichever tray holds it) by its own.
  auto sources = vl::print::ModelSources(printer.model);
  for (auto& type : vl::print::ModelPaperTypes(printer.model)) sources.push_back(std::move(type));
  // The second front-tray ID is the front tray, as the Setup page shows it.
  for (const auto& [id, name] : std::vector(sources))
    if (id == VL_SOURCE_FRONT) sources.push_back({VL_SOURCE_FRONT2, name});
  out += line("source", named(pub.dmDefaultSource, sources));
  out += line("media type", named(ex.mediaTypeCode & 0xF, vl::print::ModelMediaTypes(printer)));
  out += line("copies", std::to_string(pub.dmCopies) +
                            (pub.dmCollate == DMCOLLATE_TRUE ? ", collated" : ", not collated"));
  out += line("colour", pub.dmColor == DMCOLOR_MONOCHROME ? "monochrome" : "colour");
  out += line("duplex", pub.dmDuplex == DMDUP_VERTICAL     ? "long edge"
                        : pub.dmDuplex == DMDUP_HORIZONTAL ? "short edge"
                                                           : "off");
  const PRINFO* info = GetPrinterInfo(printer.model.c_str());
  int dpi = info ? GetInternalDPI(info, pub.dmPrintQuality) : 0;
  out += line("quality", dpi > 0 ? std::to_string(dpi) + " dpi" : std::to_string(pub.dmPrintQuality));
  if (ex.dwFinishingMode == 1)
    out += line("layout", "booklet");
  else if (ex.dwFinishingMode == 2)
    out += line("layout", PosterText(dm));
  else
    out += line("layout", std::to_string(ex.nupPages > 0 ? ex.nupPages : 1) + " page" +
                              (ex.nupPages > 1 ? "s" : "") + " per sheet");
  out += line("watermark", WatermarkText(ex));
  out += line("pipeline", (ex.fDriverOption2 & VLDRVOPT2_ROPMULTICOLOR) ? "banded" : "direct");
  std::string options;
  auto add = [&](const char* what) { options += (options.empty() ? "" : ", ") + std::string(what); };
  if (ex.installedOptions & VLOPT_DUPLEX) add("duplex unit");
  if (ex.installedOptions & VLOPT_FINISHER) add("finisher");
  if (ex.installedOptions & VLOPT_HDD) add("hard disk");
  if (ex.installedOptions & VLOPT_JOBSPOOL) add("job spool");
  out += line("installed", options.empty() ? "nothing optional" : options);
  for (const std::string& r : repaired) out += line("not installed", r);
  return out;
}

}  // namespace vl::props
