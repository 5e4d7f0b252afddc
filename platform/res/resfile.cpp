// The resource file format: writer and validating reader.
#include <array>
#include <map>
#include <utility>

#include "platform/res/res.h"
#include "platform/win/wstr.h"

namespace res {

namespace {

// Packs resource entries into one byte buffer and parses such a buffer back, with all numbers
// little-endian. A 16-byte header is followed by a table of 20-byte records, then the name
// strings, then the 4-byte aligned data, and records refer to both by offset from the start of the
// buffer. A separate step groups loose strings into blocks of 16 and appends them as ordinary
// entries, ready to be written.
constexpr DWORD kNameFlag = 0x80000000;
constexpr size_t kHeader = 16, kEntry = 20;

void put16(std::vector<BYTE>& b, size_t at, DWORD v) {
  b[at] = BYTE(v);
  b[at + 1] = BYTE(v >> 8);
}
void put32(std::vector<BYTE>& b, size_t at, DWORD v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = BYTE(v >> (8 * i));
}
DWORD get16(const std::vector<BYTE>& b, size_t at) {
  return DWORD(b[at]) | DWORD(b[at + 1]) << 8;
}
DWORD get32(const std::vector<BYTE>& b, size_t at) {
  return DWORD(b[at]) | DWORD(b[at + 1]) << 8 | DWORD(b[at + 2]) << 16 | DWORD(b[at + 3]) << 24;
}

}  // namespace

std::vector<BYTE> Write(const std::vector<Entry>& entries) {
  std::vector<BYTE> out(kHeader + kEntry * entries.size());
  out[0] = 'V', out[1] = 'L', out[2] = 'R', out[3] = 'S';
  put32(out, 4, 1);
  put32(out, 8, DWORD(entries.size()));
  std::map<std::u16string, DWORD> names;
  // Returns the field for a type or name: the number itself, or the string's offset with the top
  // bit set. Names are uppercased first, so those differing only in case share one copy. This
  // grows out, so positions are kept as offsets.
  auto idField = [&](const Id& id) -> DWORD {
    if (id.numeric) return id.id;
    std::u16string upper = wstr::Upper(id.name);
    auto it = names.find(upper);
    if (it != names.end()) return it->second;
    DWORD at = DWORD(out.size());
    out.resize(out.size() + 2 + upper.size() * 2);
    put16(out, at, DWORD(upper.size()));
    for (size_t i = 0; i < upper.size(); ++i) put16(out, at + 2 + 2 * i, upper[i]);
    names[upper] = at | kNameFlag;
    return at | kNameFlag;
  };
  for (size_t i = 0; i < entries.size(); ++i) {
    size_t e = kHeader + kEntry * i;
    put32(out, e, idField(entries[i].type));
    put32(out, e + 4, idField(entries[i].name));
    put16(out, e + 8, entries[i].language);
  }
  // Data goes in a second pass, once no more names can be appended. One numeric entry puts its
  // data at 16 + 20 = 36; if that is 5 bytes long, the next starts at 44, not 41.
  for (size_t i = 0; i < entries.size(); ++i) {
    out.resize((out.size() + 3) & ~size_t(3));
    size_t e = kHeader + kEntry * i;
    put32(out, e + 12, DWORD(out.size()));
    put32(out, e + 16, DWORD(entries[i].data.size()));
    out.insert(out.end(), entries[i].data.begin(), entries[i].data.end());
  }
  return out;
}

// On false, entries may still hold those read before the bad one.
bool Read(const std::vector<BYTE>& b, std::vector<Entry>& entries) {
  entries.clear();
  if (b.size() < kHeader || b[0] != 'V' || b[1] != 'L' || b[2] != 'R' || b[3] != 'S' ||
      get32(b, 4) != 1)
    return false;
  DWORD count = get32(b, 8);
  // Dividing the space left keeps a huge count from overflowing a multiplication.
  if (count > (b.size() - kHeader) / kEntry) return false;
  auto readId = [&](DWORD v, Id& id) {
    if (!(v & kNameFlag)) {
      if (v > 0xFFFF) return false;
      id.numeric = true;
      id.id = WORD(v);
      return true;
    }
    size_t at = v & ~kNameFlag;
    if (at + 2 > b.size()) return false;
    size_t len = get16(b, at);
    if (len == 0 || at + 2 + 2 * len > b.size()) return false;
    id.numeric = false;
    id.name.resize(len);
    for (size_t i = 0; i < len; ++i) id.name[i] = char16_t(get16(b, at + 2 + 2 * i));
    return true;
  };
  for (DWORD i = 0; i < count; ++i) {
    size_t e = kHeader + kEntry * i;
    Entry entry;
    if (!readId(get32(b, e), entry.type) || !readId(get32(b, e + 4), entry.name)) return false;
    entry.language = WORD(get16(b, e + 8));
    size_t off = get32(b, e + 12), size = get32(b, e + 16);
    // The offset is checked first, so the subtraction cannot wrap.
    if (off > b.size() || size > b.size() - off) return false;
    entry.data.assign(b.begin() + long(off), b.begin() + long(off + size));
    entries.push_back(std::move(entry));
  }
  return true;
}

// String 100 lands in block 100 / 16 + 1 = 7, slot 4. A repeated id in the same language keeps the
// last text.
void AddStringTables(const std::vector<String>& strings, std::vector<Entry>& entries) {
  // (language, block) -> the 16 strings of the block, in first-use order.
  std::vector<std::pair<std::pair<WORD, WORD>, std::array<std::u16string, 16>>> blocks;
  for (const auto& s : strings) {
    std::pair<WORD, WORD> key{s.language, WORD(s.id / 16 + 1)};
    auto it = blocks.begin();
    while (it != blocks.end() && it->first != key) ++it;
    if (it == blocks.end()) it = blocks.insert(blocks.end(), {key, {}});
    it->second[s.id % 16] = s.text;
  }
  for (const auto& [key, texts] : blocks) {
    Entry e;
    e.type.id = 6;  // RT_STRING
    e.name.id = key.second;
    e.language = key.first;
    // Unused slots are written as a zero length, since a string is found only by its position.
    for (const auto& t : texts) {
      size_t len = t.size() > 0xFFFF ? 0xFFFF : t.size();
      e.data.push_back(BYTE(len));
      e.data.push_back(BYTE(len >> 8));
      for (size_t i = 0; i < len; ++i) {
        e.data.push_back(BYTE(t[i]));
        e.data.push_back(BYTE(t[i] >> 8));
      }
    }
    entries.push_back(std::move(e));
  }
}

}  // namespace res
