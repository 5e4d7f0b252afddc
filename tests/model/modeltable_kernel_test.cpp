// The rendering driver's copy: the model comes from the caches alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "model/commontables.h"
#include "model/modeltable.h"
#include "model/printerlookup.h"
#include "model_data.h"
#include "platform/eng/memory.h"

namespace {

class KernelTable : public ModelDataTest {
 protected:
  const char16_t* moduleName() const override { return u"VARNREND.DLL"; }
  void SetUp() override {
    ModelDataTest::SetUp();
    FreeModelTable();
    WriteCommonCache();
    WriteModelCache("VLC35.cah", kC35, 35);
    WriteModelCache("VLM18.cah", kM18, 18);
  }
  void TearDown() override {
    FreeModelTable();
    ModelDataTest::TearDown();
  }

  // A common cache laid out by hand: gray block i filled with i + 1.
  void WriteCommonCache() {
    std::string c(34896, '\0');
    DWORD size = 34896;
    std::memcpy(&c[0], &size, 4);
    c[4] = 3;
    c[6] = 2;
    c[8] = 9;        // row 0: paper 9
    c[8 + 4] = 'K';  // its name
    c[8 + 184] = 11;
    for (int i = 0; i < 18; ++i) std::memset(&c[11784 + i * 1284], i + 1, 1284);
    Spit(SystemFile("VARNTBL.cah"), c);
  }
  void WriteModelCache(const std::string& file, const char16_t* model, int ppm) {
    std::string c(17476, '\0');
    DWORD size = 17476;
    std::memcpy(&c[0], &size, 4);
    c[4] = 1;                               // valid
    const WORD versions[4] = {3, 2, 7, 1};  // whatever the cache says
    std::memcpy(&c[8], versions, 8);
    std::u16string name = model;
    std::memcpy(&c[4 + 18], name.data(), name.size() * 2);
    std::memcpy(&c[4 + 1728], name.data(), name.size() * 2);
    c[4 + 16 + 396] = 2;  // two papers: rows 0 and 1
    c[4 + 16 + 144] = 1;
    c[4 + 16 + 1628] = char(ppm);
    Spit(SystemFile(file), c);
  }
};

TEST_F(KernelTable, LoadsAModelFromTheCachesAlone) {
  short stamp[6] = {};
  GetBinaryFileData(kC35, stamp);
  ASSERT_EQ(1u, GetModelTableHeader()->commonLoaded);
  EXPECT_EQ(u'K', Paperinfo[0].name[0]);
  EXPECT_EQ(2, PaperinfoRows);
  // Block i of the cache is table GrayCacheOrder[i]: block 4 (fill 5) is table 7.
  EXPECT_EQ(0x05050505u, GrayTables[7 - 1][0]);
  EXPECT_EQ(0x06060606u, GrayTables[5 - 1][320]);
  EXPECT_EQ(0x12121212u, GrayTables[18 - 1][0]);
  const UDDETAILTBL* e = GetUDDetailTBL(kC35);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(35, e->info.wPPM);
  EXPECT_EQ(2, e->info.paper.count);
  EXPECT_EQ(1, e->info.paper.rows[1]);
  // Nothing was built or written from the data files.
  EXPECT_EQ(34896u, Slurp(SystemFile("VARNTBL.cah")).size());
  EXPECT_FALSE(std::filesystem::exists(SystemFile("VLC22.cah")));
  // Entries live in engine memory of the model layer.
  EXPECT_GT(eng::MemUsage(PoolTag("Dada")).blocks, 0u);
  FreeModelTable();
  EXPECT_EQ(0u, eng::MemUsage(PoolTag("Dada")).blocks);
}

TEST_F(KernelTable, RefusesMissingOrWrongSizedCaches) {
  GetBinaryFileData(kC22, nullptr);  // no cache at all
  EXPECT_EQ(nullptr, GetUDDetailTBL(kC22));
  std::string m = Slurp(SystemFile("VLM18.cah"));
  Spit(SystemFile("VLM18.cah"), m.substr(0, 17475));
  GetBinaryFileData(kM18, nullptr);
  EXPECT_EQ(nullptr, GetUDDetailTBL(kM18));
  Spit(SystemFile("VLM18.cah"), m + "x");
  GetBinaryFileData(kM18, nullptr);
  EXPECT_EQ(nullptr, GetUDDetailTBL(kM18));

  FreeModelTable();
  std::filesystem::remove(SystemFile("VARNTBL.cah"));
  GetBinaryFileData(kC35, nullptr);
  EXPECT_EQ(0u, GetModelTableHeader()->commonLoaded);
}

TEST_F(KernelTable, EntriesStayWhereTheyAreAndTheTableStaysSmall) {
  GetBinaryFileData(kC35, nullptr);
  const UDDETAILTBL* c35 = GetUDDetailTBL(kC35);
  ASSERT_NE(c35, nullptr);
  GetBinaryFileData(kM18, nullptr);
  for (int i = 0; i < 100; ++i) GetBinaryFileData(u"VYR VELLORA Color 2200", nullptr);
  EXPECT_EQ(c35, GetUDDetailTBL(kC35));
  EXPECT_EQ(35, c35->info.wPPM);
  EXPECT_EQ(18, GetUDDetailTBL(kM18)->info.wPPM);
  EXPECT_EQ(3, GetModelTableHeader()->count);

  // A cache that holds another model (two models sharing a base name) is not taken.
  WriteModelCache("VLC22.cah", kC35, 99);
  Spit(DriverFile("VARN.DAT"),
       Slurp(DriverFile("VARN.DAT")) + "\r\n[Shared]\r\nDefaultFile=VLC22.INI\r\n");
  GetBinaryFileData(u"Shared", nullptr);
  EXPECT_EQ(nullptr, GetUDDetailTBL(u"Shared"));
  EXPECT_EQ(35, GetUDDetailTBL(kC35)->info.wPPM);
}

}  // namespace

namespace {

// The Nth engine allocation of the load from the caches fails, for every N:
// the load either holds the whole model or none of it, frees what it took,
// and the next load without failures reads the model in full.
TEST_F(KernelTable, EveryAllocationOfTheLoadCanFail) {
  eng::MemResetAllocCount();
  GetBinaryFileData(kC35, nullptr);
  ASSERT_NE(GetPrinterInfo(kC35), nullptr);
  const SIZE_T count = eng::MemAllocCount();
  FreeModelTable();
  ASSERT_GT(count, 0u);
  for (SIZE_T n = 1; n <= count; ++n) {
    SCOPED_TRACE(n);
    eng::MemFailAt(n);
    short stamp[6] = {};
    GetBinaryFileData(kC35, stamp);
    const UDDETAILTBL* e = GetUDDetailTBL(kC35);
    const PRINFO* info = GetPrinterInfo(kC35);
    eng::MemFailAt(0);
    if (e) {
      EXPECT_EQ(35, e->info.wPPM);
      EXPECT_EQ(2, e->info.paper.count);
    }
    if (info) {
      EXPECT_EQ(35, info->wPPM);
    }
    FreeModelTable();
    EXPECT_EQ(0u, eng::MemUsage(PoolTag("Dada")).blocks) << eng::MemLeakReport();
    GetBinaryFileData(kC35, stamp);
    ASSERT_NE(GetUDDetailTBL(kC35), nullptr);
    EXPECT_EQ(35, GetUDDetailTBL(kC35)->info.wPPM);
    FreeModelTable();
  }
  std::printf("[ sweep    ] kernel model-table load: %zu allocations\n", size_t(count));
}

}  // namespace
