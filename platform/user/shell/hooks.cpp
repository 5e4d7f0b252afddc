// The hooks behind the shell calls, and the calls that only consult them:
// help, starting documents and programs, the file dialog.
#include <map>

#include "platform/user/shell/shell.h"

namespace user {

ShellHooks& Shell() {
  static ShellHooks hooks;
  return hooks;
}

void ResetShellHooks() {
  Shell() = ShellHooks{};
  BeepHook() = nullptr;
}

}  // namespace user

using namespace user;

namespace {

std::u16string text(LPCWSTR s) {
  return s ? std::u16string(s) : std::u16string();
}

DWORD commonDialogError = 0;

}  // namespace

extern "C" {

BOOL WinHelpW(HWND hwnd, LPCWSTR helpFile, UINT command, ULONG_PTR data) {
  if (Shell().winHelp) return Shell().winHelp(hwnd, text(helpFile), command, data);
  // No help viewer here: the request is accepted and shows nothing.
  return TRUE;
}

HINSTANCE ShellExecuteW(HWND hwnd, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters,
                        LPCWSTR directory, INT showCmd) {
  if (Shell().shellExecute)
    return reinterpret_cast<HINSTANCE>(Shell().shellExecute(
        hwnd, text(operation), text(file), text(parameters), text(directory), showCmd));
  // Nothing outside the process is started: as if no program were associated.
  return reinterpret_cast<HINSTANCE>(INT_PTR(SE_ERR_NOASSOC));
}

BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, SECURITY_ATTRIBUTES*,
                    SECURITY_ATTRIBUTES*, BOOL, DWORD, LPVOID, LPCWSTR currentDirectory,
                    STARTUPINFOW*, PROCESS_INFORMATION* processInformation) {
  if (Shell().createProcess) {
    PROCESS_INFORMATION info{};
    BOOL ok = Shell().createProcess(text(applicationName), text(commandLine),
                                    text(currentDirectory), &info);
    if (ok && processInformation) *processInformation = info;
    return ok;
  }
  return SpawnProgram(applicationName, commandLine, processInformation);
}

BOOL GetOpenFileNameW(OPENFILENAMEW* ofn) {
  commonDialogError = 0;
  if (Shell().getOpenFileName) return Shell().getOpenFileName(ofn);
  return FALSE;  // cancelled: there is no file browser here
}

DWORD CommDlgExtendedError() {
  return commonDialogError;
}

HIMC ImmAssociateContext(HWND hwnd, HIMC himc) {
  static std::map<HWND, HIMC> contexts;
  HIMC old = contexts[hwnd];
  contexts[hwnd] = himc;
  return old;
}

}  // extern "C"
