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
#include "tools/printsetup/installed_options.h"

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

// A name given on the command line stands for an entry by its whole name
// or by the start of it, case aside.
bool StartsWith(const std::string& name, const std::string& given) {
  return name.size() >= given.size() && SameName(name.substr(0, given.size()), given);
}

bool IsNumber(const std::string& s, int* v) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *v);
  return ec == std::errc() && end == s.data() + s.size();
}

bool IsUserSize(int id) {
  return id == VL_PAPER_CUSTOM || id == VL_PAPER_CUSTOM2 || id == VL_PAPER_CUSTOM3;
}

std::string Mm(SHORT tenths) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", tenths / 10.0);
  return buf;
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

// The papers a name or ID on the command line stands for: the paper with
// that ID, else those whose whole name or name without its size is the
// name, else those whose name starts with it ("Leg" for Legal, "Envelope"
// for every envelope).
std::vector<const PaperRow*> PapersNamed(const std::vector<PaperRow>& papers,
                                         const std::string& given) {
  std::vector<const PaperRow*> found;
  int id = 0;
  if (IsNumber(given, &id)) {
    for (const PaperRow& row : papers)
      if (row.id == id) return {&row};
    return {};
  }
  for (const PaperRow& row : papers)
    if (SameName(row.name, given) || SameName(row.shortName, given)) found.push_back(&row);
  if (!found.empty()) return found;
  for (const PaperRow& row : papers)
    if (StartsWith(row.name, given)) found.push_back(&row);
  return found;
}

std::string Names(const std::vector<const PaperRow*>& rows) {
  std::string out;
  for (const PaperRow* row : rows)
    out += (out.empty() ? "" : ", ") + row->shortName + " (" + std::to_string(row->id) + ")";
  return out;
}

// The same for sources and media types, listed by ID and name.
using Listed = std::pair<int, std::string>;
std::vector<const Listed*> ListedNamed(const std::vector<Listed>& rows, const std::string& given) {
  std::vector<const Listed*> found;
  int id = 0;
  if (IsNumber(given, &id)) {
    for (const Listed& row : rows)
      if (row.first == id) return {&row};
    return {};
  }
  for (const Listed& row : rows)
    if (!row.second.empty() && SameName(row.second, given)) found.push_back(&row);
  if (!found.empty()) return found;
  for (const Listed& row : rows)
    if (!row.second.empty() && StartsWith(row.second, given)) found.push_back(&row);
  return found;
}

std::string Names(const std::vector<const Listed*>& rows) {
  std::string out;
  for (const Listed* row : rows)
    out += (out.empty() ? "" : ", ") + row->second + " (" + std::to_string(row->first) + ")";
  return out;
}

// The flag of dwJobTypeOption that says the PIN of a proof or secure job is
// still to be given (the job dialog is due).
constexpr DWORD kPinNotGiven = 0x2;

}  // namespace

std::string PrivateJobProblem(const VLDEVMODE& dm) {
  const VLDEVMODEEX& ex = dm.ex;
  // A proof job of one copy prints as a normal job.
  const bool privateJob = ex.wJobType == 2 || (ex.wJobType == 1 && dm.dm.dmCopies > 1);
  if (!privateJob) return "";
  const std::string kind = ex.wJobType == 1 ? "proof job" : "secure job";
  if (ex.jobPin < 0 || ex.jobPin > 9999)
    return "the settings make a " + kind + " with the PIN " + std::to_string(LONG(ex.jobPin)) +
           ", and a PIN has four digits, 0000 to 9999: give it again in vl-props";
  // No PIN stored (none given, or stripped from stored defaults): the job
  // would ask for it as it starts, and a PIN nobody typed would go out.
  if (ex.dwJobTypeOption & kPinNotGiven)
    return "the settings make a " + kind +
           " whose PIN is to be asked when it prints, and vl-print has no one to ask: give "
           "the PIN in vl-props (Job options) and print with a settings file of it (vl-props "
           "--save FILE, then vl-print --settings FILE)";
  return "";
}

bool BuildSettings(const Printer& printer, const Options& o, VLDEVMODE* out, SettingsReport* report,
                   const VLDEVMODE* base) {
  *report = SettingsReport{};
  auto fail = [&](const std::string& why) {
    report->error = why;
    return false;
  };
  // An option value the printer does not take.
  auto refuse = [&](const std::string& why) {
    report->badOption = true;
    return fail(why);
  };
  PRINFO* info = GetPrinterInfo(printer.model.c_str());
  if (!info) return fail("the model's data are not loaded");
  static VLDEVMODE defaults;
  std::memset(&defaults, 0, sizeof defaults);
  if (!SetDefaultVLDEVMODE(&defaults, printer.name.c_str(), printer.printer))
    return fail("the model's default settings cannot be made");
  static VLDEVMODE req;
  req = base ? *base : defaults;
  // What the printer has installed, as its printer properties say.
  const Installed installed = InstalledOf(printer, req);
  req.ex.installedOptions = installed.options;
  req.ex.SouceOption = installed.sourceOption;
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

  // A paper of the model by name or ID, said when there is none or several.
  const std::vector<PaperRow> papers = ModelPapers(printer.model);
  const PaperRow* named = nullptr;
  auto findPaper = [&](const std::string& name, const char* option) {
    const std::vector<const PaperRow*> rows = PapersNamed(papers, name);
    if (rows.size() == 1) {
      named = rows[0];
      return true;
    }
    if (rows.empty())
      return refuse("unknown paper \"" + name + "\" for " + modelName + " (see --list-papers)");
    return refuse("paper \"" + name + "\" of " + option + " could be any of " +
                  std::to_string(rows.size()) + " papers: " + Names(rows) +
                  "; give one of them by its name or ID");
  };
  if (!o.paper.empty()) {
    if (!findPaper(o.paper, "--paper")) return false;
    pub.dmPaperSize = SHORT(named->id);
    pub.dmFields |= DM_PAPERSIZE;
    if (named->userDefined) {
      // A user-defined paper prints at its own size.
      pub.dmPaperWidth = SHORT(std::lround(named->widthMm * 10));
      pub.dmPaperLength = SHORT(std::lround(named->lengthMm * 10));
    }
  }
  // A user size prints at the size given, inside the size's limits; a stored
  // one at the size it was stored with unless --size gives another.
  if (IsUserSize(pub.dmPaperSize)) {
    if (!o.size.empty()) {
      FREESIZEINFO lim{};
      const SHORT w = o.sizeWidth, l = o.sizeLength;
      if (!GetUserSizeLimits(info, installed.options, pub.dmPaperSize, &lim) || w < lim.minWidth ||
          w > lim.maxWidth || l < lim.minLength || l > lim.maxLength)
        return refuse("user size " + Mm(w) + " x " + Mm(l) + " mm is outside what " + modelName +
                      " prints on paper " + std::to_string(pub.dmPaperSize) + ": " +
                      Mm(lim.minWidth) + " x " + Mm(lim.minLength) + " to " + Mm(lim.maxWidth) +
                      " x " + Mm(lim.maxLength) + " mm");
      pub.dmPaperWidth = w;
      pub.dmPaperLength = l;
    } else if (!o.paper.empty()) {
      return refuse("paper " + o.paper + " is a user size: give its width and length with --size");
    }
    pub.dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
  } else if (!o.size.empty()) {
    return refuse("--size needs a user-size paper (--paper 256, see --list-papers)");
  }
  if (!o.fitPaper.empty()) {
    if (!findPaper(o.fitPaper, "--fit")) return false;
    ex.fitpage |= VLFITPAGE_FIT;
    ex.outputPaperSize = named->id;
    ex.outputPaperWidth = SHORT(named->widthMm * 10 + 0.5);
    ex.outputPaperLength = SHORT(named->lengthMm * 10 + 0.5);
  }
  if (!o.source.empty()) {
    const std::vector<Listed> sources = ModelSources(printer.model);
    const std::vector<const Listed*> rows = ListedNamed(sources, o.source);
    if (rows.empty()) return refuse("unknown paper source \"" + o.source + "\" for " + modelName);
    if (rows.size() > 1)
      return refuse("paper source \"" + o.source + "\" could be any of " +
                    std::to_string(rows.size()) + " sources: " + Names(rows) +
                    "; give one of them by its name or ID");
    if (const std::string why = MissingSource(rows[0]->first, installed); !why.empty())
      return refuse("paper source \"" + o.source + "\" is not installed: " + why +
                    " (vl-props --device changes what is installed)");
    pub.dmDefaultSource = SHORT(rows[0]->first);
    pub.dmFields |= DM_DEFAULTSOURCE;
  }
  int media = o.media;
  if (!o.mediaName.empty()) {
    const std::vector<Listed> types = ModelMediaTypes(printer);
    const std::vector<const Listed*> rows = ListedNamed(types, o.mediaName);
    if (rows.empty())
      return refuse("unknown media type \"" + o.mediaName + "\" for " + modelName +
                    " (see --list-papers)");
    if (rows.size() > 1)
      return refuse("media type \"" + o.mediaName + "\" could be any of " +
                    std::to_string(rows.size()) + " media types: " + Names(rows) +
                    "; give one of them by its name or ID");
    media = rows[0]->first;
  }
  if (media >= 0) {
    if (SearchMediatype(info, SHORT(media)) < 0)
      return refuse("media type " + std::to_string(media) + " is not offered by " + modelName);
    // The driver reads the high nibble on envelopes and the low one on
    // other papers: both take the media type.
    ex.mediaTypeCode = WORD((ex.mediaTypeCode & ~0xFF) | media | media << 4);
  }
  if (o.orientation) {
    pub.dmOrientation = SHORT(o.orientation);
    pub.dmFields |= DM_ORIENTATION;
  }
  const bool duplexUnit = (installed.options & VLOPT_DUPLEX) != 0;
  if (o.duplex) {
    if (o.duplex > 1 && !(info->flags & PI_DUPLEX))
      return refuse(modelName + " does not print on both sides");
    if (o.duplex > 1 && !duplexUnit)
      return refuse("--duplex " + std::string(o.duplex == 2 ? "long" : "short") +
                    ": the printer has no duplex unit installed (vl-props --device changes what "
                    "is installed)");
    pub.dmDuplex = SHORT(o.duplex);
    pub.dmFields |= DM_DUPLEX;
  }
  const bool layoutGiven = given({"--booklet", "--nup", "--right-to-left", "--signature"});
  if (layoutGiven && o.booklet) {
    if (!duplexUnit)
      return refuse(
          "--booklet: a booklet is printed on both sides, and the printer has no "
          "duplex unit installed (vl-props --device changes what is installed)");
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
    if (q == -1 && GetInternalDPI(info, -1) != o.quality)
      return refuse("quality " + std::to_string(o.quality) + " dpi is not offered by " + modelName);
    pub.dmPrintQuality = q;
    pub.dmFields |= DM_PRINTQUALITY;
  }
  if (given({"--pipeline"})) {
    if (o.banded)
      ex.fDriverOption2 |= VLDRVOPT2_ROPMULTICOLOR;
    else
      ex.fDriverOption2 &= WORD(~VLDRVOPT2_ROPMULTICOLOR);
  }
  // Stored settings that ask for what the printer lacks are repaired, and
  // said so; what the command line asks for was checked above.
  report->repaired = FitToInstalled(printer, installed, &req);

  *out = defaults;
  if (!MergeEnvironment(out, &req.dm)) return fail("the settings do not fit the model");
  // The merge drops a media type the paper source cannot feed; say so
  // rather than print without it.
  if (media >= 0 && (out->ex.mediaTypeCode & 0xF) != media) {
    const DWORD caps = GetMediatypeSource(info, SearchMediatype(info, SHORT(media)));
    std::string mediaName, sourceName, able;
    for (const auto& [id, name] : ModelMediaTypes(printer))
      if (id == media) mediaName = name;
    for (const auto& [id, name] : ModelSources(printer.model)) {
      if (id == pub.dmDefaultSource) sourceName = name;
      if (caps & GetSourceCapabilityBit(SHORT(id)) && MissingSource(id, installed).empty())
        able += (able.empty() ? "" : ", ") + name;
    }
    return refuse("media type " + std::to_string(media) + " (" + mediaName +
                  ") cannot be fed from the paper source " + sourceName + "; " +
                  (able.empty() ? modelName + " feeds it from no source"
                                : "give --source with one of: " + able));
  }
  if (o.mono && out->ex.colorOutput == 1) return fail("monochrome printing could not be set");
  return true;
}

bool BuildSettings(const Printer& printer, const Options& options, VLDEVMODE* dm,
                   std::string* error, const VLDEVMODE* base) {
  SettingsReport report;
  const bool ok = BuildSettings(printer, options, dm, &report, base);
  *error = report.error;
  return ok;
}

}  // namespace vl::print
