/*
 * Checks how language DLLs are found, loaded and searched for texts. A name with a place-holder
 * loads the "LOC" file without a slot, and the thread locale picks the language; a fixed name
 * takes a slot whose list holds either locales to switch to or ID offsets to add. That list
 * follows the user's default locale, so tests set the locale before loading. The fixture copies
 * the DLLs into a temporary system directory and frees the modules it recorded before the base
 * class tidies up.
 */
#include "ui/lang/lang.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/locale/locale.h"
#include "tests/support/machine_root.h"

namespace {

namespace fs = std::filesystem;

class Lang : public MachineRootTest {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    if (HasFatalFailure()) return;
    system_ = files::HostPath(files::SystemDirectory());
    fs::create_directories(system_);
    const char* bin = std::getenv("VL_BUILD_BIN");
    ASSERT_NE(bin, nullptr);
    for (const char* f : {"VARNSLOC.DLL", "VARNSMUL.DLL", "VARNSOFS.DLL", "VARNRLOC.DLL"})
      fs::copy_file(fs::path(bin) / f, fs::path(system_) / f);
    locale::SetUserDefault(1033);
    SetThreadLocale(1033);
  }
  void TearDown() override {
    for (HMODULE m : loaded_) FreeResourceDll(m);
    locale::SetUserDefault(0);
    // Comes after the user default is put back, since it copies that default to the thread.
    SetThreadLocale(GetUserDefaultLCID());
    MachineRootTest::TearDown();
  }
  // Records the module for TearDown. Tests that free a module themselves call LoadResourceDll
  // directly or take it off loaded_, so that it is not freed twice.
  HMODULE Load(const char16_t* name) {
    HMODULE m = LoadResourceDll(name);
    if (m) loaded_.push_back(m);
    return m;
  }
  static std::u16string String(HMODULE m, UINT id) {
    WCHAR buf[128] = {};
    return LoadLangString(m, id, buf, 128) > 0 ? std::u16string(buf) : u"";
  }
  static std::vector<DWORD> List() {
    DWORD list[8];
    int n = GetLanguageList(list);
    // The marker stands behind the counted entries, so a caller's array needs one place more than
    // the count.
    EXPECT_EQ(VL_LANG_END, list[n]);
    return std::vector<DWORD>(list, list + n);
  }
  void Touch(const std::string& name) { std::ofstream(system_ + "/" + name) << "x"; }

  std::string system_;
  std::vector<HMODULE> loaded_;
};

// The primary form keeps the low ten bits of the language and takes the default sublanguage.
// 0x0807 gives 7 and so 0x0407, which is 1031; 2057 is 0x0809, gives 9 and so 0x0409, which is
// 1033.
TEST_F(Lang, PreferenceListFromTheUserDefaultEndsWith1033) {
  struct Case {
    LCID user;
    std::vector<DWORD> list;
  } cases[] = {
      {1033, {1033, 1033, 1033}},
      {1031, {1031, 1031, 1033}},
      {2057, {2057, 1033, 1033}},  // primary form of UK English is 1033
      {0x0807, {1031, 1033}},      // Swiss German is not a known locale; its primary form is
  };
  for (const Case& c : cases) {
    locale::SetUserDefault(c.user);
    EXPECT_EQ(c.list, List()) << c.user;
  }
}

TEST_F(Lang, LanguageOffsets) {
  EXPECT_EQ(1000, FindLanguageOffset(1041));
  EXPECT_EQ(4000, FindLanguageOffset(2057));
  EXPECT_EQ(24000, FindLanguageOffset(1042));
  // FindLanguageOffset reports an unknown language with its own value, because 0 is a real offset;
  // GetLanguageOffset below tries the primary form and then settles for 0.
  EXPECT_EQ(VL_LANG_NO_OFFSET, FindLanguageOffset(1046));
  EXPECT_EQ(7000, GetLanguageOffset(0x0807, u"VARNSOFS.DLL"));  // through its primary form
  EXPECT_EQ(0, GetLanguageOffset(0x0C63, u"VARNSOFS.DLL"));     // neither it nor 0x463 is known
}

TEST_F(Lang, PlaceHolderNameLoadsTheLocFileUnregistered) {
  HMODULE m = Load(u"VARNS%s.DLL");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(-1, FindLangModule(m));
  // A plain string lookup: the thread locale chooses the language.
  EXPECT_EQ(u"Tray 1", String(m, 200));
  // Changed after loading, and the next lookup already answers in German: the language is chosen
  // at each lookup, not at load.
  SetThreadLocale(1031);
  EXPECT_EQ(u"Fach 1", String(m, 200));
  EXPECT_EQ(u"Benutzergr\u00f6\u00dfe %d x %d", String(m, 320));

  // Only the first "%s" is the place-holder; any other '%' is text.
  EXPECT_EQ(nullptr, LoadResourceDll(u"VARNS%s%s.DLL"));
  // After the substitution the name still holds "%n%x" as plain characters, and no such file
  // exists.
  EXPECT_EQ(nullptr, LoadResourceDll(u"VARN%n%x%s.DLL"));
  HMODULE d = Load(u"VARNR%s.DLL");
  ASSERT_NE(d, nullptr);
  void* bits = nullptr;
  // The last argument is the slot; -1 goes with a module that has none.
  HGLOBAL bmp = LoadLangResource(d, MAKEINTRESOURCEW(420), RT_BITMAP, &bits, -1);
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ('B', static_cast<const char*>(bits)[0]);
  FreeLangResource(bmp);
}

TEST_F(Lang, SeveralLanguagesUnderOneIdSwitchTheThreadLocale) {
  locale::SetUserDefault(1031);
  HMODULE m = Load(u"VARNSMUL.DLL");
  ASSERT_NE(m, nullptr);
  int slot = FindLangModule(m);
  ASSERT_GE(slot, 0);
  const LangModule* s = LangModuleSlot(slot);
  // In this mode the list holds locales, which a lookup sets on the thread one after another,
  // instead of offsets.
  EXPECT_EQ(1u, s->threadLocale);
  EXPECT_EQ((std::vector<DWORD>{1031, 1031, 1033, VL_LANG_END}),
            std::vector<DWORD>(s->list, s->list + 4));
  EXPECT_EQ(u"Fach 1", String(m, 200));
  // The user default is 1031 while the thread was at 1033; the lookup must leave the thread as it
  // found it.
  EXPECT_EQ(1033u, GetThreadLocale());  // restored
  EXPECT_EQ(u"Glanzpapier", String(m, 9808));
  EXPECT_EQ(u"", String(m, 4242));

  void* data = nullptr;
  // String resources are stored in blocks of 16: 200 / 16 + 1 is block 13, where the string is
  // number 8 counted from 0.
  HGLOBAL block = LoadLangResource(m, MAKEINTRESOURCEW(200 / 16 + 1), RT_STRING, &data, slot);
  EXPECT_NE(block, nullptr);
  EXPECT_EQ(nullptr, LoadLangResource(m, MAKEINTRESOURCEW(4242), RT_STRING, &data, slot));
  // The variable was used by the successful call just before, so this shows that a failed one
  // leaves null in it.
  EXPECT_EQ(nullptr, data);
}

// The offsets follow the preference list entry by entry: for 2057 it is 2057, 1033, 1033, which
// gives 4000, 0, 0.
TEST_F(Lang, LanguagesSideBySideUseTheirOffsetsInPreferenceOrder) {
  struct Case {
    LCID user;
    std::vector<DWORD> offsets;
    const char16_t* tray1;
  } cases[] = {
      {1031, {7000, 7000, 0}, u"Fach 1"},
      {2057, {4000, 0, 0}, u"Tray 1"},  // no texts at 4200: on to 1033's
      {1033, {0, 0, 0}, u"Tray 1"},
  };
  for (const Case& c : cases) {
    locale::SetUserDefault(c.user);
    HMODULE m = LoadResourceDll(u"VARNSOFS.DLL");
    ASSERT_NE(m, nullptr);
    const LangModule* s = LangModuleSlot(FindLangModule(m));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(0u, s->threadLocale);
    std::vector<DWORD> offsets(s->list, s->list + c.offsets.size());
    EXPECT_EQ(c.offsets, offsets) << c.user;
    EXPECT_EQ(VL_LANG_END, s->list[c.offsets.size()]);
    EXPECT_EQ(c.tray1, String(m, 200)) << c.user;
    // Resource IDs move by the first language's offset.
    EXPECT_EQ(c.offsets[0] == 0 ? 13 : 0, FindLangResourceId(m, 13, RT_STRING)) << c.user;
    EXPECT_TRUE(FreeResourceDll(m));
    EXPECT_EQ(-1, FindLangModule(m));
  }
}

TEST_F(Lang, AConfiguredNameThatDoesNotLoadFallsBackToTheDefault) {
  const std::string drivers = files::HostPath(files::DriverDirectory());
  fs::create_directories(drivers);
  fs::copy_file(fs::path(system_) / "VARNSLOC.DLL", fs::path(drivers) / "VARNSLOC.DLL");
  fs::copy_file(fs::path(system_) / "VARNSOFS.DLL", fs::path(drivers) / "VARNSOFS.DLL");
  // The directory ends in a backslash because the names are put directly behind it.
  const std::u16string dir = files::DriverDirectory() + u"\\";
  HMODULE m = LoadResourceDllOrDefault(dir.c_str(), u"VARNSXX.DLL", u"VARNS%s.DLL");
  ASSERT_NE(m, nullptr);
  loaded_.push_back(m);
  EXPECT_EQ(-1, FindLangModule(m));  // the "LOC" file
  EXPECT_EQ(u"Tray 1", String(m, 200));
  m = LoadResourceDllOrDefault(dir.c_str(), u"VARNSOFS.DLL", u"VARNS%s.DLL");
  ASSERT_NE(m, nullptr);
  loaded_.push_back(m);
  // The configured DLL loads this time, and its slot shows that the default was not taken.
  EXPECT_GE(FindLangModule(m), 0);
  // An empty configured name goes straight to the default pattern.
  m = LoadResourceDllOrDefault(dir.c_str(), u"", u"VARNS%s.DLL");
  ASSERT_NE(m, nullptr);
  loaded_.push_back(m);
  EXPECT_EQ(nullptr, LoadResourceDllOrDefault(dir.c_str(), u"A.DLL", u"B.DLL"));
}

// Each load takes a slot of its own, even for the same DLL, so loading one file repeatedly fills
// the table. Freeing one makes room for another load.
TEST_F(Lang, TheNinthFixedNameDllFails) {
  for (int i = 0; i < VL_LANG_SLOTS; ++i) ASSERT_NE(Load(u"VARNSMUL.DLL"), nullptr) << i;
  EXPECT_EQ(nullptr, LoadResourceDll(u"VARNSOFS.DLL"));
  FreeResourceDll(loaded_.back());
  // Taken off the list because it has just been freed and TearDown would free it again.
  loaded_.pop_back();
  EXPECT_NE(Load(u"VARNSOFS.DLL"), nullptr);
  EXPECT_EQ(nullptr, LoadResourceDll(u"NOSUCH.DLL"));
}

TEST_F(Lang, LanguageFileNamesFallBackToLoc) {
  const std::u16string dir = files::SystemDirectory() + u"\\";
  WCHAR pattern[MAX_PATH];
  // Copies the characters without a terminator and then adds one, so a longer name from the step
  // before cannot show through.
  auto set = [&](const std::u16string& s) {
    std::copy(s.begin(), s.end(), pattern);
    pattern[s.size()] = 0;
  };
  set(dir + u"VARN%s.HLP");
  // The result is 1 when a file was found and 0 otherwise, and on 0 the buffer keeps the pattern.
  EXPECT_EQ(0, ResolveLangFileName(pattern, MAX_PATH));
  EXPECT_EQ(dir + u"VARN%s.HLP", std::u16string(pattern));  // unchanged
  Touch("VARNLOC.HLP");
  EXPECT_EQ(1, ResolveLangFileName(pattern, MAX_PATH));
  EXPECT_EQ(dir + u"VARNLOC.HLP", std::u16string(pattern));

  locale::SetUserDefault(1031);
  Touch("VARNDEU.HLP");
  set(dir + u"VARN%s.HLP");
  EXPECT_EQ(1, ResolveLangFileName(pattern, MAX_PATH));
  // Both files exist by now, so the user's language is preferred to "LOC".
  EXPECT_EQ(dir + u"VARNDEU.HLP", std::u16string(pattern));
  // A buffer too small for the found name is left as it was.
  set(u"VARN%s.HLP");
  // The pattern is 10 characters and fits in 11 with its terminator; a name with three letters in
  // place of "%s" needs 12.
  EXPECT_EQ(0, ResolveLangFileName(pattern, 11));
  EXPECT_EQ(u"VARN%s.HLP", std::u16string(pattern));

  set(dir + u"VARNLOC.HLP");
  // A name without a place-holder is only checked for existence and stays as it is.
  EXPECT_EQ(1, ResolveLangFileName(pattern, MAX_PATH));
  set(dir + u"VARNXXX.HLP");
  EXPECT_EQ(0, ResolveLangFileName(pattern, MAX_PATH));
}

}  // namespace
