/*
 * Builds the paper and bin lists afresh on each call from a model record and a settings record.
 * The model's own tables are walked by index, a few entries are skipped or moved, and each name
 * goes through a fixed buffer into a string. Ids, sizes and names are reported by separate queries
 * that each rebuild the list, so the order must depend on the two records and the user papers
 * alone: entry 5 of the names has to be entry 5 of the ids.
 */
#include "ui/caps/capslists.h"

#include "model/paperlookup.h"
#include "model/userpaper.h"

namespace vl::ui {

namespace {

constexpr DWORD kFinisherSources = 0xE0000;  // the finisher's output bins

// Stops at the first NUL or after max characters, so a name that fills its buffer is not read past
// the end.
std::u16string Text(const WCHAR* buf, size_t max) {
  size_t n = 0;
  while (n < max && buf[n]) ++n;
  return std::u16string(buf, n);
}

// A source of the model's list that the installed trays provide.
bool SourceInstalled(SHORT id, WORD option) {
  // The low byte counts the optional trays and bit 0x100 stands for source 258 alone. With option
  // 0x102, sources 258, 259 (needs 1) and 260 (needs 2) are listed, while 261 (needs 3) is not.
  const int optionalTrays = option & 0xFF;
  switch (id) {
    case 258:
      return (option & 0x100) != 0;
    case 259:
    case 260:
    case 261:
    case 262:
      return optionalTrays >= id - 258;
    default:
      return true;
  }
}

}  // namespace

std::vector<CapsPaper> ListCapsPapers(const PRINFO* info, const VLDEVMODE* dm) {
  std::vector<CapsPaper> out;
  const bool finisher = (info->wFinisherType & VL_FINISHER_INSTALLED) != 0;
  for (int i = 0; i < int(info->paper.count); ++i) {
    // With a finisher installed, a paper stays only if its source bits share at least one with the
    // mask.
    if (finisher && !(GetInternlPaperfSource(info, i) & kFinisherSources)) continue;
    const SHORT id = GetInternlPaperID(info, i);
    if (id == VL_PAPER_CUSTOM3) continue;  // never offered to applications
    CapsPaper p{WORD(id), 0, 0, {}};
    // Flag bit 0 marks a paper without a size of its own: it takes the custom size from the
    // settings.
    if (GetInternlPaperFlags(info, i) & 0x1) {
      p.width = dm->ex.customPaperWidth;
      p.length = dm->ex.customPaperLength;
    } else {
      SHORT size[2] = {};
      GetInternlPaper1Par10mmSize(info, i, size);
      p.width = size[0];
      p.length = size[1];
    }
    WCHAR name[64] = {};
    GetInternlPaperName(info, i, name, sizeof name, dm->ex.customPaperWidth,
                        dm->ex.customPaperLength);
    p.name = Text(name, 63);
    out.push_back(std::move(p));
  }
  // The user-defined papers that fit the model's size limits.
  WORD count = 0;
  if (GetUDPInfo(info, 15, &count, sizeof count, 0) == VL_UDP_NONE) count = 0;
  if (count) {
    // Three parallel arrays, whose sizes are passed in bytes. User paper k = 2 has its id in
    // ids[2], width and length in sizes[4] and sizes[5], and its name from names[128].
    std::vector<WORD> ids(count);
    std::vector<DWORD> sizes(2 * size_t(count));
    std::vector<WCHAR> names(64 * size_t(count));
    GetUDPInfo(info, 2, ids.data(), DWORD(ids.size() * sizeof(WORD)), 0);
    GetUDPInfo(info, 12, sizes.data(), DWORD(sizes.size() * sizeof(DWORD)), 0);
    GetUDPInfo(info, 3, names.data(), DWORD(names.size() * sizeof(WCHAR)), 0);
    for (size_t k = 0; k < count; ++k)
      out.push_back({ids[k], LONG(sizes[2 * k]), LONG(sizes[2 * k + 1]), Text(&names[64 * k], 63)});
  }
  return out;
}

std::vector<CapsBin> ListCapsBins(const PRINFO* info, const VLDEVMODE* dm) {
  std::vector<CapsBin> out;
  WCHAR name[24];
  auto addSource = [&](int i) {
    std::fill(std::begin(name), std::end(name), u'\0');
    GetSourceName(info, i, name, sizeof name);
    out.push_back({WORD(GetSourceID(info, i)), Text(name, 23)});
  };
  // The automatic source first, then every other installed source.
  for (int i = 0; i < int(info->source.count); ++i)
    if (GetSourceID(info, i) == 7) addSource(i);
  for (int i = 0; i < int(info->source.count); ++i) {
    const SHORT id = GetSourceID(info, i);
    // Source 7 was added by the first pass, so it is left out here or it would appear twice.
    if (id != 7 && SourceInstalled(id, dm->ex.SouceOption)) addSource(i);
  }
  // The paper types, which the printer reports as bins.
  for (int i = 0; i < int(info->paperType.count); ++i) {
    std::fill(std::begin(name), std::end(name), u'\0');
    GetPaperTypeName(info, i, name, sizeof name);
    // Paper types share the index space of the id lookup with the sources and start at 256 there,
    // though their names are looked up from 0.
    out.push_back({WORD(GetSourcePaperTypeID(info, i + 256)), Text(name, 23)});
  }
  return out;
}

}  // namespace vl::ui
