/*
 * Turns the driver's paper and media choices into the strings that the PJL settings and the page
 * header carry. The paper side looks an ID up in a fixed table; the media side starts from the
 * paper source and then lets the media kind overrule it. Strings for PJL carry their own line end,
 * the page header name has none. GetMediaSourceAndType leaves paperRow and userSize as they were,
 * so a caller has to fill these two itself.
 */
#include "render/pjl/media.h"

#include "model/devmode.h"

const PaperIdRow PaperIDTbl[PAPER_ID_ROWS] = {
    {9, "A4\n"},
    {11, "A5\n"},
    {70, "A6\n"},
    {13, "B5\n"},
    {263, "CUSTOM\n"},
    {1, "LETTER\n"},
    {5, "LEGAL\n"},
    {14, "LEGAL13\n"},
    {7, "EXECUTIVE\n"},
    {43, "JPOST\n"},
    {82, "JPOSTD\n"},
    {73, "ENVELOPE1\n"},
    {74, "ENVELOPE2\n"},
    {91, "ENVELOPE3\n"},
    {264, "ENVELOPECUSTOM\n"},
    {27, "DL\n"},
    {28, "C5\n"},
    {20, "COM10\n"},
    {37, "MONARCH\n"},
    {256, "CUSTOM\n"},
    {19, "COM9\n"},
    {30, "C4\n"},
    {266, "A3NOBI\n"},
    {8, "A3\n"},
    {12, "B4\n"},
    {267, "A3WIDE\n"},
    {268, "LEGAL135\n"},
    {3, "TABLOID\n"},
    {269, "TABLOIDEXTRA\n"},
    {271, "ENVELOPE4\n"},
    {272, "CUSTOM\n"},
    {273, "CUSTOM\n"},
    {274, "CUSTOM\n"},
};

LONG FindPaperRow(LONG paperId) {
  for (LONG row = 0; row < PAPER_ID_ROWS; ++row)
    if (PaperIDTbl[row].id == paperId) return row;
  return 0;
}

BOOL IsUserSizePaper(LONG paperId) {
  // Papers 272 to 274 are named CUSTOM in the table too but do not count here; above them, IDs
  // count from 276 on.
  return paperId == 263 || paperId == 264 || paperId == 256 || paperId > 275;
}

void GetMediaSourceAndType(LONG source, LONG kind, BOOL manualFeed, MediaInfo* media) {
  static const char* const kMediaSourceNames[] = {"Plain",      "Letterhead", "Transparency",
                                                  "Labels",     "Bond",       "Recycled",
                                                  "Card Stock", "Rough",      "Glossy"};
  media->source = source;
  media->kind = kind;
  media->manualFeed = manualFeed;
  media->mediaType = nullptr;
  media->weight = nullptr;
  media->mediaName = "";
  if (source == DMBIN_UPPER || source == VL_SOURCE_FRONT ||
      (source >= VL_SOURCE_FRONT2 && source <= VL_SOURCE_TRAY5)) {
    media->mediaType = "PLAIN\n";
    if (kind) media->mediaName = "Plain";
  } else if (source == DMBIN_AUTO) {
    if (kind) media->mediaName = "Plain";
  } else if (source >= 512 && source <= 520) {
    media->mediaName = kMediaSourceNames[source - 512];
    // The name is looked up before the source is overwritten: 514 gives index 2, "Transparency",
    // and then goes on as DMBIN_AUTO.
    media->source = DMBIN_AUTO;
  }
  switch (kind) {
    case 1:
      media->weight = "LIGHT\n";
      break;
    case 2:
      media->weight = "MEDIUMLIGHT\n";
      break;
    case 3:
      media->weight = "MEDIUM\n";
      break;
    case 4:
      media->weight = "MEDIUMHEAVY\n";
      break;
    case 5:
      media->weight = "HEAVY\n";
      break;
    case 9:
      media->weight = "ULTRAHEAVY\n";
      break;
    case 7:
      media->mediaType = "TRANSPARENCY\n";
      media->mediaName = "Transparency";
      break;
    case 11:
    case 12:
      media->mediaType = "LABELS\n";
      media->weight = kind == 11 ? "HEAVY\n" : "ULTRAHEAVY\n";
      media->mediaName = "Labels";
      break;
    case 13:
      media->mediaType = "GLOSSY\n";
      media->mediaName = "Glossy";
      break;
    // Kinds 14 and 15 keep what the source chose, whereas the default below clears the type: kind
    // 0 from DMBIN_UPPER loses its PLAIN again.
    case 14:
    case 15:
      break;
    default:  // 0, 6, 8, 10
      media->mediaType = nullptr;
      break;
  }
}
