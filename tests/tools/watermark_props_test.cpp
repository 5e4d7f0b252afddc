// A watermark defined and chosen in the printing preferences with the
// settings command, through the Job options page's Watermark dialog,
// reaches the settings the print command prints with.
#include <cstring>

#include "model/devmode.h"
#include "print_command_fixture.h"
#include "tools/jobfile/job.h"
#include "tools/jobfile/plane_decoder.h"
#include "tools/printsetup/stored_settings.h"

namespace {

class WatermarkProps : public PrintCommandFixture {};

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

  // The summary names the watermark.
  EXPECT_NE(save.out.find("watermark       \"SECRET\", Arial 60 pt, 45 degrees"), std::string::npos)
      << save.out;

  // The print command prints from the file; the settings it starts from keep
  // the watermark fields as the sheet set them.
  const std::string job = dir_ + "/wm.prn";
  CommandRun print = Print("--sample --settings '" + saved + "' -o '" + job + "'");
  ASSERT_EQ(print.status, 0) << print.out;
  EXPECT_GT(std::filesystem::file_size(job), 1000u);

  // A blank page carries the watermark alone: light grey dots around the
  // middle of the page, none near its edges.
  const std::string blank = dir_ + "/white.png";
  {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = img.height = 4;
    img.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> white(48, 255);
    ASSERT_TRUE(png_image_write_to_file(&img, blank.c_str(), 0, white.data(), 0, nullptr));
  }
  for (const char* pipeline : {"direct", "banded"}) {
    SCOPED_TRACE(pipeline);
    CommandRun one = Print("--quality 300 --pipeline " + std::string(pipeline) + " --settings '" +
                           saved + "' -o '" + job + "' '" + blank + "'");
    ASSERT_EQ(one.status, 0) << one.out;
    const vl::jobfile::ParseResult r = vl::jobfile::parseJobFile(job);
    ASSERT_TRUE(r.ok) << r.error.message();
    ASSERT_EQ(r.job.pages.size(), 1u);
    const vl::jobfile::DecodeResult d = vl::jobfile::decodePage(r.job, r.job.pages[0]);
    ASSERT_TRUE(d.ok) << d.error;
    long centre = 0, edge = 0;
    for (const vl::jobfile::PlaneBits& p : d.planes)
      for (uint32_t y = 0; y < p.height; ++y)
        for (uint32_t x = 0; x < p.width; ++x) {
          if (!p.ink(x, y)) continue;
          const bool middle =
              x > p.width / 5 && x < p.width * 4 / 5 && y > p.height / 4 && y < p.height * 3 / 4;
          (middle ? centre : edge) += 1;
        }
    EXPECT_GT(centre, 5000);
    EXPECT_EQ(edge, 0);
  }
}

}  // namespace

namespace {

// Two settings runs at once, one editing the DRAFT watermark and the other
// COPY, each pausing before it saves so that both have read the list before
// either writes it: every round, both edits are in the settings INI.
TEST_F(WatermarkProps, TwoRunsEditingDifferentWatermarksAtOnceKeepBothEdits) {
  CommandRun setUp = Props("-e ok");  // the printer installed, the shipped watermarks merged
  ASSERT_EQ(setUp.status, 0) << setUp.out;
  const std::string props = (std::filesystem::path(exe_).parent_path() / "vl-props").string();
  auto run = [&](const std::string& text, int size, const std::string& out) {
    return "VL_ROOT='" + dir_ + "/root' USER=ann '" + props +
           "' -e 'page 2; click 260; pick 911 \"" + text + "\"; click 915; type 1013 \"" +
           std::to_string(size) + "\"; ok; wait 1500; ok; ok' >'" + out + "' 2>&1";
  };
  auto slurp = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  std::string ini;
  for (const auto& f : std::filesystem::recursive_directory_iterator(dir_ + "/root")) {
    std::string name = f.path().filename().string();
    for (char& ch : name) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    if (name == "varn.ini") ini = f.path().string();
  }
  ASSERT_FALSE(ini.empty());
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const int draft = 50 + round, copy = 30 + round;
    const std::string a = dir_ + "/draft.out", b = dir_ + "/copy.out";
    const CommandRun both =
        testsupport::RunCommand(run("DRAFT", draft, a) + " & d=$!; " + run("COPY", copy, b) +
                                " & c=$!; wait $d; rd=$?; wait $c; echo $rd $?");
    ASSERT_EQ(both.out, "0 0\n") << slurp(a) << slurp(b);
    const std::string text = slurp(ini);
    EXPECT_NE(text.find("\nW0000002=" + std::to_string(draft) +
                        ",45,12632256,0,0,700,0,0,Arial,,DRAFT,,,3,0\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\nW0000003=" + std::to_string(copy) +
                        ",45,12632256,0,0,400,0,0,Arial,,COPY,,,3,0\r\n"),
              std::string::npos)
        << text;
  }
}

}  // namespace
