// Reading DLGTEMPLATE and DLGTEMPLATEEX. Fields are little-endian, strings
// UTF-16 with a terminator, the header and each item start on a DWORD
// boundary counted from the template's start.
#include "platform/user/dialog/template.h"

namespace user {
namespace {

constexpr DWORD DS_SETFONT = 0x40;
constexpr size_t kMaxItems = 0xFFFF;

class Reader {
 public:
  Reader(const BYTE* data, size_t size) : data_(data), size_(size) {}

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  size_t pos() const { return pos_; }
  size_t left() const { return pos_ <= size_ ? size_ - pos_ : 0; }

  void fail(const std::string& what) {
    if (ok_) error_ = what + " at byte " + std::to_string(pos_);
    ok_ = false;
  }

  bool need(size_t n, const char* what) {
    if (!ok_) return false;
    if (left() < n) {
      fail(std::string("template ends inside ") + what);
      return false;
    }
    return true;
  }

  WORD word(const char* what) {
    if (!need(2, what)) return 0;
    WORD v = WORD(data_[pos_] | data_[pos_ + 1] << 8);
    pos_ += 2;
    return v;
  }
  DWORD dword(const char* what) {
    WORD lo = word(what);
    WORD hi = word(what);
    return DWORD(lo) | DWORD(hi) << 16;
  }
  BYTE byte(const char* what) {
    if (!need(1, what)) return 0;
    return data_[pos_++];
  }

  std::u16string string(const char* what) {
    std::u16string s;
    for (;;) {
      WORD c = word(what);
      if (!ok_ || c == 0) return s;
      s.push_back(char16_t(c));
    }
  }

  NameOrOrdinal nameOrOrdinal(const char* what) {
    NameOrOrdinal n;
    if (!need(2, what)) return n;
    WORD first = WORD(data_[pos_] | data_[pos_ + 1] << 8);
    if (first == 0xFFFF) {
      pos_ += 2;
      n.ordinal = true;
      n.id = word(what);
    } else {
      n.name = string(what);
    }
    return n;
  }

  void alignDword() { pos_ = (pos_ + 3) & ~size_t(3); }

  std::vector<BYTE> bytes(size_t n, const char* what) {
    if (!need(n, what)) return {};
    std::vector<BYTE> v(data_ + pos_, data_ + pos_ + n);
    pos_ += n;
    return v;
  }

 private:
  const BYTE* data_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
  std::string error_;
};

SHORT toShort(WORD w) {
  return SHORT(w);
}

}  // namespace

bool ParseDialogTemplate(const BYTE* data, size_t size, DialogTemplate* out, std::string* error) {
  DialogTemplate t;
  Reader r(data, size);
  if (!data || size < 18) r.fail("template shorter than its header");
  size_t count = 0;
  if (r.ok()) {
    bool extended = size >= 4 && data[0] == 1 && data[1] == 0 && data[2] == 0xFF && data[3] == 0xFF;
    t.extended = extended;
    if (extended) {
      r.word("header");
      r.word("header");
      t.helpId = r.dword("header");
      t.exStyle = r.dword("header");
      t.style = r.dword("header");
    } else {
      t.style = r.dword("header");
      t.exStyle = r.dword("header");
    }
    count = r.word("header");
    t.x = toShort(r.word("header"));
    t.y = toShort(r.word("header"));
    t.cx = toShort(r.word("header"));
    t.cy = toShort(r.word("header"));
    t.menu = r.nameOrOrdinal("the menu name");
    t.windowClass = r.nameOrOrdinal("the class name");
    t.title = r.string("the title");
    if (t.style & DS_SETFONT) {
      t.hasFont = true;
      t.pointSize = r.word("the font");
      if (extended) {
        t.weight = r.word("the font");
        t.italic = r.byte("the font");
        t.charset = r.byte("the font");
      }
      t.face = r.string("the font name");
    }
  }
  // Each item needs at least its fixed part: do not trust the count further.
  size_t itemMin = t.extended ? 24 + 6 : 18 + 6;
  if (r.ok() && count > kMaxItems) r.fail("too many items");
  if (r.ok() && count > 0 && count * itemMin > size) r.fail("more items than the template holds");
  for (size_t i = 0; r.ok() && i < count; ++i) {
    r.alignDword();
    DialogItem item;
    if (t.extended) {
      item.helpId = r.dword("an item");
      item.exStyle = r.dword("an item");
      item.style = r.dword("an item");
    } else {
      item.style = r.dword("an item");
      item.exStyle = r.dword("an item");
    }
    item.x = toShort(r.word("an item"));
    item.y = toShort(r.word("an item"));
    item.cx = toShort(r.word("an item"));
    item.cy = toShort(r.word("an item"));
    item.id = t.extended ? r.dword("an item") : r.word("an item");
    item.windowClass = r.nameOrOrdinal("an item's class");
    item.title = r.nameOrOrdinal("an item's text");
    WORD extra = r.word("an item's creation data size");
    if (r.ok() && extra > 0) {
      // DLGITEMTEMPLATE counts its size word in; DLGITEMTEMPLATEEX does not.
      size_t n = t.extended ? extra : (extra >= 2 ? extra - 2u : 0u);
      item.creationData = r.bytes(n, "an item's creation data");
    }
    if (r.ok() && item.windowClass.name.empty() && !item.windowClass.ordinal)
      r.fail("an item without a class");
    t.items.push_back(std::move(item));
  }
  if (!r.ok()) {
    if (error) *error = r.error();
    return false;
  }
  *out = std::move(t);
  return true;
}

std::vector<BYTE> EmptyDialogTemplate(DWORD style, DWORD exStyle, SHORT cx, SHORT cy,
                                      const std::u16string& title) {
  std::vector<BYTE> out;
  auto word = [&](WORD v) {
    out.push_back(BYTE(v));
    out.push_back(BYTE(v >> 8));
  };
  word(WORD(style & ~DS_SETFONT));
  word(WORD((style & ~DS_SETFONT) >> 16));
  word(WORD(exStyle));
  word(WORD(exStyle >> 16));
  for (WORD v : {WORD(0), WORD(0), WORD(0), WORD(cx), WORD(cy), WORD(0), WORD(0)}) word(v);
  for (char16_t c : title) word(WORD(c));
  word(0);
  return out;
}

}  // namespace user
