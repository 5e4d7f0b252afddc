// Windows file system on a host folder, the machine root.
//
// The root (environment variable VL_ROOT; default $HOME/.local/share/vellora)
// holds one folder per drive letter. Drive C carries the Windows directory
// "C:\WINDOWS", the system directory "C:\WINDOWS\system32" (also reached as
// "\SystemRoot\System32\"), the printer-driver directory
// "C:\WINDOWS\system32\spool\drivers\w32x86" and the user profiles under
// "C:\Documents and Settings". Windows paths are translated component by
// component, each name looked up without regard to case; "." and ".." are
// resolved and never climb above the drive. A path without drive or leading
// backslash is relative to the system directory. A path that starts with "/"
// is a host path and is used as it stands (tools and tests hand in host files).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win/handle.h"
#include "platform/win/types.h"

inline constexpr DWORD GENERIC_READ = 0x80000000;
inline constexpr DWORD GENERIC_WRITE = 0x40000000;
inline constexpr DWORD GENERIC_EXECUTE = 0x20000000;
inline constexpr DWORD GENERIC_ALL = 0x10000000;
inline constexpr DWORD FILE_SHARE_READ = 0x1;
inline constexpr DWORD FILE_SHARE_WRITE = 0x2;
inline constexpr DWORD FILE_SHARE_DELETE = 0x4;
inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;
inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x2;
inline constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x4;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr DWORD FILE_FLAG_DELETE_ON_CLOSE = 0x04000000;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
inline constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;
inline constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;
inline constexpr DWORD FILE_BEGIN = 0;
inline constexpr DWORD FILE_CURRENT = 1;
inline constexpr DWORD FILE_END = 2;
inline constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
inline constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x2;
inline constexpr DWORD MOVEFILE_DELAY_UNTIL_REBOOT = 0x4;
inline constexpr DWORD ERROR_NOT_SAME_DEVICE = 17;
inline constexpr DWORD ERROR_NEGATIVE_SEEK = 131;

HANDLE CreateFileW(LPCWSTR fileName, DWORD access, DWORD shareMode, void* security,
                   DWORD disposition, DWORD flags, HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, void* overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, void* overlapped);
DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method);
BOOL SetEndOfFile(HANDLE file);
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
BOOL DeleteFileW(LPCWSTR fileName);
DWORD GetFileAttributesW(LPCWSTR fileName);
BOOL CopyFileW(LPCWSTR existing, LPCWSTR newFile, BOOL failIfExists);
BOOL MoveFileExW(LPCWSTR existing, LPCWSTR newFile, DWORD flags);
BOOL CreateDirectoryW(LPCWSTR path, void* security);
BOOL RemoveDirectoryW(LPCWSTR path);
// Both return the length without the terminator, or the size needed (with
// the terminator) when size is too small.
UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size);
UINT GetSystemDirectoryW(LPWSTR buffer, UINT size);
// Level 1 only; sizes in bytes, the terminator included.
BOOL GetPrinterDriverDirectoryW(LPWSTR server, LPWSTR environment, DWORD level,
                                LPBYTE driverDirectory, DWORD cbBuf, LPDWORD cbNeeded);
BOOL GetPrintProcessorDirectoryW(LPWSTR server, LPWSTR environment, DWORD level, LPBYTE directory,
                                 DWORD cbBuf, LPDWORD cbNeeded);
// Sizes in characters, the terminator included; a short buffer fails with
// ERROR_INSUFFICIENT_BUFFER and the size needed. The token is not looked at:
// the profile is the current user's (UserName).
BOOL GetUserProfileDirectoryW(HANDLE token, LPWSTR dir, LPDWORD size);
BOOL GetProfilesDirectoryW(LPWSTR dir, LPDWORD size);

namespace files {

// The host folder of the machine; its standard folders exist once this returns.
std::string MachineRoot();
// Switches the machine root (tests); an empty value goes back to the environment's.
void SetMachineRoot(const std::string& hostFolder);

// The host path of a Windows path; empty when the name is not a valid Windows path.
std::string HostPath(std::u16string_view windowsPath);
std::string HostPath(const WCHAR* windowsPath);

// The well-known Windows folders, without trailing backslash.
std::u16string WindowsDirectory();      // C:\WINDOWS
std::u16string SystemDirectory();       // C:\WINDOWS\system32
std::u16string DriverDirectory();       // C:\WINDOWS\system32\spool\drivers\w32x86
std::u16string UserProfileDirectory();  // C:\Documents and Settings\<user>
// The current user: VL_USER, else USER, else LOGNAME, else the name of the
// account the process runs under, else "User".
std::u16string UserName();

// Moves recorded by MOVEFILE_DELAY_UNTIL_REBOOT: (source, target; empty target deletes).
std::vector<std::pair<std::u16string, std::u16string>> PendingMoves();
// Carries out the recorded moves, as a restart would.
void RunPendingMoves();

// The last-error code for an errno value.
DWORD ErrorFromErrno(int err);

// Writes n bytes to fd, writing on after an interrupted or partial write.
// Returns the bytes written: n, or fewer when a write failed (errno set) or
// took nothing (errno 0).
size_t WriteAllBytes(int fd, const void* data, size_t n);

// Replaces a host file whole: the bytes go to a temporary file beside it
// (created exclusively, named as temp_files.h says), are synced, and are
// renamed over it, so a reader sees the old file or the new one, never a
// half-written one. mode -1 keeps a replaced file's permissions and gives a
// new one 0644 less the umask; any other mode gives the file those
// permission bits less the umask. The leftovers of ended processes in the
// folder are removed first (once per folder and process). Returns 0 or an
// errno.
int WriteHostFileAtomic(const std::string& hostPath, std::string_view bytes, int mode = -1);

}  // namespace files
