// Neutral greys drawn by an application look neutral in the print command's
// preview: the sample's grey patches and grey ramp (brush fills) and a
// picture of grey patches, white to black, each patch's mean colour in the
// preview PNG taken to CIELAB by LittleCMS, with a* and b* within 3.
#include <gtest/gtest.h>
#include <lcms2.h>
#include <png.h>

#include <algorithm>
#include <cmath>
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

// The sample's first page, as it lays out its three grey patches and its
// ramp of 64 steps from white to black on a page of the given width.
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
    const int grey = 255 - s * 255 / (steps - 1);
    patches.push_back(
        {grey, unit / 2 + s * gw / steps, y, unit / 2 + (s + 1) * gw / steps, y + unit / 2});
  }
  return patches;
}

// A picture of 33 grey patches in a row, levels 0, 8, ... 248 and 255,
// which the print command enlarges to the page width (--enlarge) and centres.
constexpr int kPictureGreys = 33, kPatchPixels = 10;

int PictureGrey(int i) {
  return std::min(255, 8 * i);
}

std::vector<Patch> PicturePatches(int width, int height) {
  std::vector<Patch> patches;
  const double scale = double(width) / (kPictureGreys * kPatchPixels);
  const int side = int(kPatchPixels * scale), top = (height - side) / 2;
  for (int i = 0; i < kPictureGreys; ++i)
    patches.push_back({PictureGrey(i), int(i * kPatchPixels * scale), top,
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

  // The first page's preview of a job printed with the given arguments, at
  // the job's own 600 dpi: every dot, as the patches' screens are measured.
  Preview PrintPreview(const std::string& args) {
    const std::string folder = dir_ + "/preview";
    const CommandRun r = Print("--quiet --duplex off -o '" + dir_ + "/job.prn' --preview-dpi 600 " +
                               "--preview '" + folder + "' " + args);
    EXPECT_EQ(r.status, 0) << args << "\n" << r.out;
    Preview preview;
    EXPECT_TRUE(ReadPreview(folder + "/page-001.png", &preview));
    return preview;
  }

  // The patch's mean colour in CIELAB, from its middle: 8 pixels off each
  // side and a quarter of its height off top and bottom, away from the
  // seams at its edges, then cut to whole repeats of the 16-pixel yellow
  // screen, so that a part of a screen's tile does not tip the mean.
  cmsCIELab MeanLab(const Preview& p, const Patch& patch) {
    int left = patch.left + 8, right = patch.right - 8;
    int top = patch.top + (patch.bottom - patch.top) / 4;
    int bottom = patch.bottom - (patch.bottom - patch.top) / 4;
    right = std::min(right, p.width), bottom = std::min(bottom, p.height);
    right = left + std::max(16, (right - left) / 16 * 16);
    bottom = top + std::max(16, (bottom - top) / 16 * 16);
    double sum[3] = {0, 0, 0};
    double count = 0;
    for (int y = top; y < bottom && y < p.height; ++y)
      for (int x = left; x < right && x < p.width; ++x) {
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

  std::string GreyPicture() {
    const int w = kPictureGreys * kPatchPixels;
    std::vector<uint8_t> px(size_t(w) * kPatchPixels * 3);
    for (int y = 0; y < kPatchPixels; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c)
          px[(size_t(y) * w + x) * 3 + c] = uint8_t(PictureGrey(x / kPatchPixels));
    const std::string path = dir_ + "/greys.png";
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = w;
    img.height = kPatchPixels;
    img.format = PNG_FORMAT_RGB;
    EXPECT_TRUE(png_image_write_to_file(&img, path.c_str(), 0, px.data(), 0, nullptr));
    return path;
  }

  cmsHPROFILE srgb_ = nullptr, lab_ = nullptr;
  cmsHTRANSFORM toLab_ = nullptr;
};

TEST_F(GreyBalance, GreysPrintNeutralInThePreview) {
  const struct {
    const char* name;
    std::string args;
    bool sample;
  } cases[] = {
      {"the sample's grey patches and ramp, brush fills", "--sample", true},
      {"a picture of grey patches", "--enlarge '" + GreyPicture() + "'", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Preview p = PrintPreview(c.args);
    ASSERT_GT(p.width, 0);
    const std::vector<Patch> patches =
        c.sample ? SamplePatches(p.width) : PicturePatches(p.width, p.height);
    double darkest = 100;
    for (const Patch& patch : patches) {
      const cmsCIELab lab = MeanLab(p, patch);
      darkest = std::min(darkest, lab.L);
      EXPECT_LE(std::fabs(lab.a), 3.0)
          << "grey " << patch.grey << ": L " << lab.L << " a " << lab.a << " b " << lab.b;
      EXPECT_LE(std::fabs(lab.b), 3.0)
          << "grey " << patch.grey << ": L " << lab.L << " a " << lab.a << " b " << lab.b;
    }
    // The patches were found where the page has them: the ramp ends in black.
    EXPECT_LT(darkest, 1.0);
  }
}

}  // namespace
