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
// entries and readers see either the old or the new file.
#pragma once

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

}  // namespace profile
