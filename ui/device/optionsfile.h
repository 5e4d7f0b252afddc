// The network extension's data file: a section named after the printer
// with the integer "Installed" (the installed options as bits) and option
// lines whose values are comma-separated lists.
#pragma once

#include <string>
#include <vector>

#include "model/devmode.h"
#include "model/records.h"

namespace vl::ui {

// Bits of "Installed".
inline constexpr DWORD NETOPT_TRAYS = 0x0F;  // optional trays, counted from 0x1 up
inline constexpr DWORD NETOPT_EXTRA_TRAY = 0x10;
inline constexpr DWORD NETOPT_DUPLEX = 0x20;
inline constexpr DWORD NETOPT_FINISHER = 0x40;
inline constexpr DWORD NETOPT_HDD = 0x80;

// One row of the page's list: the option in column 0 (a single space on
// the rows that continue a list), one value in column 1.
struct OptionRow {
  std::u16string option;
  std::u16string value;
};

struct OptionsFile {
  std::vector<OptionRow> rows;
  DWORD installed = 0;  // 0 when the section or the key is missing
};

OptionsFile ReadOptionsFile(const WCHAR* file, const WCHAR* printer);

// The installed options of "Installed" into the DEVMODE: trays only on
// models with optional trays, the duplex unit only on duplex models.
void ApplyInstalledOptions(DWORD installed, const PRINFO& info, VLDEVMODE* dm);

}  // namespace vl::ui
