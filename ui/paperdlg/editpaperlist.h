// The user papers as the user-paper dialog edits them, process-wide until
// the dialog's result is committed: the edited list (added papers carry a
// temporary negative ID, the complement of their slot; changed papers keep
// theirs), the IDs of stored papers deleted in the dialog, and the result
// list of the dialog's lines in display order.
#pragma once

#include "model/records.h"

inline constexpr int VL_EDITPAPER_UPDATE = 1;
inline constexpr int VL_EDITPAPER_ADD = 2;
inline constexpr int VL_EDITPAPER_DELETE = 3;

// Header of the edited list block, followed by capacity UDPINFO slots; a
// slot whose ID is 0 is free.
struct EditPaperHeader {
  DWORD capacity;
  DWORD live;
  DWORD used;
};

// Mode 1 replaces the entry with the record's ID or appends a copy keeping
// its ID, and returns the ID; 2 appends a copy under a new temporary ID and
// returns it; 3 frees the entry with the record's ID and returns 0. 0 when
// the list cannot be had or grown (nothing is stored then).
SHORT EditPaperStore(int mode, const UDPINFO* record);
// Copies the entry with the ID into out: 0, or -1 when there is none.
int EditPaperFind(UDPINFO* out, SHORT id);
// Whether a live entry other than the one with ID except is named name.
bool EditPaperNameUsed(const WCHAR* name, SHORT except);

// The deleted stored papers: room for capacity IDs.
bool StartDeletedIds(int capacity);
bool AddDeletedId(SHORT id);
bool IsDeletedId(SHORT id);
int DeletedIdCount();
SHORT DeletedId(int index);

// The result list built when the dialog ends with OK; false when it could
// not be had (the dialog's result then counts as no change).
bool SetResultList(const SHORT* ids, int count);
bool HasResultList();
int ResultCount();
SHORT ResultId(int index);

// Frees the three blocks.
void FreeEditPaperBlocks();
