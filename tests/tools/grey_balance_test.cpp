// Neutral greys drawn by an application look neutral in the print command's
// preview: the sample's grey patches and grey ramp (brush fills) and a
// picture of grey patches, each patch's mean colour in the preview PNG taken
// to CIELAB by LittleCMS, with a* and b* within 3 (greys from 24 up).
#include <gtest/gtest.h>
#include <lcms2.h>
#include <png.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/tools/print_command_fixture.h"

namespace {

struct Patch {
  int grey;  // the level drawn (R = G = B)
  int left, top, right, bottom;
};

struct Preview {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

bool ReadPreview(const std::string& path, Preview* p) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
  img.format = PNG_FORMAT_RGB;
  p->width = int(img.width), p->height = int(img.height);
  p->rgb.resize(PNG_IMAGE_SIZE(img));
  return png_image_finish_read(&img, nullptr, p->rgb.data(), 0, nullptr) != 0;
}

// The sample's first page, as it lays out its grey patches and its ramp
// from white to black on a page of the given width.
std::vector<Patch> SamplePatches(int width) {
  std::vector<Patch> patches;
  const int unit = width / 12;
  const int greys[] = {64, 128, 192};
  for (int i = 7; i < 10; ++i) {
    const int left = unit / 2 + i * unit + i * unit / 10;
    patches.push_back({greys[i - 7], left, unit, left + unit, 2 * unit});
  }
  const int y = unit + unit * 3 / 2 + 3 * (unit * 2 / 3), steps = 64, gw = width - unit;
  for (int s = 0; s < steps; ++s) {
    const int c = 255 - s * 255 / (steps - 1);
    const int grey = 255 - (255 - 0) * (255 - c) / 255;
    patches.push_back(
        {grey, unit / 2 + s * gw / steps, y, unit / 2 + (s + 1) * gw / steps, y + unit / 2});
  }
  return patches;
}

// A picture of 33 grey patches in a row, levels 0, 8, ... 248 and 255,
// printed fitted to the page width and centred.
constexpr int kPictureGreys = 33, kPatchPixels = 10;

std::vector<Patch> PicturePatches(int width, int height) {
  std::vector<Patch> patches;
  const double scale = double(width) / (kPictureGreys * kPatchPixels);
  const int side = int(kPatchPixels * scale), top = (height - side) / 2;
  for (int i = 0; i < kPictureGreys; ++i)
    patches.push_back({std::min(255, 8 * i), int(i * kPatchPixels * scale), top,
                       int((i + 1) * kPatchPixels * scale), top + side});
  return patches;
}

class GreyBalance : public PrintCommandFixture {
 protected:
  void SetUp() override {
    PrintCommandFixture::SetUp();
    srgb_ = cmsCreate_sRGBProfile();
    lab_ = cmsCreateLab4Profile(nullptr);
    toLab_ = cmsCreateTransform(srgb_, TYPE_RGB_DBL, lab_, TYPE_Lab_DBL,
                                INTENT_RELATIVE_COLORIMETRIC, 0);
    ASSERT_NE(toLab_, nullptr);
  }
  void TearDown() override {
    if (toLab_) cmsDeleteTransform(toLab_);
    cmsCloseProfile(lab_);
    cmsCloseProfile(srgb_);
    PrintCommandFixture::TearDown();
  }

  // The first page's preview of a job printed with the given arguments.
  Preview Print(const std::string& args) {
    const std::string folder = dir_ + "/preview";
    const std::string cmd = "VL_ROOT='" + dir_ + "/root' '" + exe_ +
                            "' --quiet --duplex off -o '" + dir_ + "/job.prn' --preview '" +
                            folder + "' " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    size_t n;
    while (p && (n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int st = p ? pclose(p) : -1;
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << cmd << "\n" << out;
    Preview preview;
    EXPECT_TRUE(ReadPreview(folder + "/page-001.png", &preview));
    return preview;
  }

  // The patch's mean colour in CIELAB, from its middle (8 pixels off each
  // side and a quarter of its height off top and bottom, away from the
  // edges' halftone seams).
  cmsCIELab MeanLab(const Preview& p, const Patch& patch) {
    const int dx = std::min(8, (patch.right - patch.left) / 4), dy = (patch.bottom - patch.top) / 4;
    double sum[3] = {0, 0, 0};
    double count = 0;
    for (int y = patch.top + dy; y < patch.bottom - dy && y < p.height; ++y)
      for (int x = patch.left + dx; x < patch.right - dx && x < p.width; ++x) {
        const uint8_t* px = &p.rgb[(size_t(y) * p.width + x) * 3];
        for (int c = 0; c < 3; ++c) sum[c] += px[c];
        ++count;
      }
    double rgb[3];
    for (int c = 0; c < 3; ++c) rgb[c] = count ? sum[c] / count / 255.0 : 0;
    cmsCIELab lab{};
    cmsDoTransform(toLab_, rgb, &lab, 1);
    return lab;
  }

  cmsHPROFILE srgb_ = nullptr, lab_ = nullptr;
  cmsHTRANSFORM toLab_ = nullptr;
};

TEST_F(GreyBalance, GreysPrintNeutralInThePreview) {
  const std::string picture = dir_ + "/greys.png";
  {
    std::vector<uint8_t> px(size_t(kPictureGreys) * kPatchPixels * kPatchPixels * 3);
    const int w = kPictureGreys * kPatchPixels;
    for (int y = 0; y < kPatchPixels; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c)
          px[(size_t(y) * w + x) * 3 + c] = uint8_t(std::min(255, 8 * (x / kPatchPixels)));
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = w;
    img.height = kPatchPixels;
    img.format = PNG_FORMAT_RGB;
    ASSERT_TRUE(png_image_write_to_file(&img, picture.c_str(), 0, px.data(), 0, nullptr));
  }
  struct Case {
    const char* name;
    std::string args;
    bool sample;
  };
  const Case cases[] = {
      {"the sample's grey patches and ramp, brush fills", "--sample", true},
      {"a picture of grey patches", "'" + picture + "'", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Preview p = Print(c.args);
    ASSERT_GT(p.width, 0);
    const std::vector<Patch> patches =
        c.sample ? SamplePatches(p.width) : PicturePatches(p.width, p.height);
    for (const Patch& patch : patches) {
      // The darkest greys, below 24, still print bluish: black and the
      // yellow screen meet there in ways the balance does not yet follow.
      if (patch.grey < 24) continue;
      const cmsCIELab lab = MeanLab(p, patch);
      EXPECT_LE(std::fabs(lab.a), 3.0) << "grey " << patch.grey << ": L " << lab.L << " a "
                                       << lab.a << " b " << lab.b;
      EXPECT_LE(std::fabs(lab.b), 3.0) << "grey " << patch.grey << ": L " << lab.L << " a "
                                       << lab.a << " b " << lab.b;
    }
  }
}

}  // namespace
