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

std::u16string Decimal(int v) {
  WCHAR buf[16];
  IntToStringW(v, buf);
  return buf;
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
  if (owner && GetDlgItem(owner, IDC_SETUP_PAPER_UNIT)) {
    WCHAR unit[64] = {};
    if (LoadLangString(ctx->strings, r.inch == 1 ? IDS_UNIT_INCH_SIZE : IDS_UNIT_MM_SIZE, unit,
                       64) > 0)
      SetDlgItemTextW(owner, IDC_SETUP_PAPER_UNIT, unit);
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

namespace {

// The IDs of a PaperEntry value as the list is read from it: decimal
// numbers each followed by ',' (the last one counts without it), at most
// max, each once.
std::vector<WORD> EntryIds(const std::u16string& text, int max) {
  std::vector<WORD> ids;
  size_t at = 0;
  while (int(ids.size()) < max && at < text.size()) {
    int v = 0;
    size_t digits = 0;
    while (at + digits < text.size() && text[at + digits] >= u'0' && text[at + digits] <= u'9' &&
           digits < 6)
      v = v * 10 + (text[at + digits++] - u'0');
    at += digits;
    const bool comma = at < text.size() && text[at] == u',';
    if (digits == 0 || (!comma && at < text.size())) break;
    if (v > 0 && v <= 0x7FFF && !Has(ids, WORD(v))) ids.push_back(WORD(v));
    if (!comma) break;
    ++at;
  }
  return ids;
}

std::u16string NameOf(const std::u16string& value) {
  return value.substr(0, value.find(u','));
}

const UDPINFO* Find(const std::vector<UDPINFO>& papers, WORD id) {
  for (const UDPINFO& r : papers)
    if (r.paperId == id) return &r;
  return nullptr;
}

// The changes that make the dialog's result on the section as it stands
// (disk); stored is the list as this process read it, of which the edits
// are changes.
profile::KeyChanges PaperChanges(const profile::Entries& disk, const std::vector<UDPINFO>& stored) {
  using vl::ui::NextUserPaperId;
  profile::KeyChanges changes;
  auto value = [&](WORD id) {
    const std::u16string* v = profile::FindEntry(disk, UserPaperKey(id));
    return v ? *v : std::u16string();
  };
  const std::u16string* count = profile::FindEntry(disk, UserPaperCountKey());
  const std::u16string* entry = profile::FindEntry(disk, UserPaperEntryKey());
  int n = 0;
  for (size_t i = 0; count && i < count->size() && n < 100000; ++i) {
    if ((*count)[i] < u'0' || (*count)[i] > u'9') break;
    n = n * 10 + ((*count)[i] - u'0');
  }
  // The papers the list holds now.
  std::vector<WORD> listed;
  for (WORD id : EntryIds(entry ? *entry : std::u16string(), n))
    if (!value(id).empty()) listed.push_back(id);

  // Deleted papers go, unless the ID names another paper now (another
  // process gave it to a paper of its own).
  for (int i = 0; i < DeletedIdCount(); ++i) {
    const SHORT id = DeletedId(i);
    if (id <= 0) continue;
    const UDPINFO* was = Find(stored, WORD(id));
    if (Has(listed, WORD(id)) && was && NameOf(value(WORD(id))) != NameOf(PaperValue(*was)))
      continue;
    listed.erase(std::remove(listed.begin(), listed.end(), WORD(id)), listed.end());
    changes.push_back({UserPaperKey(id), u""});  // a new paper given the ID below overwrites it
  }

  // The dialog's papers in its order: a changed paper is written (back into
  // the list if another process deleted it: the last writer wins), an
  // unchanged one another process deleted stays deleted, a new one takes
  // the paper of its name that another process added meanwhile (names stay
  // unique), else an ID that no paper uses now.
  std::vector<WORD> order;
  std::vector<WORD> used = listed;
  for (int i = 0; i < ResultCount(); ++i) {
    const SHORT id = ResultId(i);
    UDPINFO r{};
    const bool edited = EditPaperFind(&r, id) == 0;
    if (id > 0) {
      const UDPINFO* was = Find(stored, WORD(id));
      if (edited && (!was || PaperValue(r) != PaperValue(*was))) {
        changes.push_back({UserPaperKey(id), PaperValue(r)});
        if (!Has(used, WORD(id))) used.push_back(WORD(id));
      } else if (!Has(listed, WORD(id))) {
        continue;
      }
      if (!Has(order, WORD(id))) order.push_back(WORD(id));
      continue;
    }
    if (!edited) continue;
    WORD given = 0;
    for (WORD other : listed)
      if (!Find(stored, other) && !Has(order, other) &&
          NameOf(value(other)) == NameOf(PaperValue(r)))
        given = other;
    if (!given) {
      given = NextUserPaperId(used);
      used.push_back(given);
    }
    changes.push_back({UserPaperKey(given), PaperValue(r)});
    order.push_back(given);
  }
  // Papers the dialog did not show (outside the model's limits, beyond the
  // papers it lists, or added by another process) follow as they are.
  for (WORD id : listed)
    if (!Has(order, id)) order.push_back(id);

  std::u16string ids;
  for (WORD id : order) ids += Decimal(id) + u",";
  changes.push_back({UserPaperEntryKey(), ids});
  changes.push_back({UserPaperCountKey(), Decimal(int(order.size()))});
  return changes;
}

}  // namespace

void CommitUserPapers(HWND owner, SheetContext* ctx) {
  const std::vector<UDPINFO> stored = StoredPapers(&ctx->printerInfo);
  // The edits are made on the section as it stands, under the file's lock,
  // in one replacement: papers other processes added, changed or deleted
  // meanwhile stay so, and for one paper the last writer wins. A kill or a
  // reader never meets the section half written. The process's list then
  // becomes the section as it stands, read under the same lock.
  WCHAR ini[MAX_PATH];
  GetSettingsIniName(ini, MAX_PATH);
  {
    profile::WriteLock lock(ini);
    profile::ChangeSection(UserPaperSection(), ini, [&](const profile::Entries& disk) {
      return PaperChanges(disk, stored);
    });
    FreeUDPInfo();
    BuildUDPInfo(FALSE);
  }

  RefreshWorkingPaper(owner, ctx);
  if (owner) {
    UpdateLayoutPreview(owner, ctx);
    ShowPaperSummary(owner, ctx, IDC_PAPER_SUMMARY);
    UpdateSettingsSummary(owner, ctx, VL_SUMMARY_ALL);
    MarkPageChanged(owner);
  }
}
