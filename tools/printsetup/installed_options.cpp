#include "tools/printsetup/installed_options.h"

#include <cstring>

#include "model/paperlookup.h"
#include "model/printerlookup.h"
#include "platform/spool/props/props.h"
#include "tools/printsetup/model_lists.h"

namespace vl::print {

namespace {

std::string SourceName(const Printer& printer, int source) {
  for (const auto& [id, name] : ModelSources(printer.model))
    if (id == source) return name;
  return std::to_string(source);
}

std::string Trays(int n) {
  return std::to_string(n) + (n == 1 ? " paper tray" : " paper trays");
}

}  // namespace

Installed InstalledOf(const Printer& printer, const VLDEVMODE& fallback) {
  Installed in{fallback.ex.installedOptions, fallback.ex.SouceOption};
  LPWSTR name = const_cast<LPWSTR>(printer.name.c_str());
  static VLDEVMODE current;
  if (DocumentPropertiesW(nullptr, printer.printer, name, nullptr, nullptr, 0) !=
      LONG(sizeof current))
    return in;
  std::memset(&current, 0, sizeof current);
  if (DocumentPropertiesW(nullptr, printer.printer, name, &current.dm, nullptr, DM_OUT_BUFFER) != 1)
    return in;
  return {WORD(current.ex.installedOptions & VLOPT_VALID), current.ex.SouceOption};
}

std::string MissingSource(int source, const Installed& installed) {
  if (source == VL_SOURCE_EXTRA && !(installed.sourceOption & 0x100))
    return "the printer has no extra tray installed";
  if (source >= VL_SOURCE_TRAY2 && source <= VL_SOURCE_TRAY5 &&
      installed.trays() < source - VL_SOURCE_TRAY2 + 2)
    return "the printer has " + Trays(installed.trays()) + " installed";
  return "";
}

std::vector<std::string> FitToInstalled(const Printer& printer, const Installed& installed,
                                        VLDEVMODE* dm) {
  std::vector<std::string> told;
  DEVMODEW& pub = dm->dm;
  VLDEVMODEEX& ex = dm->ex;
  const PRINFO* info = GetPrinterInfo(printer.model.c_str());
  if (!(installed.options & VLOPT_DUPLEX)) {
    if (ex.dwFinishingMode == 1) {
      ex.dwFinishingMode = 0;
      told.push_back("booklet layout: printed one page per sheet, the printer has no duplex unit");
    }
    if (pub.dmDuplex == DMDUP_VERTICAL || pub.dmDuplex == DMDUP_HORIZONTAL) {
      told.push_back(std::string("duplex ") +
                     (pub.dmDuplex == DMDUP_VERTICAL ? "long edge" : "short edge") +
                     ": printed on one side, the printer has no duplex unit");
    }
    pub.dmDuplex = DMDUP_SIMPLEX;
    pub.dmFields &= ~DWORD(DM_DUPLEX);
  }
  if (!(installed.options & VLOPT_HDD) && ex.wJobType != 0) {
    told.push_back(std::string(ex.wJobType == 1 ? "proof job" : "secure job") +
                   ": printed as a normal job, the printer has no hard disk");
    ex.wJobType = 0;
  }
  if (!(installed.options & VLOPT_FINISHER)) {
    if (ex.OutputBin == VL_BIN_FINISHER_UPPER || ex.OutputBin == VL_BIN_FINISHER_LOWER) {
      told.push_back(
          "finisher output bin: printed to the upper output bin, the printer has no "
          "finisher");
      ex.OutputBin = VL_BIN_STACKER_UPPER;
    }
    if (ex.finishingMarks != 0) {
      told.push_back("stapling and punching: left out, the printer has no finisher");
      ex.finishingMarks = 0;
    }
  }
  if (const std::string why = MissingSource(pub.dmDefaultSource, installed); !why.empty() && info) {
    const SHORT fallback = GetDefaultSource(info);
    told.push_back("paper source " + SourceName(printer, pub.dmDefaultSource) + ": fed from " +
                   SourceName(printer, fallback) + ", " + why);
    pub.dmDefaultSource = fallback;
  }
  return told;
}

}  // namespace vl::print
