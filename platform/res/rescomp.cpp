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
//   include "pictures.rc.txt"         the statements of another source (relative to this one)
//
// A dialog template (RT_DIALOG) is a block up to "end":
//
//   dialog 100 0 0 200 120             DLGTEMPLATE: name, x, y, width, height in dialog units
//   dialogex "NAME" 0 0 200 120 [HELPID]   DLGTEMPLATEEX
//     style WS_POPUP|WS_CAPTION|DS_MODALFRAME    flags: names or numbers joined by "|";
//     exstyle WS_EX_CONTEXTHELP                  "~NAME" takes a flag away
//     caption "Settings"
//     font 8 "DejaVu Sans" [WEIGHT ITALIC CHARSET]   sets DS_SETFONT
//     class "name" | menu "name"        optional; numbers are ordinals
//     control "OK" 1 button BS_DEFPUSHBUTTON|WS_TABSTOP 10 10 50 14 [EXSTYLE [HELPID]]
//   end
//
// Control classes: button, edit, static, listbox, scrollbar, combobox (the
// predefined ordinals) or a quoted class name. Controls get WS_CHILD and
// WS_VISIBLE unless their style takes them away; a text written #123, without
// quotes, is an ordinal (an icon's resource ID); ID -1 is the unnamed static.
//
// Types are numbers, RT_* names or quoted names; resource names are numbers
// or quoted names. Quoted texts know \\ \" \n \r \t \0 \xHH and \uHHHH.
// The same type, name and language twice is an error.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/files/host_read.h"
#include "platform/res/res.h"
#include "platform/win/wstr.h"

namespace {

// A source or resource file larger than this is not one of ours.
constexpr size_t kLargestInput = size_t(64) << 20;

// Keeps whether the text stood in quotes, since later steps read the two forms differently: as a
// resource name, a bare 7 is the numeric ID 7, while "7" is a name.
struct Token {
  std::string text;
  bool quoted = false;
};

// Prints to stderr and ends the process with status 1, so callers need no error path. While the
// sources are being read nothing has been written yet, so an error there leaves an earlier output
// file as it was.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
  std::cerr << where << ": " << what << "\n";
  std::exit(1);
}

// Gives -1 for anything that is not a hex digit; callers test for a negative result.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits one statement at blanks. A quoted text ends at its closing quote even with no blank after
// it, so "a"b gives two tokens. A line of blanks only gives an empty list, which main rules out
// before it looks at the first token.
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
            // Both digits must still lie on the line, and the second is looked at only when the
            // first is valid, so line[i + 1] stays in range.
            int h = i + 1 < line.size() ? hexDigit(line[i]) : -1;
            int l = h >= 0 ? hexDigit(line[i + 1]) : -1;
            if (l < 0) fail(where, "bad \\x escape");
            // Adds one raw byte, not a character: \x4a gives 4 * 16 + 10 = 74.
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
      // A bare word runs to the next blank, and quotes or backslashes inside it are ordinary
      // characters. Flag lists such as A|B must therefore be written without blanks to stay one
      // token.
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
        t.text += line[i++];
    }
    out.push_back(t);
  }
  return out;
}

// Base 0 lets strtoul take decimal, 0x hexadecimal and, after a leading 0, octal, so 010 is 8.
// Trailing characters or a value above max end the run, which lets callers pass the size of their
// field as max and then narrow the result.
unsigned long number(const Token& t, const std::string& where, unsigned long max) {
  if (t.quoted || t.text.empty()) fail(where, "number expected, got \"" + t.text + "\"");
  char* end = nullptr;
  unsigned long v = std::strtoul(t.text.c_str(), &end, 0);
  if (*end || v > max) fail(where, "bad number " + t.text);
  return v;
}

// A quoted token becomes an upper-cased name, as the file format stores names. A bare one is a
// number, or an RT_* name when isType is set; as a resource name, a bare RT_BITMAP reaches
// number() and is refused. The numeric paths rely on res::Id starting out with numeric true.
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

// Flag names dialog templates use, with their Windows values, sorted by name
// for a binary search (a plain array: a map built from a list this long takes
// the compiler minutes under the sanitizers).
struct FlagName {
  std::string_view name;
  unsigned long value;
};
// Different names may share a value, as BS_DEFPUSHBUTTON and ES_CENTER do, because the meaning of
// the low bits depends on the control class. Nothing here ties a flag to the class it is used
// with. New names go in at their sorted place, a shorter name before a longer one that starts with
// it.
constexpr FlagName kFlagNames[] = {
    {"BS_3STATE", 0x5},
    {"BS_AUTO3STATE", 0x6},
    {"BS_AUTOCHECKBOX", 0x3},
    {"BS_AUTORADIOBUTTON", 0x9},
    {"BS_BITMAP", 0x80},
    {"BS_BOTTOM", 0x800},
    {"BS_CENTER", 0x300},
    {"BS_CHECKBOX", 0x2},
    {"BS_DEFPUSHBUTTON", 0x1},
    {"BS_FLAT", 0x8000},
    {"BS_GROUPBOX", 0x7},
    {"BS_ICON", 0x40},
    {"BS_LEFT", 0x100},
    {"BS_LEFTTEXT", 0x20},
    {"BS_MULTILINE", 0x2000},
    {"BS_NOTIFY", 0x4000},
    {"BS_OWNERDRAW", 0xB},
    {"BS_PUSHBUTTON", 0x0},
    {"BS_PUSHLIKE", 0x1000},
    {"BS_RADIOBUTTON", 0x4},
    {"BS_RIGHT", 0x200},
    {"BS_TOP", 0x400},
    {"BS_VCENTER", 0xC00},
    {"CBS_AUTOHSCROLL", 0x40},
    {"CBS_DISABLENOSCROLL", 0x800},
    {"CBS_DROPDOWN", 0x2},
    {"CBS_DROPDOWNLIST", 0x3},
    {"CBS_HASSTRINGS", 0x200},
    {"CBS_NOINTEGRALHEIGHT", 0x400},
    {"CBS_OWNERDRAWFIXED", 0x10},
    {"CBS_OWNERDRAWVARIABLE", 0x20},
    {"CBS_SIMPLE", 0x1},
    {"CBS_SORT", 0x100},
    {"DS_3DLOOK", 0x4},
    {"DS_ABSALIGN", 0x1},
    {"DS_CENTER", 0x800},
    {"DS_CENTERMOUSE", 0x1000},
    {"DS_CONTEXTHELP", 0x2000},
    {"DS_CONTROL", 0x400},
    {"DS_FIXEDSYS", 0x8},
    {"DS_LOCALEDIT", 0x20},
    {"DS_MODALFRAME", 0x80},
    {"DS_NOFAILCREATE", 0x10},
    {"DS_NOIDLEMSG", 0x100},
    {"DS_SETFONT", 0x40},
    {"DS_SETFOREGROUND", 0x200},
    {"DS_SYSMODAL", 0x2},
    {"ES_AUTOHSCROLL", 0x80},
    {"ES_AUTOVSCROLL", 0x40},
    {"ES_CENTER", 0x1},
    {"ES_LEFT", 0x0},
    {"ES_LOWERCASE", 0x10},
    {"ES_MULTILINE", 0x4},
    {"ES_NOHIDESEL", 0x100},
    {"ES_NUMBER", 0x2000},
    {"ES_PASSWORD", 0x20},
    {"ES_READONLY", 0x800},
    {"ES_RIGHT", 0x2},
    {"ES_UPPERCASE", 0x8},
    {"ES_WANTRETURN", 0x1000},
    {"LBS_DISABLENOSCROLL", 0x1000},
    {"LBS_HASSTRINGS", 0x40},
    {"LBS_MULTIPLESEL", 0x8},
    {"LBS_NOINTEGRALHEIGHT", 0x100},
    {"LBS_NOREDRAW", 0x4},
    {"LBS_NOSEL", 0x4000},
    {"LBS_NOTIFY", 0x1},
    {"LBS_OWNERDRAWFIXED", 0x10},
    {"LBS_OWNERDRAWVARIABLE", 0x20},
    {"LBS_SORT", 0x2},
    {"LBS_USETABSTOPS", 0x80},
    {"LBS_WANTKEYBOARDINPUT", 0x400},
    {"LVS_ICON", 0x0},
    {"LVS_LIST", 0x3},
    {"LVS_NOCOLUMNHEADER", 0x4000},
    {"LVS_REPORT", 0x1},
    {"LVS_SHOWSELALWAYS", 0x8},
    {"LVS_SINGLESEL", 0x4},
    {"LVS_SMALLICON", 0x2},
    {"SBS_HORZ", 0x0},
    {"SBS_VERT", 0x1},
    {"SS_BITMAP", 0xE},
    {"SS_BLACKFRAME", 0x7},
    {"SS_BLACKRECT", 0x4},
    {"SS_CENTER", 0x1},
    {"SS_CENTERIMAGE", 0x200},
    {"SS_ETCHEDFRAME", 0x12},
    {"SS_ETCHEDHORZ", 0x10},
    {"SS_ETCHEDVERT", 0x11},
    {"SS_GRAYFRAME", 0x8},
    {"SS_GRAYRECT", 0x5},
    {"SS_ICON", 0x3},
    {"SS_LEFT", 0x0},
    {"SS_LEFTNOWORDWRAP", 0xC},
    {"SS_NOPREFIX", 0x80},
    {"SS_NOTIFY", 0x100},
    {"SS_OWNERDRAW", 0xD},
    {"SS_RIGHT", 0x2},
    {"SS_RIGHTJUST", 0x400},
    {"SS_SIMPLE", 0xB},
    {"SS_SUNKEN", 0x1000},
    {"SS_WHITEFRAME", 0x9},
    {"SS_WHITERECT", 0x6},
    {"TBS_AUTOTICKS", 0x1},
    {"TBS_BOTH", 0x8},
    {"TBS_BOTTOM", 0x0},
    {"TBS_ENABLESELRANGE", 0x20},
    {"TBS_HORZ", 0x0},
    {"TBS_LEFT", 0x4},
    {"TBS_NOTICKS", 0x10},
    {"TBS_RIGHT", 0x0},
    {"TBS_TOP", 0x4},
    {"TBS_VERT", 0x2},
    {"TCS_BUTTONS", 0x100},
    {"TCS_MULTILINE", 0x200},
    {"TCS_TABS", 0x0},
    {"UDS_ALIGNLEFT", 0x8},
    {"UDS_ALIGNRIGHT", 0x4},
    {"UDS_ARROWKEYS", 0x20},
    {"UDS_AUTOBUDDY", 0x10},
    {"UDS_HORZ", 0x40},
    {"UDS_NOTHOUSANDS", 0x80},
    {"UDS_SETBUDDYINT", 0x2},
    {"UDS_WRAP", 0x1},
    {"WS_BORDER", 0x00800000},
    {"WS_CAPTION", 0x00C00000},
    {"WS_CHILD", 0x40000000},
    {"WS_CLIPCHILDREN", 0x02000000},
    {"WS_CLIPSIBLINGS", 0x04000000},
    {"WS_DISABLED", 0x08000000},
    {"WS_DLGFRAME", 0x00400000},
    {"WS_EX_CLIENTEDGE", 0x200},
    {"WS_EX_CONTEXTHELP", 0x400},
    {"WS_EX_CONTROLPARENT", 0x10000},
    {"WS_EX_DLGMODALFRAME", 0x1},
    {"WS_EX_NOPARENTNOTIFY", 0x4},
    {"WS_EX_RIGHT", 0x1000},
    {"WS_EX_STATICEDGE", 0x20000},
    {"WS_EX_TOOLWINDOW", 0x80},
    {"WS_EX_TOPMOST", 0x8},
    {"WS_EX_TRANSPARENT", 0x20},
    {"WS_EX_WINDOWEDGE", 0x100},
    {"WS_GROUP", 0x00020000},
    {"WS_HSCROLL", 0x00100000},
    {"WS_OVERLAPPED", 0x0},
    {"WS_POPUP", 0x80000000},
    {"WS_SYSMENU", 0x00080000},
    {"WS_TABSTOP", 0x00010000},
    {"WS_THICKFRAME", 0x00040000},
    {"WS_VISIBLE", 0x10000000},
    {"WS_VSCROLL", 0x00200000},
};
// Looks at compile time for two neighbours that are not strictly ascending. The binary search in
// findFlag depends on this order, and a misplaced name could otherwise go unfound.
static_assert(std::adjacent_find(std::begin(kFlagNames), std::end(kFlagNames),
                                 [](const FlagName& a, const FlagName& b) {
                                   // True for equal names as well as for swapped ones, so a name
                                   // entered twice also stops the build.
                                   return !(a.name < b.name);
                                 }) == std::end(kFlagNames),
              "flag names must be sorted and given once");

// lower_bound gives the first name not less than the one sought, which may be the end or a
// different name. BS_LEF lands on BS_LEFT, for example, so both tests are needed before the entry
// counts as a match.
const FlagName* findFlag(std::string_view name) {
  const FlagName* it =
      std::lower_bound(std::begin(kFlagNames), std::end(kFlagNames), name,
                       [](const FlagName& f, std::string_view n) { return f.name < n; });
  return it != std::end(kFlagNames) && it->name == name ? it : nullptr;
}

// "A|B|~C|0x10": the flags set over base, "~" ones taken away.
unsigned long flags(const Token& t, unsigned long base, const std::string& where) {
  // Parts are applied from left to right, so a later one wins over an earlier one. With base
  // 0x50000000, "~WS_VISIBLE|BS_AUTOCHECKBOX" first clears 0x10000000, leaving 0x40000000, then
  // adds 3 for 0x40000003. Taking away a flag of several bits clears them all: ~WS_CAPTION also
  // removes WS_BORDER and WS_DLGFRAME.
  unsigned long set = base;
  size_t start = 0;
  const std::string& s = t.text;
  if (t.quoted || s.empty()) fail(where, "flags expected");
  // The bound includes s.size() so that a trailing "|" yields one more, empty part, which is then
  // refused rather than passed over.
  while (start <= s.size()) {
    size_t bar = s.find('|', start);
    std::string part = s.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    bool clear = !part.empty() && part[0] == '~';
    if (clear) part.erase(0, 1);
    unsigned long v;
    if (const FlagName* f = findFlag(part)) {
      v = f->value;
    } else {
      char* end = nullptr;
      v = std::strtoul(part.c_str(), &end, 0);
      // The empty test is needed because strtoul would read an empty part as 0 with nothing left
      // over.
      if (part.empty() || *end) fail(where, "unknown flag " + part);
    }
    set = clear ? (set & ~v) : (set | v);
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  // Styles are 32-bit fields in the template, while unsigned long may be wider.
  return set & 0xFFFFFFFFul;
}

// Accepts the range of a signed 16-bit field, because bytes() narrows the value to a WORD. A
// negative one keeps its two's complement form: -5 is written as 0xFFFB.
long coordinate(const Token& t, const std::string& where) {
  if (t.quoted || t.text.empty()) fail(where, "number expected");
  char* end = nullptr;
  long v = std::strtol(t.text.c_str(), &end, 0);
  if (*end || v < -32768 || v > 32767) fail(where, "bad coordinate " + t.text);
  return v;
}

// A dialog template under construction, written as Windows lays it out.
class DialogWriter {
 public:
  // Here where is the line that opened the block. It serves for errors that show only when bytes()
  // runs, such as a menu that is neither quoted nor a number; control() is given the line of its
  // own statement.
  DialogWriter(bool extended, std::string where) : extended_(extended), where_(std::move(where)) {}

  // Holds only until a style statement, which replaces the whole value rather than adding to it.
  unsigned long style =
      0x80000000ul | 0x00C00000ul | 0x80ul;  // WS_POPUP | WS_CAPTION | DS_MODALFRAME
  unsigned long exStyle = 0;
  unsigned long helpId = 0;
  long x = 0, y = 0, cx = 0, cy = 0;
  std::u16string caption;
  // Kept as tokens because the quotes decide between name and ordinal when bytes() writes them.
  // Their numbers are checked only then.
  Token menu, windowClass;
  bool hasMenu = false, hasClass = false, hasFont = false;
  // Weight, italic and charset are written for dialogex only; a plain template stores just the
  // point size and the face.
  unsigned long pointSize = 0, weight = 0, italic = 0, charset = 1;
  std::u16string face;

  // Checks one control statement and stores it; nothing is written until bytes(), as the header
  // carries the number of controls ahead of them. Controls keep the order of their statements.
  void control(const std::vector<Token>& t, const std::string& where) {
    // The counts include the keyword in t[0], so 9 tokens are the eight required fields, and 10
    // and 11 add the extended style and the help ID.
    if (t.size() < 9 || t.size() > 11)
      fail(where, "control TEXT ID CLASS STYLE X Y CX CY [EXSTYLE [HELPID]]");
    Item item;
    item.text = t[1];
    // This first reading serves to find the sign; an ID that is not negative is read again by
    // number() with its full checks.
    long id = std::strtol(t[2].text.c_str(), nullptr, 0);
    if (t[2].quoted) fail(where, "control IDs are numbers");
    // A negative ID is cut to the width of the field: -1 becomes 0xFFFF in a plain template, whose
    // control IDs have 16 bits, and 0xFFFFFFFF in an extended one.
    item.id = id < 0 ? (extended_ ? 0xFFFFFFFFul : 0xFFFFul) & (unsigned long)(id)
                     : number(t[2], where, extended_ ? 0xFFFFFFFFul : 0xFFFFul);
    static const std::map<std::string, WORD> kClasses = {{"button", 0x80},    {"edit", 0x81},
                                                         {"static", 0x82},    {"listbox", 0x83},
                                                         {"scrollbar", 0x84}, {"combobox", 0x85}};
    if (t[3].quoted) {
      // Leaves classAtom at 0, which tells bytes() to write the class as a string.
      item.className = wstr::FromUtf8(t[3].text);
    } else {
      auto it = kClasses.find(t[3].text);
      if (it == kClasses.end()) fail(where, "unknown control class " + t[3].text);
      item.classAtom = it->second;
    }
    item.style = flags(t[4], 0x40000000ul | 0x10000000ul, where);
    item.x = coordinate(t[5], where);
    item.y = coordinate(t[6], where);
    item.cx = coordinate(t[7], where);
    item.cy = coordinate(t[8], where);
    if (t.size() > 9) item.exStyle = flags(t[9], 0, where);
    if (t.size() > 10) {
      if (!extended_) fail(where, "help IDs need dialogex");
      item.helpId = number(t[10], where, 0xFFFFFFFFul);
    }
    items_.push_back(item);
  }

  // Lays out header, then controls. The two template forms differ in more than the added fields:
  // the extended one puts help ID and extended style before the style, the plain one starts with
  // the style. The buffer is cleared first, so a second call gives the same bytes.
  std::vector<BYTE> bytes() {
    // The header's control count is a 16-bit field.
    if (items_.size() > 0xFFFF) fail(where_, "too many controls");
    out_.clear();
    // A reader expects the font fields only when DS_SETFONT (0x40) is set. Adding it here, not
    // when the font statement is read, keeps it even if a later style statement replaces the
    // style.
    unsigned long st = style | (hasFont ? 0x40ul : 0ul);
    if (extended_) {
      // Version 1 followed by 0xFFFF marks the extended form; a reader tells the two forms apart
      // by these words.
      word(1);
      word(0xFFFF);
      dword(helpId);
      dword(exStyle);
      dword(st);
    } else {
      dword(st);
      dword(exStyle);
    }
    word(WORD(items_.size()));
    word(WORD(x));
    word(WORD(y));
    word(WORD(cx));
    word(WORD(cy));
    // Menu, class and caption come in this fixed order, and an absent one still takes a zero word,
    // or what follows would be read as the wrong field.
    nameOrOrdinal(hasMenu ? &menu : nullptr);
    nameOrOrdinal(hasClass ? &windowClass : nullptr);
    string(caption);
    if (hasFont) {
      word(WORD(pointSize));
      if (extended_) {
        word(WORD(weight));
        out_.push_back(BYTE(italic));
        out_.push_back(BYTE(charset));
      }
      string(face);
    }
    for (const Item& item : items_) {
      while (out_.size() % 4) out_.push_back(0);
      // Each control starts on a 4-byte boundary counted from the start of the template, so a
      // header of 30 bytes gets two zero bytes before the first. Nothing is added after the last
      // control.
      if (extended_) {
        dword(item.helpId);
        dword(item.exStyle);
        dword(item.style);
      } else {
        dword(item.style);
        dword(item.exStyle);
      }
      word(WORD(item.x));
      word(WORD(item.y));
      word(WORD(item.cx));
      word(WORD(item.cy));
      if (extended_)
        dword(item.id);
      else
        word(WORD(item.id));
      // A predefined class is written as 0xFFFF and its ordinal, so button gives FFFF 0080; any
      // other class is a zero-terminated string.
      if (item.classAtom) {
        word(0xFFFF);
        word(item.classAtom);
      } else {
        string(item.className);
      }
      textField(item.text);
      word(0);  // no creation data
    }
    return out_;
  }

 private:
  // One control as read, its text still a token so that textField can tell #123 from "#123".
  struct Item {
    Token text;
    unsigned long id = 0, style = 0, exStyle = 0, helpId = 0;
    long x = 0, y = 0, cx = 0, cy = 0;
    WORD classAtom = 0;
    std::u16string className;
  };

  // Writes the low byte first whatever the host's byte order: 0x1234 becomes 34 12.
  void word(WORD v) {
    out_.push_back(BYTE(v));
    out_.push_back(BYTE(v >> 8));
  }
  void dword(unsigned long v) {
    word(WORD(v & 0xFFFF));
    word(WORD((v >> 16) & 0xFFFF));
  }
  // Writes UTF-16 units and a terminating zero word; an empty string is thus the same bytes as an
  // absent menu or class.
  void string(const std::u16string& s) {
    for (char16_t c : s) word(WORD(c));
    word(0);
  }
  // Null writes one zero word, a quoted token a string, and a bare one 0xFFFF followed by its
  // number. A bare word that is no number ends the run here.
  void nameOrOrdinal(const Token* t) {
    if (!t) {
      word(0);
    } else if (t->quoted) {
      string(wstr::FromUtf8(t->text));
    } else {
      word(0xFFFF);
      word(WORD(number(*t, where_, 0xFFFF)));
    }
  }
  // Unlike a menu or class, a bare word here is plain text unless it starts with "#": #101 gives
  // FFFF 0065.
  void textField(const Token& t) {
    if (!t.quoted && !t.text.empty() && t.text[0] == '#') {
      // The rest is made an unquoted token because number() refuses quoted ones; a lone "#" leaves
      // it empty and is refused too.
      Token n{t.text.substr(1), false};
      word(0xFFFF);
      word(WORD(number(n, where_, 0xFFFF)));
    } else {
      string(wstr::FromUtf8(t.text));
    }
  }

  bool extended_;
  std::string where_;
  std::vector<Item> items_;
  std::vector<BYTE> out_;
};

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

// One line of the sources with where it came from; included sources are
// spliced in where they are named.
struct SourceLine {
  std::string text;
  std::string file;
  int lineNo;
  std::string dir;  // folder of the file, for the paths it names
};

// Callers add "/" and a name to the result. A bare file name gives ".", and a file in the root
// gives an empty string, which still joins to a correct path.
std::string folderOf(const std::string& path) {
  return path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/'));
}

// Appends the lines of path to out and calls itself at each include, so main sees one flat list in
// reading order. Paths of included files are collected in deps.
void readSource(const std::string& path, int depth, std::vector<SourceLine>* out,
                std::vector<std::string>* deps) {
  // The first source has depth 0, so includes may nest eight deep. The limit also ends a file that
  // includes itself.
  if (depth > 8) fail(path, "includes nested too deeply");
  std::string text;
  if (const files::HostRead r = files::ReadHostFile(path, &text, kLargestInput); !r.ok())
    fail(path, "cannot read: " + r.why);
  std::istringstream in(text);
  std::string dir = folderOf(path), line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    // Without this, a source with CRLF line ends would hide a closing "\" from the continuation
    // test in main.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    // Includes are found on the single physical line, before main joins continued ones, so an
    // include statement cannot itself be continued. As the lines are simply spliced in, an
    // included file may also supply statements inside a dialog block.
    if (first != std::string::npos && line.compare(first, 8, "include ") == 0) {
      std::string where = path + ":" + std::to_string(lineNo);
      std::vector<Token> t = tokenize(line, where);
      if (t.size() != 2 || !t[1].quoted) fail(where, "expected include \"FILE\"");
      std::string named = t[1].text[0] == '/' ? t[1].text : dir + "/" + t[1].text;
      deps->push_back(named);
      readSource(named, depth + 1, out, deps);
      continue;
    }
    out->push_back({line, path, lineNo, dir});
  }
}

// Reads all sources first, turns the statements into entries in one pass, adds the string blocks,
// then writes the output and last the dependency file. Wrong usage returns 2; errors found later
// exit with 1 through fail().
int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::cerr << "usage: vl_rescomp SOURCE OUTPUT [DEPFILE]\n";
    return 2;
  }
  std::string source = argv[1], output = argv[2];
  std::vector<std::string> deps;
  std::vector<SourceLine> lines;
  readSource(source, 0, &lines, &deps);

  std::vector<res::Entry> entries;
  std::vector<res::String> strings;
  std::set<std::tuple<WORD, WORD, WORD>> stringIds;  // language, id, 0
  // Stays in force across file borders: a language statement in an included file also governs what
  // follows the include.
  WORD language = 1033;
  std::string line, pending, dir, startFile;
  int startLine = 0;
  std::unique_ptr<DialogWriter> dialog;  // the dialog block being read
  // Gets its name and language at the opening line and its data at "end"; it joins entries only
  // then.
  res::Entry dialogEntry;
  for (const SourceLine& src : lines) {
    line = src.text;
    dir = src.dir;
    // Set only at the start of a statement, so an error in a continued one names its first line.
    if (pending.empty()) startLine = src.lineNo, startFile = src.file;
    if (!line.empty() && line.back() == '\\') {
      line.pop_back();
      // The blank takes the place of the backslash and keeps words on either side apart. It also
      // makes pending non-empty for a line that holds only "\".
      pending += line + " ";
      continue;
    }
    line = pending + line;
    pending.clear();
    std::string where = startFile + ":" + std::to_string(startLine);
    size_t first = line.find_first_not_of(" \t");
    // Tested after joining, so a comment line ending in "\" takes the next line with it. Passing
    // this test also means tokenize returns at least one token.
    if (first == std::string::npos || line[first] == '#') continue;
    std::vector<Token> t = tokenize(line, where);
    const std::string& kw = t[0].text;
    // Inside a block only dialog statements are known; a language or resource line there is an
    // error.
    if (dialog) {
      if (kw == "end" && t.size() == 1) {
        dialogEntry.data = dialog->bytes();
        // Compares with entries from resource statements too, so an RT_DIALOG resource (type 5)
        // and a dialog block cannot share name and language.
        for (const auto& other : entries)
          if (other.type.numeric && other.type.id == 5 &&
              other.name.numeric == dialogEntry.name.numeric &&
              other.name.id == dialogEntry.name.id && other.name.name == dialogEntry.name.name &&
              other.language == dialogEntry.language)
            fail(where, "dialog given twice for this language");
        entries.push_back(std::move(dialogEntry));
        dialog.reset();
      } else if (kw == "style" && t.size() == 2) {
        // Base 0 drops the writer's default style, so the statement has to list everything the
        // dialog needs.
        dialog->style = flags(t[1], 0, where);
      } else if (kw == "exstyle" && t.size() == 2) {
        dialog->exStyle = flags(t[1], 0, where);
      } else if (kw == "caption" && t.size() == 2 && t[1].quoted) {
        dialog->caption = wstr::FromUtf8(t[1].text);
      } else if (kw == "font" && (t.size() == 3 || t.size() == 6) && t[2].quoted) {
        dialog->hasFont = true;
        dialog->pointSize = number(t[1], where, 0xFFFF);
        dialog->face = wstr::FromUtf8(t[2].text);
        if (t.size() == 6) {
          dialog->weight = number(t[3], where, 1000);
          dialog->italic = number(t[4], where, 1);
          dialog->charset = number(t[5], where, 255);
        }
      } else if (kw == "class" && t.size() == 2) {
        dialog->hasClass = true;
        dialog->windowClass = t[1];
      } else if (kw == "menu" && t.size() == 2) {
        dialog->hasMenu = true;
        dialog->menu = t[1];
      } else if (kw == "control") {
        dialog->control(t, where);
      } else {
        fail(where, "cannot read dialog statement \"" + kw + "\"");
      }
      continue;
    }
    if ((kw == "dialog" && t.size() == 6) ||
        (kw == "dialogex" && (t.size() == 6 || t.size() == 7))) {
      dialog = std::make_unique<DialogWriter>(kw == "dialogex", where);
      dialogEntry = res::Entry{};
      dialogEntry.type.id = 5;
      dialogEntry.name = idOf(t[1], false, where);
      dialogEntry.language = language;
      dialog->x = coordinate(t[2], where);
      dialog->y = coordinate(t[3], where);
      dialog->cx = coordinate(t[4], where);
      dialog->cy = coordinate(t[5], where);
      // The condition above allows a seventh token for dialogex only.
      if (t.size() == 7) dialog->helpId = number(t[6], where, 0xFFFFFFFFul);
    } else if (kw == "language" && t.size() == 2) {
      language = WORD(number(t[1], where, 0xFFFF));
    } else if (kw == "string" && t.size() == 3 && t[2].quoted) {
      WORD id = WORD(number(t[1], where, 0xFFFF));
      // The key holds the language, so one ID may have a text in each of several languages.
      if (!stringIds.insert({language, id, 0}).second)
        fail(where, "string " + t[1].text + " given twice for this language");
      // Collected rather than stored at once, since 16 IDs share one resource. String 3300 belongs
      // to block 3300 / 16 + 1 = 207, at place 4.
      strings.push_back({language, id, wstr::FromUtf8(t[2].text)});
    } else if (kw == "resource" && t.size() >= 4) {
      res::Entry e;
      e.type = idOf(t[1], true, where);
      e.name = idOf(t[2], false, where);
      e.language = language;
      // String blocks are built after the last line, when the duplicate check below no longer
      // runs.
      if (e.type.numeric && e.type.id == 6) fail(where, "use string statements for RT_STRING");
      const std::string& form = t[3].text;
      if (form == "file" && t.size() == 5) {
        // dir is the folder of the source that holds the line, so an included file names its data
        // relative to itself.
        std::string path = t[4].text[0] == '/' ? t[4].text : dir + "/" + t[4].text;
        std::string bytes;
        if (const files::HostRead r = files::ReadHostFile(path, &bytes, kLargestInput); !r.ok())
          fail(where, "cannot read " + path + ": " + r.why);
        e.data.assign(bytes.begin(), bytes.end());
        deps.push_back(path);
      } else if (form == "hex") {
        std::string digits;
        // Joining the tokens first makes "00 01" and "0001" equal. With no digits at all the
        // resource is empty.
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
      // Comparing all three fields of an ID works for both kinds, because the field a kind does
      // not use keeps its default: 0 for a name, an empty name for a number.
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
  // A source that ends in "\" leaves a statement that was never processed; without this test it
  // would be lost silently.
  if (!pending.empty()) fail(source, "continued last line");
  if (dialog) fail(source, "dialog without end");
  // Must follow the loop, as strings of one block may come from anywhere in the sources.
  res::AddStringTables(strings, entries);

  std::vector<BYTE> bytes = res::Write(entries);
  // Written beside the output and then renamed over it, so the output path does not hold a
  // half-written file.
  std::string tmp = output + ".tmp";
  {
    // The enclosing braces destroy the stream, and so flush and close the file, before the rename.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) fail(output, "cannot write");
  }
  if (std::rename(tmp.c_str(), output.c_str()) != 0) fail(output, "cannot write");
  if (argc == 4) {
    // Written only once the output is in place, as one make rule: the output, a colon, then the
    // included sources and data files.
    std::ofstream dep(argv[3], std::ios::trunc);
    dep << quoteDep(output) << ":";
    for (const auto& d : deps) dep << " " << quoteDep(d);
    dep << "\n";
  }
  return 0;
}
