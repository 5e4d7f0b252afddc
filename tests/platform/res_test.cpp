/*
 * Checks resource lookup, module loading and the readers beneath them, using small test DLLs
 * copied into the fixture's system32 folder. Most tests go through module_, a resource file opened
 * with LOAD_LIBRARY_AS_DATAFILE, and ask for strings or raw bytes through the fixture's two
 * helpers, whose answers can depend on the thread locale. Others load code modules, whose
 * resources sit in an ELF section, and check that attach and detach never overlap a load and that
 * repeated loads do not grow the heap. Two tests damage files in single places and expect the
 * readers to refuse them.
 */
#include "platform/res/res.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/locale/locale.h"
#include "platform/res/elf_section.h"
#include "tests/support/machine_root.h"
#include "tests/support/wait.h"

namespace {

class Resources : public MachineRootTest {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    // VL_BUILD_BIN must be set to the folder of the built test DLLs, since a std::string cannot be
    // made from a null pointer. The base SetUp runs first because the copies go into the machine
    // root it provides.
    std::string bin = std::getenv("VL_BUILD_BIN");
    for (const char* f :
         {"VLTSTRES.DLL", "VLTSTIMG.DLL", "VLTSTRSC.DLL", "VLTSTBAD.DLL", "VLTSTSEQ.DLL"})
      std::filesystem::copy_file(bin + "/" + f, root_ + "/C/WINDOWS/system32/" + f);
    module_ = LoadLibraryExW(u"vltstres.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    // The locale outlives a test on the same thread, so it goes back to 1033 even after a failed
    // test. module_ is null if SetUp stopped early, since TearDown runs then too.
    SetThreadLocale(1033);
    if (module_) FreeLibrary(module_);
    MachineRootTest::TearDown();
  }
  // cch is the capacity told to LoadStringW, terminator included, and must stay between 1 and 64:
  // buf holds 64, and 0 makes the call store a pointer instead of text. An empty slot and a
  // missing block both return 0, so the result does not tell them apart.
  std::u16string str(UINT id, int cch = 64) {
    WCHAR buf[64] = {u'#', 0};
    int n = LoadStringW(module_, id, buf, cch);
    return n ? std::u16string(buf, size_t(n)) : u"<none>";
  }
  // With lang 0 the thread locale chooses the language; otherwise only that language will do. The
  // two find calls take name and type in opposite order. No other Win32 call follows a failed
  // find, so a test can still read its GetLastError.
  std::string bytes(LPCWSTR name, LPCWSTR type, WORD lang = 0) {
    HRSRC r =
        lang ? FindResourceExW(module_, type, name, lang) : FindResourceW(module_, name, type);
    if (!r) return "<none>";
    auto* p = static_cast<const char*>(LockResource(LoadResource(module_, r)));
    return std::string(p, SizeofResource(module_, r));
  }
  HMODULE module_ = nullptr;
};

TEST_F(Resources, StringsFollowTheThreadLocale) {
  // A string's block is its ID / 16 + 1: ID 5 is slot 5 of block 1, 18 is slot 2 of block 2, and
  // 40 would be in block 3.
  EXPECT_EQ(str(5), u"Five");
  EXPECT_EQ(str(1005), u"Five (offset 1000)");
  EXPECT_EQ(str(18), u"BC");
  EXPECT_EQ(str(17), u"<none>");     // empty slot of a present block
  EXPECT_EQ(str(40), u"<none>");     // block absent
  EXPECT_EQ(str(1005, 5), u"Five");  // cut to cchMax - 1
  const WCHAR* direct = nullptr;
  // With a capacity of 0 the call stores a pointer to the text inside the module and returns its
  // length. That text need not be terminated, so the next line builds the string from the length
  // 4.
  EXPECT_EQ(LoadStringW(module_, 3300, reinterpret_cast<LPWSTR>(&direct), 0), 4);
  EXPECT_EQ(std::u16string(direct, 4), u"Sans");

  ASSERT_TRUE(SetThreadLocale(1041));
  EXPECT_EQ(str(5), u"Go");
  EXPECT_EQ(str(18), u"BC");  // no Japanese block: falls back to 1033
  EXPECT_EQ(bytes(MAKEINTRESOURCEW(100), RT_DIALOG), "dlg-ja");
  SetThreadLocale(1033);
  EXPECT_EQ(bytes(MAKEINTRESOURCEW(100), RT_DIALOG), "dlg-en");
  EXPECT_EQ(bytes(MAKEINTRESOURCEW(100), RT_DIALOG, 1041), "dlg-ja");
  // An explicitly named language gets no fallback, unlike string 18 above, which was found under
  // 1033 while the thread locale was 1041.
  EXPECT_EQ(bytes(MAKEINTRESOURCEW(100), RT_DIALOG, 1031), "<none>");
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_LANG_NOT_FOUND);
  EXPECT_EQ(bytes(MAKEINTRESOURCEW(9), RT_RCDATA), "neutral");
}

TEST_F(Resources, StringBlocksAreStoredAsWindowsStoresThem) {
  // Block 2 holds IDs 16-31: "A" at 16, "BC" at 18, the rest empty.
  std::string want = std::string(
                         "\x01\x00"
                         "A\x00"
                         "\x00\x00"
                         "\x02\x00"
                         "B\x00"
                         "C\x00",
                         12) +
                     std::string(13 * 2, '\0');
  // A block is 16 entries, each a two-byte length and that many two-byte characters. A takes 4
  // bytes, the empty ID 17 takes 2 and BC takes 6, making 12; IDs 19 to 31 add 13 empty entries of
  // 2, so 38 bytes in all.
  EXPECT_EQ(bytes(MAKEINTRESOURCEW(2), RT_STRING), want);
}

TEST_F(Resources, FindsByIdNameAndHashForm) {
  EXPECT_EQ(bytes(MAKEINTRESOURCEW(420), RT_BITMAP), std::string("BM\x06\0\0\0", 6));
  EXPECT_EQ(bytes(u"#420", RT_BITMAP), std::string("BM\x06\0\0\0", 6));
  EXPECT_EQ(bytes(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(0x107)),
            std::string("\x00\x01\x02\x03\x04\x05\xFF", 7));
  EXPECT_EQ(bytes(u"named", RT_RCDATA), std::string("H\0i\0", 4));
  // The type is stored as CUSTOM, as the enumeration test shows, so named types are found without
  // regard to case.
  EXPECT_EQ(bytes(MAKEINTRESOURCEW(7), u"custom"), "c");
  EXPECT_EQ(bytes(MAKEINTRESOURCEW(421), RT_BITMAP), "<none>");
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_EQ(bytes(MAKEINTRESOURCEW(1), RT_ICON), "<none>");
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
}

TEST_F(Resources, EnumeratesInResourceDirectoryOrder) {
  std::vector<std::u16string> types;
  EnumResourceTypesW(
      module_,
      [](HMODULE, LPWSTR type, LONG_PTR p) -> BOOL {
        auto* v = reinterpret_cast<std::vector<std::u16string>*>(p);
        // Numeric types are shown by their last digit only: 10 becomes #0 and 0x107, which is 263,
        // becomes #3. IS_INTRESOURCE must be asked first, because a numeric type is no pointer to
        // text.
        v->push_back(
            IS_INTRESOURCE(type)
                ? u"#" + std::u16string(1, char16_t(u'0' + reinterpret_cast<ULONG_PTR>(type) % 10))
                : std::u16string(type));
        return TRUE;
      },
      reinterpret_cast<LONG_PTR>(&types));
  // Named first; then 2 (bitmap), 5 (dialog), 6 (string), 10 (rcdata), 0x107.
  std::vector<std::u16string> want = {u"CUSTOM", u"#2", u"#5", u"#6", u"#0", u"#3"};
  EXPECT_EQ(types, want);

  std::vector<WORD> langs;
  EnumResourceLanguagesW(
      module_, RT_DIALOG, MAKEINTRESOURCEW(100),
      [](HMODULE, LPCWSTR, LPCWSTR, WORD lang, LONG_PTR p) -> BOOL {
        reinterpret_cast<std::vector<WORD>*>(p)->push_back(lang);
        return TRUE;
      },
      reinterpret_cast<LONG_PTR>(&langs));
  EXPECT_EQ(langs, (std::vector<WORD>{1033, 1041}));

  int names = 0;
  EnumResourceNamesW(
      module_, RT_RCDATA,
      [](HMODULE, LPCWSTR, LPWSTR, LONG_PTR p) -> BOOL {
        ++*reinterpret_cast<int*>(p);
        return TRUE;
      },
      reinterpret_cast<LONG_PTR>(&names));
  EXPECT_EQ(names, 2);
}

TEST_F(Resources, ModulesLoadOnceAndCodeModulesExportProcedures) {
  // The full path in other letter case must reach the loaded module and add a reference. Freeing
  // again drops only that one, so module_ stays valid for the calls below and for TearDown.
  HMODULE again = LoadLibraryW(u"C:\\WINDOWS\\system32\\VLTSTRES.DLL");
  EXPECT_EQ(again, module_);
  EXPECT_TRUE(FreeLibrary(again));
  WCHAR name[64];
  EXPECT_EQ(GetModuleFileNameW(module_, name, 64), 12u);
  EXPECT_EQ(std::u16string(name), u"vltstres.dll");
  EXPECT_EQ(GetProcAddress(module_, "VlTestAnswer"), nullptr);

  EXPECT_EQ(LoadLibraryExW(u"VLTSTIMG.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
  HMODULE code = LoadLibraryW(u"VLTSTIMG.DLL");
  ASSERT_NE(code, nullptr);
  auto fn = reinterpret_cast<int (*)()>(GetProcAddress(code, "VlTestAnswer"));
  ASSERT_NE(fn, nullptr);
  EXPECT_EQ(fn(), 42);
  EXPECT_EQ(FindResourceW(code, MAKEINTRESOURCEW(1), RT_STRING), nullptr);
  EXPECT_TRUE(FreeLibrary(code));
  EXPECT_FALSE(FreeLibrary(code));
  EXPECT_EQ(LoadLibraryW(u"NOSUCH.DLL"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

// A code module's own resources come from its ".rsrc" section and are
// there when its entry point runs.
TEST_F(Resources, CodeModulesCarryTheirOwnResources) {
  HMODULE code = LoadLibraryW(u"VLTSTRSC.DLL");
  ASSERT_NE(code, nullptr);
  WCHAR text[16] = {};
  EXPECT_EQ(LoadStringW(code, 7, text, 16), 5);
  EXPECT_EQ(std::u16string(text), u"Seven");
  HRSRC r = FindResourceW(code, MAKEINTRESOURCEW(1), RT_RCDATA);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(LockResource(LoadResource(code, r))),
                        SizeofResource(code, r)),
            "abc");
  // The module's export returns what its entry point read at attach, which proves the resources
  // were ready by then, not only after LoadLibraryW returned.
  auto seen = reinterpret_cast<const WCHAR* (*)()>(GetProcAddress(code, "VlTestSeenAtAttach"));
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(std::u16string(seen()), u"Seven") << "read by the entry point at attach";
  EXPECT_TRUE(FreeLibrary(code));
  // Still no data module: the code is not run for its resources.
  EXPECT_EQ(LoadLibraryExW(u"VLTSTRSC.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
  // A section that is no resource file: a damaged image, not loaded.
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(u"VLTSTBAD.DLL"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
}

// A module is handed out only once its attach has returned, and a load of
// a file whose last module is being detached waits for the detach: the
// module's code keeps its globals between the two, so an attach running
// beside a detach would see them torn down under it.
TEST_F(Resources, AttachAndDetachOfOneFileNeverOverlapALoad) {
  const std::string host = root_ + "/C/WINDOWS/system32/VLTSTSEQ.DLL";
  // Opening the same file gives the same image, so these functions see the globals of the module
  // that LoadLibraryW loads. This reference also keeps them in memory across a detach, so attaches
  // can count to 2.
  void* own = ::dlopen(host.c_str(), RTLD_NOW | RTLD_LOCAL);  // the module's globals
  ASSERT_NE(own, nullptr) << ::dlerror();
  // The test uses hold(true, false) to keep an attach from returning and hold(false, true) to do
  // so with a detach; it then waits for inside to report 1 or 2 respectively.
  auto hold = reinterpret_cast<void (*)(bool, bool)>(::dlsym(own, "VlTestHold"));
  auto inside = reinterpret_cast<int (*)()>(::dlsym(own, "VlTestInside"));
  auto attaches = reinterpret_cast<int (*)()>(::dlsym(own, "VlTestAttaches"));
  auto overlaps = reinterpret_cast<int (*)()>(::dlsym(own, "VlTestOverlaps"));
  ASSERT_TRUE(hold && inside && attaches && overlaps);
  using testsupport::WaitUntil;
  const auto moment = std::chrono::milliseconds(300);

  // A second load while the first is still attaching.
  hold(true, false);
  HMODULE first = nullptr, second = nullptr;
  std::atomic<bool> secondBack{false};
  std::thread a([&] { first = LoadLibraryW(u"VLTSTSEQ.DLL"); });
  ASSERT_TRUE(WaitUntil([&] { return inside() == 1; }));
  std::thread b([&] {
    second = LoadLibraryW(u"VLTSTSEQ.DLL");
    secondBack = true;
  });
  EXPECT_FALSE(WaitUntil([&] { return secondBack.load(); }, moment))
      << "handed out before its attach returned";
  hold(false, false);
  a.join();
  b.join();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(second, first);
  EXPECT_EQ(attaches(), 1);
  // Leaves first as the last reference, so that freeing it below is what runs the detach.
  EXPECT_TRUE(FreeLibrary(second));

  // A load while the last reference's detach is running.
  hold(false, true);
  std::thread c([&] { FreeLibrary(first); });
  ASSERT_TRUE(WaitUntil([&] { return inside() == 2; }));
  HMODULE again = nullptr;
  std::thread d([&] { again = LoadLibraryW(u"VLTSTSEQ.DLL"); });
  EXPECT_FALSE(WaitUntil([&] { return attaches() == 2; }, moment))
      << "attached again while the detach ran";
  hold(false, false);
  c.join();
  d.join();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(attaches(), 2);
  EXPECT_EQ(overlaps(), 0);
  EXPECT_TRUE(FreeLibrary(again));
  ::dlclose(own);
}

// Section headers that point outside the file, or a file cut short, leave
// the section unread and say so; a file without the section or no ELF file
// at all has none.
TEST_F(Resources, TheResourceSectionIsReadOnlyInsideTheFile) {
  const std::string good = root_ + "/C/WINDOWS/system32/VLTSTRSC.DLL";
  std::vector<BYTE> bytes;
  {
    std::ifstream f(good, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(f), {});
  }
  ASSERT_GT(bytes.size(), 64u);
  std::vector<BYTE> section;
  ASSERT_EQ(res::ReadElfSection(good, ".rsrc", section), res::SectionRead::found);
  std::vector<res::Entry> entries;
  EXPECT_TRUE(res::Read(section, entries));
  EXPECT_EQ(res::ReadElfSection(good, ".nosuch", section), res::SectionRead::absent);
  EXPECT_EQ(res::ReadElfSection(root_ + "/C/WINDOWS/system32/VLTSTIMG.DLL", ".rsrc", section),
            res::SectionRead::absent);
  EXPECT_EQ(res::ReadElfSection(root_ + "/C/WINDOWS/system32/VLTSTRES.DLL", ".rsrc", section),
            res::SectionRead::absent);

  auto put16 = [](std::vector<BYTE>& b, size_t at, WORD v) {
    b[at] = BYTE(v);
    b[at + 1] = BYTE(v >> 8);
  };
  // The section table's offset is an eight-byte little-endian field at 0x28; its low four bytes
  // are enough for a file below 4 GiB. The section count is at 0x3C.
  const size_t shoff = size_t(bytes[0x28]) | size_t(bytes[0x29]) << 8 | size_t(bytes[0x2A]) << 16 |
                       size_t(bytes[0x2B]) << 24;
  const WORD shnum = WORD(bytes[0x3C] | bytes[0x3D] << 8);
  // Each row harms one header field or the length. 0x2F is the top byte of the table offset, 0x3A
  // the header size, which is 64 in ELF64, and 0x3E the name table's index, where shnum is the
  // first value too large.
  struct Damage {
    const char* what;
    std::function<void(std::vector<BYTE>&)> apply;
  } damages[] = {
      {"section headers beyond the end", [](std::vector<BYTE>& b) { b[0x2F] = 0x7F; }},
      {"a section header of another size", [&](std::vector<BYTE>& b) { put16(b, 0x3A, 40); }},
      {"the name table's index past the headers",
       [&](std::vector<BYTE>& b) { put16(b, 0x3E, shnum); }},
      {"more section headers than the file holds",
       [&](std::vector<BYTE>& b) { put16(b, 0x3C, WORD(shnum + 1000)); }},
      {"cut inside the section headers", [&](std::vector<BYTE>& b) { b.resize(shoff + 10); }},
  };
  const std::string bad = root_ + "/damaged.dll";
  for (const Damage& d : damages) {
    std::vector<BYTE> b = bytes;
    d.apply(b);
    std::ofstream(bad, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    EXPECT_EQ(res::ReadElfSection(bad, ".rsrc", section), res::SectionRead::damaged) << d.what;
    // section is reused between reads, so a refused file must also leave no bytes from an earlier
    // one.
    EXPECT_TRUE(section.empty()) << d.what;
  }
  EXPECT_EQ(res::ReadElfSection(root_ + "/missing.dll", ".rsrc", section),
            res::SectionRead::damaged);
}

// A service loads a module for every call and frees it again: the process
// must not grow by each load. Measured where the sanitizer counts the heap.
extern "C" __attribute__((weak)) size_t __sanitizer_get_current_allocated_bytes();

TEST_F(Resources, LoadingAndFreeingACodeModuleAgainAndAgainKeepsNothing) {
  if (!__sanitizer_get_current_allocated_bytes) GTEST_SKIP() << "no heap count in this build";
  auto cycle = [](int n) {
    for (int i = 0; i < n; ++i) {
      HMODULE code = LoadLibraryW(u"VLTSTIMG.DLL");
      ASSERT_NE(code, nullptr);
      ASSERT_TRUE(FreeLibrary(code));
    }
  };
  // Warms up first, so that memory allocated once on early loads is not counted. Then 300 loads
  // may add less than 1024 bytes, under 4 per load, so even a small block kept each time fails.
  cycle(20);
  const size_t before = __sanitizer_get_current_allocated_bytes();
  cycle(300);
  EXPECT_LT(__sanitizer_get_current_allocated_bytes(), before + 1024);
}

TEST(ResourceFile, ReaderRefusesDamagedFiles) {
  std::vector<res::Entry> entries(1);
  entries[0].type.id = 10;
  entries[0].name.numeric = false;
  entries[0].name.name = u"N";
  entries[0].data = {1, 2, 3};
  std::vector<BYTE> good = res::Write(entries);
  std::vector<res::Entry> back;
  ASSERT_TRUE(res::Read(good, back));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].name.name, u"N");
  EXPECT_EQ(back[0].data, entries[0].data);

  // Offsets are into a file with one entry, whose type is at 16, name at 20, data offset at 28 and
  // data size at 32. The + 2 hits the third byte of a little-endian field: a 1 there turns type 10
  // into 65546, above the 16 bits an ID may have.
  struct Damage {
    const char* what;
    size_t at;
    BYTE value;
  } damages[] = {{"magic", 0, 'X'},
                 {"version", 4, 2},
                 {"count beyond file", 8, 9},
                 {"name offset beyond file", 20 + 2, 0x7F},
                 {"data offset beyond", 28 + 2, 0x10},
                 {"data size beyond", 32, 0xFF},
                 {"numeric ID above 16 bits", 16 + 2, 1}};
  for (const auto& d : damages) {
    std::vector<BYTE> bad = good;
    bad[d.at] = d.value;
    EXPECT_FALSE(res::Read(bad, back)) << d.what;
  }
  std::vector<BYTE> cut(good.begin(), good.end() - 1);
  EXPECT_FALSE(res::Read(cut, back));
}

}  // namespace
