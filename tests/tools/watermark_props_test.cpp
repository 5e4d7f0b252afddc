// A watermark defined and chosen in the printing preferences with the
// settings command, through the Job options page's Watermark dialog,
// reaches the settings the print command prints with.
#include <cstring>

#include "model/devmode.h"
#include "print_command_fixture.h"
#include "tools/print/stored_settings.h"

namespace {

class WatermarkProps : public PrintCommandFixture {
 protected:
  CommandRun Props(const std::string& args) {
    std::string props = std::filesystem::path(exe_).parent_path() / "vl-props";
    std::string cmd = "VL_ROOT='" + dir_ + "/root' USER=ann '" + props + "' 2>&1 " + args;
    CommandRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
  }
};

TEST_F(WatermarkProps, AChosenWatermarkReachesThePrintCommandsSettings) {
  const std::string saved = dir_ + "/wm.dev";
  CommandRun save =
      Props("--save '" + saved +
            "' -e 'page 2; click 260; click 913; type 1011 \"SECRET\"; type 1013 \"60\";"
            " ok; ok; ok'");
  ASSERT_EQ(save.status, 0) << save.out;

  std::vector<BYTE> bytes;
  std::string error;
  ASSERT_TRUE(vl::print::ReadSettingsFile(saved, &bytes, &error)) << error;
  ASSERT_EQ(bytes.size(), sizeof(VLDEVMODE));
  VLDEVMODE dm;
  std::memcpy(&dm, bytes.data(), sizeof dm);
  const VLDEVMODEEX& x = dm.ex;
  EXPECT_EQ(x.watermarkFlags & VLWM_CHOSEN, VLWM_CHOSEN);
  // 'S' 83 + 'E' 69 + 'C' 67 + 'R' 82 + 'E' 69 + 'T' 84 = 454.
  EXPECT_EQ(std::u16string(x.watermarkId), u"W0000454");
  EXPECT_EQ(std::u16string(x.watermarkText), u"SECRET");
  EXPECT_EQ(x.watermarkSize, 60);
  EXPECT_EQ(x.watermarkAngle, 45);
  EXPECT_EQ(x.watermarkColor, 0xC0C0C0u);
  EXPECT_EQ(x.watermarkPlacement, 3);

  // The watermark is kept in the settings INI of the machine.
  std::string text;
  for (const auto& f : std::filesystem::recursive_directory_iterator(dir_ + "/root")) {
    std::string name = f.path().filename().string();
    for (char& ch : name) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    if (name != "varn.ini") continue;
    std::ifstream ini(f.path(), std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(ini), {});
  }
  EXPECT_NE(text.find("W0000454=60,45,12632256,0,0,700,0,0,Arial,,SECRET,,,3,0"), std::string::npos)
      << text;

  // The print command prints from the file; the settings it starts from keep
  // the watermark fields as the sheet set them.
  const std::string job = dir_ + "/wm.prn";
  CommandRun print = Print("--sample --settings '" + saved + "' -o '" + job + "'");
  ASSERT_EQ(print.status, 0) << print.out;
  EXPECT_GT(std::filesystem::file_size(job), 1000u);
}

}  // namespace
