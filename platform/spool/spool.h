// The spooler: printers, printer drivers, printer data and jobs.
//
// Printers and drivers are kept on disk under the machine root
// (spooler/printers, spooler/drivers), one record file each, replaced
// through a temporary file and a rename under an exclusive flock of the
// spooler folder, so several processes share one store. Printer names
// compare without regard to case. Printer-data values live on the printer's
// registry key (printer_key.h) and keep the bytes they were set with: a
// string set without its terminating NUL is stored without.
// A job's spooled bytes go to a file: the DOC_INFO_1W output file when given,
// else the file named by spool::SetJobOutput for the printer, else
// C:\WINDOWS\system32\spool\PRINTERS\<job ID>.SPL. Job IDs count up per
// machine root. Jobs are known to the process that spooled them.
#pragma once

#include <string>

#include "platform/win/devmode.h"
#include "platform/win/types.h"

using ACCESS_MASK = DWORD;

inline constexpr DWORD PRINTER_ATTRIBUTE_QUEUED = 0x1;
inline constexpr DWORD PRINTER_ATTRIBUTE_DIRECT = 0x2;
inline constexpr DWORD PRINTER_ATTRIBUTE_DEFAULT = 0x4;
inline constexpr DWORD PRINTER_ATTRIBUTE_SHARED = 0x8;
inline constexpr DWORD PRINTER_ATTRIBUTE_NETWORK = 0x10;
inline constexpr DWORD PRINTER_ATTRIBUTE_HIDDEN = 0x20;
inline constexpr DWORD PRINTER_ATTRIBUTE_LOCAL = 0x40;

inline constexpr DWORD PRINTER_ENUM_DEFAULT = 0x1;
inline constexpr DWORD PRINTER_ENUM_LOCAL = 0x2;
inline constexpr DWORD PRINTER_ENUM_CONNECTIONS = 0x4;
inline constexpr DWORD PRINTER_ENUM_NAME = 0x8;
inline constexpr DWORD PRINTER_ENUM_SHARED = 0x20;

inline constexpr ACCESS_MASK PRINTER_ACCESS_ADMINISTER = 0x4;
inline constexpr ACCESS_MASK PRINTER_ACCESS_USE = 0x8;
inline constexpr ACCESS_MASK PRINTER_ALL_ACCESS = 0xF000C;
inline constexpr ACCESS_MASK SERVER_ALL_ACCESS = 0xF0003;

inline constexpr DWORD JOB_CONTROL_PAUSE = 1;
inline constexpr DWORD JOB_CONTROL_RESUME = 2;
inline constexpr DWORD JOB_CONTROL_CANCEL = 3;
inline constexpr DWORD JOB_CONTROL_RESTART = 4;
inline constexpr DWORD JOB_CONTROL_DELETE = 5;
inline constexpr DWORD JOB_STATUS_PAUSED = 0x1;
inline constexpr DWORD JOB_STATUS_DELETING = 0x4;
inline constexpr DWORD JOB_STATUS_SPOOLING = 0x8;
inline constexpr DWORD JOB_STATUS_PRINTED = 0x80;
inline constexpr DWORD JOB_STATUS_DELETED = 0x100;

struct PRINTER_DEFAULTSW {
  LPWSTR pDatatype;
  LPDEVMODEW pDevMode;
  ACCESS_MASK DesiredAccess;
};

struct PRINTER_INFO_1W {
  DWORD Flags;
  LPWSTR pDescription;
  LPWSTR pName;
  LPWSTR pComment;
};

struct PRINTER_INFO_2W {
  LPWSTR pServerName;
  LPWSTR pPrinterName;
  LPWSTR pShareName;
  LPWSTR pPortName;
  LPWSTR pDriverName;
  LPWSTR pComment;
  LPWSTR pLocation;
  LPDEVMODEW pDevMode;
  LPWSTR pSepFile;
  LPWSTR pPrintProcessor;
  LPWSTR pDatatype;
  LPWSTR pParameters;
  PVOID pSecurityDescriptor;
  DWORD Attributes;
  DWORD Priority;
  DWORD DefaultPriority;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD Status;
  DWORD cJobs;
  DWORD AveragePPM;
};

// The ANSI form of level 2 (strings in the ANSI code page); pDevMode is NULL.
struct PRINTER_INFO_2A {
  LPSTR pServerName;
  LPSTR pPrinterName;
  LPSTR pShareName;
  LPSTR pPortName;
  LPSTR pDriverName;
  LPSTR pComment;
  LPSTR pLocation;
  void* pDevMode;
  LPSTR pSepFile;
  LPSTR pPrintProcessor;
  LPSTR pDatatype;
  LPSTR pParameters;
  PVOID pSecurityDescriptor;
  DWORD Attributes;
  DWORD Priority;
  DWORD DefaultPriority;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD Status;
  DWORD cJobs;
  DWORD AveragePPM;
};

struct PRINTER_INFO_4W {
  LPWSTR pPrinterName;
  LPWSTR pServerName;
  DWORD Attributes;
};

struct DRIVER_INFO_2W {
  DWORD cVersion;
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
};

struct DRIVER_INFO_3W {
  DWORD cVersion;
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
  LPWSTR pHelpFile;
  LPWSTR pDependentFiles;  // NUL-separated, double-NUL terminated
  LPWSTR pMonitorName;
  LPWSTR pDefaultDataType;
};

struct DOC_INFO_1W {
  LPWSTR pDocName;
  LPWSTR pOutputFile;
  LPWSTR pDatatype;
};

struct JOB_INFO_1W {
  DWORD JobId;
  LPWSTR pPrinterName;
  LPWSTR pMachineName;
  LPWSTR pUserName;
  LPWSTR pDocument;
  LPWSTR pDatatype;
  LPWSTR pStatus;
  DWORD Status;
  DWORD Priority;
  DWORD Position;
  DWORD TotalPages;
  DWORD PagesPrinted;
  SYSTEMTIME Submitted;
};

struct PRINTPROCESSOR_INFO_1W {
  LPWSTR pName;
};

// A NULL name opens the local print server (enumeration only).
BOOL OpenPrinterW(LPWSTR printerName, HANDLE* printer, PRINTER_DEFAULTSW* defaults);
BOOL OpenPrinterA(LPSTR printerName, HANDLE* printer, void* defaults);
BOOL ClosePrinter(HANDLE printer);
// Level 2; the driver must be installed and the name new. Returns an open handle.
HANDLE AddPrinterW(LPWSTR server, DWORD level, LPBYTE printer);
BOOL DeletePrinter(HANDLE printer);
// Levels 1, 2, 4, 7 and 9 (platform/spool/user_devmode.h); sizes in bytes, the
// strings and DEVMODE packed after the record.
BOOL GetPrinterW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD cbBuf, LPDWORD cbNeeded);
// Level 2 changes the printer's fields (not its name), level 9 the user's own
// DEVMODE; level 0 takes a command and changes nothing.
BOOL SetPrinterW(HANDLE printer, DWORD level, LPBYTE info, DWORD command);
BOOL EnumPrintersW(DWORD flags, LPWSTR name, DWORD level, LPBYTE buffer, DWORD cbBuf,
                   LPDWORD cbNeeded, LPDWORD returned);
BOOL EnumPrintersA(DWORD flags, LPSTR name, DWORD level, LPBYTE buffer, DWORD cbBuf,
                   LPDWORD cbNeeded, LPDWORD returned);

// Levels 2 and 3. File names without a folder lie in the printer-driver directory.
BOOL AddPrinterDriverW(LPWSTR server, DWORD level, LPBYTE driverInfo);
BOOL GetPrinterDriverW(HANDLE printer, LPWSTR environment, DWORD level, LPBYTE buffer, DWORD cbBuf,
                       LPDWORD cbNeeded);
BOOL AddPrintProcessorW(LPWSTR server, LPWSTR environment, LPWSTR pathName,
                        LPWSTR printProcessorName);
BOOL EnumPrintProcessorsW(LPWSTR server, LPWSTR environment, DWORD level, LPBYTE buffer,
                          DWORD cbBuf, LPDWORD cbNeeded, LPDWORD returned);

// ERROR_SUCCESS; ERROR_MORE_DATA with the size in *cbNeeded (and the type)
// when size is too small; ERROR_FILE_NOT_FOUND when the value is absent.
DWORD GetPrinterDataW(HANDLE printer, LPWSTR valueName, LPDWORD type, LPBYTE data, DWORD size,
                      LPDWORD cbNeeded);
DWORD SetPrinterDataW(HANDLE printer, LPWSTR valueName, DWORD type, LPBYTE data, DWORD cbData);
DWORD DeletePrinterDataW(HANDLE printer, LPWSTR valueName);

// Level 1. Returns the job ID, 0 on failure.
DWORD StartDocPrinterW(HANDLE printer, DWORD level, LPBYTE docInfo);
BOOL StartPagePrinter(HANDLE printer);
BOOL EndPagePrinter(HANDLE printer);
BOOL WritePrinter(HANDLE printer, LPVOID buffer, DWORD cbBuf, LPDWORD written);
BOOL EndDocPrinter(HANDLE printer);
// Ends the handle's job and deletes its spooled bytes.
BOOL AbortPrinter(HANDLE printer);
BOOL GetJobW(HANDLE printer, DWORD jobId, DWORD level, LPBYTE buffer, DWORD cbBuf,
             LPDWORD cbNeeded);
// Level 0 with a JOB_CONTROL_* command; cancel and delete remove the spooled bytes.
BOOL SetJobW(HANDLE printer, DWORD jobId, DWORD level, LPBYTE info, DWORD command);

namespace spool {

// TRUE for a handle of the local print server (OpenPrinter with no name).
bool IsServerHandle(HANDLE printer);

// The host file the printer's next jobs are spooled to; empty goes back to the default.
void SetJobOutput(const std::u16string& printerName, const std::string& hostPath);
// The host file a job of this process was spooled to; empty for an unknown job.
std::string JobOutputPath(DWORD jobId);
// JOB_STATUS_* of a job of this process (0 for an unknown job).
DWORD JobStatus(DWORD jobId);
// Test control: in this process the printer reads as a connection to the
// printer of another machine, its level-2 records naming that server
// ("\\\\other") in pServerName; an empty server makes it local again.
void ServeFromOtherMachine(const std::u16string& printerName, const std::u16string& server);
// Test aid: how many handles of this process are open on the printer, so a
// test can wait for a thread that holds one to finish its work.
int OpenHandlesOn(const std::u16string& printerName);

}  // namespace spool
