/*
 * Checks the engine's text support from font creation through glyph layout and enumeration to
 * drawn pixels. A FONTOBJ makes a STROBJ from a UTF-16 string, and the positions, background box
 * and glyph bits read from it are compared with an independent source: FONTOBJ_cGetGlyphs, a
 * second string, or a reference image painted by the test itself. Tests on the fixture get a fresh
 * font of size 24 each, while the others create and delete their own. Strings are deleted before
 * the font they were made from. The fallback test also changes the user locale and sets it to 0 at
 * its end.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "eng_test_util.h"
#include "platform/eng/brush.h"
#include "platform/eng/font.h"
#include "platform/eng/memory.h"
#include "platform/locale/locale.h"

namespace {

using engtest::Bitmap;

// A failed ASSERT in SetUp skips the test body but not TearDown, so DeleteFont has to accept the
// null pfo that is left then.
struct FontFixture : ::testing::Test {
  void SetUp() override {
    pfo = eng::CreateFont(eng::DefaultFontFile(), 24);
    ASSERT_NE(pfo, nullptr) << "font " << eng::DefaultFontFile();
  }
  void TearDown() override { eng::DeleteFont(pfo); }
  FONTOBJ* pfo = nullptr;
};

TEST_F(FontFixture, GlyphPositionsFollowTheAdvancesOrTheFixedIncrement) {
  STROBJ* s = eng::CreateString(pfo, u"Wil", POINTL{10, 40});
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->cGlyphs, 3u);
  EXPECT_EQ(s->flAccel, SO_HORIZONTAL | SO_FLAG_DEFAULT_PLACEMENT);
  EXPECT_EQ(s->ulCharInc, 0u);
  // x plays the pen: it starts at the string's origin and moves on by each glyph's own advance, so
  // after the loop it is also the expected right edge of the background box.
  LONG x = 10;
  for (ULONG i = 0; i < 3; ++i) {
    EXPECT_EQ(s->pgp[i].ptl.x, x);
    EXPECT_EQ(s->pgp[i].ptl.y, 40);
    PVOID pv = nullptr;
    HGLYPH hg = s->pgp[i].hg;
    ASSERT_EQ(FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, &pv), 1u);
    auto* gd = static_cast<GLYPHDATA*>(pv);
    // Pointers are compared, not bits: the string and the font must hand out the very same glyph
    // image.
    EXPECT_EQ(gd->gdf.pgb, s->pgp[i].pgdf->pgb);
    // fxD counts sixteenths of a pixel, so adding 8 before the shift rounds to the nearest pixel:
    // 200 (12.5 pixels) gives 208 >> 4 = 13, and 199 gives 12.
    x += (gd->fxD + 8) >> 4;
  }
  // W is wider than i.
  EXPECT_GT(s->pgp[1].ptl.x - s->pgp[0].ptl.x, s->pgp[2].ptl.x - s->pgp[1].ptl.x);
  LONG ascent, descent;
  eng::FontMetrics(pfo, &ascent, &descent);
  EXPECT_EQ(s->rclBkGround.left, 10);
  EXPECT_EQ(s->rclBkGround.right, x);
  // y grows downwards, so the ascent is taken from the baseline at 40 and the descent is added to
  // it.
  EXPECT_EQ(s->rclBkGround.top, 40 - ascent);
  EXPECT_EQ(s->rclBkGround.bottom, 40 + descent);
  eng::DeleteString(s);

  eng::StringOptions fixed;
  // A fixed increment replaces the glyphs' own advances: the third glyph sits at 2 * 13 = 26 and
  // the box ends at 3 * 13 = 39.
  fixed.charInc = 13;
  STROBJ* f = eng::CreateString(pfo, u"Wil", POINTL{0, 0}, fixed);
  EXPECT_EQ(f->ulCharInc, 13u);
  EXPECT_EQ(f->pgp[2].ptl.x, 26);
  EXPECT_EQ(f->rclBkGround.right, 39);
  eng::DeleteString(f);
  HGLYPH bad = 0xFFFFFF;
  PVOID pv;
  EXPECT_EQ(FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &bad, &pv), 0u);
  EXPECT_EQ(FONTOBJ_cGetGlyphs(pfo, FO_PATHOBJ, 1, &bad, &pv), 0u);
}

TEST_F(FontFixture, EnumerationSplitsIntoBatches) {
  eng::StringOptions o;
  // Without the array pgp stays null and the glyphs can only be had through STROBJ_bEnum, here at
  // most two per call.
  o.withArray = false;
  o.batch = 2;
  STROBJ* s = eng::CreateString(pfo, u"abcde", POINTL{0, 20}, o);
  ASSERT_EQ(s->pgp, nullptr);
  // The second pass shows that STROBJ_vEnumStart rewinds a string that has been read to its end.
  for (int pass = 0; pass < 2; ++pass) {
    STROBJ_vEnumStart(s);
    std::vector<ULONG> sizes;
    std::vector<LONG> xs;
    BOOL more;
    do {
      ULONG c = 0;
      GLYPHPOS* pgp = nullptr;
      // The last batch arrives together with a FALSE result, so the glyphs are taken before more
      // is tested. Five characters in twos come as 2, 2 and 1, and a loop that tested first would
      // lose the final one.
      more = STROBJ_bEnum(s, &c, &pgp);
      sizes.push_back(c);
      for (ULONG i = 0; i < c; ++i) xs.push_back(pgp[i].ptl.x);
    } while (more);
    EXPECT_EQ(sizes, (std::vector<ULONG>{2, 2, 1}));
    ASSERT_EQ(xs.size(), 5u);
    // Positions must run on from batch to batch; starting again at the origin in each would break
    // the order.
    EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
  }
  ULONG c;
  GLYPHPOS* pgp;
  EXPECT_EQ(STROBJ_bEnum(nullptr, &c, &pgp), BOOL(DDI_ERROR));
  eng::DeleteString(s);
}

TEST_F(FontFixture, TextOutStampsEachGlyphsInkAtItsPosition) {
  // Drawing must not depend on how the glyphs are delivered, so the same picture is expected from
  // a ready array and from an enumeration of one glyph at a time.
  for (bool withArray : {true, false}) {
    Bitmap bm(120, 40, BMF_24BPP);
    EngEraseSurface(bm.so, nullptr, 0xFFFFFF);
    eng::StringOptions o;
    o.withArray = withArray;
    o.batch = 1;
    STROBJ* s = eng::CreateString(pfo, u"Ag!", POINTL{5, 28}, o);
    BRUSHOBJ* fore = eng::CreateSolidBrush(bm.so, 0x0000FF);
    BRUSHOBJ* back = eng::CreateSolidBrush(bm.so, 0x00FF00);
    RECTL opaque = s->rclBkGround;
    // The mix holds the foreground operation in its low byte and the background one in the next
    // byte; both simply copy the brush here.
    ASSERT_TRUE(EngTextOut(bm.so, s, pfo, nullptr, nullptr, &opaque, fore, back, nullptr,
                           R2_COPYPEN | R2_COPYPEN << 8));
    // The reference image: the opaque box, then every ink bit of every glyph.
    std::vector<ULONG> want(120 * 40, 0xFFFFFF);
    for (LONG y = opaque.top; y < opaque.bottom; ++y)
      for (LONG x = opaque.left; x < opaque.right; ++x) want[y * 120 + x] = 0x00FF00;
    // Drawing may have moved the string's enumeration on, so it is rewound before the glyphs are
    // read again.
    STROBJ_vEnumStart(s);
    size_t ink = 0;
    BOOL more;
    do {
      ULONG c;
      GLYPHPOS* pgp;
      more = STROBJ_bEnum(s, &c, &pgp);
      for (ULONG i = 0; i < c; ++i) {
        const GLYPHBITS* gb = pgp[i].pgdf->pgb;
        // Glyph rows are one bit per pixel, padded to whole bytes: a width of 13 takes (13 + 7) /
        // 8 = 2 bytes, with the leftmost pixel in the top bit.
        LONG row = (gb->sizlBitmap.cx + 7) / 8;
        for (LONG y = 0; y < gb->sizlBitmap.cy; ++y)
          for (LONG x = 0; x < gb->sizlBitmap.cx; ++x)
            if (gb->aj[y * row + x / 8] & (0x80 >> (x % 8))) {
              // ptlOrigin leads from the glyph's position on the baseline to the top left corner
              // of its bitmap. Ink is painted after the box, because it has to win where the two
              // overlap.
              want[(pgp[i].ptl.y + gb->ptlOrigin.y + y) * 120 + pgp[i].ptl.x + gb->ptlOrigin.x +
                   x] = 0x0000FF;
              ++ink;
            }
      }
    } while (more);
    // Without this a string of empty glyphs would match its equally empty reference and pass.
    EXPECT_GT(ink, 50u);
    for (LONG y = 0; y < 40; ++y)
      for (LONG x = 0; x < 120; ++x) ASSERT_EQ(bm.at(x, y), want[y * 120 + x]) << x << "," << y;
    eng::DeleteBrush(fore);
    eng::DeleteBrush(back);
    eng::DeleteString(s);
  }
}

TEST_F(FontFixture, GlyphsAreRealInk) {
  // A capital I of a sans face is one solid bar: every row of its bitmap is
  // the same run of ink.
  STROBJ* s = eng::CreateString(pfo, u"I", POINTL{0, 0});
  const GLYPHBITS* gb = s->pgp[0].pgdf->pgb;
  ASSERT_GE(gb->sizlBitmap.cy, 15);
  EXPECT_LT(gb->ptlOrigin.y, -14);  // above the baseline
  LONG row = (gb->sizlBitmap.cx + 7) / 8;
  for (LONG y = 1; y < gb->sizlBitmap.cy; ++y)
    for (LONG b = 0; b < row; ++b) EXPECT_EQ(gb->aj[y * row + b], gb->aj[b]);
  // Equal rows alone would also hold for a blank bitmap, so the first byte must carry ink.
  EXPECT_NE(gb->aj[0], 0);
  eng::DeleteString(s);
}

TEST(EngFonts, RequestsMapToTheEnginesFaces) {
  struct Case {
    BYTE pitchAndFamily;
    LONG weight;
    bool italic;
    const char* file;
  };
  // The last row settles two rules at once: FIXED_PITCH outranks the FF_ROMAN family, and a weight
  // of 599 is not yet bold, while 700 is.
  const Case cases[] = {{0, 400, false, "DejaVuSans.ttf"},
                        {FF_SWISS, 700, false, "DejaVuSans-Bold.ttf"},
                        {FF_SWISS, 400, true, "DejaVuSans-Oblique.ttf"},
                        {FF_ROMAN, 700, true, "DejaVuSerif-BoldItalic.ttf"},
                        {FF_MODERN, 400, false, "DejaVuSansMono.ttf"},
                        {FF_ROMAN | FIXED_PITCH, 599, true, "DejaVuSansMono-Oblique.ttf"}};
  for (const Case& c : cases) {
    std::string file = eng::FontFileFor(c.pitchAndFamily, c.weight, c.italic);
    // Only the name after the last slash is compared, so the font folder may differ between
    // machines.
    EXPECT_EQ(file.substr(file.rfind('/') + 1), c.file);
    FONTOBJ* pfo = eng::CreateFont(file, 10);
    EXPECT_NE(pfo, nullptr) << file;
    eng::DeleteFont(pfo);
  }
  EXPECT_EQ(eng::CreateFont("/nonexistent.ttf", 10), nullptr);
  EXPECT_EQ(eng::CreateFont(eng::DefaultFontFile(), 0), nullptr);
}

// A glyph as it is drawn: where its bitmap sits and its bits.
std::string drawn(const GLYPHPOS& gp) {
  const GLYPHBITS* gb = gp.pgdf->pgb;
  const size_t bytes = size_t((gb->sizlBitmap.cx + 7) / 8) * size_t(gb->sizlBitmap.cy);
  // Origin and size go in front so that glyphs with equal bytes but another place or shape differ.
  // The length is passed explicitly because bitmap bytes may be zero, which would end a C string
  // early.
  return std::to_string(gb->ptlOrigin.x) + "," + std::to_string(gb->ptlOrigin.y) + " " +
         std::to_string(gb->sizlBitmap.cx) + "x" + std::to_string(gb->sizlBitmap.cy) + " " +
         std::string(reinterpret_cast<const char*>(gb->aj), bytes);
}

// The installed face with the Japanese, Chinese and Korean characters: the
// Japanese forms first in its collection.
constexpr const char* kCjkFile = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// Characters the sans face lacks come from the face the desktop falls back
// to, drawn and advanced as that face draws them at the same size; its own
// characters stay its own.
TEST(EngFonts, CharactersTheFaceLacksComeFromTheFaceItFallsBackTo) {
  locale::SetUserDefault(0x0411);  // the Japanese forms of the unified characters
  FONTOBJ* sans = eng::CreateFont(eng::DefaultFontFile(), 24);
  FONTOBJ* cjk = eng::CreateFont(kCjkFile, 24);
  ASSERT_NE(sans, nullptr);
  ASSERT_NE(cjk, nullptr) << kCjkFile;
  const std::u16string text = u"\u65E5\u672C\u8A9E\u4E2D\u6587\uD55C\uAD6D\uC5B4";
  // s mixes both faces; own and a are the references, the same characters laid out by each face
  // alone.
  STROBJ* s = eng::CreateString(sans, u"A" + text, POINTL{0, 0});
  STROBJ* own = eng::CreateString(cjk, text, POINTL{0, 0});
  STROBJ* a = eng::CreateString(sans, u"A", POINTL{0, 0});
  ASSERT_TRUE(s && own && a);
  ASSERT_EQ(s->cGlyphs, 1 + text.size());
  EXPECT_EQ(s->pgp[0].hg, a->pgp[0].hg);
  EXPECT_EQ(drawn(s->pgp[0]), drawn(a->pgp[0]));
  // Handle 0 is the glyph a face draws for a character it lacks. Its image is kept to tell a real
  // fallback from a mere box.
  HGLYPH box = 0;
  GLYPHDATA* boxData = nullptr;
  ASSERT_EQ(FONTOBJ_cGetGlyphs(sans, FO_GLYPHBITS, 1, &box, reinterpret_cast<PVOID*>(&boxData)),
            1u);
  const std::string boxBits = drawn(GLYPHPOS{0, &boxData->gdf, POINTL{0, 0}});
  for (ULONG i = 0; i < text.size(); ++i) {
    SCOPED_TRACE(i);
    const GLYPHPOS& g = s->pgp[i + 1];
    EXPECT_NE(drawn(g), boxBits);
    EXPECT_EQ(drawn(g), drawn(own->pgp[i]));
    // What the driver fetches by the glyph's handle is the same glyph.
    HGLYPH hg = g.hg;
    GLYPHDATA* gd = nullptr;
    // The driver knows only the sans font, so that font must resolve handles of glyphs that came
    // from the other face as well.
    ASSERT_EQ(FONTOBJ_cGetGlyphs(sans, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&gd)), 1u);
    EXPECT_EQ(gd->gdf.pgb, g.pgdf->pgb);
    // s has the leading A, so its glyph i + 1 pairs with glyph i of own. The last character has no
    // successor to measure an advance against.
    if (i + 1 < text.size()) {
      EXPECT_EQ(s->pgp[i + 2].ptl.x - g.ptl.x, own->pgp[i + 1].ptl.x - own->pgp[i].ptl.x);
    }
  }
  EXPECT_EQ(s->rclBkGround.right - s->rclBkGround.left,
            (a->rclBkGround.right - a->rclBkGround.left) +
                (own->rclBkGround.right - own->rclBkGround.left));
  for (STROBJ* p : {s, own, a}) eng::DeleteString(p);
  eng::DeleteFont(sans);
  eng::DeleteFont(cjk);
  locale::SetUserDefault(0);
}

// A character no installed face has is the face's box, said once on
// standard error however often it comes; controls are not said, and after
// a few characters one line says that more lack a glyph.
TEST(EngFonts, ACharacterNoFaceHasIsTheBoxAndSaidOnce) {
  FONTOBJ* sans = eng::CreateFont(eng::DefaultFontFile(), 20);
  FONTOBJ* bold = eng::CreateFont(eng::FontFileFor(FF_SWISS, 700, false), 20);
  ASSERT_TRUE(sans && bold);
  testing::internal::CaptureStderr();
  // The unassigned character stands at indexes 1 and 4 around a tab, and the bold font asks for it
  // once more. One line in total shows that the record spans repeats, strings and fonts.
  STROBJ* s = eng::CreateString(sans, u"a\u0378b\t\u0378", POINTL{0, 0});
  STROBJ* t = eng::CreateString(bold, u"\u0378", POINTL{0, 0});
  std::string said = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(s && t);
  const std::string program = program_invocation_short_name;
  EXPECT_EQ(said,
            program + ": warning: no installed font has a glyph for U+0378; it prints as a box\n");
  EXPECT_EQ(s->pgp[1].hg, 0u);
  EXPECT_EQ(s->pgp[4].hg, 0u);
  EXPECT_EQ(t->pgp[0].hg, 0u);
  eng::DeleteString(s);
  eng::DeleteString(t);

  // Seven more are named, the eighth and later ones are not.
  const std::u16string more = u"\u0380\u0381\u0382\u0383\u038B\u038D\u03A2\u0530\u0557\u0558";
  testing::internal::CaptureStderr();
  s = eng::CreateString(sans, more, POINTL{0, 0});
  said = testing::internal::GetCapturedStderr();
  ASSERT_NE(s, nullptr);
  // U+0378 above was the first of the eight that get named. Of these ten the first seven follow,
  // and the last three share the one closing line.
  std::string expected;
  for (const char* c : {"0380", "0381", "0382", "0383", "038B", "038D", "03A2"})
    expected += program + ": warning: no installed font has a glyph for U+" + std::string(c) +
                "; it prints as a box\n";
  expected += program + ": warning: more characters have no glyph in any installed font\n";
  EXPECT_EQ(said, expected);
  eng::DeleteString(s);
  eng::DeleteFont(sans);
  eng::DeleteFont(bold);
}

}  // namespace
