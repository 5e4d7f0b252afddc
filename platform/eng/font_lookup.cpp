/*
 * Finds the installed font file for a style, or for one character the style's own file lacks, by
 * querying fontconfig and keeping what it finds. Both lookups take the same lock, make sure the
 * configuration is loaded, and form a key from the style and the user locale's language before
 * looking in their cache. On a miss they build the same kind of request and have it matched to one
 * face or sorted into a list. The warning about characters without a glyph stands apart, with its
 * own lock and no use of fontconfig.
 */
#include "platform/eng/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>

#include "platform/locale/locale.h"

namespace eng {
namespace {

std::mutex& fcLock() {
  static auto* m = new std::mutex;
  return *m;
}

// A fontconfig pattern asking for the style in the user locale's language,
// with the configuration's and the defaults' substitutions done.
FcPattern* request(const FaceStyle& style, const std::string& lang) {
  FcPattern* p = FcPatternCreate();
  if (!p) return nullptr;
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(style.family.c_str()));
  FcPatternAddInteger(p, FC_WEIGHT, style.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(p, FC_SLANT, style.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddString(p, FC_LANG, reinterpret_cast<const FcChar8*>(lang.c_str()));
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  return p;
}

// Copies the path into face, because the string fontconfig returns belongs to the pattern and goes
// with it. A pattern without a file fails; one without an index counts as face 0.
bool faceOf(FcPattern* font, FaceFile* face) {
  FcChar8* file = nullptr;
  int index = 0;
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return false;
  if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
  face->file = reinterpret_cast<const char*>(file);
  face->index = index;
  return true;
}

// Bold with language "en" gives "DejaVu Sans|b|en", italic gives "DejaVu Sans|i|en", so no two
// styles of a family share an entry.
std::string keyOf(const FaceStyle& style, const std::string& lang) {
  return style.family + (style.bold ? "|b" : "|") + (style.italic ? "i|" : "|") + lang;
}

// One style's sorted fallback list and the faces chosen from it so far:
// per character its place in the list, or -1 for none.
struct Fallbacks {
  FcFontSet* set = nullptr;  // kept until the process ends, as the answers are
  std::unordered_map<char32_t, long> chosen;
};

// Allocated and never deleted, so that the map still exists when the exit handler in ready() walks
// it.
std::map<std::string, Fallbacks>& fallbackLists() {
  static auto* lists = new std::map<std::string, Fallbacks>;
  return *lists;
}

// Read and written with fcLock held. Once set, lookups fail instead of calling into fontconfig
// after FcFini.
bool g_finished = false;

// Fontconfig's configuration, loaded once; at exit the lists and the
// configuration are freed, fontconfig holding some of it where a leak
// checker cannot see it.
bool ready() {
  // Runs once, so a failed FcInit is remembered and not tried again.
  static const bool ok = [] {
    if (FcInit() != FcTrue) return false;
    std::atexit([] {
      std::lock_guard g(fcLock());
      for (auto& [key, list] : fallbackLists())
        if (list.set) FcFontSetDestroy(list.set);
      fallbackLists().clear();
      FcFini();
      g_finished = true;
    });
    return true;
  }();
  return ok && !g_finished;
}

}  // namespace

bool MatchFace(const FaceStyle& style, FaceFile* face) {
  std::lock_guard g(fcLock());
  if (!ready()) return false;
  // Holds successful matches only; a style that found nothing is asked for again on the next call.
  static auto* matched = new std::map<std::string, FaceFile>;
  const std::string lang = locale::LanguageTag(GetUserDefaultLCID());
  const std::string key = keyOf(style, lang);
  if (auto it = matched->find(key); it != matched->end()) {
    *face = it->second;
    return true;
  }
  FcPattern* p = request(style, lang);
  if (!p) return false;
  FcResult result = FcResultNoMatch;
  FcPattern* font = FcFontMatch(nullptr, p, &result);
  FcPatternDestroy(p);
  FaceFile found;
  const bool ok = font && faceOf(font, &found);
  if (font) FcPatternDestroy(font);
  if (!ok) return false;
  *face = (*matched)[key] = found;
  return true;
}

bool FallbackFace(const FaceStyle& style, const std::string& primary, char32_t ch, FaceFile* face,
                  size_t* rank) {
  std::lock_guard g(fcLock());
  if (!ready()) return false;
  const std::string lang = locale::LanguageTag(GetUserDefaultLCID());
  Fallbacks& list = fallbackLists()[keyOf(style, lang) + "|" + primary];
  // A failed request or sort leaves set null, so the next call for this key tries again.
  if (!list.set) {
    FcPattern* p = request(style, lang);
    if (!p) return false;
    FcResult result = FcResultNoMatch;
    // FcTrue trims the list, dropping faces that add no characters to those before them.
    list.set = FcFontSort(nullptr, p, FcTrue, nullptr, &result);
    FcPatternDestroy(p);
    if (!list.set) return false;
  }
  auto it = list.chosen.find(ch);
  if (it == list.chosen.end()) {
    // With the primary file at place 0, a face lacking ch at 1 and one having it at 2, this ends
    // as 2. A -1 is stored too, so the list isn't searched again for a character nobody has.
    long at = -1;
    for (int i = 0; i < list.set->nfont && at < 0; ++i) {
      FcCharSet* cs = nullptr;
      FaceFile f;
      if (FcPatternGetCharSet(list.set->fonts[i], FC_CHARSET, 0, &cs) == FcResultMatch &&
          FcCharSetHasChar(cs, FcChar32(ch)) && faceOf(list.set->fonts[i], &f) && f.file != primary)
        at = i;
    }
    it = list.chosen.emplace(ch, at).first;
  }
  if (it->second < 0) return false;
  *rank = size_t(it->second);
  return faceOf(list.set->fonts[it->second], face);
}

void SayNoGlyph(char32_t ch) {
  constexpr size_t kNamed = 8;  // characters named before the rest go unsaid
  static std::mutex m;
  static auto* said = new std::set<char32_t>;
  std::lock_guard g(m);
  // The size test comes first so that the set stops growing: characters 1 to 8 are named, the 9th
  // is inserted and brings the closing message, and later ones return here.
  if (said->size() > kNamed || !said->insert(ch).second) return;
  if (said->size() > kNamed) {
    std::fprintf(stderr, "%s: warning: more characters have no glyph in any installed font\n",
                 program_invocation_short_name);
    return;
  }
  std::fprintf(stderr,
               "%s: warning: no installed font has a glyph for U+%04X; it prints as a box\n",
               program_invocation_short_name, unsigned(ch));
}

}  // namespace eng
