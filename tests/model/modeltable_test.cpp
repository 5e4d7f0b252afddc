#include "model/modeltable.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include "model/commontables.h"
#include "model/userpaper.h"
#include "model_table_fixture.h"
#include "platform/res/res.h"
#include "tests/support/child_processes.h"

namespace {

class ModelTable : public ModelTableTest {
 protected:
  std::string CommonCache() const { return SystemFile("VARNTBL.cah"); }
  std::string C35Cache() const { return SystemFile("VLC35.cah"); }

  static DWORD Word(const std::string& bytes, size_t at) {
    DWORD v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
  }
  static WORD Half(const std::string& bytes, size_t at) {
    WORD v;
    std::memcpy(&v, bytes.data() + at, 2);
    return v;
  }
  // Marks a cache so that a later load shows whether it was taken over:
  // the first character of the first paper name (common cache) or of the
  // model's logo ID (model cache).
  static void Mark(const std::string& host, size_t at, char c) {
    std::string bytes = Slurp(host);
    bytes[at] = c;
    Spit(host, bytes);
  }
};

TEST_F(ModelTable, ShippedDataBuildsBothCaches) {
  short stamp[6] = {0, 0, 0, 0, 5, 5};
  EXPECT_TRUE(GetBinaryFileData(kC35, stamp));
  EXPECT_EQ((std::vector<short>{3, 2, 8, 1, 0, 0}), std::vector<short>(stamp, stamp + 6));
  EXPECT_FALSE(GetBinaryFileData(kC35, stamp));  // the same stamp again

  std::string common = Slurp(CommonCache());
  ASSERT_EQ(34896u, common.size());
  EXPECT_EQ(34896u, Word(common, 0));
  EXPECT_EQ(3, Half(common, 4));
  EXPECT_EQ(2, Half(common, 6));
  EXPECT_EQ(9, Half(common, 8));  // row 0 is A4
  EXPECT_EQ(u'A', Half(common, 8 + 4));

  // Gray tables in the cache order, each the resource of its number.
  const int order[18] = {1, 2, 3, 4, 7, 5, 8, 6, 9, 10, 11, 12, 13, 16, 14, 17, 15, 18};
  HMODULE res = LoadLibraryExW((files::DriverDirectory() + u"\\VARNTBL.DLL").c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(res, nullptr);
  for (int i = 0; i < 18; ++i) {
    HRSRC r = FindResourceW(res, MAKEINTRESOURCEW(WORD(order[i])), MAKEINTRESOURCEW(0x107));
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(1284u, SizeofResource(res, r));
    const void* bytes = LockResource(LoadResource(res, r));
    EXPECT_EQ(0, std::memcmp(common.data() + 11784 + i * 1284, bytes, 1284)) << i;
  }
  FreeLibrary(res);

  std::string model = Slurp(C35Cache());
  ASSERT_EQ(17476u, model.size());
  EXPECT_EQ(17476u, Word(model, 0));
  EXPECT_EQ(1u, Word(model, 4));  // valid flag
  EXPECT_EQ((std::vector<WORD>{3, 2, 8, 1}),
            (std::vector<WORD>{Half(model, 8), Half(model, 10), Half(model, 12), Half(model, 14)}));
  EXPECT_EQ(u'V', Half(model, 4 + 18));    // PRINFO model name
  EXPECT_EQ(u'V', Half(model, 4 + 1728));  // UIDEFAULT model name
}

TEST_F(ModelTable, SecondLoadReusesTheCaches) {
  ASSERT_FALSE(GetBinaryFileData(kC35, nullptr));
  Mark(CommonCache(), 8 + 4, 'Q');
  Mark(C35Cache(), 4 + 16 + 136, 7);  // iLogoBmpID
  FreeModelTable();
  GetBinaryFileData(kC35, nullptr);
  EXPECT_EQ(u'Q', Paperinfo[0].name[0]);
  EXPECT_EQ(7u, GetUDDetailTBL(kC35)->info.iLogoBmpID);
}

TEST_F(ModelTable, AnyChangeOfItsDataRebuildsAnEntry) {
  struct Case {
    const char* what;
    const char* file;  // the data file whose version changes, or nullptr
    bool commonRebuilt;
  } cases[] = {
      {"InitDataFile2 version", "VLCOMMON.INI", true},
      {"InitDataFile3 version", "VLSHIP.INI", true},
      {"DefaultFile version", "VLC35.INI", false},
      {"CustomFile version", "VLC35C.INI", false},
  };
  for (const Case& c : cases) {
    FreeModelTable();
    short stamp[6] = {};
    GetBinaryFileData(kC35, stamp);
    Mark(CommonCache(), 8 + 4, 'Q');
    Mark(C35Cache(), 4 + 16 + 136, 7);
    std::string text = Slurp(DriverFile(c.file));
    text.insert(text.find("Ver=") + 4, "1");
    Spit(DriverFile(c.file), text);
    // Within the process the stamp moves on and the caches follow.
    EXPECT_TRUE(GetBinaryFileData(kC35, stamp)) << c.what;
    std::string model = Slurp(C35Cache());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(WORD(stamp[i]), Half(model, 8 + 2 * i)) << c.what;
    EXPECT_EQ(1, model[4 + 16 + 136]) << c.what;
    EXPECT_EQ(c.commonRebuilt ? 'A' : 'Q', Slurp(CommonCache())[8 + 4]) << c.what;
  }
}

TEST_F(ModelTable, AWrongCacheIsRebuilt) {
  GetBinaryFileData(kC35, nullptr);
  // Short by one byte, a wrong size word, another model's name.
  std::string common = Slurp(CommonCache());
  Spit(CommonCache(), common.substr(0, 34895));
  std::string model = Slurp(C35Cache());
  model[0] = 0x45;
  Spit(C35Cache(), model);
  FreeModelTable();
  GetBinaryFileData(kC35, nullptr);
  EXPECT_EQ(34896u, Slurp(CommonCache()).size());
  EXPECT_EQ(17476u, Word(Slurp(C35Cache()), 0));

  model = Slurp(C35Cache());
  model[4 + 1728] = 'W';
  model[4 + 16 + 136] = 7;
  Spit(C35Cache(), model);
  FreeModelTable();
  GetBinaryFileData(kC35, nullptr);
  EXPECT_EQ(1u, GetUDDetailTBL(kC35)->info.iLogoBmpID);
}

TEST_F(ModelTable, ForceRebuildsCurrentCaches) {
  GetBinaryFileData(kC35, nullptr);
  Mark(CommonCache(), 8 + 4, 'Q');
  Mark(C35Cache(), 4 + 16 + 136, 7);
  FreeModelTable();
  GetBinaryFileDataEx(kC35, nullptr, TRUE);
  EXPECT_EQ(u'A', Paperinfo[0].name[0]);
  EXPECT_EQ(1u, GetUDDetailTBL(kC35)->info.iLogoBmpID);
  EXPECT_EQ(1, Slurp(C35Cache())[4 + 16 + 136]);
}

TEST_F(ModelTable, MissingGrayTablesAreNeverCached) {
  std::filesystem::remove(DriverFile("VARNTBL.DLL"));
  GetBinaryFileData(kC35, nullptr);
  EXPECT_FALSE(std::filesystem::exists(CommonCache()));
  EXPECT_EQ(0u, GetModelTableHeader()->commonLoaded);
  // The model entry itself is still built.
  ASSERT_NE(GetUDDetailTBL(kC35), nullptr);

  // A file that lacks one of the 18 tables, or holds a short one, is no better.
  for (int broken : {0, 1}) {
    std::vector<res::Entry> tables;
    for (WORD k = 1; k <= 18; ++k) {
      if (k == 11 && broken == 0) continue;
      res::Entry e;
      e.type.id = 0x107;
      e.name.id = k;
      e.data.assign(k == 11 ? 1000 : 1284, BYTE(k));
      tables.push_back(e);
    }
    auto bytes = res::Write(tables);
    Spit(DriverFile("VARNTBL.DLL"), std::string(bytes.begin(), bytes.end()));
    FreeModelTable();
    GetBinaryFileData(kC35, nullptr);
    EXPECT_FALSE(std::filesystem::exists(CommonCache())) << broken;
    EXPECT_EQ(0u, GetModelTableHeader()->commonLoaded) << broken;
  }
}

TEST_F(ModelTable, LookupsAndEntries) {
  GetBinaryFileData(kC35, nullptr);
  GetBinaryFileData(kM18, nullptr);
  UDDETAILTBL* c35 = GetUDDetailTBL(u"vyr vellora color 3500");
  ASSERT_NE(c35, nullptr);
  EXPECT_EQ(c35, GetUDDetailTBL(kC35));
  EXPECT_EQ(&c35->ui, GetUIDefauleTBL(u"VYR VELLORA COLOR 3500"));
  EXPECT_EQ(nullptr, GetUDDetailTBL(u""));
  EXPECT_EQ(nullptr, GetUDDetailTBL(nullptr));
  EXPECT_EQ(nullptr, GetUDDetailTBL(u"VYR VELLORA Color 350"));
  EXPECT_EQ(2, GetModelTableHeader()->count);
  // A third model leaves the first where it was.
  GetBinaryFileData(kC22, nullptr);
  EXPECT_EQ(c35, GetUDDetailTBL(kC35));

  EXPECT_EQ(0, VLlstrcmpi(u"abc", u"ABC"));
  EXPECT_EQ(-1, VLlstrcmpi(u"ab", u"abc"));
  EXPECT_EQ('B' - 'D', VLlstrcmpi(u"ab", u"ad"));

  WCHAR path[VL_CACHEPATH_CHARS];
  ASSERT_TRUE(ModelCacheNameMake(kM18, path));
  EXPECT_EQ(files::SystemDirectory() + u"\\VLM18.cah", std::u16string(path));
  EXPECT_FALSE(ModelCacheNameMake(u"No such model", path));
}

TEST_F(ModelTable, PaperTableGrowsWithinTheProcess) {
  GetBinaryFileData(kC35, nullptr);
  EXPECT_EQ(17, PaperinfoRows);
  // Three rows more, and a new version so that the table is rebuilt.
  std::string text = Slurp(DriverFile("VLCOMMON.INI"));
  for (int n = 18; n <= 20; ++n)
    text +=
        "AllPaper" + std::to_string(n) + "=9,\"A4 copy\",0," + std::to_string(n) + ",2480,3507\r\n";
  text.replace(text.find("Ver=3"), 5, "Ver=4");
  Spit(DriverFile("VLCOMMON.INI"), text);
  GetBinaryFileData(kC35, nullptr);
  EXPECT_EQ(20, PaperinfoRows);
}

TEST_F(ModelTable, ModelListsAreCheckedAgainstTheirTables) {
  Spit(DriverFile("VLC35C.INI"), Slurp(DriverFile("VLC35C.INI")) +
                                     "\r\n[PRINTERINFO]\r\nPaperSize_mm=0,99,11,-1,16\r\n"
                                     "PaperOrder_mm=7\r\nSource=0,1,40,7\r\nSourceOrder=-1\r\n"
                                     "PaperType=0,9,3\r\nMediaType=0,12,1\r\nMediatypeOrder=5\r\n"
                                     "QualityType=0,1,9,-2\r\n");
  GetBinaryFileData(kC35, nullptr);
  const PRINFO& info = GetUDDetailTBL(kC35)->info;
  // 99 names no row ("-1" reads as 1: signs are skipped).
  EXPECT_EQ(4, info.paperMm.count);
  EXPECT_EQ((std::vector<LONG>{0, 11, 1, 16}),
            std::vector<LONG>(info.paperMm.rows, info.paperMm.rows + 4));
  EXPECT_EQ(0, info.paperMm.defaultIndex);
  EXPECT_EQ(3, info.source.count);
  EXPECT_EQ(-1, info.source.defaultIndex);  // the paper-type list's default
  EXPECT_EQ(2, info.paperType.count);
  EXPECT_EQ(2, info.media.count);
  EXPECT_EQ(0, info.media.defaultIndex);
  EXPECT_EQ((std::vector<SHORT>{0, 1, -1, -1}),
            std::vector<SHORT>(info.QualityType, info.QualityType + 4));
}

// Processes rebuilding the caches while others read them, as print commands
// set up printers while drivers of earlier jobs map the caches: a reader
// never finds a cache cut short or of the wrong size.
TEST_F(ModelTable, CachesRebuiltInOtherProcessesAreAlwaysWhole) {
  GetBinaryFileData(kC35, nullptr);
  WCHAR common[VL_CACHEPATH_CHARS], model[VL_CACHEPATH_CHARS];
  ASSERT_TRUE(CommonCacheNameMake(common));
  ASSERT_TRUE(ModelCacheNameMake(kC35, model));
  constexpr int kProcesses = 6, kRounds = 10;
  EXPECT_EQ(RunInProcesses(kProcesses,
                           [&](int w) {
                             for (int r = 0; r < kRounds; ++r) {
                               if (w % 2 == 0) {
                                 GetBinaryFileDataEx(kC35, nullptr, TRUE);
                                 continue;
                               }
                               for (int k = 0; k < 5; ++k) {
                                 void* a = nullptr;
                                 void* b = nullptr;
                                 HANDLE ha = VLOpenAndReadFile(common, VL_COMMON_CACHE_SIZE, &a);
                                 HANDLE hb = VLOpenAndReadFile(model, VL_MODEL_CACHE_SIZE, &b);
                                 VLCloseReadFile(ha, a);
                                 VLCloseReadFile(hb, b);
                                 if (ha == INVALID_HANDLE_VALUE || hb == INVALID_HANDLE_VALUE)
                                   return false;
                               }
                             }
                             return true;
                           }),
            0);
  EXPECT_EQ(Slurp(CommonCache()).size(), size_t(VL_COMMON_CACHE_SIZE));
  EXPECT_EQ(Slurp(C35Cache()).size(), size_t(VL_MODEL_CACHE_SIZE));
}

}  // namespace

namespace {

// A list key present with an empty value is a list of its own: one entry 0,
// and no entry at all for the paper types; only an absent key takes the
// built-in list. An empty value in CustomFile leaves the key to DefaultFile.
TEST_F(ModelTable, PresentButEmptyListsAreNotTheBuiltInOnes) {
  Edit("VLC35.INI", "Source=0,1,2,3,4,7\r\n", "Source=\r\n");
  Edit("VLC35.INI", "PaperType=0,5,1,4,6,7,3,2\r\n", "PaperType=\r\n");
  Edit("VLC35.INI", "MediaType=0,1,2,3,4,5,6,7,8,9,10,11\r\n", "MediaType=\r\n");
  Edit("VLC22.INI", "Source=0,1,2,7\r\n", "");
  Edit("VLC22.INI", "PaperType=0,5,1,4,6,7,3,2\r\n", "");
  Edit("VLC22.INI", "MediaType=0,1,2,3,4,5,6,7\r\n", "");
  Spit(DriverFile("VLM18C.INI"),
       Slurp(DriverFile("VLM18C.INI")) +
           "\r\n[PRINTERINFO]\r\nSource=\r\nPaperType=\r\nMediaType=\r\n");
  struct Case {
    const char16_t* model;
    std::vector<LONG> source, paperType, media;
  } cases[] = {
      {kC35, {0}, {}, {0}},  // present, empty
      {kC22, {0, 7, 1, 2, 6}, {0, 5, 1, 4, 6, 7, 3, 2}, {0, 1, 2, 3, 4, 5, 9, 10, 7}},  // absent
      {kM18, {0, 1, 2, 3, 7}, {0, 5, 1, 4, 6, 7, 3, 2}, {0, 1, 2, 3, 4, 5, 6, 9}},  // DefaultFile's
  };
  for (const Case& c : cases) {
    GetBinaryFileData(c.model, nullptr);
    const PRINFO& info = GetUDDetailTBL(c.model)->info;
    auto list = [](const auto& l) { return std::vector<LONG>(l.rows, l.rows + l.count); };
    EXPECT_EQ(c.source, list(info.source)) << int(&c - cases);
    EXPECT_EQ(c.paperType, list(info.paperType)) << int(&c - cases);
    EXPECT_EQ(c.media, list(info.media)) << int(&c - cases);
  }
}

}  // namespace

namespace {

// Cache writes that fail part-way (the file-size limit stands in for a full
// disk): the tables are still built for this process, the previous caches
// stay whole and readable, no temporary file is left, and the next write
// that goes through replaces them.
TEST_F(ModelTable, AFailedCacheWriteLeavesThePreviousCacheUsable) {
  GetBinaryFileData(kC35, nullptr);
  const std::string common = Slurp(CommonCache()), model = Slurp(C35Cache());
  ASSERT_EQ(common.size(), size_t(VL_COMMON_CACHE_SIZE));
  ASSERT_EQ(model.size(), size_t(VL_MODEL_CACHE_SIZE));
  // New versions of the data files: both caches are out of date.
  Edit("VLCOMMON.INI", "Ver=3", "Ver=4");
  Edit("VLC35.INI", "Ver=8", "Ver=9");
  FreeModelTable();

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  GetBinaryFileData(kC35, nullptr);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  const UDDETAILTBL* e = GetUDDetailTBL(kC35);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(9, e->versions[2]);
  EXPECT_EQ(Slurp(CommonCache()), common);
  EXPECT_EQ(Slurp(C35Cache()), model);
  for (const auto& f : std::filesystem::directory_iterator(SystemFile("")))
    EXPECT_EQ(f.path().string().find(".cah."), std::string::npos) << f.path();
  WCHAR path[VL_CACHEPATH_CHARS];
  ASSERT_TRUE(ModelCacheNameMake(kC35, path));
  void* data = nullptr;
  HANDLE h = VLOpenAndReadFile(path, VL_MODEL_CACHE_SIZE, &data);
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  VLCloseReadFile(h, data);

  FreeModelTable();
  GetBinaryFileData(kC35, nullptr);
  const std::string rewritten = Slurp(C35Cache());
  ASSERT_EQ(rewritten.size(), size_t(VL_MODEL_CACHE_SIZE));
  EXPECT_NE(rewritten, model);
}

}  // namespace
