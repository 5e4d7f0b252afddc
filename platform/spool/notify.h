// Printer change notifications: a handle that is signalled once the
// printer's record changes (its settings or printer data) or the printer is
// deleted, in this process or another. On the local print server's handle
// the notification watches every printer record and driver record: printers
// and drivers added, changed (settings, not printer data) or deleted.
#pragma once

#include "platform/win/types.h"
#include "platform/win/wait.h"

inline constexpr DWORD PRINTER_CHANGE_ADD_PRINTER = 0x1;
inline constexpr DWORD PRINTER_CHANGE_SET_PRINTER = 0x2;
inline constexpr DWORD PRINTER_CHANGE_DELETE_PRINTER = 0x4;
inline constexpr DWORD PRINTER_CHANGE_FAILED_CONNECTION_PRINTER = 0x8;
inline constexpr DWORD PRINTER_CHANGE_PRINTER = 0xFF;
inline constexpr DWORD PRINTER_CHANGE_ADD_PRINTER_DRIVER = 0x10000000;
inline constexpr DWORD PRINTER_CHANGE_SET_PRINTER_DRIVER = 0x20000000;
inline constexpr DWORD PRINTER_CHANGE_DELETE_PRINTER_DRIVER = 0x40000000;
inline constexpr DWORD PRINTER_CHANGE_PRINTER_DRIVER = 0x70000000;

// INVALID_HANDLE_VALUE for a bad printer handle or a filter that watches
// nothing this spooler reports.
HANDLE FindFirstPrinterChangeNotification(HANDLE printer, DWORD filter, DWORD options,
                                          LPVOID notifyOptions);
// The changes seen since the last call (filtered); the handle is reset.
BOOL FindNextPrinterChangeNotification(HANDLE change, PDWORD changes, LPVOID options, LPVOID* info);
BOOL FindClosePrinterChangeNotification(HANDLE change);
