// Paper rows and media strings of the PJL settings and the page header.
#include "render/pjl/media.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A null pointer becomes "(none)", since a std::string must not be built from null. It also keeps
// a missing string apart from an empty one: an expected nullptr does not match "".
std::string Str(const char* s) {
  return s ? s : "(none)";
}

TEST(MediaTest, PaperRowsAndUserSizes) {
  EXPECT_EQ(FindPaperRow(9), 0);
  EXPECT_EQ(FindPaperRow(1), 5);
  EXPECT_EQ(FindPaperRow(264), 14);
  EXPECT_EQ(FindPaperRow(3), 27);
  EXPECT_EQ(FindPaperRow(274), 32);
  // The names in the table carry their own newline, so the expected text ends in one too.
  EXPECT_STREQ(PaperIDTbl[FindPaperRow(269)].name, "TABLOIDEXTRA\n");
  // An unknown paper goes out as A4, which is no user size.
  EXPECT_EQ(FindPaperRow(280), 0);
  EXPECT_EQ(FindPaperRow(0), 0);
  EXPECT_FALSE(IsUserSizePaper(PaperIDTbl[FindPaperRow(280)].id));
  // Having a row of its own does not stop a paper from being a user size: 264 has row 14 above and
  // still counts as one here.
  for (LONG id : {256, 263, 264, 276}) EXPECT_TRUE(IsUserSizePaper(id)) << id;
  for (LONG id : {9, 266, 272, 274, 275}) EXPECT_FALSE(IsUserSizePaper(id)) << id;
}

TEST(MediaTest, SourceAndKindGiveTheMediaStrings) {
  const struct {
    LONG source, kind;
    LONG outSource;
    const char* type;
    const char* weight;
    const char* name;
  } cases[] = {
      {1, 0, 1, nullptr, nullptr, ""},  // kind 0 drops the media type
      {1, 3, 1, "PLAIN\n", "MEDIUM\n", "Plain"},
      {4, 1, 4, "PLAIN\n", "LIGHT\n", "Plain"},
      {7, 0, 7, nullptr, nullptr, ""},
      {7, 2, 7, nullptr, "MEDIUMLIGHT\n", "Plain"},
      {7, 7, 7, "TRANSPARENCY\n", nullptr, "Transparency"},
      {257, 4, 257, "PLAIN\n", "MEDIUMHEAVY\n", "Plain"},
      {258, 14, 258, "PLAIN\n", nullptr, "Plain"},
      {260, 13, 260, "GLOSSY\n", nullptr, "Glossy"},
      {262, 6, 262, nullptr, nullptr, "Plain"},
      {261, 11, 261, "LABELS\n", "HEAVY\n", "Labels"},
      {512, 9, 7, nullptr, "ULTRAHEAVY\n", "Plain"},
      {514, 0, 7, nullptr, nullptr, "Transparency"},
      {518, 5, 7, nullptr, "HEAVY\n", "Card Stock"},
      {520, 12, 7, "LABELS\n", "ULTRAHEAVY\n", "Labels"},
      {99, 1, 99, nullptr, "LIGHT\n", ""},
      {263, 3, 263, nullptr, "MEDIUM\n", ""},
  };
  // Sources 512, 514, 518 and 520 all come back as 7, yet each gets its own media name. The weight
  // follows the kind: 512 with kind 9 gives source 7 and ULTRAHEAVY.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "source " << c.source << " kind " << c.kind);
    // Zeroed for each row, so no string of the previous row can pass for a result of this one.
    MediaInfo m{};
    GetMediaSourceAndType(c.source, c.kind, TRUE, &m);
    EXPECT_EQ(m.source, c.outSource);
    EXPECT_EQ(m.kind, c.kind);
    EXPECT_EQ(Str(m.mediaType), Str(c.type));
    EXPECT_EQ(Str(m.weight), Str(c.weight));
    EXPECT_EQ(Str(m.mediaName), Str(c.name));
  }
}

}  // namespace
