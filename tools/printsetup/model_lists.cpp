#include "tools/printsetup/model_lists.h"

#include <cctype>
#include <cstdio>

#include "model/devmode.h"
#include "model/paperlookup.h"
#include "model/printerlookup.h"
#include "model/records.h"
#include "model/userpaper.h"
#include "platform/win/wstr.h"

namespace vl::print {

namespace {

// The words of a paper's name before its size: the first word after the
// first one that starts with a digit begins the size.
std::string WithoutSize(const std::string& name) {
  for (size_t at = name.find(' '); at != std::string::npos; at = name.find(' ', at + 1))
    if (at + 1 < name.size() && std::isdigit(static_cast<unsigned char>(name[at + 1])))
      return name.substr(0, at);
  return name;
}

bool IsUserSize(int id) {
  return id == VL_PAPER_CUSTOM || id == VL_PAPER_CUSTOM2 || id == VL_PAPER_CUSTOM3;
}

}  // namespace

int ListModels(const char* program) {
  std::vector<std::string> models = ShippedModels();
  if (models.empty()) {
    std::fprintf(stderr, "%s: no shipped models found (set VL_DATA_DIR)\n", program);
    return 1;
  }
  for (const auto& m : models) std::printf("%s\n", m.c_str());
  return 0;
}

std::vector<PaperRow> ModelPapers(const std::u16string& model) {
  std::vector<PaperRow> rows;
  const PRINFO* info = GetPrinterInfo(model.c_str());
  if (!info) return rows;
  for (int i = 0; i < int(info->paper.count); ++i) {
    WCHAR name[128]{};
    SHORT id = GetInternlPaperName(info, i, name, sizeof name, 0, 0);
    SHORT size[2]{};
    GetInternlPaper1Par10mmSize(info, i, size);
    PaperRow row{id, wstr::ToUtf8(name), "", size[0] / 10.0, size[1] / 10.0, IsUserSize(id), false};
    row.shortName = WithoutSize(row.name);
    rows.push_back(row);
  }
  WORD count = 0;
  if (GetUDPInfo(info, 15, &count, sizeof count, 0) == VL_UDP_NONE) count = 0;
  std::vector<WORD> ids(count);
  if (count) GetUDPInfo(info, 2, ids.data(), DWORD(ids.size() * sizeof(WORD)), 0);
  for (WORD id : ids) {
    UDPINFO r{};
    if (GetUDPInfo(info, 7, &r, sizeof r, id) == VL_UDP_NONE) continue;
    const std::string name = wstr::ToUtf8(std::u16string(wstr::Field(r.name)));
    rows.push_back({id, name, WithoutSize(name), r.width / 10.0, r.length / 10.0, false, true});
  }
  return rows;
}

std::vector<std::pair<int, std::string>> ModelSources(const std::u16string& model) {
  std::vector<std::pair<int, std::string>> rows;
  const PRINFO* info = GetPrinterInfo(model.c_str());
  if (!info) return rows;
  for (int i = 0; i < int(info->source.count); ++i) {
    WCHAR name[128]{};
    GetSourceName(info, i, name, sizeof name);
    rows.push_back({GetSourceSourceID(info, i), wstr::ToUtf8(name)});
  }
  return rows;
}

std::vector<std::pair<int, std::string>> ModelPaperTypes(const std::u16string& model) {
  std::vector<std::pair<int, std::string>> rows;
  const PRINFO* info = GetPrinterInfo(model.c_str());
  if (!info) return rows;
  for (int i = 0; i < int(info->paperType.count); ++i) {
    WCHAR name[128]{};
    GetPaperTypeName(info, i, name, sizeof name);
    rows.push_back({GetSourcePaperTypeID(info, 256 + i), wstr::ToUtf8(name)});
  }
  return rows;
}

std::vector<std::pair<int, std::string>> ModelMediaTypes(const Printer& printer) {
  std::vector<std::pair<int, std::string>> rows;
  const PRINFO* info = GetPrinterInfo(printer.model.c_str());
  if (!info) return rows;
  for (int i = 0; i < int(info->media.count); ++i)
    rows.push_back({GetMediatypeID(info, i), LangText(printer, GetMediatypeStrID(info, i))});
  return rows;
}

std::string PaperText(const std::u16string& model, int id, SHORT width, SHORT length) {
  const PRINFO* info = GetPrinterInfo(model.c_str());
  if (!info) return "";
  const int index = SearchPaper(info, SHORT(id));
  WCHAR text[128]{};
  if (index >= 0) {
    GetInternlPaperName(info, index, text, sizeof text, width, length);
  } else if (index == -2) {
    // The user-defined paper's line of the paper list, its size included.
    if (GetUDPInfo(info, 3 | VL_UDP_NOFILTER, text, sizeof text, WORD(id)) == VL_UDP_NONE)
      text[0] = 0;
  }
  return wstr::ToUtf8(text);
}

}  // namespace vl::print
