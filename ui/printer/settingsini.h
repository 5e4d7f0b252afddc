// The settings INI, which every user of the machine writes: its access
// rights, and the reading and rewriting of its sections.
#pragma once

#include "platform/win/types.h"

// A DACL of full control for Administrators and SYSTEM and read, write and
// delete for Users; when the file refuses it, Administrators become its
// owner (with SeTakeOwnershipPrivilege if needed, put back afterwards) and
// the DACL is set again. 1 when the DACL was set.
int SecureSettingsIni(const WCHAR* path);

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The settings INI's file name as every part of the interface DLL names it
// (a file of the Windows directory).
std::u16string SettingsIniFile();
// Every key of a section in file order; the key list grows until it holds
// them all, so no key is lost to a buffer size.
std::vector<std::u16string> ReadSettingsKeys(const WCHAR* section);
// Every key of a section with its value (at most chars - 1 characters), in
// file order, from one reading of the file: a list read this way is the
// section as one writer left it, never a mixture of two.
using SettingsEntries = std::vector<std::pair<std::u16string, std::u16string>>;
SettingsEntries ReadSettingsSection(const WCHAR* section, DWORD chars);
// A key's value, at most chars - 1 characters; empty when the key is absent.
std::u16string ReadSettingsValue(const WCHAR* section, const WCHAR* key, DWORD chars);
// Replaces the whole section by the entries in their order, in one atomic
// replacement of the file under its write lock (nothing written when the
// section already holds them), so that no reader and no killed writer ever
// leaves the section half written. An entry whose key IsSafeSettingsKey
// refuses, or whose value holds a line break, is not written. FALSE when the
// write failed.
BOOL RewriteSettingsSection(const WCHAR* section, const SettingsEntries& entries);

// The entries of a section as the list at an address (a sheet's watermark
// or substitution list) last read them from the file or wrote them, so that
// its next save writes only what changed since. Forgotten when the list is.
void KeepSettingsBaseline(const void* list, SettingsEntries entries);
std::optional<SettingsEntries> SettingsBaseline(const void* list);
void ForgetSettingsBaseline(const void* list);
// Saves a list's own changes: under the file's write lock, mine gets the
// section as it stands and returns the entries the list holds; what they
// add, change and remove against the list's baseline is made on the section
// as it stands, in one atomic replacement of the file, so that edits other
// processes made meanwhile to other entries stay, and for one entry the
// last writer wins. Without a baseline the section becomes exactly mine.
// Entries IsSafeSettingsKey refuses, or whose value holds a line break, are
// not written. The baseline becomes mine; FALSE when the write failed.
BOOL SaveSettingsChanges(const WCHAR* section, const void* list,
                         const std::function<SettingsEntries(const SettingsEntries&)>& mine);

// Whether a text can stand as a key of the INI: not empty, no '=' and no
// line break anywhere, no leading '[' or ';' (which would open a section or
// a comment) and no blank at either end (which the reader would trim away).
bool IsSafeSettingsKey(const WCHAR* key);
