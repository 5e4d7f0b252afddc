// Printer change notifications: a handle that is signalled once the
// printer's record changes (its settings or printer data) or the printer is
// deleted, in this process or another.
#pragma once

#include "platform/win/types.h"
#include "platform/win/wait.h"

inline constexpr DWORD PRINTER_CHANGE_ADD_PRINTER = 0x1;
inline constexpr DWORD PRINTER_CHANGE_SET_PRINTER = 0x2;
inline constexpr DWORD PRINTER_CHANGE_DELETE_PRINTER = 0x4;
inline constexpr DWORD PRINTER_CHANGE_FAILED_CONNECTION_PRINTER = 0x8;
inline constexpr DWORD PRINTER_CHANGE_PRINTER = 0xFF;

// INVALID_HANDLE_VALUE for a bad printer handle or a filter that watches
// nothing this spooler reports.
HANDLE FindFirstPrinterChangeNotification(HANDLE printer, DWORD filter, DWORD options,
                                          LPVOID notifyOptions);
// The changes seen since the last call (filtered); the handle is reset.
BOOL FindNextPrinterChangeNotification(HANDLE change, PDWORD changes, LPVOID options,
                                       LPVOID* info);
BOOL FindClosePrinterChangeNotification(HANDLE change);
