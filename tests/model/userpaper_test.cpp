/*
 * Exercises the merge of shipped paper sizes and watermarks from VLSHIP.INI into the settings file
 * VARN.ini, and the queries on the resulting paper list. GetBinaryFileData sets off the merge for
 * a model, BuildUDPInfo builds the list from the UserDefPaper section, and GetUDPInfo answers from
 * that list. Until the list is built a query finds nothing, so the tests call BuildUDPInfo after
 * editing the INI and before asking. The last test runs both merges in several processes beside
 * plain writers of the same file.
 */
#include "model/userpaper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/datfile.h"
#include "model/modeltable.h"
#include "model_table_fixture.h"
#include "platform/profile/profile.h"
#include "platform/win/wstr.h"
#include "tests/support/child_processes.h"

namespace {

class UserPapers : public ModelTableTest {
 protected:
  std::string Settings() const { return files::HostPath(files::WindowsDirectory()) + "/VARN.ini"; }
  std::u16string Get(const char16_t* section, const char16_t* key) {
    WCHAR buf[512];
    GetPrivateProfileStringW(section, key, u"", buf, 512, u"VARN.ini");
    return buf;
  }
  std::vector<std::u16string> Keys(const char16_t* section) {
    WCHAR buf[4096];
    // With a null key the call returns the section's key names, each ending in a NUL, with an
    // empty name closing the list. They come in file order, which the merge tests compare.
    GetPrivateProfileStringW(section, nullptr, u"", buf, 4096, u"VARN.ini");
    std::vector<std::u16string> keys;
    for (const WCHAR* p = buf; *p; p += std::u16string(p).size() + 1) keys.push_back(p);
    return keys;
  }
  const PRINFO* Info() { return &GetUDDetailTBL(kC35)->info; }
};

TEST_F(UserPapers, ShippedListsReachTheSettingsIni) {
  GetBinaryFileData(kC35, nullptr);
  EXPECT_EQ(u"3", Get(u"UserDefPaper", u"numDefine"));
  EXPECT_EQ(u"276,277,278,", Get(u"UserDefPaper", u"PaperEntry"));
  EXPECT_EQ(u"Postcard,1000,1480,0,0", Get(u"UserDefPaper", u"Paper277"));
  EXPECT_EQ((std::vector<std::u16string>{u"W0000001", u"W0000002", u"W0000003", u"W0000004"}),
            Keys(u"Watermark"));
  EXPECT_EQ(u"72,45,12632256,0,0,700,0,0,Arial,,DRAFT,,,3,0", Get(u"Watermark", u"W0000002"));
}

TEST_F(UserPapers, MergesKeepTheUsersEntries) {
  // The shipped ids 300 and 301 meet the user's 301 and 310, so 301 shows which side wins a clash.
  Edit("VLSHIP.INI", "numDefine=3\r\nPaperEntry=276,277,278,",
       "numDefine=2\r\nPaperEntry=300,301,\r\nPaper300=Shipped A,1000,1000,0,0\r\n"
       "Paper301=Shipped B,1100,1100,0,0");
  // Nothing here records 301 as shipped earlier, so the merge takes it for the user's.
  // ShippedEntriesMergedBeforeAreReplaced adds such a record and gets the opposite result.
  Spit(Settings(),
       "[UserDefPaper]\r\nnumDefine=2\r\nPaperEntry=301,310,\r\nPaper301=Mine,1200,1200,0,0\r\n"
       "Paper310=Also mine,1300,1300,1,1\r\n"
       "[Watermark]\r\nW0000500=20,0,0,0,0,400,0,0,Arial,,Mine,,,3,0\r\n"
       "W0000002=20,0,0,0,0,400,0,0,Arial,,My draft,,,3,0\r\n");
  GetBinaryFileData(kC35, nullptr);
  EXPECT_EQ(u"300,301,310,", Get(u"UserDefPaper", u"PaperEntry"));
  // A shared id counts once: two lists of 2 entries make 3.
  EXPECT_EQ(u"3", Get(u"UserDefPaper", u"numDefine"));
  EXPECT_EQ(u"Shipped A,1000,1000,0,0", Get(u"UserDefPaper", u"Paper300"));
  EXPECT_EQ(u"Mine,1200,1200,0,0", Get(u"UserDefPaper", u"Paper301"));  // the user's own
  EXPECT_EQ(u"Also mine,1300,1300,1,1", Get(u"UserDefPaper", u"Paper310"));
  // Shipped watermarks first; the user's key W0000002 keeps the user's text.
  EXPECT_EQ((std::vector<std::u16string>{u"W0000001", u"W0000003", u"W0000004", u"W0000500",
                                         u"W0000002"}),
            Keys(u"Watermark"));
  EXPECT_EQ(u"20,0,0,0,0,400,0,0,Arial,,My draft,,,3,0", Get(u"Watermark", u"W0000002"));

  // Once merged, a shipped entry is the driver's: a later merge updates it.
  Edit("VLSHIP.INI", "Shipped A,1000", "Shipped A2,1000");
  Edit("VLSHIP.INI", "Ver=2", "Ver=3");
  Edit("VLSHIP.INI", "Arial,,COPY", "Arial,,COPY 2");
  GetBinaryFileData(kC35, nullptr);
  EXPECT_EQ(u"Shipped A2,1000,1000,0,0", Get(u"UserDefPaper", u"Paper300"));
  EXPECT_EQ(u"Mine,1200,1200,0,0", Get(u"UserDefPaper", u"Paper301"));
  EXPECT_EQ(u"60,45,12632256,0,0,400,0,0,Arial,,COPY 2,,,3,0", Get(u"Watermark", u"W0000003"));
  // The second merge replaces entries and adds none: W0000001 to W0000004 and the user's W0000500
  // make 5.
  EXPECT_EQ(5u, Keys(u"Watermark").size());
}

TEST_F(UserPapers, ShippedEntriesMergedBeforeAreReplaced) {
  Edit("VLSHIP.INI", "numDefine=3\r\nPaperEntry=276,277,278,",
       "numDefine=2\r\nPaperEntry=300,301,\r\nPaper300=Shipped A,1000,1000,0,0\r\n"
       "Paper301=Shipped B,1100,1100,0,0");
  // The ShippedData section names 301 as merged before, so the shipped text may overwrite it. 310
  // is not named there and stays as it is.
  Spit(Settings(),
       "[UserDefPaper]\r\nnumDefine=2\r\nPaperEntry=301,310,\r\nPaper301=Old B,1200,1200,0,0\r\n"
       "Paper310=Mine,1300,1300,1,1\r\n[ShippedData]\r\nUserDefPaper=301,\r\n");
  GetBinaryFileData(kC35, nullptr);
  EXPECT_EQ(u"300,301,310,", Get(u"UserDefPaper", u"PaperEntry"));
  EXPECT_EQ(u"3", Get(u"UserDefPaper", u"numDefine"));
  EXPECT_EQ(u"Shipped B,1100,1100,0,0", Get(u"UserDefPaper", u"Paper301"));
  EXPECT_EQ(u"Mine,1300,1300,1,1", Get(u"UserDefPaper", u"Paper310"));
}

TEST_F(UserPapers, QueriesAndFilters) {
  GetBinaryFileData(kC35, nullptr);
  // A paper too large for the model, an empty one and one below the user range.
  WritePrivateProfileStringW(u"UserDefPaper", u"PaperEntry", u"276,277,278,279,280,200,",
                             u"VARN.ini");
  WritePrivateProfileStringW(u"UserDefPaper", u"numDefine", u"6", u"VARN.ini");
  // Sizes are in tenths of a millimetre, so this sheet is 900 mm long: well formed, but beyond the
  // model's limits.
  WritePrivateProfileStringW(u"UserDefPaper", u"Paper279", u"Banner,2970,9000,0,0", u"VARN.ini");
  WritePrivateProfileStringW(u"UserDefPaper", u"Paper200", u"Low,1000,1000,0,0", u"VARN.ini");
  EXPECT_EQ(VL_UDP_NONE, GetUDPInfo(Info(), 2, nullptr, 0));  // no list yet
  // Of the six ids, 280 has no Paper280 text and 200 is below the range, so four reach the list.
  // 279 is among them, because the model's limits are applied by the queries and not here.
  BuildUDPInfo(TRUE);

  WORD ids[8] = {};
  EXPECT_EQ(4, GetUDPInfo(Info(), 2, ids, 0));
  EXPECT_EQ((std::vector<WORD>{276, 277, 278, 0}), std::vector<WORD>(ids, ids + 4));
  std::memset(ids, 0, sizeof ids);
  // Inverting the filter leaves just the paper the limits refuse. With no filter it comes fourth,
  // in list order.
  GetUDPInfo(Info(), 2 | VL_UDP_INVERTFILTER, ids, 0);
  EXPECT_EQ(279, ids[0]);
  EXPECT_EQ(0, ids[1]);
  GetUDPInfo(Info(), 2 | VL_UDP_NOFILTER, ids, 0);
  EXPECT_EQ(279, ids[3]);

  WORD wl[2] = {};
  // The return value is the id that follows the one asked for, so a caller can walk the list.
  // Width and length go to the buffer.
  EXPECT_EQ(278, GetUDPInfo(Info(), 5, wl, 277));
  EXPECT_EQ((std::vector<WORD>{1000, 1480}), std::vector<WORD>(wl, wl + 2));
  WORD untouched[2] = {7, 7};
  // 281 is not in the list at all. 279 is, but as the last entry it gives 0x8000 where the next id
  // would be. Neither call writes the buffer.
  EXPECT_EQ(VL_UDP_NONE, GetUDPInfo(Info(), 5, untouched, 281));
  EXPECT_EQ(7, untouched[0]);
  EXPECT_EQ(0x8000, GetUDPInfo(Info(), 5, untouched, 279));  // the last one, outside the limits
  EXPECT_EQ(7, untouched[0]);

  WCHAR text[64];
  GetUDPInfo(Info(), 3, text, 277);
  EXPECT_EQ(u"Postcard 100.0 x 148.0mm", std::u16string(text));
  GetUDPInfo(Info(), 3, text, 276);
  // The unit differs from paper to paper: 1016 and 1524 tenths of a millimetre, divided by 254,
  // are 4.00 and 6.00 inches.
  EXPECT_EQ(u"Index card 4.00 x 6.00in", std::u16string(text));

  BYTE rec[4 + 90] = {};
  GetUDPInfo(Info(), 8, rec, 278);
  UDPINFO r;
  // The record starts 2 bytes into the buffer, so it is copied out; reading it through a cast
  // pointer could be misaligned.
  std::memcpy(&r, rec + 2, sizeof r);
  EXPECT_EQ(278, r.paperId);
  EXPECT_EQ(1, r.kind);
  EXPECT_EQ(u"Envelope C6", std::u16string(r.name));

  DWORD d[3];
  GetUDPInfo(Info(), 13, d, 276);
  EXPECT_EQ((std::vector<DWORD>{276, 1016, 1524}), std::vector<DWORD>(d, d + 3));
  WORD count = 0;
  // Query 15 counts the papers within the limits, which leaves out 279; query 1 below counts the
  // whole list.
  EXPECT_EQ(276, GetUDPInfo(Info(), 15, &count, 0));
  EXPECT_EQ(3, count);
  EXPECT_EQ(276, GetUDPInfo(Info(), 1, &count, 0));
  EXPECT_EQ(4, count);
  EXPECT_EQ(279, GetUDPInfo(Info(), 11, nullptr, 0));
  WORD kind = 9;
  GetUDPInfo(Info(), 9, &kind, 278);
  EXPECT_EQ(1, kind);
}

// The last entry of the list counts without its comma; an entry broken off
// by other text ends the walk.
TEST_F(UserPapers, ListBuilderKeepsTheLastEntryWithoutItsComma) {
  struct Case {
    const char* entry;
    WORD count;
    WORD highest;
  } cases[] = {{"277,280,", 2, 280}, {"277,280", 2, 280}, {"277,x280,", 1, 277}, {"", 0, 276}};
  for (const Case& c : cases) {
    // numDefine says 2 in each case, yet the count follows PaperEntry: in 277,x280, the walk stops
    // at the x and leaves 1.
    Spit(Settings(), std::string("[UserDefPaper]\r\nnumDefine=2\r\nPaperEntry=") + c.entry +
                         "\r\nPaper277=A,1000,1000,0,0\r\nPaper280=B,1000,1000,0,0\r\n");
    BuildUDPInfo(TRUE);
    WORD count = 0;
    GetUDPInfo(nullptr, 1, &count, 0);
    EXPECT_EQ(c.count, count) << c.entry;
    // An empty list still answers 276, so this value alone does not prove that a paper exists.
    EXPECT_EQ(c.highest, GetUDPInfo(nullptr, 11, nullptr, 0)) << c.entry;
  }
}

// The merges change the settings INI on a private copy; a key that another
// process writes meanwhile must survive the copy's rename.
TEST_F(UserPapers, MergesInOtherProcessesLoseNoOtherWriters) {
  // Merging once up front means the workers repeat a finished merge, so the lists must come out
  // unchanged.
  GetBinaryFileData(kC35, nullptr);
  WCHAR shipped[VL_DATAPATH_CHARS];
  ASSERT_GT(GetShimukeIniFileName(shipped, TRUE), 0u);
  constexpr int kProcesses = 6, kRounds = 8;
  auto key = [](int w, int r) {
    return wstr::FromUtf8("w" + std::to_string(w) + "k" + std::to_string(r));
  };
  EXPECT_EQ(RunInProcesses(kProcesses,
                           [&](int w) {
                             for (int r = 0; r < kRounds; ++r) {
                               // Of the six workers, 0 and 3 merge papers, 1 and 4 merge
                               // watermarks, and 2 and 5 write keys of their own.
                               if (w % 3 == 0) {
                                 MergeUserDefPaper();
                               } else if (w % 3 == 1) {
                                 MergeWatermarkList(shipped);
                               } else if (!WritePrivateProfileStringW(u"Mine", key(w, r).c_str(),
                                                                      u"v", u"VARN.ini")) {
                                 return false;
                               }
                             }
                             return true;
                           }),
            0);
  // Workers 2 and 5 wrote 8 keys each, so all 16 must be there.
  for (int w = 2; w < kProcesses; w += 3)
    for (int r = 0; r < kRounds; ++r) EXPECT_EQ(u"v", Get(u"Mine", key(w, r).c_str()));
  EXPECT_EQ(u"276,277,278,", Get(u"UserDefPaper", u"PaperEntry"));
  EXPECT_EQ(4u, Keys(u"Watermark").size());
}

}  // namespace
