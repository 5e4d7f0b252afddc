#include "ui/paperdlg/userpapercommit.h"

#include <algorithm>
#include <string>

#include "model/devmode.h"
#include "model/textnum.h"
#include "model/userpaper.h"
#include "platform/profile/profile.h"
#include "platform/user/dialog/dialog.h"
#include "ui/common/context.h"
#include "ui/lang/lang.h"
#include "ui/lang/resource_ids.h"
#include "ui/pageutil/layoutfeed.h"
#include "ui/pageutil/pagetext.h"
#include "ui/pageutil/summary.h"
#include "ui/paperdlg/editpaperlist.h"

namespace {

constexpr WORD kHighestCounting = 531;
constexpr int kPaperUnitControl = 2525;
constexpr int kPaperSummaryControl = 31;

std::u16string Decimal(int v) {
  WCHAR buf[16];
  IntToStringW(v, buf);
  return buf;
}

std::u16string PaperKey(int id) {
  return u"Paper" + Decimal(id);
}

std::u16string PaperValue(const UDPINFO& r) {
  std::u16string v;
  for (int i = 0; i < 40 && r.name[i]; ++i) v += r.name[i];
  for (int n : {int(r.width), int(r.length), int(r.kind), int(r.inch)}) v += u"," + Decimal(n);
  return v;
}

bool Has(const std::vector<WORD>& ids, WORD id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The stored papers, in list order.
std::vector<UDPINFO> StoredPapers(const PRINFO* info) {
  std::vector<UDPINFO> papers;
  WORD count = 0;
  WORD next = GetUDPInfo(info, 1, &count, sizeof count, 0);
  for (int step = 0; step < count && next != 0 && next != VL_UDP_NONE; ++step) {
    UDPINFO r{};
    const WORD id = next;
    next = GetUDPInfo(info, 7 | VL_UDP_NOFILTER, &r, sizeof r, id);
    if (next == VL_UDP_NONE) break;
    next &= 0x7FFF;
    papers.push_back(r);
  }
  return papers;
}

// The working paper's size again when it is a user paper.
void RefreshWorkingPaper(HWND owner, SheetContext* ctx) {
  VLDEVMODE& dm = ctx->working;
  if (dm.dm.dmPaperSize < VL_PAPER_FIRSTUSER) return;
  UDPINFO r{};
  if (GetUDPInfo(&ctx->printerInfo, 7 | VL_UDP_NOFILTER, &r, sizeof r, WORD(dm.dm.dmPaperSize)) ==
      VL_UDP_NONE)
    return;
  const bool landscape = dm.dm.dmOrientation == 2;
  dm.dm.dmPaperWidth = SHORT(landscape ? r.length : r.width);
  dm.dm.dmPaperLength = SHORT(landscape ? r.width : r.length);
  dm.ex.fUserDefPaper = r.inch == 1 ? 1 : 0;
  if (owner && GetDlgItem(owner, kPaperUnitControl)) {
    WCHAR unit[64] = {};
    if (LoadLangString(ctx->strings, r.inch == 1 ? IDS_UNIT_INCH_SIZE : IDS_UNIT_MM_SIZE, unit,
                       64) > 0)
      SetDlgItemTextW(owner, kPaperUnitControl, unit);
  }
}

}  // namespace

namespace vl::ui {

WORD NextUserPaperId(const std::vector<WORD>& used) {
  WORD highest = VL_PAPER_FIRSTUSER;
  for (WORD id : used) highest = std::max(highest, id);
  if (highest <= kHighestCounting) return WORD(highest + 1);
  WORD id = VL_PAPER_FIRSTUSER;
  while (Has(used, id)) ++id;
  return id;
}

}  // namespace vl::ui

void CommitUserPapers(HWND owner, SheetContext* ctx) {
  using vl::ui::NextUserPaperId;
  const PRINFO* info = &ctx->printerInfo;
  const std::vector<UDPINFO> stored = StoredPapers(info);
  std::vector<WORD> shown;
  for (int i = 0; i < ResultCount(); ++i) shown.push_back(WORD(ResultId(i)));

  // Papers the dialog did not show (outside the model's limits, or beyond
  // the papers it lists) and did not delete stay as they are.
  std::vector<UDPINFO> kept;
  std::vector<WORD> used;
  for (const UDPINFO& r : stored) {
    if (IsDeletedId(SHORT(r.paperId))) continue;
    if (!Has(shown, r.paperId)) kept.push_back(r);
    used.push_back(r.paperId);
  }

  std::vector<UDPINFO> papers;
  for (int i = 0; i < ResultCount(); ++i) {
    const SHORT id = ResultId(i);
    UDPINFO r{};
    if (EditPaperFind(&r, id) != 0) {
      // Unchanged: the stored record.
      auto it = std::find_if(stored.begin(), stored.end(),
                             [&](const UDPINFO& s) { return SHORT(s.paperId) == id; });
      if (it == stored.end()) continue;
      r = *it;
    }
    if (id < 0) {
      r.paperId = NextUserPaperId(used);
      used.push_back(r.paperId);
    } else {
      r.paperId = WORD(id);
    }
    papers.push_back(r);
  }

  // The section is written back whole in one replacement, under the file's
  // lock, so a kill or a reader never meets it half written.
  WCHAR ini[MAX_PATH];
  GetSettingsIniName(ini, MAX_PATH);
  profile::WriteLock lock(ini);
  profile::Entries section = profile::ReadSection(UserPaperSection(), ini);
  std::u16string entry;
  for (const UDPINFO& r : papers) {
    profile::SetEntry(section, PaperKey(r.paperId), PaperValue(r));
    entry += Decimal(r.paperId) + u",";
  }
  for (const UDPINFO& r : kept) entry += Decimal(r.paperId) + u",";
  for (int i = 0; i < DeletedIdCount(); ++i) {
    const SHORT id = DeletedId(i);
    // A deleted ID given to a new paper in this commit keeps the new value.
    if (id > 0 && !Has(used, WORD(id))) profile::SetEntry(section, PaperKey(id), u"");
  }
  papers.insert(papers.end(), kept.begin(), kept.end());
  profile::SetEntry(section, u"PaperEntry", entry);
  profile::SetEntry(section, u"numDefine", Decimal(int(papers.size())));
  profile::WriteSections({{UserPaperSection(), section}}, ini);

  ReplaceUDPInfo(papers.data(), int(papers.size()));
  RefreshWorkingPaper(owner, ctx);
  if (owner) {
    UpdateLayoutPreview(owner, ctx);
    ShowPaperSummary(owner, ctx, kPaperSummaryControl);
    MarkPageChanged(owner);
  }
}
