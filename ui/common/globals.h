// Process-wide state of the interface DLL: its instance, the directory its
// file lies in, and the name of the settings INI in the Windows directory.
// Defined here in ui/common, so that every part and every test program that
// links some of the parts has them; ui/dll's entry point sets them.
#pragma once

#include <string>

#include "platform/win/types.h"
#include "ui/common/exports.h"

inline constexpr DWORD DLL_PROCESS_DETACH = 0;
inline constexpr DWORD DLL_PROCESS_ATTACH = 1;
inline constexpr DWORD DLL_THREAD_ATTACH = 2;
inline constexpr DWORD DLL_THREAD_DETACH = 3;

// The entry point: records the instance and its file, pins the DLL, reads
// the paper names, the printer family's name and the user-paper section's
// name from the DLL's own string table, flushes the settings INI's cache and
// builds the user-paper list; at detach drops the model table. Always TRUE.
VL_PROP_EXPORT BOOL VL_DllInitialize(HINSTANCE instance, DWORD reason, void* reserved);

namespace vl::ui {

// The entry point records the DLL's instance and the family name here at
// DLL_PROCESS_ATTACH; the parts only read them (ui/common/globals.cpp).
void SetInstance(HINSTANCE instance);
HINSTANCE Instance();
// The printer family's display name (IDS_OWN_FAMILY_NAME of the DLL's own table),
// empty until the DLL is attached. SetFamilyDisplayName keeps at most
// kFamilyNameChars - 1 characters.
inline constexpr int kFamilyNameChars = 32;
void SetFamilyDisplayName(const WCHAR* name);
const WCHAR* FamilyDisplayName();
// The DLL's own directory with its trailing backslash (the driver directory
// when the DLL is not loaded and the model layer knows another module path).
std::u16string ModuleDirectory();
// "VARN.ini" for VARNPROP.DLL: the first four characters of the DLL's file
// name and ".ini".
std::u16string SettingsIniName();
// The settings INI in the Windows directory.
std::u16string SettingsIniPath();

// The texts of the DLL's own string table: the names of the settings files,
// their sections and keys.
inline constexpr UINT IDS_OWN_WATERMARK_SECTION = 2038;
inline constexpr UINT IDS_OWN_FONTSUBST_SECTION = 2041;         // Japanese models
inline constexpr UINT IDS_OWN_FONTSUBST_HEISEI_SECTION = 2042;  // with the Heisei fonts
inline constexpr UINT IDS_OWN_FONTSUBST_OTHER_SECTION = 2043;   // every other model
inline constexpr UINT IDS_OWN_OVERLAY_SECTION = 2044;
inline constexpr UINT IDS_OWN_MEDIA_FILE = 2102;
inline constexpr UINT IDS_OWN_PAPER_SECTION = 2103;
inline constexpr UINT IDS_OWN_PAPER_COUNT_KEY = 2105;
inline constexpr UINT IDS_OWN_PAPER_ENTRY_KEY = 2106;
inline constexpr UINT IDS_OWN_PAPER_KEY = 2107;  // "%d" the paper's ID
inline constexpr UINT IDS_OWN_FAMILY_NAME = 2115;
// Text id of the DLL's own table (at most 63 characters). Where the parts
// run without the DLL (linked into a program of their own), or the table
// lacks the text, the same text built in.
std::u16string OwnString(UINT id);

}  // namespace vl::ui
