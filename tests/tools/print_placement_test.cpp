// Where a page's content lands: pictures at their own size from their
// resolution, shrunk only to fit (or enlarged with --enlarge), centred;
// text inside its margins on single pages, N-up sheets and booklets. The
// ink is measured on the decoded planes of the job.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/tools/jpeg_writer.h"
#include "tests/tools/print_command_fixture.h"
#include "tools/jobfile/job.h"
#include "tools/jobfile/plane_decoder.h"

namespace {

namespace fs = std::filesystem;
namespace jf = vl::jobfile;

// The ink of a sheet in any plane: its bounding box and the plane's size.
struct Ink {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 past the last inked column and row
  int width = 0, height = 0;
  int InkWidth() const { return x1 - x0; }
  int InkHeight() const { return y1 - y0; }
};

class PrintPlacement : public PrintCommandFixture {
 protected:
  std::string Job() const { return dir_ + "/job.prn"; }

  // Prints args (-o and --quiet added) and measures its first sheet. With
  // frames, the frame lines of N-up cells (rows and columns inked for a
  // third of the plane or more at a stretch) are left out.
  Ink Measure(const std::string& args, bool frames = false) {
    Ink ink;
    fs::remove(Job());
    const CommandRun r = Print("--quiet -o " + Job() + " " + args);
    EXPECT_EQ(r.status, 0) << args << "\n" << r.out;
    const jf::ParseResult parsed = jf::parseJobFile(Job());
    EXPECT_TRUE(parsed.ok) << args;
    if (!parsed.ok || parsed.job.pages.empty()) return ink;
    const jf::DecodeResult d = jf::decodePage(parsed.job, parsed.job.pages[0]);
    EXPECT_TRUE(d.ok) << d.error;
    if (!d.ok || d.planes.empty()) return ink;
    const uint32_t w = d.planes[0].width, h = d.planes[0].height;
    ink.width = int(w), ink.height = int(h);
    std::vector<uint8_t> any(size_t(w) * h, 0);
    for (const jf::PlaneBits& p : d.planes)
      for (uint32_t y = 0; y < std::min(h, p.height); ++y)
        for (uint32_t b = 0; b < p.bytesPerLine && b * 8 < w; ++b)
          if (const uint8_t byte = p.bits[size_t(y) * p.bytesPerLine + b])
            for (uint32_t k = 0; k < 8 && b * 8 + k < w; ++k)
              if (byte & (0x80 >> k)) any[size_t(y) * w + b * 8 + k] = 1;
    std::vector<uint8_t> frameRow(h, 0), frameColumn(w, 0);
    std::vector<uint32_t> down(w, 0);
    for (uint32_t y = 0; y < h; ++y) {
      uint32_t run = 0;
      for (uint32_t x = 0; x < w; ++x) {
        const bool on = any[size_t(y) * w + x];
        run = on ? run + 1 : 0;
        down[x] = on ? down[x] + 1 : 0;
        if (frames && run >= w / 3) frameRow[y] = 1;
        if (frames && down[x] >= h / 3) frameColumn[x] = 1;
      }
    }
    ink.x0 = ink.width, ink.y0 = ink.height;
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x)
        if (any[size_t(y) * w + x] && !frameRow[y] && !frameColumn[x]) {
          ink.x0 = std::min(ink.x0, int(x)), ink.y0 = std::min(ink.y0, int(y));
          ink.x1 = std::max(ink.x1, int(x) + 1), ink.y1 = std::max(ink.y1, int(y) + 1);
        }
    EXPECT_GT(ink.x1, ink.x0) << args << ": no ink";
    return ink;
  }

  // A PNG of one dark red, with a pHYs chunk of ppm pixels a metre when
  // ppm is not 0.
  std::string Picture(const std::string& name, int w, int h, unsigned ppm = 0) {
    const std::string path = dir_ + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return path;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row(size_t(w) * 3);
    for (int x = 0; x < w; ++x) row[3 * x] = 160, row[3 * x + 1] = 0, row[3 * x + 2] = 0;
    if (!setjmp(png_jmpbuf(png))) {
      png_init_io(png, f);
      png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB,
                   PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
      if (ppm) png_set_pHYs(png, info, ppm, ppm, PNG_RESOLUTION_METER);
      png_write_info(png, info);
      for (int y = 0; y < h; ++y) png_write_row(png, row.data());
      png_write_end(png, info);
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return path;
  }
};

// Sizes in dots of a 300 dpi job: a picture that names no resolution has
// 96 pixels an inch, so 11 pixels print 34.4 dots wide.
TEST_F(PrintPlacement, PicturesPrintAtTheirOwnSizeAndShrinkOnlyToFit) {
  const std::string icon = Picture("icon.png", 11, 11);
  const std::string fine = Picture("fine.png", 11, 11, 11811);  // 300 dpi
  const std::string wide = Picture("wide.png", 3000, 1500);     // 31 inches at 96 dpi
  std::vector<uint8_t> px(40 * 20 * 3, 0);
  for (size_t i = 0; i < px.size(); i += 3) px[i] = 160;
  ASSERT_TRUE(
      jpeg_writer::Write(dir_ + "/photo.jpg", 40, 20, px, jpeg_writer::Inks::Rgb, {}, {1, 50, 50}));
  const std::string photo = dir_ + "/photo.jpg";
  // 0 for the printable width: the picture fills it.
  struct Case {
    std::string args;
    int width, height;
  } cases[] = {
      {icon, 34, 34},
      {fine, 11, 11},
      {photo, 240, 120},  // 50 dpi
      {"--enlarge " + icon, 0, 0},
      {wide, 0, 0},
      {"--enlarge " + wide, 0, 0},
  };
  // Twice the printable area's middle, as the first picture has it (the
  // planes are of whole bytes and stripes, larger than the area).
  int middleX = -1, middleY = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Ink ink = Measure("--quality 300 --paper A4 " + c.args);
    if (c.width) {
      EXPECT_NEAR(ink.InkWidth(), c.width, 2);
      EXPECT_NEAR(ink.InkHeight(), c.height, 2);
    } else {
      // The width of the printable area, the height by the picture's shape.
      EXPECT_NEAR(ink.InkWidth(), ink.width, ink.width / 100);
      const double shape = c.args.find("wide") != std::string::npos ? 0.5 : 1.0;
      EXPECT_NEAR(ink.InkHeight(), ink.InkWidth() * shape, 3);
    }
    // Centred on the page, each picture about the same middle.
    if (middleX < 0) middleX = ink.x0 + ink.x1, middleY = ink.y0 + ink.y1;
    EXPECT_NEAR(ink.x0 + ink.x1, middleX, 3);
    EXPECT_NEAR(ink.y0 + ink.y1, middleY, 3);
    EXPECT_NEAR(middleX, ink.width, 16);
  }
}

// Lines of one letter, longer than a line, wrap where the next letter would
// not fit, so the ink reaches the text area's right edge within a letter;
// more of them than a page holds fill the page to its last line.
std::string FullPages() {
  std::string text;
  for (int i = 0; i < 40; ++i) text += std::string(250, 'H') + "\n";
  return text;
}

// On A4 (2480 dots across at 300 dpi) the margins from the paper's edges,
// of which the printer's unprintable edge is part.
TEST_F(PrintPlacement, TextKeepsItsMarginFromThePaperEdges) {
  const std::string text = File("t.txt", FullPages());
  const int paperWidth = 2480, letter = 25;  // a 10-point letter is 6 points wide
  struct Case {
    std::string margin;
    int dots;
  } cases[] = {{"", 177}, {"--margin 1in", 300}, {"--margin 25.4mm", 300}, {"--margin 20", 236}};
  const Ink bare = Measure("--mono --quality 300 --paper A4 --margin 0 " + text);
  ASSERT_LT(bare.x0, 20);  // no margin: from the printable edge
  for (const Case& c : cases) {
    SCOPED_TRACE(c.margin.empty() ? "default" : c.margin);
    const Ink ink = Measure("--mono --quality 300 --paper A4 " + c.margin + " " + text);
    // Left and right margins from the paper's edges together.
    const int edges = paperWidth - ink.width;
    const int sides = ink.x0 + (ink.width - ink.x1) + edges;
    EXPECT_GE(sides, 2 * c.dots - 4);
    EXPECT_LE(sides, 2 * c.dots + letter + 2 * 10);
    // From the top as from the left: the printable area's edges differ by
    // less than the glyphs' bearings.
    EXPECT_NEAR(ink.x0 - bare.x0, c.dots - edges / 2, 15);
    EXPECT_GE(ink.y0 - bare.y0, c.dots - edges / 2 - 15);
  }
}

// Every page of an N-up sheet or a booklet keeps its margins, smaller as
// the page is: the sheet's ink lies well inside that of the same pages
// printed without margins, on all four sides.
TEST_F(PrintPlacement, NupSheetsAndBookletsKeepEveryPagesMargins) {
  const std::string text = File("t.txt", FullPages() + FullPages());
  for (const char* layout : {"--nup 2", "--nup 4", "--booklet"}) {
    SCOPED_TRACE(layout);
    const Ink bare = Measure(
        std::string("--mono --quality 300 --paper A4 --margin 0 ") + layout + " " + text, true);
    const Ink kept =
        Measure(std::string("--mono --quality 300 --paper A4 ") + layout + " " + text, true);
    ASSERT_EQ(kept.width, bare.width);
    // 15 mm is 177 dots, less the unprintable edge and, at the bottom, the
    // part of a line that did not fit; a 4-up page is half as large.
    const int least = 20;
    EXPECT_GE(kept.x0 - bare.x0, least);
    EXPECT_GE(kept.y0 - bare.y0, least);
    EXPECT_GE(bare.x1 - kept.x1, least);
    EXPECT_GE(bare.y1 - kept.y1, least);
  }
}

}  // namespace
