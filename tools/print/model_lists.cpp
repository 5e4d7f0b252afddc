/*
 * Copies the counted lists of a model's record into plain rows with UTF-8 names. The three lookups
 * share one course: fetch the record by model name, walk a list by index up to its count, and add
 * a row per entry. A model without a record gives no rows, so a caller cannot tell it from one
 * whose list is empty.
 */
#include "tools/print/model_lists.h"

#include <cstdio>

#include "model/paperlookup.h"
#include "model/printerlookup.h"
#include "model/records.h"
#include "platform/win/wstr.h"

namespace vl::print {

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
    // The record's sizes are in 0.1 mm, so 2100 becomes 210.0.
    rows.push_back({id, wstr::ToUtf8(name), size[0] / 10.0, size[1] / 10.0});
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

// Takes the whole printer because LangText needs it, besides the string ID, to find the name.
std::vector<std::pair<int, std::string>> ModelMediaTypes(const Printer& printer) {
  std::vector<std::pair<int, std::string>> rows;
  const PRINFO* info = GetPrinterInfo(printer.model.c_str());
  if (!info) return rows;
  for (int i = 0; i < int(info->media.count); ++i)
    rows.push_back({GetMediatypeID(info, i), LangText(printer, GetMediatypeStrID(info, i))});
  return rows;
}

}  // namespace vl::print
