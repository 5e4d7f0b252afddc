// vl_rescomp: compiles a resource source text into a resource file.
//
//   vl_rescomp SOURCE OUTPUT [DEPFILE]
//
// The source is UTF-8 text, one statement per line; a line ending in "\"
// goes on in the next; "#" starts a comment line.
//
//   language 1041                      language of the entries that follow (default 1033)
//   string 3300 "Arial"                a string-table entry
//   resource RT_BITMAP 420 file "overlay.bmp"   bytes of a file (relative to the source)
//   resource 0x107 1 hex 00 01 FF 7f   bytes in hexadecimal (pairs, spaces optional)
//   resource RT_RCDATA "NAME" text "x"  the text as UTF-16LE, no terminator
//   resource RT_RCDATA 7 bytes "a\x00b" the text's UTF-8 bytes
//
// Types are numbers, RT_* names or quoted names; resource names are numbers
// or quoted names. Quoted texts know \\ \" \n \r \t \0 \xHH and \uHHHH.
// The same type, name and language twice is an error.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/res/res.h"
#include "platform/win/wstr.h"

namespace {

struct Token {
  std::string text;
  bool quoted = false;
};

[[noreturn]] void fail(const std::string& where, const std::string& what) {
  std::cerr << where << ": " << what << "\n";
  std::exit(1);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::vector<Token> tokenize(const std::string& line, const std::string& where) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    Token t;
    if (c == '"') {
      t.quoted = true;
      ++i;
      for (;;) {
        if (i >= line.size()) fail(where, "unterminated text");
        char d = line[i++];
        if (d == '"') break;
        if (d != '\\') {
          t.text += d;
          continue;
        }
        if (i >= line.size()) fail(where, "unterminated text");
        char e = line[i++];
        switch (e) {
          case '\\':
            t.text += '\\';
            break;
          case '"':
            t.text += '"';
            break;
          case 'n':
            t.text += '\n';
            break;
          case 'r':
            t.text += '\r';
            break;
          case 't':
            t.text += '\t';
            break;
          case '0':
            t.text += '\0';
            break;
          case 'x': {
            int h = i + 1 < line.size() ? hexDigit(line[i]) : -1;
            int l = h >= 0 ? hexDigit(line[i + 1]) : -1;
            if (l < 0) fail(where, "bad \\x escape");
            t.text += char(h * 16 + l);
            i += 2;
            break;
          }
          case 'u': {
            unsigned v = 0;
            for (int k = 0; k < 4; ++k) {
              int d2 = i < line.size() ? hexDigit(line[i++]) : -1;
              if (d2 < 0) fail(where, "bad \\u escape");
              v = v * 16 + unsigned(d2);
            }
            t.text += wstr::ToUtf8(std::u16string(1, char16_t(v)));
            break;
          }
          default:
            fail(where, std::string("unknown escape \\") + e);
        }
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
        t.text += line[i++];
    }
    out.push_back(t);
  }
  return out;
}

unsigned long number(const Token& t, const std::string& where, unsigned long max) {
  if (t.quoted || t.text.empty()) fail(where, "number expected, got \"" + t.text + "\"");
  char* end = nullptr;
  unsigned long v = std::strtoul(t.text.c_str(), &end, 0);
  if (*end || v > max) fail(where, "bad number " + t.text);
  return v;
}

res::Id idOf(const Token& t, bool isType, const std::string& where) {
  res::Id id;
  if (t.quoted) {
    if (t.text.empty()) fail(where, "empty name");
    id.numeric = false;
    id.name = wstr::Upper(wstr::FromUtf8(t.text));
    return id;
  }
  if (isType) {
    static const std::map<std::string, WORD> kTypes = {
        {"RT_CURSOR", 1},      {"RT_BITMAP", 2},  {"RT_ICON", 3},          {"RT_MENU", 4},
        {"RT_DIALOG", 5},      {"RT_STRING", 6},  {"RT_FONTDIR", 7},       {"RT_FONT", 8},
        {"RT_ACCELERATOR", 9}, {"RT_RCDATA", 10}, {"RT_MESSAGETABLE", 11}, {"RT_GROUP_CURSOR", 12},
        {"RT_GROUP_ICON", 14}, {"RT_VERSION", 16}};
    auto it = kTypes.find(t.text);
    if (it != kTypes.end()) {
      id.id = it->second;
      return id;
    }
  }
  id.id = WORD(number(t, where, 0xFFFF));
  return id;
}

std::string quoteDep(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == ' ' || c == '#' || c == '\\') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::cerr << "usage: vl_rescomp SOURCE OUTPUT [DEPFILE]\n";
    return 2;
  }
  std::string source = argv[1], output = argv[2];
  std::ifstream in(source, std::ios::binary);
  if (!in) fail(source, "cannot open");
  std::string dir =
      source.find('/') == std::string::npos ? "." : source.substr(0, source.rfind('/'));

  std::vector<res::Entry> entries;
  std::vector<res::String> strings;
  std::set<std::tuple<WORD, WORD, WORD>> stringIds;  // language, id, 0
  std::vector<std::string> deps;
  WORD language = 1033;
  std::string line, pending;
  int lineNo = 0, startLine = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (pending.empty()) startLine = lineNo;
    if (!line.empty() && line.back() == '\\') {
      line.pop_back();
      pending += line + " ";
      continue;
    }
    line = pending + line;
    pending.clear();
    std::string where = source + ":" + std::to_string(startLine);
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    std::vector<Token> t = tokenize(line, where);
    const std::string& kw = t[0].text;
    if (kw == "language" && t.size() == 2) {
      language = WORD(number(t[1], where, 0xFFFF));
    } else if (kw == "string" && t.size() == 3 && t[2].quoted) {
      WORD id = WORD(number(t[1], where, 0xFFFF));
      if (!stringIds.insert({language, id, 0}).second)
        fail(where, "string " + t[1].text + " given twice for this language");
      strings.push_back({language, id, wstr::FromUtf8(t[2].text)});
    } else if (kw == "resource" && t.size() >= 4) {
      res::Entry e;
      e.type = idOf(t[1], true, where);
      e.name = idOf(t[2], false, where);
      e.language = language;
      if (e.type.numeric && e.type.id == 6) fail(where, "use string statements for RT_STRING");
      const std::string& form = t[3].text;
      if (form == "file" && t.size() == 5) {
        std::string path = t[4].text[0] == '/' ? t[4].text : dir + "/" + t[4].text;
        std::ifstream f(path, std::ios::binary);
        if (!f) fail(where, "cannot open " + path);
        std::string bytes((std::istreambuf_iterator<char>(f)), {});
        e.data.assign(bytes.begin(), bytes.end());
        deps.push_back(path);
      } else if (form == "hex") {
        std::string digits;
        for (size_t k = 4; k < t.size(); ++k) digits += t[k].text;
        if (digits.size() % 2) fail(where, "odd number of hex digits");
        for (size_t k = 0; k < digits.size(); k += 2) {
          int h = hexDigit(digits[k]), l = hexDigit(digits[k + 1]);
          if (h < 0 || l < 0) fail(where, "bad hex digit");
          e.data.push_back(BYTE(h * 16 + l));
        }
      } else if (form == "text" && t.size() == 5 && t[4].quoted) {
        for (char16_t c : wstr::FromUtf8(t[4].text)) {
          e.data.push_back(BYTE(c));
          e.data.push_back(BYTE(c >> 8));
        }
      } else if (form == "bytes" && t.size() == 5 && t[4].quoted) {
        e.data.assign(t[4].text.begin(), t[4].text.end());
      } else {
        fail(where, "expected file, hex, text or bytes");
      }
      for (const auto& other : entries) {
        bool sameType = other.type.numeric == e.type.numeric && other.type.id == e.type.id &&
                        other.type.name == e.type.name;
        bool sameName = other.name.numeric == e.name.numeric && other.name.id == e.name.id &&
                        other.name.name == e.name.name;
        if (sameType && sameName && other.language == e.language)
          fail(where, "resource given twice for this language");
      }
      entries.push_back(std::move(e));
    } else {
      fail(where, "cannot read statement \"" + kw + "\"");
    }
  }
  if (!pending.empty()) fail(source, "continued last line");
  res::AddStringTables(strings, entries);

  std::vector<BYTE> bytes = res::Write(entries);
  std::string tmp = output + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) fail(output, "cannot write");
  }
  if (std::rename(tmp.c_str(), output.c_str()) != 0) fail(output, "cannot write");
  if (argc == 4) {
    std::ofstream dep(argv[3], std::ios::trunc);
    dep << quoteDep(output) << ":";
    for (const auto& d : deps) dep << " " << quoteDep(d);
    dep << "\n";
  }
  return 0;
}
