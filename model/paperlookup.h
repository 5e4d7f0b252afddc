// Lookups between a model's ordered lists (what a combo box shows) and the
// IDs a DEVMODE stores, and the fields of a listed paper, source, paper-type
// or media row.
#pragma once

#include "model/records.h"

// ID to list index; -1 when absent. SearchPaper gives -2 for a non-zero ID
// that only the user-defined papers hold (the kernel copy: for every absent
// non-zero ID).
int SearchPaper(const PRINFO* info, SHORT paperId);
int SearchSource(const PRINFO* info, SHORT sourceId);
int SearchPaperType(const PRINFO* info, SHORT paperTypeId);
int SearchMediatype(const PRINFO* info, SHORT mediaId);

// Index into the active paper list.
SHORT GetInternlPaperID(const PRINFO* info, int index);
WORD GetInternlPaperFlags(const PRINFO* info, int index);
// Capability flags; the default paper's for an index out of range.
DWORD GetInternlPaperfSource(const PRINFO* info, int index);
BOOL GetInternlPaperSize(const PRINFO* info, int index, SHORT size[2]);          // dots at 300 dpi
BOOL GetInternlPaper1Par10mmSize(const PRINFO* info, int index, SHORT size[2]);  // 0.1 mm
// Printable size and margins for orientation 1 (portrait) or any other.
BOOL GetInternlPaperPageSize(const PRINFO* info, int index, int orientation, SHORT size[2]);
BOOL GetInternlPaperMargin(const PRINFO* info, int index, int orientation, SHORT margin[2]);
// The row's name in out (bytes of room); a size-template name gets the size
// (0.1 mm) and the unit text. Returns the paper ID, 0 out of range.
SHORT GetInternlPaperName(const PRINFO* info, int index, WCHAR* out, DWORD bytes, int width,
                          int length);
BOOL IsEnvelopePaper(const PRINFO* info, SHORT paperId, int kind);

// One index space: 0..255 sources, 256.. paper types (index - 256).
SHORT GetSourceSourceID(const PRINFO* info, int index);
SHORT GetSourcePaperTypeID(const PRINFO* info, int index);
SHORT GetSourceID(const PRINFO* info, int index);
SHORT GetDefaultSource(const PRINFO* info);
void GetSourceName(const PRINFO* info, int index, WCHAR* out, DWORD bytes);
void GetPaperTypeName(const PRINFO* info, int index, WCHAR* out, DWORD bytes);

const MEDIATYPEINFO* GetMediatypeData(const PRINFO* info);
WORD GetMediatypeID(const PRINFO* info, int index);
DWORD GetMediatypeSource(const PRINFO* info, int index);
WORD GetMediatypeStrID(const PRINFO* info, int index);

// The unit appended to size-template names: "mm" until the source names load string 700.
const WCHAR* PaperUnitText();
void SetPaperUnitText(const WCHAR* text);
