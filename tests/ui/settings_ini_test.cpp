// The settings INI that every user and run shares: a section is replaced
// whole in one step, so a run killed while it saves leaves the old or the
// new section, never a part; and a merge writes its sections once, or not
// at all when they already hold what it would write.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>

#include "model/datfile.h"
#include "model/userpaper.h"
#include "platform/profile/profile.h"
#include "platform/win/wstr.h"
#include "tests/model/model_data.h"
#include "ui/presets/presetlist.h"
#include "ui/presets/presetpaths.h"
#include "ui/printer/settingsini.h"

namespace {

namespace fs = std::filesystem;

// The file replacements (renames into the folder) and the files written
// and closed in a folder while it is watched.
class FolderWatch {
 public:
  explicit FolderWatch(const std::string& dir) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    inotify_add_watch(fd_, dir.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
  }
  ~FolderWatch() { ::close(fd_); }
  struct Counts {
    int replaced = 0, written = 0;
    bool overflow = false;
  };
  Counts Take() {
    Counts c;
    alignas(inotify_event) char buf[65536];
    for (;;) {
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
        if (e->mask & IN_MOVED_TO) ++c.replaced;
        if (e->mask & IN_CLOSE_WRITE) ++c.written;
        if (e->mask & IN_Q_OVERFLOW) c.overflow = true;
        at += ssize_t(sizeof *e + e->len);
      }
    }
    return c;
  }

 private:
  int fd_;
};

class SettingsIni : public ModelDataTest {
 protected:
  void SetUp() override {
    ModelDataTest::SetUp();
    if (HasFatalFailure()) return;
    windows_ = root_ + "/C/WINDOWS";
    ini_ = windows_ + "/VARN.ini";
  }
  // Runs body in a child that the kernel ends (SIGXFSZ) the moment it writes
  // a file past limit bytes; the child's wait status.
  static int RunWithFileLimit(off_t limit, const std::function<void()>& body) {
    const pid_t kid = fork();
    if (kid == 0) {
      struct rlimit r {
        rlim_t(limit), rlim_t(limit)
      };
      ::setrlimit(RLIMIT_FSIZE, &r);
      body();
      _exit(0);
    }
    int status = 0;
    waitpid(kid, &status, 0);
    return status;
  }
  static bool KilledForSize(int status) {
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
  }
  off_t Size() const {
    struct stat st;
    return ::stat(ini_.c_str(), &st) == 0 ? st.st_size : -1;
  }
  profile::Entries Section(const char16_t* name) const {
    return profile::ReadSection(name, u"VARN.ini");
  }
  static profile::Entries Watermarks(int n, char16_t tag) {
    profile::Entries e;
    for (int i = 0; i < n; ++i)
      e.emplace_back(wstr::FromUtf8("W" + std::to_string(1000000 + i)),
                     u"36,45,255,0,0,400,0,0,Arial,,Mark " + std::u16string(1, tag) +
                         wstr::FromUtf8(std::to_string(i)) + u",,,3,0");
    return e;
  }
  static std::string Lines(const char* section, const profile::Entries& e) {
    std::string s = std::string("[") + section + "]\r\n";
    for (const auto& [k, v] : e) s += wstr::ToUtf8(k) + "=" + wstr::ToUtf8(v) + "\r\n";
    return s;
  }

  std::string windows_, ini_;
};

// A save killed just before its last byte, and one that has room: the
// section afterwards is the old one or the new one, whole, and the other
// sections are untouched.
TEST_F(SettingsIni, AKilledSaveLeavesTheOldOrTheNewSectionWhole) {
  for (int count : {3, 300}) {
    SCOPED_TRACE(count);
    const profile::Entries before = Watermarks(count, u'A'), after = Watermarks(count, u'B');
    const std::string start = "[Custom Colors]\r\nColor0=1,2,3\r\n" + Lines("Watermark", before) +
                              "[UserDefPaper]\r\nnumDefine=0\r\n";
    Spit(ini_, start);
    ASSERT_TRUE(RewriteSettingsSection(u"Watermark", after));
    const off_t full = Size();
    for (bool room : {false, true}) {
      SCOPED_TRACE(room ? "room to finish" : "killed");
      Spit(ini_, start);
      const int status = RunWithFileLimit(room ? full : full - 1,
                                          [&] { RewriteSettingsSection(u"Watermark", after); });
      EXPECT_EQ(KilledForSize(status), !room);
      EXPECT_EQ(Section(u"Watermark"), room ? after : before);
      EXPECT_EQ(Section(u"Custom Colors"), (profile::Entries{{u"Color0", u"1,2,3"}}));
      EXPECT_EQ(Section(u"UserDefPaper"), (profile::Entries{{u"numDefine", u"0"}}));
    }
  }
}

// A list that saves its own changes (here: every entry edited, one more
// added) onto a section another writer added to meanwhile, killed just
// before its last byte or given room: the section is the old one or the
// new one, whole, and the other writer's entry is in both.
TEST_F(SettingsIni, AKilledSaveOfOwnChangesLeavesTheOldOrTheNewSectionWhole) {
  const profile::Entries read = Watermarks(300, u'A');
  profile::Entries mine = Watermarks(301, u'B');
  const std::pair<std::u16string, std::u16string> other{u"W2000000",
                                                        u"1,0,0,0,0,400,0,0,,,Other,,,3,0"};
  profile::Entries before = read, after = mine;
  before.push_back(other);
  after.insert(after.begin() + 300, other);
  const std::string start = Lines("Watermark", before) + "[UserDefPaper]\r\nnumDefine=0\r\n";
  const int list = 0;  // the list's address names its baseline
  auto save = [&] {
    KeepSettingsBaseline(&list, read);
    return SaveSettingsChanges(u"Watermark", &list, [&](const SettingsEntries&) { return mine; });
  };
  Spit(ini_, start);
  ASSERT_TRUE(save());
  ASSERT_EQ(Section(u"Watermark"), after);
  const off_t full = Size();
  for (bool room : {false, true}) {
    SCOPED_TRACE(room ? "room to finish" : "killed");
    Spit(ini_, start);
    const int status = RunWithFileLimit(room ? full : full - 1, [&] { save(); });
    EXPECT_EQ(KilledForSize(status), !room);
    EXPECT_EQ(Section(u"Watermark"), room ? after : before);
    EXPECT_EQ(Section(u"UserDefPaper"), (profile::Entries{{u"numDefine", u"0"}}));
  }
  ForgetSettingsBaseline(&list);
}

// Saving a settings set changes three keys of the user's list; killed on the
// way, the list stays as it was, with its count and entries agreeing.
TEST_F(SettingsIni, AKilledPresetSaveKeepsTheListWhole) {
  const PresetList list = PresetListFor(kC35);
  ASSERT_TRUE(InitPresetList(list, u"Defaults", u"Current"));
  const std::string start = Slurp(ini_);
  const profile::Entries before = Section(list.section.c_str());
  ASSERT_EQ(AddPresetEntry(list, u"Mine"), 3);
  const profile::Entries after = Section(list.section.c_str());
  const off_t full = Size();
  Spit(ini_, start);
  const int status = RunWithFileLimit(full - 1, [&] { AddPresetEntry(list, u"Mine"); });
  EXPECT_TRUE(KilledForSize(status));
  EXPECT_EQ(Section(list.section.c_str()), before);
  EXPECT_EQ(ReadPresetCount(list), 2);
  EXPECT_EQ(ReadPresetEntries(list), (std::vector<int>{1, 2}));

  Spit(ini_, start);
  EXPECT_EQ(AddPresetEntry(list, u"Mine"), 3);
  EXPECT_EQ(Section(list.section.c_str()), after);
  EXPECT_EQ(ReadPresetCount(list), 3);
}

// The merges of the shipped papers and watermarks, with none or 5000 of the
// user's own watermarks: each writes the settings INI once when it changes
// something and not at all when it does not, however many entries there are.
TEST_F(SettingsIni, MergesWriteOnceAndNothingWhenNothingChanges) {
  WCHAR shipped[VL_DATAPATH_CHARS];
  ASSERT_GT(GetShimukeIniFileName(shipped, TRUE), 0u);
  for (int own : {0, 5000}) {
    SCOPED_TRACE(own);
    fs::remove(ini_);
    Spit(ini_, own ? Lines("Watermark", Watermarks(own, u'U')) : "");
    {
      FolderWatch watch(windows_);
      MergeWatermarkList(shipped);
      MergeUserDefPaper();
      const FolderWatch::Counts c = watch.Take();
      EXPECT_FALSE(c.overflow);
      EXPECT_EQ(c.replaced, 2) << "one replacement per merge";
      EXPECT_EQ(c.written, 2);
    }
    const profile::Entries marks = Section(u"Watermark");
    ASSERT_EQ(marks.size(), size_t(own) + 4) << "the shipped four first";
    EXPECT_EQ(marks[0].first, u"W0000001");
    if (own) {
      EXPECT_EQ(marks[4], Watermarks(1, u'U')[0]);
    }
    const std::string merged = Slurp(ini_);
    {
      FolderWatch watch(windows_);
      MergeWatermarkList(shipped);
      MergeUserDefPaper();
      const FolderWatch::Counts c = watch.Take();
      EXPECT_EQ(c.replaced, 0);
      EXPECT_EQ(c.written, 0);
    }
    EXPECT_EQ(Slurp(ini_), merged);
  }
}

}  // namespace
