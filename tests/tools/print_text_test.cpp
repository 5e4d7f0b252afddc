// Text files whose lines are longer than the page is wide: every character
// of every line reaches the page whole. The planes are decoded and each
// glyph's ink is found: the lines are of one letter, so each glyph is one
// run of inked columns within its text line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdi/screen.h"
#include "platform/win/wstr.h"
#include "tests/tools/print_command_fixture.h"
#include "tools/jobfile/job.h"
#include "tools/jobfile/plane_decoder.h"
#include "tools/print/pages.h"

namespace {

namespace jf = vl::jobfile;

class PrintText : public PrintCommandFixture {
 protected:
  // The ink of a text file's one page, all planes, as printed with the
  // environment words in prefix; empty when it did not print.
  std::string PageInk(const std::string& name, const std::string& text, const std::string& prefix,
                      std::string* said) {
    const std::string job = dir_ + "/" + name + ".prn";
    const CommandRun r =
        Run("vl-print", "--mono -o '" + job + "' '" + File(name, text) + "'", prefix);
    *said = r.out;
    EXPECT_EQ(r.status, 0) << r.out;
    const jf::ParseResult parsed = jf::parseJobFile(job);
    if (!parsed.ok || parsed.job.pages.size() != 1) return {};
    const jf::DecodeResult d = jf::decodePage(parsed.job, parsed.job.pages[0]);
    std::string ink;
    for (const jf::PlaneBits& p : d.planes) ink.append(p.bits.begin(), p.bits.end());
    return ink;
  }
};

struct Glyphs {
  size_t count = 0;
  std::vector<uint32_t> widths;  // of each glyph's ink, in pixels
};

// The ink of all planes, cut into text lines (bands of inked rows) and each
// line into glyphs (runs of inked columns).
Glyphs FindGlyphs(const jf::DecodeResult& d) {
  Glyphs g;
  const jf::PlaneBits& first = d.planes.at(0);
  auto ink = [&](uint32_t x, uint32_t y) {
    for (const jf::PlaneBits& p : d.planes)
      if (p.ink(x, y)) return true;
    return false;
  };
  auto rowInked = [&](uint32_t y) {
    for (uint32_t x = 0; x < first.width; ++x)
      if (ink(x, y)) return true;
    return false;
  };
  for (uint32_t y = 0; y < first.height;) {
    if (!rowInked(y)) {
      ++y;
      continue;
    }
    uint32_t end = y;
    while (end < first.height && rowInked(end)) ++end;
    uint32_t run = 0;
    for (uint32_t x = 0; x <= first.width; ++x) {
      bool col = false;
      for (uint32_t r = y; x < first.width && r < end && !col; ++r) col = ink(x, r);
      if (col) {
        ++run;
      } else if (run) {
        g.widths.push_back(run);
        run = 0;
      }
    }
    y = end;
  }
  g.count = g.widths.size();
  return g;
}

TEST_F(PrintText, WrappedLinesKeepEveryCharacterWhole) {
  const std::string text =
      File("long.txt", std::string(130, 'H') + "\n" + std::string(300, 'H') + "\n\tH\n");
  const char* cases[] = {
      "--paper A4",
      "--paper A4 --quality 300",
      "--model 'VYR VELLORA Mono 1800' --paper B5",
  };
  for (const char* args : cases) {
    SCOPED_TRACE(args);
    const std::string job = dir_ + "/job.prn";
    const CommandRun r = Print(std::string("--quiet ") + args + " -o " + job + " " + text);
    ASSERT_EQ(r.status, 0) << r.out;
    const jf::ParseResult parsed = jf::parseJobFile(job);
    ASSERT_TRUE(parsed.ok) << parsed.error.message();
    ASSERT_EQ(parsed.job.pages.size(), 1u);
    const jf::DecodeResult d = jf::decodePage(parsed.job, parsed.job.pages[0]);
    ASSERT_TRUE(d.ok) << d.error;
    const Glyphs g = FindGlyphs(d);
    EXPECT_EQ(g.count, 431u);
    // No glyph is cut: all are as wide as the narrowest but one pixel.
    ASSERT_FALSE(g.widths.empty());
    const auto [lo, hi] = std::minmax_element(g.widths.begin(), g.widths.end());
    EXPECT_LE(*hi - *lo, 1u) << "glyphs " << *lo << " to " << *hi << " pixels wide";
  }
}

// The lines a text gets on a page of a memory DC, which measures in the
// printer's fonts: the monospaced text font at 72 dpi, ten pixels high.
class TextLines : public ::testing::Test {
 protected:
  void SetUp() override { dc_ = CreateCompatibleDC(nullptr); }
  void TearDown() override { DeleteDC(dc_); }
  // The advance of one character of the text font (every one the same).
  int Advance() {
    LOGFONTW lf{};
    lf.lfHeight = -10;
    lf.lfPitchAndFamily = BYTE(FIXED_PITCH | FF_MODERN);
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(dc_, font);
    SIZEL size{};
    GetTextExtentPoint32W(dc_, u"MMMMMMMMMM", 10, &size);
    SelectObject(dc_, old);
    DeleteObject(font);
    return int(size.cx / 10);
  }
  std::vector<std::u16string> Lines(const std::string& text, int chars) {
    std::vector<std::vector<std::u16string>> pages;
    const vl::print::PageArea area{Advance() * chars + Advance() / 2, 100000, 72};
    EXPECT_TRUE(vl::print::PaginateText(dc_, text, area, &pages));
    std::vector<std::u16string> lines;
    for (const auto& page : pages) lines.insert(lines.end(), page.begin(), page.end());
    return lines;
  }
  HDC dc_ = nullptr;
};

// The lines of words wrapped at a width of n characters, greedily: as many
// words as fit, a word longer than a line cut into pieces of n.
std::vector<std::u16string> Greedy(const std::vector<std::u16string>& words, size_t n) {
  std::vector<std::u16string> lines;
  std::u16string line;
  for (std::u16string w : words) {
    if (!line.empty() && line.size() + 1 + w.size() <= n) {
      line += u" " + w;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    while (w.size() > n) {
      lines.push_back(w.substr(0, n));
      w.erase(0, n);
    }
    line = w;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

TEST_F(TextLines, LongLinesWrapBetweenWordsWhereAWordFits) {
  ASSERT_GT(Advance(), 0);
  const char* const list[] = {"The",   "quick", "brown", "fox",
                              "jumps", "over",  "the",   "lazy",
                              "dog",   "and",   "a",     "supercalifragilisticexpialidocious",
                              "word",  "ends",  "it"};
  std::vector<std::u16string> words;
  std::string text;
  for (const char* w : list) {
    words.push_back(wstr::FromUtf8(w));
    text += (text.empty() ? "" : " ") + std::string(w);
  }
  for (size_t n : {9u, 12u, 20u}) {
    SCOPED_TRACE(testing::Message() << n << " characters a line");
    EXPECT_EQ(Lines(text + "\n", int(n)), Greedy(words, n));
  }
}

TEST_F(TextLines, EncodingsAreReadAsWhatTheyAre) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u16string line;
  } cases[] = {
      {"UTF-8", "caf\xC3\xA9 cr\xC3\xA8me", u"caf\u00E9 cr\u00E8me"},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBFHello", u"Hello"},
      {"Latin-1", "caf\xE9 cr\xE8me", u"caf\u00E9 cr\u00E8me"},
      {"Windows Latin-1 quotes", "\x93quoted\x94 \x80 5", u"\u201Cquoted\u201D \u20AC 5"},
      {"UTF-16 little-endian", std::string("\xFF\xFEH\0i\0 \0\xE9\0", 10), u"Hi \u00E9"},
      {"UTF-16 big-endian", std::string("\xFE\xFF\0H\0i\0 \0\xE9", 10), u"Hi \u00E9"},
      {"UTF-16 beyond the first 65536",
       std::string("\xFF\xFE"
                   "a\0\x3D\xD8\x00\xDE"
                   "b\0",
                   10),
       u"a\U0001F600b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::u16string> lines = Lines(c.bytes, 40);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], c.line);
  }
}

// Printed through the command: a text in UTF-16 prints; a character the
// font lacks is one box, even when it takes two UTF-16 units.
TEST_F(PrintText, TextsInOtherEncodingsPrintEachCharacterOnce) {
  struct Case {
    const char* name;
    std::string bytes;
    size_t glyphs;
  } cases[] = {
      {"UTF-16", std::string("\xFF\xFEH\0i\0 \0t\0o\0o\0", 14), 5},
      {"UTF-8 byte-order mark", "\xEF\xBB\xBFHi too", 5},
      {"a character beyond the first 65536", "a\xF0\x9F\x98\x80z", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string job = dir_ + "/job.prn";
    const CommandRun r = Print("--quiet --mono -o " + job + " " + File("e.txt", c.bytes));
    ASSERT_EQ(r.status, 0) << r.out;
    const jf::ParseResult parsed = jf::parseJobFile(job);
    ASSERT_TRUE(parsed.ok) << parsed.error.message();
    const jf::DecodeResult d = jf::decodePage(parsed.job, parsed.job.pages.at(0));
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(FindGlyphs(d).count, c.glyphs);
  }
}

// Characters the text font lacks print in the face the desktop falls back
// to: a text of Japanese, Chinese and Korean characters prints otherwise
// than one character repeated as often, which a box for each would not;
// nothing is said. In the Japanese locale a Japanese document name reaches
// the job's names. A character no installed face has is said once.
TEST_F(PrintText, TextInOtherScriptsPrintsItsGlyphs) {
  std::string said;
  const std::string mixed = "Hello \u65E5\u672C\u8A9E \u4E2D\u6587 \uD55C\uAD6D\uC5B4\n";
  const std::string same = "Hello \u8A9E\u8A9E\u8A9E \u8A9E\u8A9E \u8A9E\u8A9E\u8A9E\n";
  const std::string mixedInk = PageInk("mixed.txt", mixed, "", &said);
  EXPECT_EQ(said.find("warning"), std::string::npos) << said;
  const std::string sameInk = PageInk("same.txt", same, "", &said);
  ASSERT_FALSE(mixedInk.empty());
  EXPECT_EQ(mixedInk.size(), sameInk.size());
  EXPECT_NE(mixedInk, sameInk);

  // "日本語の文書.txt" and a Japanese sentence, in the Japanese locale.
  const std::string name = "\u65E5\u672C\u8A9E\u306E\u6587\u66F8.txt";
  const std::string sentence = "\u3053\u3093\u306B\u3061\u306F\u3001\u4E16\u754C\u3002\n";
  const std::string job = dir_ + "/ja.prn";
  const CommandRun r = Run("vl-print", "--account 7 -o " + job + " '" + File(name, sentence) + "'",
                           "VL_LCID=0x0411 ");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("warning"), std::string::npos) << r.out;
  const jf::ParseResult parsed = jf::parseJobFile(job);
  ASSERT_TRUE(parsed.ok) << parsed.error.message();
  std::string names;
  for (const auto& l : parsed.job.pjl.at(0).lines) names += l.text + "\n";
  // The accounting name in the locale's code page (Shift JIS), the
  // document's in UTF-8.
  EXPECT_NE(names.find("JOBNAME=\"\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x95\xB6\x8F\x91.txt\""),
            std::string::npos)
      << names;
  EXPECT_NE(names.find("DocumentName=" + name), std::string::npos) << names;

  const std::string lacking = PageInk("lacking.txt", "a\u0378b\u0378\n", "", &said);
  EXPECT_FALSE(lacking.empty());
  const size_t at = said.find("U+0378");
  EXPECT_NE(at, std::string::npos) << said;
  EXPECT_EQ(said.find("U+0378", at + 1), std::string::npos) << said;
}

}  // namespace
