/*
 * Keeps three process-wide blocks: an array of user-paper records that EditPaperStore changes slot
 * by slot, and two counted ID lists for deletions and for the result. StartDeletedIds has to come
 * before AddDeletedId, which does not grow its block. A pointer into the edited list holds only
 * until the next store, which may move the block.
 */
#include "ui/paperdlg/editpaperlist.h"

#include <cstring>
#include <initializer_list>

#include "platform/win/global_mem.h"

namespace {

constexpr DWORD kFirstSlots = 32;
constexpr DWORD kGrowSlots = 16;

// The three blocks: fixed global blocks, each its own address.
HGLOBAL g_edited = nullptr;
HGLOBAL g_deleted = nullptr;  // DWORD count, then SHORT IDs
DWORD g_deletedRoom = 0;
HGLOBAL g_result = nullptr;  // DWORD count, then SHORT IDs

EditPaperHeader* Header() {
  return g_edited ? static_cast<EditPaperHeader*>(g_edited) : nullptr;
}

UDPINFO* Slots(EditPaperHeader* h) {
  return reinterpret_cast<UDPINFO*>(h + 1);
}

HGLOBAL NewEdited(DWORD slots) {
  // GPTR zeroes the memory, so new slots have ID 0 and read as free.
  return GlobalAlloc(GPTR, sizeof(EditPaperHeader) + slots * sizeof(UDPINFO));
}

// A slot for one more entry: a fresh one, a freed one when every slot has
// been used, or one of a grown block; -1 when the block cannot be had.
int FreeSlot() {
  if (!g_edited) {
    g_edited = NewEdited(kFirstSlots);
    if (!g_edited) return -1;
    Header()->capacity = kFirstSlots;
  }
  EditPaperHeader* h = Header();
  // The used count never goes down, so untouched slots are handed out before freed ones.
  if (h->used < h->capacity) return int(h->used++);
  // Every slot has been used once but fewer are live, so there is a hole: with 32 used and 31
  // live, one slot has ID 0.
  if (h->live < h->capacity) {
    for (DWORD i = 0; i < h->used; ++i)
      if (Slots(h)[i].paperId == 0) return int(i);
  }
  HGLOBAL grown = NewEdited(h->used + kGrowSlots);
  if (!grown) return -1;
  auto* g = static_cast<EditPaperHeader*>(grown);
  // Records keep their slot numbers in the larger block, so temporary IDs stay valid. The old
  // block is freed only after the copy, so a failed allocation loses nothing.
  std::memcpy(g, h, sizeof *h + h->used * sizeof(UDPINFO));
  g->capacity = h->used + kGrowSlots;
  GlobalFree(g_edited);
  g_edited = grown;
  return int(g->used++);
}

int FindSlot(SHORT id) {
  EditPaperHeader* h = Header();
  // ID 0 marks a free slot and must not be found as an entry.
  if (!h || id == 0) return -1;
  for (DWORD i = 0; i < h->used; ++i)
    if (SHORT(Slots(h)[i].paperId) == id) return int(i);
  return -1;
}

// Compares exactly, case included, and treats names that agree in their first max characters as
// equal even without a terminator.
bool SameName(const WCHAR* a, const WCHAR* b, size_t max) {
  for (size_t i = 0; i < max; ++i) {
    if (a[i] != b[i]) return false;
    if (!a[i]) return true;
  }
  return true;
}

struct IdBlock {
  DWORD count;
  SHORT ids[1];
};

IdBlock* Ids(HGLOBAL h) {
  return h ? static_cast<IdBlock*>(h) : nullptr;
}

}  // namespace

SHORT EditPaperStore(int mode, const UDPINFO* record) {
  if (!record) return 0;
  const SHORT id = SHORT(record->paperId);
  switch (mode) {
    case VL_EDITPAPER_UPDATE: {
      int slot = FindSlot(id);
      const bool fresh = slot < 0;
      if (fresh) slot = FreeSlot();
      if (slot < 0) return 0;
      // Fetched only after FreeSlot, which may have created or moved the block.
      EditPaperHeader* h = Header();
      Slots(h)[slot] = *record;
      // Replacing an entry in place leaves the live count alone.
      if (fresh) ++h->live;
      return id;
    }
    case VL_EDITPAPER_ADD: {
      const int slot = FreeSlot();
      if (slot < 0) return 0;
      EditPaperHeader* h = Header();
      UDPINFO& r = Slots(h)[slot];
      r = *record;
      // The complement is negative and never 0: slot 0 gives -1 and slot 5 gives -6.
      r.paperId = WORD(SHORT(~slot));
      ++h->live;
      return SHORT(r.paperId);
    }
    case VL_EDITPAPER_DELETE: {
      const int slot = FindSlot(id);
      if (slot < 0) return 0;
      EditPaperHeader* h = Header();
      // Only the ID is cleared; the rest of the record stays in the slot until it is reused.
      Slots(h)[slot].paperId = 0;
      --h->live;
      return 0;
    }
    default:
      return 0;
  }
}

int EditPaperFind(UDPINFO* out, SHORT id) {
  const int slot = FindSlot(id);
  if (slot < 0) return -1;
  if (out) *out = Slots(Header())[slot];
  return 0;
}

bool EditPaperNameUsed(const WCHAR* name, SHORT except) {
  EditPaperHeader* h = Header();
  if (!h) return false;
  for (DWORD i = 0; i < h->used; ++i) {
    const UDPINFO& r = Slots(h)[i];
    // The ID is tested first because a freed slot still holds its old name.
    if (r.paperId != 0 && SHORT(r.paperId) != except && SameName(r.name, name, 40)) return true;
  }
  return false;
}

bool StartDeletedIds(int capacity) {
  // Starting again drops the IDs collected so far.
  if (g_deleted) GlobalFree(g_deleted);
  g_deletedRoom = capacity < 1 ? 1 : DWORD(capacity);
  g_deleted = GlobalAlloc(GPTR, sizeof(DWORD) + g_deletedRoom * sizeof(SHORT) + 2);
  if (!g_deleted) g_deletedRoom = 0;
  return g_deleted != nullptr;
}

bool AddDeletedId(SHORT id) {
  IdBlock* b = Ids(g_deleted);
  if (!b || b->count >= g_deletedRoom) return false;
  b->ids[b->count++] = id;
  return true;
}

bool IsDeletedId(SHORT id) {
  const IdBlock* b = Ids(g_deleted);
  if (!b) return false;
  for (DWORD i = 0; i < b->count; ++i)
    if (b->ids[i] == id) return true;
  return false;
}

int DeletedIdCount() {
  const IdBlock* b = Ids(g_deleted);
  return b ? int(b->count) : 0;
}

SHORT DeletedId(int index) {
  const IdBlock* b = Ids(g_deleted);
  return b && index >= 0 && DWORD(index) < b->count ? b->ids[index] : 0;
}

bool SetResultList(const SHORT* ids, int count) {
  if (g_result) GlobalFree(g_result);
  // An empty list still gets a block, so HasResultList can tell a result without lines from no
  // result. The old list is already gone if the allocation fails.
  g_result = GlobalAlloc(GPTR, sizeof(DWORD) + size_t(count < 1 ? 1 : count) * sizeof(SHORT) + 2);
  IdBlock* b = Ids(g_result);
  if (!b) return false;
  for (int i = 0; i < count; ++i) b->ids[i] = ids[i];
  b->count = DWORD(count);
  return true;
}

bool HasResultList() {
  return g_result != nullptr;
}

int ResultCount() {
  const IdBlock* b = Ids(g_result);
  return b ? int(b->count) : 0;
}

SHORT ResultId(int index) {
  const IdBlock* b = Ids(g_result);
  return b && index >= 0 && DWORD(index) < b->count ? b->ids[index] : 0;
}

void FreeEditPaperBlocks() {
  // Clearing each handle as well makes a second call harmless and lets the next edit start with an
  // empty list.
  for (HGLOBAL* h : {&g_edited, &g_deleted, &g_result}) {
    if (*h) GlobalFree(*h);
    *h = nullptr;
  }
  g_deletedRoom = 0;
}
