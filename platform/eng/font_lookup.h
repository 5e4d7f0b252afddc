// The installed faces, found through fontconfig as a Linux desktop finds
// them: the face a family and style name, and per character the face to
// fall back to when the face asked for has no glyph for it.
#pragma once

#include <cstddef>
#include <string>

namespace eng {

struct FaceFile {
  std::string file;
  int index = 0;  // the face's number in a collection file
};

struct FaceStyle {
  std::string family;
  bool bold = false;
  bool italic = false;
};

// The installed face fontconfig matches to the style; false when it finds
// none (no fonts, no configuration).
bool MatchFace(const FaceStyle& style, FaceFile* face);

// The face fontconfig's sorted fallback list for the style (in the user
// locale's language) holds first with a glyph for ch, skipping the file
// `primary`; rank is its place in the list, the same for the same face of
// the same style and language. False when no installed face has the glyph.
// The answer is kept per style, language and character.
bool FallbackFace(const FaceStyle& style, const std::string& primary, char32_t ch, FaceFile* face,
                  size_t* rank);

// Says on standard error, once per character and run, that no installed
// face has a glyph for ch (as U+XXXX, after the program's name); after a
// few characters, says that more lack one and then nothing more.
void SayNoGlyph(char32_t ch);

}  // namespace eng
