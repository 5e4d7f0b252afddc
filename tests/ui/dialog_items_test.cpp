// The dialog-template walker over templates laid out byte by byte here, and
// over a template compiled by the resource compiler; the bounded copy.
#include "ui/controls/dialog_items.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "platform/res/res.h"

namespace {

// A template assembled word by word, as the format lays it out.
class Bytes {
 public:
  // Low byte first: word(0x1234) appends 0x34, then 0x12. Apart from the padding, everything in
  // the buffer passes through here.
  Bytes& word(WORD w) {
    b_.push_back(BYTE(w));
    b_.push_back(BYTE(w >> 8));
    return *this;
  }
  Bytes& dword(DWORD d) { return word(WORD(d)).word(WORD(d >> 16)); }
  // The terminator is always written, so an empty string is one zero word and "ab" takes 6 bytes.
  Bytes& text(const std::u16string& s) {
    for (char16_t c : s) word(c);
    return word(0);
  }
  // Adds nothing when the size is already a multiple of 4. The filler is not zero, so a walker
  // that takes padding for data reads wrong values instead of harmless zeros.
  Bytes& align4() {
    while (b_.size() % 4) b_.push_back(0xEE);  // padding the walker must step over
    return *this;
  }
  // DLGTEMPLATE with no menu, the dialog class and a caption.
  Bytes& header(WORD items, DWORD style = 0x80C80000) {
    // 18 bytes of fixed fields, 4 for the empty menu and class and 16 for the caption make 38, so
    // the first item is preceded by 2 bytes of padding.
    dword(style).dword(0).word(items).word(0).word(0).word(200).word(100);
    return word(0).word(0).text(u"Caption");
  }
  // DLGITEMTEMPLATE.
  Bytes& item(WORD id, DWORD style = 0x50010000) {
    // Padding goes before an item and not after the previous one, so size() right after an item is
    // the exact end of its data. The caller must still append the class, the text and the
    // creation-data size.
    align4();
    return dword(style).dword(0x200).word(7).word(9).word(50).word(14).word(id);
  }
  size_t size() const { return b_.size(); }
  const std::vector<BYTE>& bytes() const { return b_; }
  // The copy holds exactly n bytes, so whatever lies beyond the cut is not in the buffer at all. n
  // must not exceed size().
  std::vector<BYTE> cut(size_t n) const { return {b_.begin(), b_.begin() + std::ptrdiff_t(n)}; }

 private:
  std::vector<BYTE> b_;
};

// Owned copies of one item's values, which stay valid after the walker and the template are gone.
// atom is 0 for a class given by name. textId is 0 for a literal text and also for resource number
// 0.
struct Seen {
  WORD id;
  WORD atom;
  std::u16string className;
  WORD textId;
  std::u16string text;
  std::vector<BYTE> data;
};

// A refused template and one without items both give an empty vector; opened tells them apart.
std::vector<Seen> Walk(const std::vector<BYTE>& t, bool* opened = nullptr) {
  controls::DialogItemWalker w;
  std::vector<Seen> out;
  const bool ok = w.Open(t.data(), t.size());
  if (opened) *opened = ok;
  controls::DialogItem d{};
  while (ok && w.Next(&d))
    out.push_back({d.id, d.classAtom, d.className, d.textId, d.text,
                   d.creationData
                       ? std::vector<BYTE>(d.creationData, d.creationData + d.creationSize)
                       : std::vector<BYTE>{}});
  return out;
}

TEST(DialogItems, EachItemsClassTextAndCreationData) {
  const std::u16string longText(300, u'x');
  // Appends a whole item: 0xFFFF says that a class atom follows instead of a name, and the last
  // zero word means no creation data.
  auto atom = [](Bytes& b, WORD id, WORD a, const std::u16string& text) -> Bytes& {
    return b.item(id).word(0xFFFF).word(a).text(text).word(0);
  };
  Bytes everyAtom;
  everyAtom.header(7);
  // The ids run from 1 for atom 0x80 to 7 for 0x86, matching the count in the header.
  for (WORD a = 0x80; a <= 0x86; ++a) atom(everyAtom, WORD(a - 0x7F), a, u"");
  Bytes oddEven;
  oddEven.header(3);
  // From its aligned start this item takes 18 bytes of fields, 4 of class, 6 of text and 2 of size
  // word, 30 in all; "abc" brings the next one to 32.
  atom(oddEven, 1, 0x82, u"ab");   // ends 2 bytes short of a boundary
  atom(oddEven, 2, 0x82, u"abc");  // ends on one
  atom(oddEven, 3, 0x82, u"z");
  Bytes cutText;
  cutText.header(2);
  // The 300 characters are expected back as 255. The item after it is found only if the walker
  // advances by the length in the template, not by that of the shortened copy.
  atom(cutText, 1, 0x82, longText);
  atom(cutText, 2, 0x82, u"next");
  Bytes counted;
  // The second item is complete and well formed, so only the count of 1 can end the walk before
  // it.
  counted.header(1);
  atom(counted, 1, 0x80, u"");
  atom(counted, 2, 0x80, u"");
  Bytes oneByte;
  // Size 3 is the size word's own 2 bytes plus one data byte, 0xAB. The high byte of the last word
  // is the padding: the item ends at 27 bytes and the next starts at 28.
  oneByte.header(2).item(10).word(0xFFFF).word(0x80).text(u"").word(3).word(0x00AB);
  atom(oneByte, 11, 0x80, u"");
  Bytes creation;
  // Size 8 covers the word itself and 6 data bytes, which the low-byte-first words below lay out
  // as 1 to 6.
  creation.header(2).item(10).word(0xFFFF).word(0x80).text(u"A").word(8);
  creation.word(0x0201).word(0x0403).word(0x0605);
  atom(creation, 11, 0x81, u"B");
  Bytes font;
  // Style bit 0x40 is DS_SETFONT, so a point size and a face name follow the caption and must be
  // skipped to reach the item.
  font.dword(0x80C80040).dword(0).word(1).word(0).word(0).word(10).word(10);
  font.word(0xFFFF).word(5).text(u"MyDialogClass").text(u"Cap").word(8).text(u"DejaVu Sans");
  atom(font, 4, 0x80, u"Go");
  Bytes first;
  atom(first.header(1), 1, 0x80, u"OK");
  Bytes named;
  named.header(1).item(30).text(u"VYRBITMAP_CTL").word(0xFFFF).word(1102).word(0);
  Bytes numbers;
  // The 0xFFFF mark alone makes the text a resource number: here the number after it is 0, and in
  // the next item it equals the mark itself.
  numbers.header(2).item(1).word(0xFFFF).word(0x82).word(0xFFFF).word(0).word(0);
  numbers.item(2).word(0xFFFF).word(0x82).word(0xFFFF).word(65535).word(0);

  struct Case {
    const char* what;
    const Bytes& tmpl;
    std::vector<Seen> items;
  } cases[] = {
      {"a predefined class by atom, a text", first, {{1, 0x80, u"Button", 0, u"OK", {}}}},
      {"every predefined atom and an unknown one",
       everyAtom,
       {{1, 0x80, u"Button", 0, u"", {}},
        {2, 0x81, u"Edit", 0, u"", {}},
        {3, 0x82, u"Static", 0, u"", {}},
        {4, 0x83, u"ListBox", 0, u"", {}},
        {5, 0x84, u"ScrollBar", 0, u"", {}},
        {6, 0x85, u"ComboBox", 0, u"", {}},
        {7, 0x86, u"", 0, u"", {}}}},
      {"a class by name, a text by resource number",
       named,
       {{30, 0, u"VYRBITMAP_CTL", 1102, u"1102", {}}}},
      {"resource numbers 0 and 65535 in decimal",
       numbers,
       {{1, 0x82, u"Static", 0, u"0", {}}, {2, 0x82, u"Static", 65535, u"65535", {}}}},
      {"creation data: the size word counts itself, the next item is found after it",
       creation,
       {{10, 0x80, u"Button", 0, u"A", {1, 2, 3, 4, 5, 6}}, {11, 0x81, u"Edit", 0, u"B", {}}}},
      {"creation data of one byte, then padding to the boundary",
       oneByte,
       {{10, 0x80, u"Button", 0, u"", {0xAB}}, {11, 0x80, u"Button", 0, u"", {}}}},
      {"texts of odd and even length: with and without padding between items",
       oddEven,
       {{1, 0x82, u"Static", 0, u"ab", {}},
        {2, 0x82, u"Static", 0, u"abc", {}},
        {3, 0x82, u"Static", 0, u"z", {}}}},
      {"a header with a menu by number, a class by name and a font",
       font,
       {{4, 0x80, u"Button", 0, u"Go", {}}}},
      {"a text longer than its buffer is cut, the walk goes on",
       cutText,
       {{1, 0x82, u"Static", 0, std::u16string(255, u'x'), {}},
        {2, 0x82, u"Static", 0, u"next", {}}}},
      {"no more items than the header counts", counted, {{1, 0x80, u"Button", 0, u"", {}}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    bool opened = false;
    std::vector<Seen> got = Walk(k.tmpl.bytes(), &opened);
    ASSERT_TRUE(opened);
    // Fatal, because the loop below indexes k.items by the size of got.
    ASSERT_EQ(got.size(), k.items.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].id, k.items[i].id) << i;
      EXPECT_EQ(got[i].atom, k.items[i].atom) << i;
      EXPECT_EQ(got[i].className, k.items[i].className) << i;
      EXPECT_EQ(got[i].textId, k.items[i].textId) << i;
      EXPECT_EQ(got[i].text, k.items[i].text) << i;
      EXPECT_EQ(got[i].data, k.items[i].data) << i;
    }
  }
}

TEST(DialogItems, TheItemsFieldsAreRead) {
  Bytes t;
  // The bytes of the id and the halves of the style differ, so a swapped or shifted read shows up
  // in the values.
  t.header(1).item(0x1234, 0x50810001).word(0xFFFF).word(0x80).text(u"").word(0);
  controls::DialogItemWalker w;
  ASSERT_TRUE(w.Open(t.bytes().data(), t.size()));
  EXPECT_EQ(w.Count(), 1);
  controls::DialogItem d{};
  ASSERT_TRUE(w.Next(&d));
  EXPECT_EQ(d.style, 0x50810001u);
  EXPECT_EQ(d.exStyle, 0x200u);
  EXPECT_EQ(d.x, 7);
  EXPECT_EQ(d.y, 9);
  EXPECT_EQ(d.cx, 50);
  EXPECT_EQ(d.cy, 14);
  EXPECT_EQ(d.id, 0x1234);
  EXPECT_FALSE(w.Next(&d)) << "after the last item";
}

// A template cut anywhere inside an item gives the items before it and
// stops there; one cut inside its header does not open.
TEST(DialogItems, ACutTemplateStopsBeforeTheItemItCuts) {
  Bytes t;
  t.header(2);
  const size_t header = t.size();  // DLGTEMPLATE, menu, class, caption
  t.item(1).word(0xFFFF).word(0x80).text(u"first").word(0);
  // The header ends at 38 and the first item at 76, a multiple of 4, so the second starts there
  // without padding.
  const size_t first = t.size();
  // Class and text are both strings here, and size 6 leaves 4 data bytes, so the cuts also fall
  // inside names and creation data.
  t.item(2).text(u"VYRBITMAP_CTL").text(u"second").word(6).word(0x0101).word(0x0202);
  for (size_t n = 0; n <= t.size(); ++n) {
    SCOPED_TRACE(n);
    bool opened = false;
    std::vector<Seen> got = Walk(t.cut(n), &opened);
    // Cuts of 0 to 37 bytes do not open, 38 to 75 open without items, 76 to 141 give the first
    // item, and only the full 142 give both. One missing byte of creation data is enough to drop
    // the second.
    EXPECT_EQ(opened, n >= header);
    EXPECT_EQ(got.size(), n == t.size() ? 2u : n >= first ? 1u : 0u);
  }
}

// Little-endian words as bytes.
std::vector<BYTE> Words(std::initializer_list<WORD> words) {
  Bytes b;
  for (WORD w : words) b.word(w);
  return b.bytes();
}

TEST(DialogItems, RefusesWhatIsNoStandardTemplate) {
  // DLGTEMPLATEEX: version 1, signature 0xFFFF.
  const std::vector<BYTE> extended = Words({1, 0xFFFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  controls::DialogItemWalker w;
  // Read as a standard template, these 30 bytes would be a complete header with no items, so the
  // refusal has to come from the signature.
  EXPECT_FALSE(w.Open(extended.data(), extended.size()));
  EXPECT_FALSE(w.Open(nullptr, 100));
  // A caption without its terminator.
  const std::vector<BYTE> open = Words({0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, u'a', u'b'});
  EXPECT_FALSE(w.Open(open.data(), open.size()));
  controls::DialogItem d{};
  // No Open succeeded on this walker, and Next must then report no item.
  EXPECT_FALSE(w.Next(&d));
}

// The resource compiler's standard template, read back item by item.
TEST(DialogItems, WalksACompiledTemplate) {
  const char* bin = std::getenv("VL_BUILD_BIN");
  ASSERT_NE(bin, nullptr);
  std::vector<res::Entry> entries;
  std::vector<BYTE> file;
  {
    FILE* f = std::fopen((std::string(bin) + "/VLCTLTST.DLL").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    BYTE buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) file.insert(file.end(), buf, buf + n);
    std::fclose(f);
  }
  ASSERT_TRUE(res::Read(file, entries));
  // Points into entries, so that vector must not change until Walk has copied the items.
  const res::Entry* dialog = nullptr;
  for (const auto& e : entries)
    if (e.type.numeric && e.type.id == 5 && e.name.numeric && e.name.id == 900) dialog = &e;
  ASSERT_NE(dialog, nullptr);
  std::vector<Seen> got = Walk(dialog->data);
  // Id, class atom, class name and text, in template order; textId and creation data are not
  // compared.
  const std::vector<std::tuple<WORD, WORD, std::u16string, std::u16string>> want = {
      {120, 0x80, u"Button", u"Page layout"}, {721, 0x85, u"ComboBox", u""},
      {30, 0, u"VYRLAYOUTPREVIEW_CTL", u""},  {1810, 0, u"VYRBITMAP_CTL", u"1"},
      {1102, 0x82, u"Static", u"1102"},       {1, 0x80, u"Button", u"OK"},
  };
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].id, std::get<0>(want[i])) << i;
    EXPECT_EQ(got[i].atom, std::get<1>(want[i])) << i;
    EXPECT_EQ(got[i].className, std::get<2>(want[i])) << i;
    EXPECT_EQ(got[i].text, std::get<3>(want[i])) << i;
  }
}

// The bound counts the terminator: size 3 leaves room for "ab". A zero character inside the source
// ends the copy too, which is why that source is built with an explicit length of 5.
TEST(CopyBounded, WritesNoMoreThanItsBound) {
  struct Case {
    size_t size;
    std::u16string src;
    std::u16string want;  // what the buffer holds, with its terminator
  } cases[] = {
      {1, u"abc", u""},    {2, u"abc", u"a"},   {3, u"abc", u"ab"},
      {4, u"abc", u"abc"}, {8, u"abc", u"abc"}, {8, std::u16string(u"ab\0cd", 5), u"ab"},
      {8, u"", u""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.size);
    // The four extra cells lie past the bound and must keep their filler.
    std::vector<WCHAR> buffer(k.size + 4, u'#');
    size_t n = controls::CopyBounded(buffer.data(), k.size, k.src);
    EXPECT_EQ(n, k.want.size());
    EXPECT_EQ(std::u16string(buffer.data(), k.want.size()), k.want);
    EXPECT_EQ(buffer[k.want.size()], 0);
    for (size_t i = k.size; i < buffer.size(); ++i)
      EXPECT_EQ(buffer[i], u'#') << "past the bound at " << i;
  }
  WCHAR untouched = u'#';
  // With a bound of 0 not even the terminator fits, so this case stands outside the loop, which
  // expects one in the buffer.
  EXPECT_EQ(controls::CopyBounded(&untouched, 0, u"abc"), 0u);
  EXPECT_EQ(untouched, u'#');
}

}  // namespace
