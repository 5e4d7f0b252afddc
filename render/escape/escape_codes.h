// The private escape codes the driver answers in DrvEscape, for the driver
// and for the interface DLL that sends them. The platform's own escapes
// (QUERYESCSUPPORT, SETCOPYCOUNT, PASSTHROUGH) are the platform's.
#pragma once

#include "platform/win/types.h"

inline constexpr ULONG ESC_OVERPRINT_ON = 10000;
inline constexpr ULONG ESC_OVERPRINT_OFF = 10001;
inline constexpr ULONG ESC_PJLJOBNAME = 11000;
inline constexpr ULONG ESC_WIDEBUFFER = 11001;
// Job information for the PJL header.
inline constexpr ULONG ESC_ACCOUNTID = 11020;
inline constexpr ULONG ESC_ACCOUNTUSERID = 11021;
inline constexpr ULONG ESC_GETJOBID = 11023;
inline constexpr ULONG ESC_ACCOUNTJOBNAME = 11024;
inline constexpr ULONG ESC_ACCOUNTUSERNAME = 11025;
inline constexpr ULONG ESC_AUXDOCUMENTNAME = 11030;
inline constexpr ULONG ESC_AUXUSERNAME = 11031;
inline constexpr ULONG ESC_AUXCOMPUTERNAME = 11032;
inline constexpr ULONG ESC_AUXRECEPTIONTIME = 11033;
inline constexpr ULONG ESC_AUXPORTNAME = 11034;
// Serialised colour transforms and gamma curves.
inline constexpr ULONG ESC_COLORXFORM_IMAGE = 11040;
inline constexpr ULONG ESC_COLORXFORM_GRAPHICS = 11041;
inline constexpr ULONG ESC_COLORXFORM_IMAGE_FIRST = 11042;
inline constexpr ULONG ESC_COLORXFORM_GRAPHICS_FIRST = 11043;
inline constexpr ULONG ESC_GAMMA = 11044;
inline constexpr ULONG ESC_GAMMA_FIRST = 11045;
inline constexpr ULONG ESC_FIRSTPAGECOLORSET = 11046;
// Sent by the interface DLL but not answered by the driver.
inline constexpr ULONG ESC_OSVERSION = 10200;
inline constexpr ULONG ESC_PERMANENTOVERLAY = 11050;
inline constexpr ULONG ESC_OVERLAYPARAMS = 11051;
inline constexpr ULONG ESC_KEYCOMMAND = 11052;
