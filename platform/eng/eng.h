// Engine services the drivers call besides memory and drawing: debug output,
// printer data and spooler output, text conversion, abort state, read-only
// file mapping and loading of module images.
#pragma once

#include <cstdarg>
#include <string>

#include "platform/eng/memory.h"
#include "platform/win/types.h"

struct SURFOBJ;

extern "C" {

// Appends prefix and the formatted text to the debug sink.
void EngDebugPrint(PCHAR prefix, PCHAR format, va_list ap);

// The printer's data value, through the spooler: ERROR_SUCCESS, or
// ERROR_MORE_DATA with the size needed in *pcjNeeded, or ERROR_FILE_NOT_FOUND.
DWORD EngGetPrinterData(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData,
                        DWORD cjSize, LPDWORD pcjNeeded);
BOOL EngGetPrinter(HANDLE hPrinter, DWORD dwLevel, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded);
BOOL EngWritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten);
// The full Windows path of the device's driver file, as the host registered it.
LPWSTR EngGetDriverName(HDEV hdev);

// Conversion in the ANSI code page (that of the user's locale); neither
// adds a terminator, and a cut at the byte limit splits no two-byte
// character. Sizes in bytes.
void EngUnicodeToMultiByteN(PCHAR MultiByteString, ULONG MaxBytesInMultiByteString,
                            PULONG BytesInMultiByteString, PWSTR UnicodeString,
                            ULONG BytesInUnicodeString);
void EngMultiByteToUnicodeN(PWSTR UnicodeString, ULONG MaxBytesInUnicodeString,
                            PULONG BytesInUnicodeString, PCHAR MultiByteString,
                            ULONG BytesInMultiByteString);

// TRUE once the job of the surface's device is to be aborted (see eng::SetAbort).
BOOL EngCheckAbort(SURFOBJ* pso);

// Read-only mapping of a data file named by its Windows path.
HANDLE EngLoadModule(LPWSTR pwsz);
PVOID EngMapModule(HANDLE h, PULONG pSize);
void EngFreeModule(HANDLE h);

// A module image (our DLL-named shared object). A full Windows path is
// translated onto the machine root; a bare file name is looked up only in
// the system directory; a relative name with a path separator is refused.
HANDLE EngLoadImage(LPWSTR pwszDriver);
PVOID EngFindImageProcAddress(HANDLE hModule, LPSTR lpProcName);
void EngUnloadImage(HANDLE hModule);

}  // extern "C"

// Test and host controls of these services.
namespace eng {

// What EngDebugPrint wrote since the last clear: all of it up to 1 MiB, past
// that the newest half MiB or more, from a line start.
std::string DebugSink();
void ClearDebugSink();

// The driver file EngGetDriverName reports for a device; empty forgets it.
void SetDriverName(HDEV hdev, const std::u16string& driverPath);

// Abort switch seen by EngCheckAbort.
void SetAbort(bool abort);

// Make the Nth EngWritePrinter from now fail (1 = the next one); 0 switches it off.
void WritePrinterFailAt(SIZE_T n);
// EngWritePrinter calls since the counter was last reset (failed ones included).
SIZE_T WritePrinterCount();
void ResetWritePrinterCount();

// Images loaded now through EngLoadImage (the host's module table).
SIZE_T ImagesLoaded();
// The dynamic loader's message for the last image that failed to load.
std::string LastImageError();

}  // namespace eng
