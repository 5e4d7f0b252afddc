/*
 * Exercises the engine services a printer driver calls besides drawing: debug output, loading of
 * code images and data files, driver names, the abort flag and text conversion. Windows paths are
 * resolved inside a machine root folder that the fixture supplies, so tests first place files
 * there and then ask for them by Windows name. The debug sink, abort flag and default locale live
 * outside the tests, so a test that changes one sets it back before it ends.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/eng/eng.h"
#include "platform/locale/locale.h"
#include "tests/support/machine_root.h"

namespace {

class EngServices : public MachineRootTest {
 protected:
  // Puts the test image into a folder of the machine root under a name.
  void installImage(const std::string& relFolder, const std::string& name) {
    // The ready-built image is found through this environment variable; without it the assertion
    // ends the helper before anything is copied.
    const char* bin = std::getenv("VL_BUILD_BIN");
    ASSERT_NE(bin, nullptr);
    std::filesystem::create_directories(root_ + "/" + relFolder);
    std::filesystem::copy_file(std::string(bin) + "/VLTSTIMG.DLL",
                               root_ + "/" + relFolder + "/" + name,
                               std::filesystem::copy_options::overwrite_existing);
  }
};

// EngDebugPrint takes a va_list, so this wrapper turns ordinary variable arguments into one.
void print(const char* prefix, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  EngDebugPrint(const_cast<PCHAR>(prefix), const_cast<PCHAR>(format), ap);
  va_end(ap);
}

TEST_F(EngServices, DebugSinkCollectsFormattedLines) {
  eng::ClearDebugSink();
  print("", "Entering %s...\n", "DrvEnablePDEV");
  print("VARN: ", "%d-%04X\n", 7, 0xAB);
  // Long output must arrive whole, a null prefix counts as none, and no line end is added: the
  // expected text stops right after the x characters.
  std::string big(2000, 'x');
  print(nullptr, "%s", big.c_str());
  EXPECT_EQ(eng::DebugSink(), "Entering DrvEnablePDEV...\nVARN: 7-00AB\n" + big);
  eng::ClearDebugSink();
  EXPECT_EQ(eng::DebugSink(), "");
}

using Fn = int (*)();

TEST_F(EngServices, LoadsImagesByNameOnlyFromTheSystemDirectory) {
  // Lower case on purpose: the file is installed in upper case, so the lookup has to ignore case
  // as Windows does.
  WCHAR bare[] = u"vltstimg.dll";
  // Not yet in the system directory: the dynamic loader's own search is never used.
  EXPECT_EQ(EngLoadImage(bare), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);

  installImage("C/WINDOWS/system32", "VLTSTIMG.DLL");
  HANDLE h = EngLoadImage(bare);
  ASSERT_NE(h, nullptr) << eng::LastImageError();
  EXPECT_EQ(eng::ImagesLoaded(), 1u);
  auto fn = reinterpret_cast<Fn>(EngFindImageProcAddress(h, const_cast<LPSTR>("VlTestAnswer")));
  ASSERT_NE(fn, nullptr);
  EXPECT_EQ(fn(), 42);
  EXPECT_EQ(EngFindImageProcAddress(h, const_cast<LPSTR>("Missing")), nullptr);
  EngUnloadImage(h);
  EXPECT_EQ(eng::ImagesLoaded(), 0u);
  // The handle is checked on every lookup, so a stale one yields null instead of an address in an
  // unloaded image.
  EXPECT_EQ(EngFindImageProcAddress(h, const_cast<LPSTR>("VlTestAnswer")), nullptr);

  // A relative name with a separator is refused even though the file is there.
  for (WCHAR* bad :
       {const_cast<WCHAR*>(u"..\\system32\\VLTSTIMG.DLL"),
        const_cast<WCHAR*>(u"system32/VLTSTIMG.DLL"), const_cast<WCHAR*>(u"C:VLTSTIMG.DLL")}) {
    EXPECT_EQ(EngLoadImage(bad), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
  }
  EXPECT_EQ(EngLoadImage(nullptr), nullptr);
}

TEST_F(EngServices, LoadsImagesByFullWindowsPath) {
  installImage("C/WINDOWS/system32/spool/drivers/w32x86", "VLTSTIMG.DLL");
  WCHAR path[] = u"C:\\WINDOWS\\SYSTEM32\\spool\\drivers\\W32X86\\VlTstImg.dll";
  HANDLE h = EngLoadImage(path);
  ASSERT_NE(h, nullptr) << eng::LastImageError();
  EXPECT_NE(EngFindImageProcAddress(h, const_cast<LPSTR>("VlTestAnswer")), nullptr);
  EngUnloadImage(h);
  // Not a shared object: refused by the loader, not crashed on.
  put("C/WINDOWS/system32/BROKEN.DLL", "MZ not an image");
  WCHAR broken[] = u"BROKEN.DLL";
  EXPECT_EQ(EngLoadImage(broken), nullptr);
  // The error tells a file that exists but cannot be loaded from one that is absent, which gave
  // ERROR_MOD_NOT_FOUND above.
  EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
}

TEST_F(EngServices, MapsDataFilesReadOnly) {
  put("C/WINDOWS/system32/spool/drivers/w32x86/VARN.DAT", "[Common]\r\nA=1\r\n");
  put("C/WINDOWS/system32/EMPTY.CAH", "");
  WCHAR path[] = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\varn.dat";
  HANDLE h = EngLoadModule(path);
  ASSERT_NE(h, nullptr);
  ULONG size = 0;
  auto* p = static_cast<const char*>(EngMapModule(h, &size));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::string(p, size), "[Common]\r\nA=1\r\n");
  EngFreeModule(h);
  EXPECT_EQ(EngMapModule(h, &size), nullptr);
  // The size was 15 after the successful mapping, so 0 here shows that a failed call also resets
  // the output.
  EXPECT_EQ(size, 0u);

  WCHAR empty[] = u"empty.cah";
  h = EngLoadModule(empty);
  ASSERT_NE(h, nullptr);
  // An empty file still maps to a non-null pointer with size 0, so callers can treat null as
  // failure alone.
  EXPECT_NE(EngMapModule(h, &size), nullptr);
  EXPECT_EQ(size, 0u);
  EngFreeModule(h);

  WCHAR missing[] = u"C:\\WINDOWS\\none.dat";
  EXPECT_EQ(EngLoadModule(missing), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(EngServices, DriverNameAbortAndTextConversion) {
  auto hdev = reinterpret_cast<HDEV>(0x1234);
  EXPECT_EQ(EngGetDriverName(hdev), nullptr);
  eng::SetDriverName(hdev, u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\VARNREND.DLL");
  EXPECT_EQ(std::u16string(EngGetDriverName(hdev)),
            u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\VARNREND.DLL");
  // Setting an empty name removes the entry, and the query returns null rather than an empty
  // string.
  eng::SetDriverName(hdev, u"");
  EXPECT_EQ(EngGetDriverName(hdev), nullptr);

  EXPECT_FALSE(EngCheckAbort(nullptr));
  eng::SetAbort(true);
  EXPECT_TRUE(EngCheckAbort(nullptr));
  eng::SetAbort(false);

  WCHAR text[] = u"Doc \u20ac\u00e9\u4e00";
  char mb[16] = {};
  ULONG n = 99;
  // All sizes are in bytes, and the 2 taken off leaves out the terminating WCHAR. The result has
  // no terminator either, so the strings below are built from the returned count.
  EngUnicodeToMultiByteN(mb, sizeof mb, &n, text, sizeof text - 2);
  // The euro sign and the accented letter become one byte each, while the Chinese character has no
  // place in the code page and turns into a question mark.
  EXPECT_EQ(std::string(mb, n), "Doc \x80\xE9?");
  EngUnicodeToMultiByteN(mb, 3, &n, text, sizeof text - 2);  // cut at the byte limit
  EXPECT_EQ(n, 3u);
  WCHAR back[8] = {};
  EngMultiByteToUnicodeN(back, sizeof back, &n, mb, 3);
  // Three input bytes become three WCHARs, and the count is again in bytes: 6.
  EXPECT_EQ(n, 6u);
  EXPECT_EQ(std::u16string(back, 3), u"Doc");
  // On a Japanese system in code page 932, never cut inside a character.
  locale::SetUserDefault(0x0411);
  WCHAR japanese[] = u"a\u65e5\u672c";
  EngUnicodeToMultiByteN(mb, sizeof mb, &n, japanese, sizeof japanese - 2);
  EXPECT_EQ(std::string(mb, n), "a\x93\xfa\x96\x7b");
  // The text needs 1 + 2 + 2 bytes. With room for 4 the last character would be split, so
  // conversion stops after 3.
  EngUnicodeToMultiByteN(mb, 4, &n, japanese, sizeof japanese - 2);
  EXPECT_EQ(std::string(mb, n), "a\x93\xfa");
  EngMultiByteToUnicodeN(back, sizeof back, &n, mb, 3);
  EXPECT_EQ(std::u16string(back, n / 2), u"a\u65e5");
  // The checks since the locale was changed are all of the non-fatal kind, so a mismatch still
  // reaches this reset.
  locale::SetUserDefault(0);
}

}  // namespace

namespace {

void Print(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  EngDebugPrint(const_cast<PCHAR>(""), const_cast<PCHAR>(format), ap);
  va_end(ap);
}

// A host that traces for thousands of pages keeps the newest lines only.
TEST(EngDebugPrintTest, TheSinkKeepsTheNewestLinesWithinItsLimit) {
  eng::ClearDebugSink();
  // Each line has 31 characters, so 40000 of them make 1,240,000 bytes, more than the limit of
  // 1,048,576, and the oldest must be dropped.
  for (int i = 0; i < 40000; ++i) Print("trace line %05d of a long job\n", i);
  const std::string s = eng::DebugSink();
  EXPECT_LE(s.size(), size_t(1) << 20);
  // The lower bound makes sure that trimming leaves a useful amount of text and does not empty the
  // sink.
  EXPECT_GE(s.size(), size_t(1) << 19);
  EXPECT_EQ(s.rfind("trace line 39999 of a long job\n"), s.size() - 31);
  EXPECT_EQ(s.rfind("trace line ", 0), 0u);  // starts on a whole line
  eng::ClearDebugSink();
}

}  // namespace
