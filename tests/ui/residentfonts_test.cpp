/*
 * Exercises the loading of a printer driver's resident font table, from the raw resource bytes to
 * the names, records and substitutes handed back. A test builds the bytes by hand, Install stores
 * them in a driver data file and adds a printer that uses it, and LoadResidentFonts then works
 * from that printer's handle. Each table obtained must go back through FreeResidentFonts, since
 * the fixture compares the number of global memory blocks before and after the test. Some tests
 * also vary the user's locale or damage the bytes, to pin down which records stay and which
 * resources are refused.
 */
#include "ui/fonts/residentfonts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/locale/locale.h"
#include "platform/res/res.h"
#include "platform/spool/spool.h"
#include "platform/win/global_mem.h"
#include "tests/support/added_printer.h"
#include "tests/support/machine_root.h"

namespace {

struct Font {
  std::u16string name;
  WORD codePage;
};

// Overwrites four bytes in place and never grows the vector, so at + 4 must lie within it. The
// copy also works at unaligned offsets.
void put32(std::vector<BYTE>& b, size_t at, DWORD v) {
  std::memcpy(b.data() + at, &v, 4);
}

// The resource bytes by hand: count, size of the rest, 52-byte records
// (name offset at 0, kind at 6, code page at 10, flags at 16), then names.
std::vector<BYTE> Resource(const std::vector<Font>& fonts) {
  const size_t n = fonts.size();
  std::vector<BYTE> rest(n * 52, 0);
  for (size_t i = 0; i < n; ++i) {
    // The offset is taken before the name is appended, when the current size is where the name
    // will start. It counts from the first record, not from the header: with Alpha and Beta the
    // records fill 104 bytes, so the names start at 104 and 116.
    put32(rest, i * 52, DWORD(rest.size()));
    // Valid only until the first push_back below, which may move the buffer; all fields of the
    // record are therefore filled in before the name is written.
    BYTE* rec = rest.data() + i * 52;
    rec[6] = 12;
    std::memcpy(rec + 10, &fonts[i].codePage, 2);
    rec[17] = 0x08;
    rec[40] = BYTE(i + 1);  // carried unchanged
    for (char16_t c : fonts[i].name + u'\0') {
      rest.push_back(BYTE(c & 0xFF));
      rest.push_back(BYTE(c >> 8));
    }
  }
  std::vector<BYTE> out(8, 0);
  put32(out, 0, DWORD(n));
  // The size field covers records and names but not the eight header bytes.
  put32(out, 4, DWORD(rest.size()));
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

class ResidentFonts : public MachineRootTest {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    // Counted after the base SetUp, so that blocks it allocates are not taken for leaks of the
    // test.
    blocks_ = win::GlobalBlockCount();
  }
  void TearDown() override {
    // The handle is closed before the count, so that nothing held for an open printer is included.
    if (printer_) ClosePrinter(printer_);
    EXPECT_EQ(win::GlobalBlockCount(), blocks_);
    MachineRootTest::TearDown();
  }
  // A driver whose data file holds the given bytes as the font resource.
  void Install(const std::vector<BYTE>& resource, WORD type = VL_RT_RESIDENTFONT) {
    res::Entry e;
    e.type = {true, type, {}};
    e.name = {true, 1, {}};
    e.data = resource;
    std::vector<BYTE> file = res::Write({e});
    put("C/WINDOWS/system32/spool/drivers/w32x86/FONTS.DLL", std::string(file.begin(), file.end()));
    printer_ = AddPrinterByHand({.driver = u"Fonts Driver",
                                 .version = 3,
                                 .dataFile = u"FONTS.DLL",
                                 .printer = u"Fonts",
                                 .port = u"FILE:",
                                 .printProcessor = nullptr});
    ASSERT_NE(printer_, nullptr);
  }
  HANDLE printer_ = nullptr;
  size_t blocks_ = 0;
};

TEST_F(ResidentFonts, JapaneseCodePageRecordsAreDroppedOnOtherSystems) {
  std::vector<Font> fonts;
  for (int i = 0; i < 10; ++i) {
    std::u16string name = u"Font";
    name += char16_t(u'A' + i);
    fonts.push_back({name, WORD(i % 3 == 1 ? 932 : 1252)});  // B, E, H are 932
  }
  Install(Resource(fonts));
  UDDETAILTBL model{};
  // Twelve bytes are five UTF-16 characters and the terminator.
  std::memcpy(model.subst[0].deviceName, u"fontd", 12);  // case differs
  std::memcpy(model.subst[1].deviceName, u"FontD", 12);  // a later match is not taken
  model.substCount = 2;
  ResidentFontTable* t = LoadResidentFonts(printer_, &model);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(GetResidentFontCount(t), 7u);
  const std::vector<std::u16string> want = {u"FontA", u"FontC", u"FontD", u"FontF",
                                            u"FontG", u"FontI", u"FontJ"};
  const BYTE* rec = GetResidentFonts(t);
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(std::u16string(t->names[i]), want[i]);
    EXPECT_EQ(rec[i * 52 + 6], 12);
    EXPECT_EQ(rec[i * 52 + 17], 0x08);
    WORD cp;
    std::memcpy(&cp, rec + i * 52 + 10, 2);
    EXPECT_EQ(cp, 1252);
  }
  // FontD was the fourth font, so its byte 40 is 4; with FontB gone it is now record 2. This shows
  // that whole records move, not just the names.
  EXPECT_EQ(rec[2 * 52 + 40], 4) << "FontD's own bytes moved with it";
  // The substitute is a pointer into the caller's model, not a copy, so the model must outlive the
  // table.
  EXPECT_EQ(t->substitutes[2], &model.subst[0]);
  for (size_t i : {0u, 1u, 3u, 6u}) EXPECT_EQ(t->substitutes[i], nullptr) << i;
  FreeResidentFonts(t);
}

// On a system whose ANSI code page is 932 the Japanese fonts stay, in the
// order of the resource.
TEST_F(ResidentFonts, JapaneseCodePageRecordsAreKeptOnAJapaneseSystem) {
  std::vector<Font> fonts;
  for (int i = 0; i < 10; ++i) {
    std::u16string name = u"Font";
    name += char16_t(u'A' + i);
    fonts.push_back({name, WORD(i % 3 == 1 ? 932 : 1252)});
  }
  Install(Resource(fonts));
  UDDETAILTBL model{};
  struct Case {
    LCID lcid;
    // 2052 is Simplified Chinese and 1033 US English: another East Asian system drops the 932
    // fonts too.
    size_t kept;
  } cases[] = {{0x0411, 10}, {2052, 7}, {1033, 7}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.lcid);
    // Set before each load because the records are filtered while loading; the same installed
    // driver serves all three cases.
    locale::SetUserDefault(k.lcid);
    ResidentFontTable* t = LoadResidentFonts(printer_, &model);
    ASSERT_NE(t, nullptr);
    std::vector<std::u16string> want;
    for (const Font& f : fonts)
      if (k.kept == fonts.size() || f.codePage != 932) want.push_back(f.name);
    ASSERT_EQ(GetResidentFontCount(t), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(std::u16string(t->names[i]), want[i]) << i;
    FreeResidentFonts(t);
  }
  locale::SetUserDefault(0);
}

TEST_F(ResidentFonts, ResourcesThatDoNotHoldTogetherGiveNoTable) {
  // Each case below changes one thing in this valid resource of 134 bytes, whose size field says
  // 126.
  const std::vector<BYTE> good = Resource({{u"Alpha", 1252}, {u"Beta", 1252}});
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
  };
  std::vector<Case> cases;
  {
    auto b = good;
    b.push_back(0);
    cases.push_back({"one byte more than the size field says", b});
  }
  {
    auto b = good;
    b.pop_back();
    cases.push_back({"truncated by one byte", b});
  }
  cases.push_back({"shorter than the header", std::vector<BYTE>(good.begin(), good.begin() + 7)});
  {
    auto b = good;
    put32(b, 0, 1000);
    cases.push_back({"more records than the size holds", b});
  }
  {
    auto b = good;
    // 0x4EC4EC4F x 52 is 2^36 + 12, which leaves 12 in 32 bits and would pass a size check done in
    // that width.
    put32(b, 0, 0x4EC4EC4F);  // n x 52 wraps around 32 bits to a small number
    cases.push_back({"a count whose byte size overflows", b});
  }
  {
    auto b = good;
    // Offsets count from the first record, so 134 lies beyond the 126 bytes there.
    put32(b, 8 + 52, DWORD(b.size()));
    cases.push_back({"a name offset past the end", b});
  }
  {
    auto b = good;
    // Offset 4 falls within the 104 bytes of records, where no name can start.
    put32(b, 8, 4);
    cases.push_back({"a name offset inside the records", b});
  }
  {
    auto b = good;
    b[b.size() - 2] = 'x';  // the last name loses its terminator
    cases.push_back({"a name without terminator", b});
  }
  for (const Case& c : cases) {
    // Install adds its printer under the same name each time, so the previous one is deleted
    // first, while its handle is still open.
    if (printer_) DeletePrinter(printer_), ClosePrinter(printer_), printer_ = nullptr;
    Install(c.bytes);
    EXPECT_EQ(LoadResidentFonts(printer_, nullptr), nullptr) << c.what;
  }
}

TEST_F(ResidentFonts, MissingDataFileOrResourceGivesNoTable) {
  Install(Resource({{u"Alpha", 1252}}), 273);
  EXPECT_EQ(LoadResidentFonts(printer_, nullptr), nullptr) << "resource of another type";
  std::filesystem::remove(root_ + "/C/WINDOWS/system32/spool/drivers/w32x86/FONTS.DLL");
  EXPECT_EQ(LoadResidentFonts(printer_, nullptr), nullptr) << "no data file";
  EXPECT_EQ(LoadResidentFonts(nullptr, nullptr), nullptr) << "no printer";
  WCHAR name[8] = u"x";
  GetDriverDataFile(nullptr, name, 8);
  // The buffer starts as "x", which shows that a failed lookup clears it instead of leaving the
  // old text.
  EXPECT_EQ(name[0], 0);
  FreeResidentFonts(nullptr);
}

TEST_F(ResidentFonts, AnEmptyTableLoads) {
  Install(Resource({}));
  ResidentFontTable* t = LoadResidentFonts(printer_, nullptr);
  // A count of zero is a valid resource: the result is a real table that must be freed, unlike the
  // null of a failed load.
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(GetResidentFontCount(t), 0u);
  FreeResidentFonts(t);
}

}  // namespace
