#include "platform/profile/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/win/wstr.h"
#include "tests/support/child_processes.h"
#include "tests/support/machine_root.h"

namespace {

class Profile : public MachineRootTest {
 protected:
  static constexpr const WCHAR* kIni = u"VLTEST.INI";  // in the Windows directory
  std::string host() { return root_ + "/C/WINDOWS/VLTEST.INI"; }

  std::u16string get(const WCHAR* sec, const WCHAR* key, const WCHAR* def = u"dflt",
                     DWORD size = 64, DWORD* ret = nullptr) {
    std::vector<WCHAR> buf(size + 1, u'#');
    DWORD n = GetPrivateProfileStringW(sec, key, def, buf.data(), size, kIni);
    if (ret) *ret = n;
    return std::u16string(buf.data(), n);
  }
  // A NUL-separated list as text with '|' for each NUL up to the double NUL.
  std::u16string list(const WCHAR* sec, DWORD size, DWORD* ret) {
    std::vector<WCHAR> buf(size, u'#');
    *ret = GetPrivateProfileStringW(sec, nullptr, u"dflt", buf.data(), size, kIni);
    std::u16string s;
    for (DWORD i = 0; i < size; ++i) {
      s += buf[i] ? buf[i] : u'|';
      if (!buf[i] && i > 0 && !buf[i - 1]) break;
    }
    return s;
  }
};

TEST_F(Profile, ReadRules) {
  put("C/WINDOWS/vltest.ini",
      "; comment\r\n"
      "[ Paper ]\r\n"
      "  Width = 2100  \r\n"
      "Name=\"  quoted  \"\r\n"
      "Single='x'\r\n"
      "Half=\"open\r\n"
      "Empty=\r\n"
      "noequals\r\n"
      "width=second\r\n"
      "[other]\r\n"
      "Width=9\r\n"
      "[PAPER]\r\n"
      "Late=1\r\n"
      "[caf\xC3\xA9]\r\n"
      "k=accent\r\n");
  struct Case {
    const WCHAR* sec;
    const WCHAR* key;
    std::u16string want;
  } cases[] = {
      {u"paper", u"WIDTH", u"2100"},       // names without regard to case, value trimmed
      {u"PAPER", u" width ", u"2100"},     // the first of two equal keys
      {u"Paper", u"Name", u"  quoted  "},  // one pair of quotes removed, inside kept
      {u"Paper", u"Single", u"x"},        {u"Paper", u"Half", u"\"open"},  // no closing quote: kept
      {u"Paper", u"Empty", u""},  // present and empty: not the default
      {u"Paper", u"Missing", u"dflt"},    {u"Paper", u"noequals", u"dflt"},
      {u"Nope", u"Width", u"dflt"},       {u"other", u"width", u"9"},
      {u"paper", u"Late", u"dflt"},     // only the first of two equal sections is read
      {u"CAF\u00C9", u"K", u"accent"},  // accented names without regard to case
  };
  for (const auto& c : cases)
    EXPECT_EQ(get(c.sec, c.key), c.want) << wstr::ToUtf8(c.sec) << "/" << wstr::ToUtf8(c.key);

  // Defaults lose trailing blanks; NULL is empty.
  EXPECT_EQ(get(u"Paper", u"Missing", u" d  "), u" d");
  EXPECT_EQ(get(u"Paper", u"Missing", nullptr), u"");
  EXPECT_EQ(GetPrivateProfileIntW(u"paper", u"width", 5, kIni), 2100u);
  EXPECT_EQ(GetPrivateProfileIntW(u"paper", u"missing", 5, kIni), 5u);
  EXPECT_EQ(GetPrivateProfileIntW(u"paper", u"empty", 5, kIni), 5u);
  EXPECT_EQ(GetPrivateProfileIntW(u"paper", u"name", 5, kIni), 0u);
  EXPECT_EQ(GetPrivateProfileIntW(u"nope", u"x", -3, kIni), UINT(-3));
}

TEST_F(Profile, IntegerForms) {
  put("C/WINDOWS/VLTEST.INI", "[n]\na=12abc\nb=-7\nc=0x1F\nd=+3\n");
  EXPECT_EQ(GetPrivateProfileIntW(u"n", u"a", 0, kIni), 12u);
  EXPECT_EQ(GetPrivateProfileIntW(u"n", u"b", 0, kIni), UINT(-7));
  EXPECT_EQ(GetPrivateProfileIntW(u"n", u"c", 0, kIni), 31u);
  EXPECT_EQ(GetPrivateProfileIntW(u"n", u"d", 0, kIni), 3u);
}

// Reads find the file a name means now: after it went, came back under
// another case, moved to another folder of the path, or the machine root changed.
TEST_F(Profile, ReadsFollowTheFileANameMeans) {
  namespace fs = std::filesystem;
  const WCHAR* deep = u"C:\\WINDOWS\\Sub\\VLDEEP.INI";
  auto deepValue = [&] {
    WCHAR buf[16] = {};
    GetPrivateProfileStringW(u"s", u"k", u"none", buf, 16, deep);
    return std::u16string(buf);
  };
  put("C/WINDOWS/vltest.ini", "[s]\nk=first\n");
  put("C/WINDOWS/sub/vldeep.ini", "[s]\nk=lower\n");
  EXPECT_EQ(get(u"s", u"k"), u"first");
  EXPECT_EQ(deepValue(), u"lower");
  fs::remove(root_ + "/C/WINDOWS/vltest.ini");
  EXPECT_EQ(get(u"s", u"k"), u"dflt");
  put("C/WINDOWS/VlTest.Ini", "[s]\nk=second\n");
  EXPECT_EQ(get(u"s", u"k"), u"second");
  fs::rename(root_ + "/C/WINDOWS/sub", root_ + "/C/WINDOWS/gone");
  put("C/WINDOWS/SUB/VLDEEP.INI", "[s]\nk=upper\n");
  EXPECT_EQ(deepValue(), u"upper");

  const std::string first = root_;
  char tmpl[] = "/tmp/vl-root-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  root_ = tmpl;
  files::SetMachineRoot(root_);
  EXPECT_EQ(get(u"s", u"k"), u"dflt");
  put("C/WINDOWS/VLTEST.INI", "[s]\nk=other root\n");
  EXPECT_EQ(get(u"s", u"k"), u"other root");
  fs::remove_all(first);
}

TEST_F(Profile, TruncationAndLists) {
  put("C/WINDOWS/VLTEST.INI", "[Sec]\nalpha=abcdef\nBeta=1\ngamma=2\n[Two]\n");
  DWORD n;
  EXPECT_EQ(get(u"Sec", u"alpha", u"", 4, &n), u"abc");
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(get(u"Sec", u"none", u"default", 4, &n), u"def");
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(get(u"Sec", u"alpha", u"", 0, &n), u"");

  EXPECT_EQ(list(u"sec", 64, &n), u"alpha|Beta|gamma||");
  EXPECT_EQ(n, 17u);
  EXPECT_EQ(list(u"sec", 8, &n), u"alpha||");  // cut: size - 2, double NUL
  EXPECT_EQ(n, 6u);
  EXPECT_EQ(list(u"none", 8, &n), u"||");
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(list(nullptr, 64, &n), u"Sec|Two||");
  WCHAR names[64];
  EXPECT_EQ(GetPrivateProfileSectionNamesW(names, 64, kIni), 8u);
  WCHAR lines[64];
  EXPECT_EQ(GetPrivateProfileSectionW(u"SEC", lines, 64, kIni), 28u);
  EXPECT_EQ(std::u16string(lines), u"alpha=abcdef");
}

TEST_F(Profile, WritesKeepOrderAppendAndDelete) {
  ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"one", u"1", kIni));  // new file
  ASSERT_TRUE(WritePrivateProfileStringW(u"B", u"x", u"y", kIni));
  ASSERT_TRUE(WritePrivateProfileStringW(u"a", u"two", u"2", kIni));    // end of its section
  ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"ONE", u"uno", kIni));  // replaced in place
  EXPECT_EQ(slurp(host()), "[A]\r\nONE=uno\r\ntwo=2\r\n[B]\r\nx=y\r\n");
  DWORD n;
  EXPECT_EQ(list(u"A", 64, &n), u"ONE|two||");

  ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"one", nullptr, kIni));  // NULL value: delete key
  ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"absent", nullptr, kIni));
  EXPECT_EQ(get(u"A", u"one"), u"dflt");
  ASSERT_TRUE(
      WritePrivateProfileStringW(u"b", nullptr, nullptr, kIni));  // NULL key: delete section
  EXPECT_EQ(slurp(host()), "[A]\r\ntwo=2\r\n");

  // A line break would add lines of its own: refused, file unchanged.
  EXPECT_FALSE(WritePrivateProfileStringW(u"A", u"k", u"v\r\n[Evil]", kIni));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(WritePrivateProfileStringW(u"A", u"k=x", u"v", kIni));
  EXPECT_EQ(slurp(host()), "[A]\r\ntwo=2\r\n");
  EXPECT_FALSE(WritePrivateProfileStringW(u"A", u"k", u"v", u"C:\\no\\such\\dir\\x.ini"));
}

TEST_F(Profile, KeepsEncodingLineEndsAndBlankLines) {
  // UTF-16LE with byte-order mark, LF line ends.
  std::u16string text = u"[S]\nk=\u00e9\u20ac\n\n[T]\n";
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) bytes += {char(c & 0xFF), char(c >> 8)};
  put("C/WINDOWS/VLTEST.INI", bytes);
  EXPECT_EQ(get(u"s", u"k"), u"\u00e9\u20ac");
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"new", u"\u4e00", kIni));
  std::u16string want = u"[S]\nk=\u00e9\u20ac\nnew=\u4e00\n\n[T]\n";
  std::string wantBytes = "\xFF\xFE";
  for (char16_t c : want) wantBytes += {char(c & 0xFF), char(c >> 8)};
  EXPECT_EQ(slurp(host()), wantBytes);

  // Windows-1252 text stays 1252.
  put("C/WINDOWS/VLTEST.INI", "[S]\r\nk=caf\xE9\r\n");
  EXPECT_EQ(get(u"S", u"k"), u"caf\u00e9");
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"m", u"\u20ac", kIni));
  EXPECT_EQ(slurp(host()), "[S]\r\nk=caf\xE9\r\nm=\x80\r\n");

  // UTF-8 stays UTF-8.
  put("C/WINDOWS/VLTEST.INI", "[S]\nk=caf\xC3\xA9\n");
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"\u00e9", kIni));
  EXPECT_EQ(slurp(host()), "[S]\nk=\xC3\xA9\n");
}

TEST_F(Profile, TwoWriterProcessesLoseNothing) {
  constexpr int kKeys = 150;
  pid_t kids[2];
  for (int w = 0; w < 2; ++w) {
    kids[w] = fork();
    ASSERT_GE(kids[w], 0);
    if (kids[w] == 0) {
      bool ok = true;
      for (int i = 0; i < kKeys; ++i) {
        std::u16string key = wstr::FromUtf8("w" + std::to_string(w) + "k" + std::to_string(i));
        std::u16string sec = (i % 2) ? u"Odd" : u"Even";
        ok &= WritePrivateProfileStringW(sec.c_str(), key.c_str(), u"v", kIni) == TRUE;
      }
      _exit(ok ? 0 : 1);
    }
  }
  for (pid_t k : kids) {
    int status = 0;
    ASSERT_EQ(waitpid(k, &status, 0), k);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int w = 0; w < 2; ++w)
    for (int i = 0; i < kKeys; ++i) {
      std::u16string key = wstr::FromUtf8("w" + std::to_string(w) + "k" + std::to_string(i));
      EXPECT_EQ(get((i % 2) ? u"odd" : u"even", key.c_str()), u"v") << wstr::ToUtf8(key);
    }
  // No temporary file is left behind.
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(root_ + "/C/WINDOWS"))
    entries += e.path().filename().string().rfind("VLTEST.INI", 0) == 0;
  EXPECT_EQ(entries, 1);
}

// Half the processes write keys of their own; the other half change the
// file the way the settings merges do, on a private copy renamed over it,
// under the write lock. No key may be lost under a rename.
TEST_F(Profile, AWriteLockMakesACopyAndItsRenameOneStep) {
  constexpr int kProcesses = 6, kRounds = 12;
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"start", u"1", kIni));
  auto key = [](int w, int r) {
    return wstr::FromUtf8("w" + std::to_string(w) + "k" + std::to_string(r));
  };
  EXPECT_EQ(
      RunInProcesses(
          kProcesses,
          [&](int w) {
            const std::u16string target = u"C:\\WINDOWS\\VLTEST.INI";
            const std::u16string copy = target + u"." + wstr::FromUtf8(std::to_string(getpid()));
            for (int r = 0; r < kRounds; ++r) {
              if (w % 2 == 0) {
                if (!WritePrivateProfileStringW(u"Own", key(w, r).c_str(), u"v", kIni))
                  return false;
                continue;
              }
              profile::WriteLock lock(kIni);
              if (!CopyFileW(target.c_str(), copy.c_str(), FALSE) ||
                  !WritePrivateProfileStringW(u"Copied", key(w, r).c_str(), u"v", copy.c_str()) ||
                  !MoveFileExW(copy.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
                return false;
            }
            return true;
          }),
      0);
  for (int w = 0; w < kProcesses; ++w)
    for (int r = 0; r < kRounds; ++r)
      EXPECT_EQ(get(w % 2 ? u"Copied" : u"Own", key(w, r).c_str()), u"v")
          << wstr::ToUtf8(key(w, r));
  EXPECT_EQ(get(u"S", u"start"), u"1");
}

// The file's identity: a write replaces the file through a rename, which
// gives it another inode.
ino_t Inode(const std::string& host) {
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(Profile, AWriteThatChangesNothingLeavesTheFileAlone) {
  const std::string base = "[S]\r\nk=v\r\nempty=\r\n\r\n[T]\r\nx=1\r\n";
  struct Case {
    const char* what;
    std::function<BOOL()> write;
    bool changes;
  };
  const std::vector<Case> cases = {
      {"the same value", [] { return WritePrivateProfileStringW(u"S", u"k", u"v", kIni); }, false},
      {"the same value, section named in another case",
       [] { return WritePrivateProfileStringW(u"s", u"k", u"v", kIni); }, false},
      {"the same empty value", [] { return WritePrivateProfileStringW(u"S", u"empty", u"", kIni); },
       false},
      {"a missing key deleted",
       [] { return WritePrivateProfileStringW(u"S", u"no", nullptr, kIni); }, false},
      {"a missing section deleted",
       [] { return WritePrivateProfileStringW(u"None", nullptr, nullptr, kIni); }, false},
      {"the same section written whole",
       [] {
         return profile::WriteSections({{u"T", {{u"x", u"1"}}}}, kIni);
       },
       false},
      {"a missing section written empty",
       [] {
         return profile::WriteSections({{u"None", {}}}, kIni);
       },
       false},
      {"another value", [] { return WritePrivateProfileStringW(u"S", u"k", u"w", kIni); }, true},
      {"a new key", [] { return WritePrivateProfileStringW(u"S", u"n", u"v", kIni); }, true},
      {"a key deleted", [] { return WritePrivateProfileStringW(u"S", u"k", nullptr, kIni); }, true},
      {"a section in another order",
       [] {
         return profile::WriteSections({{u"S", {{u"empty", u""}, {u"k", u"v"}}}}, kIni);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put("C/WINDOWS/VLTEST.INI", base);
    const ino_t before = Inode(host());
    EXPECT_TRUE(c.write());
    EXPECT_EQ(Inode(host()) != before, c.changes);
    if (!c.changes) {
      EXPECT_EQ(slurp(host()), base);
    }
  }
}

TEST_F(Profile, SectionsAreReplacedWholeAndTheRestKept) {
  put("C/WINDOWS/VLTEST.INI", "; head\n[A]\na1=1\n; inside\na2=2\n\n[B]\nb=\"quoted\"\n[C]\nc=3\n");
  EXPECT_EQ(profile::ReadSection(u"b", kIni), (profile::Entries{{u"b", u"quoted"}}));
  ASSERT_TRUE(profile::WriteSections(
      {{u"A", {{u"n", u"x"}, {u"a1", u"1"}}}, {u"C", {}}, {u"New", {{u"k", u"v"}}}}, kIni));
  EXPECT_EQ(slurp(host()), "; head\n[A]\nn=x\na1=1\n\n[B]\nb=\"quoted\"\n[New]\nk=v\n");

  // Bad entries refuse the whole write before anything changes.
  const ino_t before = Inode(host());
  for (const profile::Entries& bad :
       {profile::Entries{{u"ok", u"v"}, {u"k=", u"v"}}, profile::Entries{{u"ok", u"line\nbreak"}},
        profile::Entries{{u"", u"v"}}, profile::Entries{{u"k\r", u"v"}}}) {
    SetLastError(0);
    EXPECT_FALSE(profile::WriteSections({{u"A", {{u"z", u"1"}}}, {u"B", bad}}, kIni));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  EXPECT_EQ(Inode(host()), before);

  profile::Entries e{{u"Key", u"1"}};
  profile::SetEntry(e, u"KEY", u"2");
  profile::SetEntry(e, u"other", u"3");
  EXPECT_EQ(e, (profile::Entries{{u"Key", u"2"}, {u"other", u"3"}}));
  EXPECT_TRUE(profile::EraseEntry(e, u"key"));
  EXPECT_FALSE(profile::EraseEntry(e, u"key"));
  ASSERT_NE(profile::FindEntry(e, u"OTHER"), nullptr);
  EXPECT_EQ(*profile::FindEntry(e, u"OTHER"), u"3");
}

// Two writers that read the same section each change it and write their
// own changes onto it as it then stands: what each changed survives, for a
// key both changed the last writer wins, the lines neither touched stay as
// they were (comments and quotes too), and a writer that changed nothing
// writes nothing.
TEST_F(Profile, WritersOfTheirOwnChangesKeepEachOthers) {
  const std::string start = "[S]\n; note\na=1\nb=\"two\"\nc=3\nd=4\n\n[T]\nx=1\n";
  put("C/WINDOWS/VLTEST.INI", start);
  const profile::Entries base = profile::ReadSection(u"S", kIni);
  struct Writer {
    profile::Entries mine;
  };
  // First: edits a, deletes c, adds e. Second: edits b and a, deletes d, adds f.
  const Writer first{{{u"a", u"10"}, {u"b", u"two"}, {u"d", u"4"}, {u"e", u"5"}}};
  const Writer second{{{u"a", u"11"}, {u"b", u"20"}, {u"c", u"3"}, {u"f", u"6"}}};
  EXPECT_EQ(profile::ChangesBetween(base, first.mine),
            (profile::KeyChanges{{u"c", std::nullopt}, {u"a", u"10"}, {u"e", u"5"}}));
  for (const Writer* w : {&first, &second})
    ASSERT_TRUE(profile::ChangeSection(u"S", kIni, [&](const profile::Entries&) {
      return profile::ChangesBetween(base, w->mine);
    }));
  EXPECT_EQ(slurp(host()), "[S]\n; note\na=11\nb=20\ne=5\nf=6\n\n[T]\nx=1\n");

  // Nothing changed against the base: the file is left alone; a change plan
  // that names a bad key writes nothing at all.
  const ino_t before = Inode(host());
  const profile::Entries now = profile::ReadSection(u"S", kIni);
  ASSERT_TRUE(profile::ChangeSection(u"S", kIni, [&](const profile::Entries& disk) {
    return profile::ChangesBetween(now, disk);
  }));
  EXPECT_EQ(Inode(host()), before);
  for (const profile::KeyChanges& bad :
       {profile::KeyChanges{{u"a", u"1"}, {u"k=", u"v"}}, profile::KeyChanges{{u"a", u"x\ny"}},
        profile::KeyChanges{{u"", u"v"}}}) {
    SetLastError(0);
    EXPECT_FALSE(profile::ChangeSection(u"S", kIni, [&](const profile::Entries&) { return bad; }));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  EXPECT_EQ(Inode(host()), before);
}

// A FIFO with no writer, a link to an endless device or a folder where a
// profile file should be: reads find nothing, writes fail at once, and the
// thing is left as it is. Each case runs in a child that a watchdog ends,
// so a read that never returns fails the case instead of the whole run.
TEST_F(Profile, AProfileFileThatIsNoFileIsRefused) {
  const std::string path = host();
  struct Case {
    const char* what;
    std::function<void()> make;
    mode_t type;
  };
  const std::vector<Case> cases = {
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, S_IFIFO},
      {"a link to /dev/zero", [&] { ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); }, S_IFLNK},
      {"a folder", [&] { ASSERT_EQ(::mkdir(path.c_str(), 0700), 0); }, S_IFDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(path);
    c.make();
    pid_t kid = fork();
    ASSERT_GE(kid, 0);
    if (kid == 0) {
      ::alarm(60);
      WCHAR buf[16];
      bool ok = GetPrivateProfileStringW(u"S", u"k", u"d", buf, 16, kIni) == 1 && buf[0] == u'd';
      ok &= GetPrivateProfileIntW(u"S", u"k", 7, kIni) == 7;
      SetLastError(0);
      ok &= !WritePrivateProfileStringW(u"S", u"k", u"v", kIni) &&
            GetLastError() == ERROR_ACCESS_DENIED;
      SetLastError(0);
      ok &= !profile::WriteSections({{u"S", {{u"k", u"v"}}}}, kIni) &&
            GetLastError() == ERROR_ACCESS_DENIED;
      _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(kid, &status, 0), kid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status)) : "");
    struct stat st;
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, c.type) << "left in place";
  }
  std::filesystem::remove_all(path);
}

}  // namespace
