// Paper names and media strings of the PJL settings and the page header.
#pragma once

#include "platform/win/types.h"

struct PaperIdRow {
  SHORT id;          // DEVMODE paper size
  const char* name;  // PJL paper name, with its "\n"
};

inline constexpr int PAPER_ID_ROWS = 33;
extern const PaperIdRow PaperIDTbl[PAPER_ID_ROWS];

// Row of the paper ID in PaperIDTbl; row 0 (A4) when there is none.
LONG FindPaperRow(LONG paperId);
// Custom and user-defined papers go to the printer with their dimensions.
BOOL IsUserSizePaper(LONG paperId);

// The media of one page.
struct MediaInfo {
  LONG source;  // paper source; the media sources 512-520 become 7
  LONG kind;    // media kind 0-15
  BOOL manualFeed;
  const char* mediaType;  // PJL media type with "\n", or NULL
  const char* weight;     // PJL media weight with "\n", or NULL
  const char* mediaName;  // page header media name, "" when none
  LONG paperRow;          // row in PaperIDTbl
  BOOL userSize;
};

// Fills the media strings from the source and media kind.
void GetMediaSourceAndType(LONG source, LONG kind, BOOL manualFeed, MediaInfo* media);
