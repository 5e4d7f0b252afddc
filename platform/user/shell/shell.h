// Shell and system calls of the user interface: message boxes, help,
// starting documents and programs, and the common font, colour and file
// dialogs (beeps are the window manager's: platform/user/wm/beep.h). Each
// goes through a replaceable hook, so a test can answer it and see what was
// asked; without a hook, message boxes and the font and colour pickers are
// dialogs of this window manager, documents are not opened, and
// CreateProcessW starts a program only by its full path.
#pragma once

#include <functional>
#include <string>

#include "platform/user/wm/beep.h"
#include "platform/user/wm/user_types.h"

inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
inline constexpr UINT MB_YESNOCANCEL = 0x3;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_RETRYCANCEL = 0x5;
inline constexpr UINT MB_TYPEMASK = 0xF;
inline constexpr UINT MB_ICONHAND = 0x10;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONASTERISK = 0x40;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_ICONMASK = 0xF0;
inline constexpr UINT MB_DEFBUTTON1 = 0x000;
inline constexpr UINT MB_DEFBUTTON2 = 0x100;
inline constexpr UINT MB_DEFBUTTON3 = 0x200;
inline constexpr UINT MB_DEFMASK = 0xF00;
inline constexpr UINT MB_APPLMODAL = 0x0000;
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;
inline constexpr UINT MB_TASKMODAL = 0x2000;
inline constexpr UINT MB_SETFOREGROUND = 0x10000;
inline constexpr UINT MB_TOPMOST = 0x40000;

// WinHelpW commands.
inline constexpr UINT HELP_CONTEXT = 0x1;
inline constexpr UINT HELP_QUIT = 0x2;
inline constexpr UINT HELP_CONTENTS = 0x3;
inline constexpr UINT HELP_CONTEXTPOPUP = 0x8;
inline constexpr UINT HELP_FINDER = 0xB;
inline constexpr UINT HELP_WM_HELP = 0xC;
inline constexpr UINT HELP_CONTEXTMENU = 0xA;

// ShellExecuteW answers of 32 and below are errors.
inline constexpr int SE_ERR_FNF = 2;
inline constexpr int SE_ERR_NOASSOC = 31;

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
struct STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX, dwY, dwXSize, dwYSize, dwXCountChars, dwYCountChars, dwFillAttribute, dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput, hStdOutput, hStdError;
};
struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};

// Common dialogs.
using LPCFHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
inline constexpr DWORD CF_SCREENFONTS = 0x1;
inline constexpr DWORD CF_PRINTERFONTS = 0x2;
inline constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x40;
inline constexpr DWORD CF_EFFECTS = 0x100;
inline constexpr DWORD CF_NOSCRIPTSEL = 0x800000;
inline constexpr DWORD CF_TTONLY = 0x40000;
struct CHOOSEFONTW {
  DWORD lStructSize;
  HWND hwndOwner;
  HDC hDC;
  LOGFONTW* lpLogFont;
  INT iPointSize;  // tenths of a point
  DWORD Flags;
  COLORREF rgbColors;
  LPARAM lCustData;
  LPCFHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
  HINSTANCE hInstance;
  LPWSTR lpszStyle;
  WORD nFontType;
  WORD ___MISSING_ALIGNMENT__;
  INT nSizeMin;
  INT nSizeMax;
};
inline constexpr DWORD CC_RGBINIT = 0x1;
inline constexpr DWORD CC_FULLOPEN = 0x2;
inline constexpr DWORD CC_PREVENTFULLOPEN = 0x4;
inline constexpr DWORD CC_ANYCOLOR = 0x100;
inline constexpr DWORD CC_SOLIDCOLOR = 0x80;
struct CHOOSECOLORW {
  DWORD lStructSize;
  HWND hwndOwner;
  HWND hInstance;
  COLORREF rgbResult;
  COLORREF* lpCustColors;  // 16 of them
  DWORD Flags;
  LPARAM lCustData;
  LPCFHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
};
inline constexpr DWORD OFN_READONLY = 0x1;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
inline constexpr DWORD OFN_HIDEREADONLY = 0x4;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x8;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;
struct OPENFILENAMEW {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCWSTR lpstrFilter;
  LPWSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPWSTR lpstrFile;
  DWORD nMaxFile;
  LPWSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCWSTR lpstrInitialDir;
  LPCWSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCWSTR lpstrDefExt;
  LPARAM lCustData;
  LPCFHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
};

// Input-method contexts: there is no input method here, so none is ever made.
struct HIMC__;
using HIMC = HIMC__*;

extern "C" {

// The button pressed (IDOK, IDYES, ...), or 0 when the box could not be shown.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
BOOL WinHelpW(HWND hwnd, LPCWSTR helpFile, UINT command, ULONG_PTR data);
HINSTANCE ShellExecuteW(HWND hwnd, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters,
                        LPCWSTR directory, INT showCmd);
BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine,
                    SECURITY_ATTRIBUTES* processAttributes, SECURITY_ATTRIBUTES* threadAttributes,
                    BOOL inheritHandles, DWORD creationFlags, LPVOID environment,
                    LPCWSTR currentDirectory, STARTUPINFOW* startupInfo,
                    PROCESS_INFORMATION* processInformation);
BOOL ChooseFontW(CHOOSEFONTW* cf);
BOOL ChooseColorW(CHOOSECOLORW* cc);
BOOL GetOpenFileNameW(OPENFILENAMEW* ofn);
// 0 after a cancel; the stand-in's dialogs report no other errors.
DWORD CommDlgExtendedError();
// Gives the window the context (NULL: none) and returns the one it had.
HIMC ImmAssociateContext(HWND hwnd, HIMC himc);

}  // extern "C"

namespace user {

// Each hook, when set, answers its call in place of the default.
struct ShellHooks {
  std::function<int(HWND owner, const std::u16string& text, const std::u16string& caption,
                    UINT type)>
      messageBox;
  std::function<BOOL(HWND hwnd, const std::u16string& file, UINT command, ULONG_PTR data)> winHelp;
  std::function<INT_PTR(HWND hwnd, const std::u16string& operation, const std::u16string& file,
                        const std::u16string& parameters, const std::u16string& directory,
                        INT show)>
      shellExecute;
  std::function<BOOL(const std::u16string& application, const std::u16string& commandLine,
                     const std::u16string& directory, PROCESS_INFORMATION* info)>
      createProcess;
  std::function<BOOL(CHOOSEFONTW* cf)> chooseFont;
  std::function<BOOL(CHOOSECOLORW* cc)> chooseColor;
  std::function<BOOL(OPENFILENAMEW* ofn)> getOpenFileName;
};

ShellHooks& Shell();
// Back to the defaults, the beep hook (platform/user/wm/beep.h) among them.
void ResetShellHooks();

// CreateProcessW's default: the program at the host file of its full
// Windows path, started and not waited for. Its one argument, when there is
// one, is what its entry gets as its command line: the command line without
// its first word (the program). It runs detached, in a session of its own,
// standard input from /dev/null, its output appended to
// <machine root>/programs/<file name>.log. FALSE with the last error for a
// missing file.
BOOL SpawnProgram(LPCWSTR applicationName, LPCWSTR commandLine,
                  PROCESS_INFORMATION* processInformation);

}  // namespace user
