// Where the colour-cache DLL keeps a user's colour sets: the user's profile
// folder and the configuration's DataFolder below it, made when missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/model/model_data.h"
#include "ui/docevent/colortables.h"

namespace {

class ColourCachePath : public ModelDataTest {
 protected:
  void SetUp() override {
    ModelDataTest::SetUp();
    setenv("VL_USER", "alice", 1);
  }
  void TearDown() override {
    unsetenv("VL_USER");
    ModelDataTest::TearDown();
  }
};

TEST_F(ColourCachePath, TheProfilesDataFolderMadeWhenMissing) {
  const struct {
    const char* dataFolder;  // the configuration's line
    const char* prefix;      // the files' prefix
    const char* folder;      // below the machine root
  } cases[] = {
      {"DataFolder=VYR\\Vellora", "C:\\Documents and Settings\\alice\\VYR\\Vellora\\VARNCC",
       "C/Documents and Settings/alice/VYR/Vellora"},
      {"DataFolder=Colour", "C:\\Documents and Settings\\alice\\Colour\\VARNCC",
       "C/Documents and Settings/alice/Colour"},
      // Out of the profile, or absent: the family's default folder.
      {"DataFolder=..\\..\\WINDOWS", "C:\\Documents and Settings\\alice\\TolVane\\VARNCC",
       "C/Documents and Settings/alice/TolVane"},
      {"DataFolder=C:\\Temp", "C:\\Documents and Settings\\alice\\TolVane\\VARNCC",
       "C/Documents and Settings/alice/TolVane"},
      {"NoDataFolder=x", "C:\\Documents and Settings\\alice\\TolVane\\VARNCC",
       "C/Documents and Settings/alice/TolVane"},
  };
  std::string line = "DataFolder=VYR\\Vellora";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dataFolder);
    Edit("VARN.DAT", line, c.dataFolder);
    line = c.dataFolder;
    EXPECT_EQ(vl::ui::GetColorCachePath(kC35), c.prefix);
    EXPECT_TRUE(std::filesystem::is_directory(root_ + "/" + c.folder));
  }
}

}  // namespace
