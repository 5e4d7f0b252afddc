// The rule that decides whether a proposed paper, source, media, duplex,
// output-bin, layout and finishing combination can be printed: a mask of the
// clashes found, computed from the capability words of the paper and media.
#pragma once

#include "platform/win/types.h"

// Change codes of the last-change record (low word; the high word holds the proposed value).
enum : WORD {
  VL_CHANGE_PAPER = 1,
  VL_CHANGE_SOURCE = 2,
  VL_CHANGE_MEDIA = 3,
  VL_CHANGE_DUPLEX = 4,
  VL_CHANGE_BIN = 5,
  VL_CHANGE_LAYOUT = 6,
  VL_CHANGE_QUALITY = 7,
  VL_CHANGE_MONOCHROME = 8,
  VL_CHANGE_LONGEDGE = 9,
  VL_CHANGE_FINISHING = 10,
  VL_CHANGE_POSTER = 11,
};

inline constexpr DWORD MakeLastChange(WORD code, WORD value) {
  return DWORD(value) << 16 | code;
}

// Conflict-mask bits.
inline constexpr DWORD VLCF_PAPER_SOURCE = 0x1;
inline constexpr DWORD VLCF_DUPLEX_PAPER = 0x4;
inline constexpr DWORD VLCF_BIN_PAPER = 0x8;
inline constexpr DWORD VLCF_BOOKLET_PAPER = 0x10;
inline constexpr DWORD VLCF_MEDIA_SOURCE = 0x20;
inline constexpr DWORD VLCF_DUPLEX_SOURCE = 0x40;
inline constexpr DWORD VLCF_A3_SOURCE_BIN = 0x80;
inline constexpr DWORD VLCF_BOOKLET_MPT = 0x100;
inline constexpr DWORD VLCF_DUPLEX_MEDIA = 0x200;
inline constexpr DWORD VLCF_BIN_MEDIA = 0x400;
inline constexpr DWORD VLCF_BOOKLET_MEDIA = 0x800;
inline constexpr DWORD VLCF_FINISH_PAPER = 0x8000;
inline constexpr DWORD VLCF_FINISH_MEDIA = 0x10000;
inline constexpr DWORD VLCF_FEED_DIRECTION = 0x20000;
inline constexpr DWORD VLCF_BIN_FINISH = 0x40000;
inline constexpr DWORD VLCF_STACKER_MPT = 0x80000;
inline constexpr DWORD VLCF_FINISH_KIND = 0x100000;
inline constexpr DWORD VLCF_BOOKLET_FINISH = 0x200000;
inline constexpr DWORD VLCF_BIN_UNAVAILABLE = 0x400000;
inline constexpr DWORD VLCF_POSTER_PAPER = 0x800000;
inline constexpr DWORD VLCF_POSTER_FINISH = 0x2000000;

// Everything the rule looks at, already looked up.
struct ConflictFacts {
  DWORD paperCaps = 0;       // the paper's capability word
  DWORD mediaCaps = 0;       // the media's (media 0's for a paper-type source)
  SHORT paperId = 0;         // the paper being checked
  bool customPaper = false;  // 256, 263, 264 or a user-defined paper
  SHORT source = 0;
  SHORT media = 0;
  SHORT duplex = 1;    // dmDuplex; 1 is off
  SHORT bin = 0;       // OutputBin
  DWORD layout = 0;    // dwFinishingMode: 0 normal, 1 booklet, 2 poster
  WORD installed = 0;  // low byte of installedOptions
  DWORD finisherCaps = 0;
  DWORD finishing = 0;   // finishingMarks
  DWORD lastChange = 0;  // change code | proposed value << 16
  DWORD modelFlags = 0;  // PRINTERINFO mask
  bool sizeFits = true;  // the paper fits the tray's size limits (sources with limits)
};

// The clashes of the proposal; 0 when it can be printed.
DWORD ConflictMask(const ConflictFacts& f);
