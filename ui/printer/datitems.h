// The numbered .DAT items the printer set-up reads, looked up in the
// model's section and then in [General], with their built-in defaults.
#pragma once

#include <string>

#include "platform/win/types.h"

namespace vl::ui {

inline constexpr UINT DAT_STRING_RES_DLL = 11;
inline constexpr UINT DAT_DIALOG_RES_DLL = 12;
inline constexpr UINT DAT_TDX_EXE_FILE = 24;
inline constexpr UINT DAT_TDX_SERVICE = 25;
inline constexpr UINT DAT_TDX_DISPLAY = 26;
inline constexpr UINT DAT_REGKEY_TDX = 27;
inline constexpr UINT DAT_COLOR_MODULE_USER = 32;
inline constexpr UINT DAT_COLOR_MODULE_KERNEL = 33;
inline constexpr UINT DAT_JBIG_NT4 = 37;
inline constexpr UINT DAT_JBIG_W2K = 38;
inline constexpr UINT DAT_PRINT_PROCESSOR_V2 = 41;
inline constexpr UINT DAT_PRINT_PROCESSOR_V3 = 42;
inline constexpr UINT DAT_SUPER_COLOR_USER = 47;
inline constexpr UINT DAT_SUPER_COLOR_KERNEL = 48;
inline constexpr UINT DAT_HELP_FILE = 51;

// The item's value (at most chars - 1 characters), or the default when the
// item is missing or empty.
std::u16string DatItem(UINT id, const std::u16string& model, const char16_t* fallback,
                       int chars = 40);
// A file name item: the default too when the value is no bare file name
// (files::IsBareFileName), so the configuration cannot point a load or a
// service at another place.
std::u16string DatFileItem(UINT id, const std::u16string& model, const char16_t* fallback,
                           int chars = 40);

}  // namespace vl::ui
