// Pictures as people have them: JPEGs from cameras with their orientation,
// four-ink JPEGs from print work, and files cut short.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/tools/jpeg_writer.h"
#include "tools/print/images.h"

namespace {

namespace fs = std::filesystem;
using Rgb = std::array<int, 3>;

class PictureReading : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vl-pictures-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  static Rgb At(const vl::print::Image& im, int x, int y) {
    const uint8_t* p = &im.rgb[(size_t(y) * im.width + x) * 3];
    return {p[0], p[1], p[2]};
  }
  static void ExpectNear(const Rgb& got, const Rgb& want) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], 12) << "channel " << c;
  }
  std::string dir_;
};

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kBlack{0, 0, 0};

// A 64 x 32 picture of four quadrants: red and green on top, blue and black below.
std::vector<uint8_t> Quadrants() {
  std::vector<uint8_t> px(64 * 32 * 3);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) {
      const Rgb& c = y < 16 ? (x < 32 ? kRed : kGreen) : (x < 32 ? kBlue : kBlack);
      for (int k = 0; k < 3; ++k) px[(size_t(y) * 64 + x) * 3 + k] = uint8_t(c[k]);
    }
  return px;
}

TEST_F(PictureReading, JpegsStandTheWayTheirOrientationSays) {
  struct Case {
    int orientation;
    Rgb topLeft, topRight, bottomLeft, bottomRight;
  } cases[] = {
      {1, kRed, kGreen, kBlue, kBlack}, {2, kGreen, kRed, kBlack, kBlue},
      {3, kBlack, kBlue, kGreen, kRed}, {4, kBlue, kBlack, kRed, kGreen},
      {5, kRed, kBlue, kGreen, kBlack}, {6, kBlue, kRed, kBlack, kGreen},
      {7, kBlack, kGreen, kBlue, kRed}, {8, kGreen, kBlack, kRed, kBlue},
  };
  for (const Case& c : cases)
    for (bool bigEndian : {false, true}) {
      SCOPED_TRACE(testing::Message() << "orientation " << c.orientation
                                      << (bigEndian ? " big-endian" : " little-endian"));
      const std::string path = dir_ + "/o.jpg";
      ASSERT_TRUE(jpeg_writer::Write(path, 64, 32, Quadrants(), jpeg_writer::Inks::Rgb,
                                     jpeg_writer::ExifBlock(c.orientation, bigEndian)));
      vl::print::Image im;
      ASSERT_EQ(vl::print::ReadJpeg(path, &im), "");
      const bool across = c.orientation >= 5;
      ASSERT_EQ(im.width, across ? 32 : 64);
      ASSERT_EQ(im.height, across ? 64 : 32);
      const int qx = im.width / 4, qy = im.height / 4;
      ExpectNear(At(im, qx, qy), c.topLeft);
      ExpectNear(At(im, 3 * qx, qy), c.topRight);
      ExpectNear(At(im, qx, 3 * qy), c.bottomLeft);
      ExpectNear(At(im, 3 * qx, 3 * qy), c.bottomRight);
    }
  // Malformed or missing EXIF data leave the picture as it is.
  std::vector<uint8_t> bad = jpeg_writer::ExifBlock(6, false);
  bad.resize(20);
  ASSERT_TRUE(
      jpeg_writer::Write(dir_ + "/b.jpg", 64, 32, Quadrants(), jpeg_writer::Inks::Rgb, bad));
  vl::print::Image im;
  ASSERT_EQ(vl::print::ReadJpeg(dir_ + "/b.jpg", &im), "");
  EXPECT_EQ(im.width, 64);
  // An XMP block after the EXIF one, as photo programs write, leaves the turn.
  const std::string xmp = "http://ns.adobe.com/xap/1.0/" + std::string(1, '\0') + "<x:xmpmeta/>";
  ASSERT_TRUE(jpeg_writer::Write(dir_ + "/x.jpg", 64, 32, Quadrants(), jpeg_writer::Inks::Rgb,
                                 jpeg_writer::ExifBlock(6, false), {},
                                 std::vector<uint8_t>(xmp.begin(), xmp.end())));
  ASSERT_EQ(vl::print::ReadJpeg(dir_ + "/x.jpg", &im), "");
  EXPECT_EQ(im.width, 32);
  ExpectNear(At(im, 8, 16), kBlue);
}

TEST_F(PictureReading, FourInkJpegsBecomeRgb) {
  // Left half full cyan, right half half black, as ink amounts.
  auto inks = [](bool inverted) {
    std::vector<uint8_t> px(32 * 16 * 4);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 32; ++x) {
        uint8_t* p = &px[(size_t(y) * 32 + x) * 4];
        const uint8_t ink[4] = {uint8_t(x < 16 ? 255 : 0), 0, 0, uint8_t(x < 16 ? 0 : 128)};
        for (int k = 0; k < 4; ++k) p[k] = inverted ? uint8_t(255 - ink[k]) : ink[k];
      }
    return px;
  };
  const struct {
    const char* name;
    jpeg_writer::Inks kind;
    bool inverted;
  } cases[] = {
      {"Adobe CMYK, stored inverted", jpeg_writer::Inks::AdobeCmyk, true},
      {"Adobe YCCK, stored inverted", jpeg_writer::Inks::AdobeYcck, true},
      {"CMYK without the Adobe marker", jpeg_writer::Inks::PlainCmyk, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_ + "/k.jpg";
    ASSERT_TRUE(jpeg_writer::Write(path, 32, 16, inks(c.inverted), c.kind));
    vl::print::Image im;
    ASSERT_EQ(vl::print::ReadJpeg(path, &im), "");
    ASSERT_EQ(im.width, 32);
    ExpectNear(At(im, 4, 8), {0, 255, 255});
    ExpectNear(At(im, 28, 8), {127, 127, 127});
  }
}

TEST_F(PictureReading, PicturesCutShortAreRefused) {
  std::vector<uint8_t> px(64 * 64 * 3);
  for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 7);
  const std::string whole = dir_ + "/whole.jpg";
  ASSERT_TRUE(jpeg_writer::Write(whole, 64, 64, px));
  std::ifstream in(whole, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  std::ofstream(dir_ + "/cut.jpg", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  vl::print::Image im;
  EXPECT_EQ(vl::print::ReadJpeg(whole, &im), "");
  const std::string err = vl::print::ReadJpeg(dir_ + "/cut.jpg", &im);
  EXPECT_NE(err.find("damaged JPEG picture"), std::string::npos) << err;
}

// A progressive JPEG whose header claims 10002 x 10002 pixels (more than a
// picture may have), followed by a few scans of nothing: refused from its
// header, before the decoder takes memory for the whole image's coefficients
// (some 300 MB here). Read in a child, whose peak resident memory shows it.
TEST_F(PictureReading, AnOversizedJpegIsRefusedBeforeItsBuffersAreMade) {
  static const uint8_t kPicture[] = {
      0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00,
      0x01, 0x00, 0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x10, 0x0b, 0x0c, 0x0e, 0x0c,
      0x0a, 0x10, 0x0e, 0x0d, 0x0e, 0x12, 0x11, 0x10, 0x13, 0x18, 0x28, 0x1a, 0x18, 0x16, 0x16,
      0x18, 0x31, 0x23, 0x25, 0x1d, 0x28, 0x3a, 0x33, 0x3d, 0x3c, 0x39, 0x33, 0x38, 0x37, 0x40,
      0x48, 0x5c, 0x4e, 0x40, 0x44, 0x57, 0x45, 0x37, 0x38, 0x50, 0x6d, 0x51, 0x57, 0x5f, 0x62,
      0x67, 0x68, 0x67, 0x3e, 0x4d, 0x71, 0x79, 0x70, 0x64, 0x78, 0x5c, 0x65, 0x67, 0x63, 0xff,
      0xdb, 0x00, 0x43, 0x01, 0x11, 0x12, 0x12, 0x18, 0x15, 0x18, 0x2f, 0x1a, 0x1a, 0x2f, 0x63,
      0x42, 0x38, 0x42, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63,
      0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63,
      0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63,
      0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0xff, 0xc2, 0x00, 0x11, 0x08, 0x27, 0x12,
      0x27, 0x12, 0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xff, 0xc4, 0x00,
      0x18, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x03, 0x04, 0x01, 0x05, 0xff, 0xc4, 0x00, 0x15, 0x01, 0x01, 0x01,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x02, 0xff, 0xda, 0x00, 0x0c, 0x03, 0x01, 0x00, 0x02, 0x02, 0x03, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x11, 0x01, 0x03, 0x10, 0x01, 0x10,
      0x41, 0x81, 0xb1, 0xff, 0xda, 0x00, 0x08, 0x01, 0x03, 0x01, 0x01, 0x3f, 0x10, 0x12, 0xad,
      0x2b, 0xff, 0xc4, 0x00, 0x17, 0x11, 0x00, 0x01, 0x3f, 0x10, 0x1c, 0x48, 0x18, 0x8c, 0x82,
      0x9f, 0x69, 0x42, 0x2f, 0x22, 0x83, 0x87, 0x3d, 0xad, 0x78, 0x5a, 0xfe, 0x46, 0x9b, 0x7f,
      0xff, 0xd9,
  };
  const std::string path = dir_ + "/huge.jpg";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(kPicture), sizeof kPicture);
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    auto kib = [](const char* field) {
      std::ifstream status("/proc/self/status");
      std::string line;
      while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
      return 0L;
    };
    const long before = kib("VmRSS:");
    vl::print::Image im;
    const std::string err = vl::print::ReadJpeg(path, &im);
    const long grown = kib("VmHWM:") - before;
    const std::string report = std::to_string(grown) + " " + err;
    (void)!write(pipeFds[1], report.data(), report.size());
    _exit(0);
  }
  close(pipeFds[1]);
  std::string report;
  char buf[512];
  for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) report.append(buf, size_t(n));
  close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  const long grownKib = std::atol(report.c_str());
  EXPECT_LT(grownKib, 64 * 1024) << report;
  EXPECT_NE(report.find("picture too large"), std::string::npos) << report;
}

// A 16-bit PNG written the way picture programs write one (sRGB samples
// with their sRGB chunk), by libpng: a red to green gradient from the top
// row to the bottom one, or with alpha a blue left half and a clear right half.
bool WritePng16(const std::string& path, int w, int h, bool interlaced, bool alpha) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const int channels = alpha ? 4 : 3;
  std::vector<png_byte> rows(size_t(w) * h * channels * 2);
  std::vector<png_bytep> at(h);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, 16, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) {
    at[y] = &rows[size_t(y) * w * channels * 2];
    for (int x = 0; x < w; ++x) {
      const unsigned g = 65535u * unsigned(y) / unsigned(h - 1);
      unsigned v[4] = {65535 - g, g, 0, 65535};
      if (alpha) {
        v[0] = v[1] = 0;
        v[2] = 65535;
        v[3] = x < w / 2 ? 65535 : 0;
      }
      for (int c = 0; c < channels; ++c) {
        at[y][(x * channels + c) * 2] = png_byte(v[c] >> 8);
        at[y][(x * channels + c) * 2 + 1] = png_byte(v[c]);
      }
    }
  }
  png_write_image(png, at.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

// 16-bit pictures read alike whether interlaced or not: every row its own
// colour (the interlaced ones used to start with the last rows' colour).
TEST_F(PictureReading, SixteenBitPicturesKeepEveryRowsColour) {
  constexpr int kW = 30, kH = 20;
  for (bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced ? "interlaced" : "plain");
    const std::string path = dir_ + "/g16.png";
    ASSERT_TRUE(WritePng16(path, kW, kH, interlaced, false));
    vl::print::Image im;
    ASSERT_EQ(vl::print::ReadPng(path, &im), "");
    ASSERT_EQ(im.width, kW);
    ASSERT_EQ(im.height, kH);
    for (int y = 0; y < kH; ++y) {
      SCOPED_TRACE(testing::Message() << "row " << y);
      const int g = int(std::lround(255.0 * y / (kH - 1)));
      for (int x : {0, kW - 1}) {
        const Rgb got = At(im, x, y);
        EXPECT_NEAR(got[0], 255 - g, 2);
        EXPECT_NEAR(got[1], g, 2);
        EXPECT_EQ(got[2], 0);
      }
    }
  }
  for (bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced ? "interlaced with alpha" : "plain with alpha");
    const std::string path = dir_ + "/a16.png";
    ASSERT_TRUE(WritePng16(path, kW, kH, interlaced, true));
    vl::print::Image im;
    ASSERT_EQ(vl::print::ReadPng(path, &im), "");
    for (int y : {0, kH / 2, kH - 1}) {
      ExpectNear(At(im, 2, y), kBlue);
      EXPECT_EQ(At(im, kW - 2, y), (Rgb{255, 255, 255}));
    }
  }
}

// An 8-bit RGB PNG of one grey, with a pHYs chunk of x and y pixels a unit
// when unit is 0 (the pixels' shape) or 1 (a metre); none when unit is -1.
bool WritePngWithResolution(const std::string& path, unsigned x, unsigned y, int unit) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::vector<png_byte> row(8 * 3, 128);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, 8, 4, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (unit >= 0) png_set_pHYs(png, info, x, y, unit);
  png_write_info(png, info);
  for (int i = 0; i < 4; ++i) png_write_row(png, row.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

// The resolution a picture's file names, which sets its printed size: PNG
// pHYs in pixels a metre, JPEG JFIF density (which wins) or EXIF
// resolution; a picture turned by its orientation has its two exchanged.
TEST_F(PictureReading, PicturesKnowTheResolutionTheirFilesName) {
  using jpeg_writer::Density;
  using jpeg_writer::ExifResolution;
  const struct Case {
    const char* name;
    bool png;
    int pngUnit;  // PNG: -1 no pHYs
    unsigned pngX, pngY;
    Density jfif;         // JPEG
    ExifResolution exif;  // JPEG: none when x is 0
    int orientation;
    double xDpi, yDpi;
  } cases[] = {
      {"PNG without pHYs", true, -1, 0, 0, {}, {}, 1, 0, 0},
      {"PNG 300 x 150 dpi", true, 1, 11811, 5906, {}, {}, 1, 300, 150},
      {"PNG of a shape only", true, 0, 2, 1, {}, {}, 1, 0, 0},
      {"JPEG of libjpeg's JFIF 1:1", false, 0, 0, 0, {}, {}, 1, 0, 0},
      {"JFIF 200 x 100 dpi", false, 0, 0, 0, {1, 200, 100}, {}, 1, 200, 100},
      {"JFIF 118 dots a cm", false, 0, 0, 0, {2, 118, 118}, {}, 1, 299.72, 299.72},
      {"EXIF 300 dpi", false, 0, 0, 0, {}, {300, 300, 1, 2}, 1, 300, 300},
      {"EXIF 72 dpi, unit by default", false, 0, 0, 0, {}, {720, 720, 10, 0}, 1, 72, 72},
      {"EXIF 100 a cm", false, 0, 0, 0, {}, {100, 100, 1, 3}, 1, 254, 254},
      {"EXIF of a shape only", false, 0, 0, 0, {}, {300, 300, 1, 1}, 1, 0, 0},
      {"EXIF 300 x 150, turned", false, 0, 0, 0, {}, {300, 150, 1, 2}, 6, 150, 300},
      {"JFIF 200 dpi over EXIF 72", false, 0, 0, 0, {1, 200, 200}, {72, 72, 1, 2}, 1, 200, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vl::print::Image im;
    if (c.png) {
      const std::string path = dir_ + "/r.png";
      ASSERT_TRUE(WritePngWithResolution(path, c.pngX, c.pngY, c.pngUnit));
      ASSERT_EQ(vl::print::ReadPng(path, &im), "");
    } else {
      const std::string path = dir_ + "/r.jpg";
      std::vector<uint8_t> app1;
      if (c.exif.x || c.orientation != 1)
        app1 = jpeg_writer::ExifBlock(c.orientation, false, c.exif);
      ASSERT_TRUE(
          jpeg_writer::Write(path, 64, 32, Quadrants(), jpeg_writer::Inks::Rgb, app1, c.jfif));
      ASSERT_EQ(vl::print::ReadJpeg(path, &im), "");
    }
    EXPECT_NEAR(im.xDpi, c.xDpi, 0.05);
    EXPECT_NEAR(im.yDpi, c.yDpi, 0.05);
  }
}

// A sound 12-bit JPEG: SOF1 (extended sequential, 12 bits a sample), 8 x 8
// pixels of one grey. Its one block codes a DC difference of 0 and an end
// of block, each a one-bit code of its one-code Huffman table. The decoder
// reads 8 bits a sample only; the same stream at 8 bits shows it sound.
std::vector<uint8_t> TwelveBitJpeg(uint8_t frameMarker = 0xC1, uint8_t precision = 12) {
  std::vector<uint8_t> b = {0xFF, 0xD8};                        // SOI
  b.insert(b.end(), {0xFF, 0xDB, 0x00, 0x43, 0x00});            // DQT, table 0, 8-bit entries
  b.insert(b.end(), 64, 1);                                     // every step 1
  b.insert(b.end(), {0xFF, frameMarker, 0x00, 0x0B, precision,  // SOF, length, precision
                     0x00, 0x08, 0x00, 0x08, 1,                 // 8 lines, 8 columns, one component
                     1, 0x11, 0});                              // ID 1, 1 x 1 sampling, table 0
  for (uint8_t table : {0x00, 0x10}) {                          // DHT: DC 0 and AC 0
    b.insert(b.end(), {0xFF, 0xC4, 0x00, 0x14, table, 1});      // one code of one bit
    b.insert(b.end(), 15, 0);
    b.push_back(0x00);  // its symbol: DC category 0, AC end of block
  }
  b.insert(b.end(), {0xFF, 0xDA, 0x00, 0x08, 1, 1, 0x00, 0, 63, 0});  // SOS
  b.push_back(0x3F);                // bits 0 (DC), 0 (EOB), then padding ones
  b.insert(b.end(), {0xFF, 0xD9});  // EOI
  return b;
}

// Pictures of a kind the decoder does not read are not damaged: the message
// says what is not supported.
TEST_F(PictureReading, JpegsOfKindsNotReadSayWhatIsNotSupported) {
  {
    const std::vector<uint8_t> eight = TwelveBitJpeg(0xC1, 8);
    vl::print::Image im;
    ASSERT_EQ(vl::print::DecodeJpeg(
                  "eight.jpg",
                  std::string_view(reinterpret_cast<const char*>(eight.data()), eight.size()), &im),
              "");
    ASSERT_EQ(im.width, 8);
    ExpectNear(At(im, 4, 4), {128, 128, 128});
  }
  const struct {
    uint8_t marker;
    const char* says;
  } cases[] = {
      {0xC1, "12-bit JPEG pictures are not supported"},
      {0xC3, "lossless JPEG pictures are not supported"},
      {0xC5, "hierarchical JPEG pictures are not supported"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    const std::vector<uint8_t> bytes = TwelveBitJpeg(c.marker);
    const std::string path = dir_ + "/deep.jpg";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    vl::print::Image im;
    const std::string err = vl::print::ReadJpeg(path, &im);
    EXPECT_EQ(err.rfind(path + ": ", 0), 0u) << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_EQ(err.find("damaged"), std::string::npos) << err;
  }
}

}  // namespace
