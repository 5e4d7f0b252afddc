// Dialog boxes from templates and the dialog manager: modal and modeless
// creation, WM_INITDIALOG and the first focus, the default dialog
// procedure, keyboard navigation (tab order, groups, default button, Enter
// and Escape) and the control helpers.
#pragma once

#include <functional>

#include "platform/user/wm/window.h"

// Dialog styles.
inline constexpr DWORD DS_ABSALIGN = 0x0001;
inline constexpr DWORD DS_SYSMODAL = 0x0002;
inline constexpr DWORD DS_3DLOOK = 0x0004;
inline constexpr DWORD DS_FIXEDSYS = 0x0008;
inline constexpr DWORD DS_NOFAILCREATE = 0x0010;
inline constexpr DWORD DS_LOCALEDIT = 0x0020;
inline constexpr DWORD DS_SETFONT = 0x0040;
inline constexpr DWORD DS_MODALFRAME = 0x0080;
inline constexpr DWORD DS_NOIDLEMSG = 0x0100;
inline constexpr DWORD DS_SETFOREGROUND = 0x0200;
inline constexpr DWORD DS_CONTROL = 0x0400;
inline constexpr DWORD DS_CENTER = 0x0800;
inline constexpr DWORD DS_CENTERMOUSE = 0x1000;
inline constexpr DWORD DS_CONTEXTHELP = 0x2000;
inline constexpr DWORD DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;

// The dialog class and its window extra bytes.
inline const LPCWSTR WC_DIALOG = MAKEINTATOM(0x8002);
inline constexpr int DWLP_MSGRESULT = 0;
inline constexpr int DWLP_DLGPROC = int(sizeof(LRESULT));
inline constexpr int DWLP_USER = DWLP_DLGPROC + int(sizeof(DLGPROC));
inline constexpr int DLGWINDOWEXTRA = 48;

// Dialog messages and WM_GETDLGCODE answers.
inline constexpr UINT DM_GETDEFID = 0x0400;
inline constexpr UINT DM_SETDEFID = 0x0401;
inline constexpr UINT DM_REPOSITION = 0x0402;
inline constexpr WORD DC_HASDEFID = 0x534B;
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
inline constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008;
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;
inline constexpr LRESULT DLGC_STATIC = 0x0100;
inline constexpr LRESULT DLGC_BUTTON = 0x2000;

// Command IDs of the standard buttons.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDCLOSE = 8;
inline constexpr int IDHELP = 9;
inline constexpr int IDC_STATIC = -1;

struct DLGTEMPLATE;  // the template's bytes; read through platform/user/dialog/template.h

extern "C" {

// Templates from a resource module (FindResourceW with RT_DIALOG), or in
// memory: a template inside a locked resource is read no further than that
// resource's end. -1 (modal) or NULL (modeless) when the template is damaged
// (ERROR_INVALID_DATA), missing, or a control cannot be made.
INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC proc, LPARAM param);
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, const DLGTEMPLATE* tmpl, HWND owner,
                                DLGPROC proc, LPARAM param);
HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC proc, LPARAM param);
HWND CreateDialogIndirectParamW(HINSTANCE instance, const DLGTEMPLATE* tmpl, HWND owner,
                                DLGPROC proc, LPARAM param);
// Ends the modal loop with result once the current message is handled.
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProcW(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
// TRUE when the message was for the dialog (then it has been handled).
BOOL IsDialogMessageW(HWND dialog, MSG* msg);

HWND GetDlgItem(HWND dialog, int id);
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int cchMax);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// translated FALSE when the text is no number or out of range.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks last..first's one button and clears the others that exist.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
// Dialog units to pixels by the dialog font's base units.
BOOL MapDialogRect(HWND dialog, RECT* rect);
// The base units of the system's dialog font: width low, height high.
LONG GetDialogBaseUnits();
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

}  // extern "C"

namespace user {

// Runs a modal loop for the window until *done or the loop cannot go on
// (WM_QUIT is posted again; false then). Keyboard messages pass through the
// dialog manager of dialog.
bool RunModalLoop(HWND dialog, const bool* done);
// Runs a loop that hands every message to take first, which returns true
// for a message it used up (a tracked menu's input); the others are
// dispatched as RunModalLoop does. Ends like RunModalLoop once *done.
bool RunTrackingLoop(const bool* done, const std::function<bool(MSG&)>& take);
// Dispatches everything pending as a modeless loop would: posted input
// (keyboard messages of a dialog through its dialog manager), paint, due timers.
void PumpMessages();

}  // namespace user
