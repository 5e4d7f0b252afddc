// Private-profile (INI) files with the Windows rules.
//
// Section and key names compare without regard to case and are trimmed;
// values are trimmed and one pair of surrounding quotes (" or ') is removed.
// A key written as "key=" is present and empty, which is not the same as
// absent. A file name without a path names a file in the Windows directory.
// Files may be UTF-16LE (with byte-order mark) or 8-bit text (UTF-8, or
// Windows-1252 when the bytes are not UTF-8); writes keep the file's
// encoding and line ends, and new files are UTF-8 without byte-order mark
// and CR LF line ends. Every write rereads the file, changes it and replaces
// it through a temporary file and a rename, under an exclusive flock on the
// file's folder, so writers in several processes never lose each other's
// entries and readers see either the old or the new file. A write that
// changes no line writes nothing. A profile file that is no regular file (a
// FIFO, a device, a link to one) is never read: reads find it empty, writes
// fail with ERROR_ACCESS_DENIED.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win/types.h"

// section NULL: the section names; key NULL: the key names of the section in
// file order. Lists are NUL-separated with a final extra NUL and, when cut,
// return size - 2. A value or default that is cut keeps size - 1 characters
// and returns size - 1. A missing key yields the default (trailing blanks
// removed; NULL is empty).
DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer,
                               DWORD size, LPCWSTR fileName);
// Decimal, or hexadecimal after "0x", with an optional sign, up to the first
// other character; a missing or empty value gives the default.
UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fileName);
// The lines "key=value" of a section, NUL-separated, final extra NUL.
DWORD GetPrivateProfileSectionW(LPCWSTR section, LPWSTR buffer, DWORD size, LPCWSTR fileName);
DWORD GetPrivateProfileSectionNamesW(LPWSTR buffer, DWORD size, LPCWSTR fileName);
// value NULL deletes the key, key NULL deletes the section; new keys go to
// the end of their section, new sections to the end of the file. Names and
// values holding a line break are refused (ERROR_INVALID_PARAMETER), since
// they would add lines of their own to the file.
BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName);

namespace profile {

// Holds the write lock of an INI file (the lock every write above takes)
// across a sequence of calls, so that a read-modify-write of several keys,
// or a private copy of the file and its rename, is one step for writers in
// other processes and threads. The holding thread's own writes go through;
// files of the same folder share the lock.
class WriteLock {
 public:
  explicit WriteLock(LPCWSTR fileName);
  ~WriteLock();
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;

 private:
  void* lock_ = nullptr;
};

// The keys of a section with their values as a read returns them.
using Entries = std::vector<std::pair<std::u16string, std::u16string>>;
struct Section {
  std::u16string name;
  Entries entries;
};

// The key lines of a section in file order; empty when the file or the
// section is missing.
Entries ReadSection(LPCWSTR section, LPCWSTR fileName);

// GetPrivateProfileStringW with an empty default into a buffer of chars
// characters, as a string of the characters it returns.
std::u16string ReadString(LPCWSTR section, LPCWSTR key, LPCWSTR fileName, DWORD chars);

// Replaces each section's keys by its entries, in their order (a section
// given none is removed, a missing one is added at the end of the file),
// all in one replacement of the file under its write lock: a reader or a
// killed writer leaves the old or the new file, never a part. Writes
// nothing when every section already holds exactly these lines. Names and
// values holding a line break, keys holding '=' and empty names are refused
// (ERROR_INVALID_PARAMETER) before anything is written.
BOOL WriteSections(const std::vector<Section>& sections, LPCWSTR fileName);

// One key of a section set to a value, or removed (no value).
struct KeyChange {
  std::u16string key;
  std::optional<std::u16string> value;
  bool operator==(const KeyChange&) const = default;
};
using KeyChanges = std::vector<KeyChange>;

// What one writer changed in a section: base is the section as it read it,
// mine as it wants it now. Keys of base that mine lacks are removed; keys
// that mine adds or gives another value are set. Keys compare without
// regard to case. Keys the writer left alone are not named, so that its
// changes, made on the section as it stands later, keep what other writers
// changed meanwhile.
KeyChanges ChangesBetween(const Entries& base, const Entries& mine);

// Changes a section as it stands, under the file's write lock: plan gets
// the section's entries read under the lock and returns the changes to
// make; a set changes the key's line in place or adds it at the section's
// end (a missing section at the end of the file), a removal drops its line,
// and the other lines stay as they are, comments and quotes included. All
// changes are made in one replacement of the file, so a reader or a killed
// writer finds the old or the new file; nothing is written when no line
// changes. Names and values holding a line break, keys holding '=' and
// empty names are refused (ERROR_INVALID_PARAMETER) before anything is
// written.
BOOL ChangeSection(LPCWSTR section, LPCWSTR fileName,
                   const std::function<KeyChanges(const Entries&)>& plan);

// Edits of an entry list; keys compare without regard to case. SetEntry
// changes the first entry of the key in place, or appends one.
void SetEntry(Entries& entries, std::u16string_view key, std::u16string value);
bool EraseEntry(Entries& entries, std::u16string_view key);
const std::u16string* FindEntry(const Entries& entries, std::u16string_view key);

}  // namespace profile
