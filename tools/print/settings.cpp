#include "tools/print/settings.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "model/devmode.h"
#include "model/devmode_defaults.h"
#include "model/iniparse.h"
#include "model/paperlookup.h"
#include "model/printerlookup.h"
#include "model/records.h"
#include "platform/win/wstr.h"

namespace vl::print {

namespace {

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// A paper or source given by its whole name, or by the start of its name up
// to a blank ("A4" for "A4 210 x 297 mm"), or by its ID.
bool NameMatches(const std::string& name, const std::string& given) {
  if (SameName(name, given)) return true;
  return name.size() > given.size() && name[given.size()] == ' ' &&
         SameName(name.substr(0, given.size()), given);
}

bool IsNumber(const std::string& s, int* v) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *v);
  return ec == std::errc() && end == s.data() + s.size();
}

bool IsUserSize(int id) {
  return id == VL_PAPER_CUSTOM || id == VL_PAPER_CUSTOM2 || id == VL_PAPER_CUSTOM3;
}

// "WxL", "WxLmm" or "WxLin" in 0.1 mm, rounded; false when malformed.
bool ParseSize(const std::string& text, SHORT* width, SHORT* length) {
  std::string s = text;
  double unit = 10;  // 0.1 mm per millimetre
  auto ends = [&](const char* suffix) {
    const size_t n = std::strlen(suffix);
    return s.size() > n && s.compare(s.size() - n, n, suffix) == 0;
  };
  if (ends("mm")) {
    s.resize(s.size() - 2);
  } else if (ends("in")) {
    s.resize(s.size() - 2);
    unit = 254;
  }
  const size_t x = s.find_first_of("xX");
  if (x == std::string::npos) return false;
  auto number = [&](const std::string& part, SHORT* out) {
    double v = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    if (ec != std::errc() || end != part.data() + part.size() || !(v > 0) || v * unit > 32767)
      return false;
    *out = SHORT(std::lround(v * unit));
    return true;
  };
  return number(s.substr(0, x), width) && number(s.substr(x + 1), length);
}

std::string Mm(SHORT tenths) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", tenths / 10.0);
  return buf;
}

// The capability bit of a paper source, as the settings merge checks it.
DWORD SourceBit(int source) {
  switch (source) {
    case DMBIN_UPPER:
      return VLCAP_TRAY1;
    case VL_SOURCE_FRONT:
    case VL_SOURCE_FRONT2:
      return VLCAP_FRONT;
    case VL_SOURCE_EXTRA:
      return VLCAP_SOURCEP;
    case VL_SOURCE_TRAY2:
      return VLCAP_TRAY2;
    case VL_SOURCE_TRAY3:
      return VLCAP_TRAY3;
    case VL_SOURCE_TRAY4:
      return VLCAP_TRAY4;
    case VL_SOURCE_TRAY5:
      return VLCAP_TRAY5;
    default:
      return VLCAP_AUTO;
  }
}

void NupGrid(int n, LONG* columns, LONG* rows) {
  switch (n) {
    case 2:
      *columns = 2, *rows = 1;
      break;
    case 4:
      *columns = 2, *rows = 2;
      break;
    case 6:
      *columns = 3, *rows = 2;
      break;
    case 9:
      *columns = 3, *rows = 3;
      break;
    case 16:
      *columns = 4, *rows = 4;
      break;
    default:
      *columns = 1, *rows = 1;
      break;
  }
}

}  // namespace

bool BuildSettings(const Printer& printer, const Options& o, VLDEVMODE* out, std::string* error,
                   const VLDEVMODE* base) {
  PRINFO* info = GetPrinterInfo(printer.model.c_str());
  if (!info) {
    *error = "the model's data are not loaded";
    return false;
  }
  static VLDEVMODE defaults;
  std::memset(&defaults, 0, sizeof defaults);
  if (!SetDefaultVLDEVMODE(&defaults, printer.name.c_str(), printer.printer)) {
    *error = "the model's default settings cannot be made";
    return false;
  }
  static VLDEVMODE req;
  req = base ? *base : defaults;
  // Stored settings keep what the command line does not say.
  auto given = [&](std::initializer_list<const char*> names) {
    if (!base) return true;
    for (const char* n : names)
      if (o.given.count(n)) return true;
    return false;
  };
  DEVMODEW& pub = req.dm;
  VLDEVMODEEX& ex = req.ex;
  const std::string modelName = wstr::ToUtf8(printer.model);

  // A paper of the model's list by name or ID; nullptr when there is none.
  const std::vector<PaperRow> papers = ModelPapers(printer.model);
  auto findPaper = [&](const std::string& given) -> const PaperRow* {
    int id = 0;
    for (const PaperRow& row : papers)
      if (NameMatches(row.name, given) || (IsNumber(given, &id) && id == row.id))
        return SearchPaper(info, SHORT(row.id)) < 0 ? nullptr : &row;
    return nullptr;
  };
  if (!o.paper.empty()) {
    const PaperRow* row = findPaper(o.paper);
    if (!row) {
      *error = "unknown paper \"" + o.paper + "\" for " + modelName + " (see --list-papers)";
      return false;
    }
    pub.dmPaperSize = SHORT(row->id);
    pub.dmFields |= DM_PAPERSIZE;
  }
  // A user size prints at the size given, inside the model's limits.
  if (IsUserSize(pub.dmPaperSize) && (pub.dmFields & DM_PAPERSIZE)) {
    const FREESIZEINFO* lim = GetFreePaperInfoForOptions(info, defaults.ex.installedOptions);
    if (o.size.empty()) {
      *error = "paper " + o.paper + " is a user size: give its width and length with --size";
      return false;
    }
    SHORT w = 0, l = 0;
    if (!ParseSize(o.size, &w, &l)) {
      *error = "bad value \"" + o.size +
               "\" for --size: WIDTHxLENGTH in millimetres, or in inches with \"in\"";
      return false;
    }
    if (!lim || w < lim->minWidth || w > lim->maxWidth || l < lim->minLength ||
        l > lim->maxLength) {
      *error = "user size " + Mm(w) + " x " + Mm(l) + " mm is outside what " + modelName +
               " prints" +
               (lim ? ": " + Mm(lim->minWidth) + " x " + Mm(lim->minLength) + " to " +
                          Mm(lim->maxWidth) + " x " + Mm(lim->maxLength) + " mm"
                    : "");
      return false;
    }
    pub.dmPaperWidth = w;
    pub.dmPaperLength = l;
    pub.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
  } else if (!o.size.empty()) {
    *error = "--size needs a user-size paper (--paper 256, see --list-papers)";
    return false;
  }
  if (!o.fitPaper.empty()) {
    const PaperRow* row = findPaper(o.fitPaper);
    if (!row) {
      *error = "unknown paper \"" + o.fitPaper + "\" for " + modelName + " (see --list-papers)";
      return false;
    }
    ex.fitpage |= VLFITPAGE_FIT;
    ex.outputPaperSize = row->id;
    ex.outputPaperWidth = SHORT(row->widthMm * 10 + 0.5);
    ex.outputPaperLength = SHORT(row->lengthMm * 10 + 0.5);
  }
  if (!o.source.empty()) {
    int id = 0;
    bool found = false;
    for (const auto& [sid, name] : ModelSources(printer.model))
      if ((!name.empty() && NameMatches(name, o.source)) ||
          (IsNumber(o.source, &id) && id == sid)) {
        pub.dmDefaultSource = SHORT(sid);
        found = true;
        break;
      }
    if (!found) {
      *error = "unknown paper source \"" + o.source + "\" for " + modelName;
      return false;
    }
    pub.dmFields |= DM_DEFAULTSOURCE;
  }
  if (o.media >= 0) {
    if (SearchMediatype(info, SHORT(o.media)) < 0) {
      *error = "media type " + std::to_string(o.media) + " is not offered by " + modelName;
      return false;
    }
    // The driver reads the high nibble on envelopes and the low one on
    // other papers: both take the media type.
    ex.mediaTypeCode = WORD((ex.mediaTypeCode & ~0xFF) | o.media | o.media << 4);
  }
  if (o.orientation) {
    pub.dmOrientation = SHORT(o.orientation);
    pub.dmFields |= DM_ORIENTATION;
  }
  if (o.duplex) {
    if (o.duplex > 1 && !(info->flags & PI_DUPLEX)) {
      *error = modelName + " does not print on both sides";
      return false;
    }
    pub.dmDuplex = SHORT(o.duplex);
    pub.dmFields |= DM_DUPLEX;
  }
  const bool layoutGiven = given({"--booklet", "--nup", "--right-to-left", "--signature"});
  if (layoutGiven && o.booklet) {
    ex.dwFinishingMode = 1;
    ex.bookletFlags = o.rightToLeft ? ex.bookletFlags | VLBOOKLET_RIGHTTOLEFT
                                    : ex.bookletFlags & ~VLBOOKLET_RIGHTTOLEFT;
    ex.dwSignature = o.signature ? o.signature : -1;
  } else if (layoutGiven) {
    ex.dwFinishingMode = 0;
    ex.nupPages = o.nup;
    NupGrid(o.nup, &ex.nupColumns, &ex.nupRows);
    // The settings merge takes the grid from the layout index.
    static constexpr int kLayouts[] = {1, 2, 4, 6, 8, 9, 16};
    for (int i = 0; i < 7; ++i)
      if (kLayouts[i] == o.nup) ex.multipage = i;
  }
  if (given({"--copies"})) {
    pub.dmCopies = SHORT(o.copies);
    pub.dmFields |= DM_COPIES;
  }
  if (o.collate >= 0) {
    pub.dmCollate = SHORT(o.collate);
    pub.dmFields |= DM_COLLATE;
  }
  const bool colourGiven = given({"--mono"});
  if (colourGiven && o.mono) {
    pub.dmColor = 1;
    ex.colorOutput = 0;  // the settings record's monochrome; the device's own record says 8
  } else if (colourGiven) {
    pub.dmColor = 2;
    ex.colorOutput = 1;
  }
  pub.dmFields |= DM_COLOR;
  if (o.quality) {
    SHORT q = SearchQuality(info, o.quality);
    if (q == -1 && GetInternalDPI(info, -1) != o.quality) {
      *error = "quality " + std::to_string(o.quality) + " dpi is not offered by " + modelName;
      return false;
    }
    pub.dmPrintQuality = q;
    pub.dmFields |= DM_PRINTQUALITY;
  }
  if (given({"--pipeline"})) {
    if (o.banded)
      ex.fDriverOption2 |= VLDRVOPT2_ROPMULTICOLOR;
    else
      ex.fDriverOption2 &= WORD(~VLDRVOPT2_ROPMULTICOLOR);
  }

  *out = defaults;
  if (!MergeEnvironment(out, &req.dm)) {
    *error = "the settings do not fit the model";
    return false;
  }
  // The merge drops a media type the paper source cannot feed; say so
  // rather than print without it.
  if (o.media >= 0 && (out->ex.mediaTypeCode & 0xF) != o.media) {
    const DWORD caps = GetMediatypeSource(info, SearchMediatype(info, SHORT(o.media)));
    std::string mediaName, sourceName, able;
    for (const auto& [id, name] : ModelMediaTypes(printer))
      if (id == o.media) mediaName = name;
    for (const auto& [id, name] : ModelSources(printer.model)) {
      if (id == pub.dmDefaultSource) sourceName = name;
      if (caps & SourceBit(id)) able += (able.empty() ? "" : ", ") + name;
    }
    *error = "media type " + std::to_string(o.media) + " (" + mediaName +
             ") cannot be fed from the paper source " + sourceName + "; " +
             (able.empty() ? modelName + " feeds it from no source"
                           : "give --source with one of: " + able);
    return false;
  }
  if (o.mono && out->ex.colorOutput == 1) {
    *error = "monochrome printing could not be set";
    return false;
  }
  return true;
}

}  // namespace vl::print
