/*
 * Works out which parts of a proposed print setup cannot go together and returns them as a bit
 * mask. ConflictMask takes layout, then bin and finishing, then source and tray size, adding bits
 * to h as it goes. The source step reads bits set by the earlier steps, so the order matters. Much
 * of the work is picking one capability bit for a bin, finishing code or source and testing it in
 * both the paper's and the media's word. No state is kept between calls.
 */
#include "ui/conflict/conflictmask.h"

#include "model/records.h"

namespace {

constexpr DWORD kDuplexCapable = 0x100;
constexpr DWORD kBin1 = 0x10000;
constexpr DWORD kBin0 = 0x20000;
constexpr DWORD kBin17 = 0x40000;
constexpr DWORD kBin18 = 0x80000;
// Tested in the finisher's word, unlike the bits above, which belong to the paper and media words.
constexpr DWORD kFinisherOtherFeed = 0x2;

bool IsFrontTray(SHORT s) {
  return s == 4 || s == 257;
}
bool IsPaperTypeSource(SHORT s) {
  return s >= 512 && s <= 525;
}

// The capability bit a finishing code needs at bins 0 and 17; 0 for a code
// the table does not list (the finisher's own word then decides).
DWORD FinishingBit(DWORD fin) {
  switch (fin) {
    case 0x1:
    case 0x10001:
    case 0x100001:
    case 0x1000001:
      return 0x40000000;
    case 0x10000:
      return 0x2000000;
    case 0x20000:
      return 0x1000000;
    case 0x100000:
    case 0x1000000:
      return 0x8000000;
    case 0x200000:
    case 0x2000000:
      return 0x4000000;
    default:
      return 0;
  }
}
bool FirstGroup(DWORD fin) {
  // Going through FinishingBit keeps the group's four codes listed in one place.
  return FinishingBit(fin) == 0x40000000;
}

// The bit a source feeds paper with; 0 for a source that feeds nothing.
DWORD SourceBit(SHORT s) {
  switch (s) {
    case 1:
      return 0x1;
    case 259:
      return 0x2;
    case 4:
    case 257:
      return 0x4;
    case 258:
      return 0x8;
    case 260:
      return 0x10;
    case 261:
      return 0x20;
    case 262:
      return 0x40;
    case 7:
      return 0x80;
    default:
      // Paper-type sources share the bit of source 7. A 0 result fails both feed tests later, so
      // an unknown source is reported against paper and media alike.
      return IsPaperTypeSource(s) ? 0x80 : 0;
  }
}

// The listed sources name their media outright: 515 takes 11 but not 7. Others rely on the media
// word, which FindSettingConflicts reads for media 0.
bool PaperTypeAcceptsMedia(SHORT s, SHORT g, DWORD mediaCaps) {
  switch (s) {
    case 512:
      return g >= 0 && g <= 6;
    case 514:
      return g == 0 || g == 7;
    case 515:
      return g == 0 || g == 11 || g == 12;
    case 520:
      return g == 0 || g == 13;
    default:
      return (mediaCaps & 0x80) != 0;
  }
}

bool NeedsOwnSheet(SHORT paper) {
  switch (paper) {
    case 19:
    case 20:
    case 27:
    case 28:
    case 30:
    case 37:
    case 43:
    case 73:
    case 74:
    case 82:
    case 91:
    case 271:
      return true;
    default:
      return false;
  }
}

}  // namespace

DWORD ConflictMask(const ConflictFacts& f) {
  const DWORD P = f.paperCaps, M = f.mediaCaps, F = f.finisherCaps, fin = f.finishing;
  const SHORT S = f.source, g = f.media;
  const WORD C = WORD(f.lastChange & 0xFFFF);
  // Any value other than 1 counts as duplex, 0 included.
  const bool duplexOn = f.duplex != 1;
  DWORD h = 0;

  // Layout.
  if (f.layout == 2) {
    if (f.customPaper) h |= VLCF_POSTER_PAPER;
    if (fin) h |= VLCF_POSTER_FINISH;
  } else if (f.layout == 1) {
    if (!(P & kDuplexCapable) || f.customPaper) h |= VLCF_BOOKLET_PAPER;
    if (!(M & kDuplexCapable)) h |= VLCF_BOOKLET_MEDIA;
    if (fin) h |= VLCF_BOOKLET_FINISH;
  } else if (f.layout == 0 && duplexOn) {
    if (!(P & kDuplexCapable)) h |= VLCF_DUPLEX_PAPER;
    // Media 9 from source 4 or 257 cannot be duplexed even when its capability word allows it.
    if (!(M & kDuplexCapable) || (g == 9 && IsFrontTray(S))) h |= VLCF_DUPLEX_MEDIA;
  }

  // Output bin and finishing. An unlisted finishing code tests the
  // finisher's word against itself.
  auto finishingTest = [&](DWORD bit, bool atBin0) {
    DWORD pw = P, mw = M;
    // With an unlisted code, all three words become F, so the test passes for any non-zero F and
    // fails for both paper and media when F is 0.
    if (!bit) bit = pw = mw = F;
    if (!(pw & bit)) {
      bool kind = atBin0 ? (fin & 0x2200000) != 0 : (fin == 0x200000 || fin == 0x2000000);
      h |= kind ? VLCF_FINISH_KIND : VLCF_FINISH_PAPER;
    }
    if (!(mw & bit)) h |= VLCF_FINISH_MEDIA;
    return (pw & bit) && (mw & bit);
  };
  // Both start false, so a bin the switch does not know is reported as a clash with paper and
  // media.
  bool paperOk = false, mediaOk = false;
  switch (f.bin) {
    case 0:
      paperOk = P & kBin0;
      mediaOk = M & kBin0;
      if (fin) {
        if (finishingTest(FinishingBit(fin), true)) {
          // Paper and media can both take this finishing, so the bin alone is at fault and their
          // own bin 0 bits no longer count.
          paperOk = mediaOk = true;
          h |= VLCF_BIN_FINISH;
        }
        if (C == VL_CHANGE_FINISHING) h |= VLCF_BIN_FINISH;
      }
      break;
    case 1:
      paperOk = P & kBin1;
      mediaOk = M & kBin1;
      break;
    case 17:
      if (fin) {
        finishingTest(FinishingBit(fin), false);
        if (FirstGroup(fin)) h |= VLCF_BIN_FINISH;
      }
      // A paper without bin 17 is reported as bin unavailable rather than as a paper clash. Bin 0
      // is the way out offered for that, so the media is blamed only if it lacks bin 0 too.
      paperOk = true;
      if (P & kBin17) {
        mediaOk = M & kBin17;
      } else {
        mediaOk = true;
        h |= (M & kBin0) ? VLCF_BIN_UNAVAILABLE : (VLCF_BIN_UNAVAILABLE | VLCF_BIN_MEDIA);
      }
      break;
    case 18:
      if (fin) {
        DWORD bit = FinishingBit(fin);
        if (!bit) {
          h |= VLCF_BIN_FINISH;
        } else {
          // Bin 18 needs other bits than FinishingBit gives for these codes. For 0x10000, a paper
          // that reaches bin 17 but not 18 is still tested with 0x2000000.
          if (fin == 0x10000)
            bit = ((P & kBin17) && !(P & kBin18)) ? 0x2000000 : 0x10000000;
          else if (fin == 0x100000 || fin == 0x1000000)
            bit = 0x10000000;
          finishingTest(bit, false);
          if (fin == 0x200000 || fin == 0x2000000) h |= VLCF_BIN_FINISH;
        }
      }
      if (P & kBin18) {
        paperOk = true;
        if (M & kBin18) {
          mediaOk = true;
          if (IsFrontTray(S) && !(F & kFinisherOtherFeed)) h |= VLCF_STACKER_MPT;
        } else {
          mediaOk = true;
          h |= VLCF_BIN_MEDIA;
        }
      } else if (!(P & kBin17)) {
        paperOk = mediaOk = true;
        h |= (M & kBin0) ? VLCF_BIN_UNAVAILABLE : (VLCF_BIN_UNAVAILABLE | VLCF_BIN_MEDIA);
      } else {
        paperOk = false;
        mediaOk = M & kBin18;
      }
      break;
    default:
      break;
  }
  if (!paperOk) h |= VLCF_BIN_PAPER;
  if (!mediaOk) {
    h |= VLCF_BIN_MEDIA;
    if ((f.installed & 0x1) && C != VL_CHANGE_PAPER &&
        (f.paperId == 266 || f.paperId == 267 || f.paperId == 269))
      h |= VLCF_BIN_UNAVAILABLE;
  }

  // Source.
  const DWORD feed = SourceBit(S);
  bool paperFeeds = P & feed;
  bool mediaFeeds = M & feed;
  if (IsFrontTray(S) && !(f.modelFlags & PI_MPT_DUPLEX)) {
    if (f.layout == 1) h |= VLCF_BOOKLET_MPT;
    if (duplexOn) h |= VLCF_DUPLEX_SOURCE;
    // The mask 0x40801F collects the paper-related clashes. Only bits set by this point count, so
    // moving this block changes the result.
    if (f.paperId == 1 || f.paperId == 9 || f.paperId == 13 ||
        (C != VL_CHANGE_PAPER && (h & 0x40801F))) {
      // With finishing 0x10000 the clash arises when the finisher lacks bit 0x2; with 0x20000 it
      // arises when the bit is present.
      if (((fin & 0x1110001) && !(F & kFinisherOtherFeed)) ||
          ((fin & 0x2220000) && (F & kFinisherOtherFeed)))
        h |= VLCF_FEED_DIRECTION;
    }
  }
  if ((S == 514 || S == 515) && (f.modelFlags & PI_A3PRINTER) && (f.bin == 0 || f.bin == 18))
    h |= VLCF_A3_SOURCE_BIN;
  if ((S == 514 || S == 515 || S == 520) && duplexOn) h |= VLCF_DUPLEX_SOURCE;
  if (IsPaperTypeSource(S)) {
    // Replaces the answer taken from the feed bit, since a paper-type source has its own media
    // list.
    mediaFeeds = PaperTypeAcceptsMedia(S, g, M);
    if (NeedsOwnSheet(f.paperId)) h |= VLCF_PAPER_SOURCE;
  }

  // Tray size limits.
  if ((S == 1 || S == 259 || S == 260 || S == 261 || S == 262) && !f.sizeFits)
    h |= VLCF_PAPER_SOURCE;

  if (!paperFeeds) h |= VLCF_PAPER_SOURCE;
  if (!mediaFeeds) h |= VLCF_MEDIA_SOURCE;
  return h;
}
