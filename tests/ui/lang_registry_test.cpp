// The language key: preferred languages, per-DLL offsets and file-name overrides.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/locale/locale.h"
#include "platform/registry/registry.h"
#include "tests/support/machine_root.h"
#include "ui/lang/lang.h"
#include "ui/lang/langkey.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a machine root with the two fixed-name DLLs in its system directory, and 1033 as
// both user default and thread locale. The tests then write values under VL_LANG_KEY and watch how
// lists, offsets and loading change.
class LangKey : public MachineRootTest {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so the failure has to be
    // checked before its directories are used.
    if (HasFatalFailure()) return;
    const std::string system = files::HostPath(files::SystemDirectory());
    fs::create_directories(system);
    const char* bin = std::getenv("VL_BUILD_BIN");
    ASSERT_NE(bin, nullptr);
    for (const char* f : {"VARNSMUL.DLL", "VARNSOFS.DLL"})
      fs::copy_file(fs::path(bin) / f, fs::path(system) / f);
    locale::SetUserDefault(1033);
    SetThreadLocale(1033);
  }
  void TearDown() override {
    locale::SetUserDefault(0);
    MachineRootTest::TearDown();
  }
  // Returns void because the ASSERT macros need that. The byte count goes to the registry
  // unchanged, which lets a test store a string without its terminator or cut short.
  static void Set(const std::u16string& subkey, const char16_t* name, DWORD type, const void* data,
                  DWORD bytes) {
    std::u16string path = VL_LANG_KEY;
    if (!subkey.empty()) path += u"\\" + subkey;
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &key, nullptr));
    ASSERT_EQ(ERROR_SUCCESS,
              RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), bytes));
    RegCloseKey(key);
  }
  static void SetDword(const std::u16string& subkey, const char16_t* name, DWORD v) {
    Set(subkey, name, REG_DWORD, &v, 4);
  }
  static std::vector<DWORD> List() {
    DWORD list[8];
    int n = GetLanguageList(list);
    return std::vector<DWORD>(list, list + n);
  }
  // Copies the slot's list up to the end marker; a module without a slot gives an empty vector, so
  // a comparison fails instead of reading through null.
  static std::vector<DWORD> Slot(HMODULE m) {
    const LangModule* s = LangModuleSlot(FindLangModule(m));
    std::vector<DWORD> v;
    for (int i = 0; s && i < VL_LANG_ENTRIES && s->list[i] != VL_LANG_END; ++i)
      v.push_back(s->list[i]);
    return v;
  }
  static std::u16string String(HMODULE m, UINT id) {
    WCHAR buf[64] = {};
    return LoadLangString(m, id, buf, 64) > 0 ? std::u16string(buf) : u"";
  }
};

TEST_F(LangKey, PreferredLanguagesComeFirst) {
  SetDword(u"", u"LanguageID", 0x00010000 | 2057);  // only the low word counts
  // In order: the configured 2057, its primary form 1033, the user default 1033, its primary form
  // 1033, and the closing 1033. Duplicates stay in the list.
  EXPECT_EQ((std::vector<DWORD>{2057, 1033, 1033, 1033, 1033}), List());
  SetDword(u"", u"DefaultLanguageID", 1031);
  locale::SetUserDefault(1041);
  // DefaultLanguageID comes after the user default and its primary form, just before the closing
  // 1033, and adds no primary form of its own.
  EXPECT_EQ((std::vector<DWORD>{2057, 1033, 1041, 1041, 1031, 1033}), List());
  SetDword(u"", u"LanguageID", 0x0C63);  // not a known language: skipped
  EXPECT_EQ((std::vector<DWORD>{1041, 1041, 1031, 1033}), List());
}

TEST_F(LangKey, OffsetsOfTheDllKeyBeforeTheBuiltInTable) {
  SetDword(u"", u"LanguageID", 1041);
  HMODULE m = LoadResourceDll(u"VARNSOFS.DLL");
  ASSERT_NE(m, nullptr);
  // 1041, its primary form 1041, the user default 1033 and its primary form, 1033.
  EXPECT_EQ((std::vector<DWORD>{1000, 1000, 0, 0, 0}), Slot(m));
  // Offset 1000 is tried first and finds no string 1200, so the lookup goes on to offset 0 and the
  // English text.
  EXPECT_EQ(u"Tray 1", String(m, 200));  // nothing at 1200
  FreeResourceDll(m);

  // The DLL's own key names German texts as the Japanese ones.
  SetDword(u"VARNSOFS.DLL", u"1041", 0x00051B58);  // 7000 in the low word
  // Loaded afresh after the value is written, so the checks read the list of a new slot.
  m = LoadResourceDll(u"VARNSOFS.DLL");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ((std::vector<DWORD>{7000, 7000, 0, 0, 0}), Slot(m));
  EXPECT_EQ(u"Fach 1", String(m, 200));
  EXPECT_EQ(7000, GetLanguageOffset(1041, u"VARNSOFS.DLL"));
  // The value sits under the key of one DLL, so another name still gets the built-in 1000.
  EXPECT_EQ(1000, GetLanguageOffset(1041, u"OTHER.DLL"));
  FreeResourceDll(m);
}

TEST_F(LangKey, OverridesReplaceTheNameAsPassed) {
  const char16_t offsetName[] = u"VARNSOFS.DLL";  // stored without a terminator
  // The array holds 12 characters and a terminator, 26 bytes; 24 are stored, so the reader must
  // end the name itself.
  Set(u"", u"VARNSX.DLL", REG_SZ, offsetName, sizeof offsetName - 2);
  HMODULE m = LoadResourceDll(u"VARNSX.DLL");
  ASSERT_NE(m, nullptr);
  // Shows which file was loaded: VARNSOFS.DLL keeps its languages apart by offsets, so its slot
  // does not use the thread locale.
  EXPECT_EQ(0u, LangModuleSlot(FindLangModule(m))->threadLocale);
  FreeResourceDll(m);
  // A value of one byte, or empty, is no override.
  Set(u"", u"VARNSX.DLL", REG_SZ, offsetName, 1);
  // No file is called VARNSX.DLL, so the load can succeed only through an override.
  EXPECT_EQ(nullptr, LoadResourceDll(u"VARNSX.DLL"));
  Set(u"", u"VARNSX.DLL", REG_SZ, offsetName, 0);
  EXPECT_EQ(nullptr, LoadResourceDll(u"VARNSX.DLL"));
  // An override naming a place-holder file: its "%s" is substituted.
  const char16_t pattern[] = u"VARNS%s.DLL";
  Set(u"", u"VARNSY.DLL", REG_SZ, pattern, sizeof pattern);
  // SetUp leaves this file out, and the substituted name VARNSLOC.DLL needs it.
  fs::copy_file(fs::path(std::getenv("VL_BUILD_BIN")) / "VARNSLOC.DLL",
                fs::path(files::HostPath(files::SystemDirectory())) / "VARNSLOC.DLL");
  m = LoadResourceDll(u"VARNSY.DLL");
  ASSERT_NE(m, nullptr);
  // A module found through the place-holder gets no slot, also when the pattern came from the
  // registry.
  EXPECT_EQ(-1, FindLangModule(m));
  FreeResourceDll(m);
}

}  // namespace
