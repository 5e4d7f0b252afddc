// The styles and messages of the standard controls that the dialog manager
// itself reads and sends: it moves the default push button (BM_SETSTYLE),
// sends BN_CLICKED for Enter, Escape and closing, presses a button for its
// mnemonic and an automatic radio button reached with an arrow key
// (BM_CLICK), checks buttons for CheckDlgButton, IsDlgButtonChecked and
// CheckRadioButton (BM_SETCHECK, BM_GETCHECK), selects an edit's text when
// it gets the focus (EM_SETSEL) and passes over statics with SS_NOPREFIX
// when it matches a mnemonic. They sit here, below the controls, so that
// the dialog manager reaches its items through messages alone; the
// controls' own headers include this one.
#pragma once

#include "platform/user/wm/user_types.h"

// Button styles (the type in BS_TYPEMASK), messages, states and the click.
inline constexpr DWORD BS_PUSHBUTTON = 0x0;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
inline constexpr DWORD BS_TYPEMASK = 0xF;
inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr UINT BM_SETSTYLE = 0x00F4;
inline constexpr UINT BM_CLICK = 0x00F5;
inline constexpr UINT BST_UNCHECKED = 0x0;
inline constexpr UINT BST_CHECKED = 0x1;
inline constexpr WORD BN_CLICKED = 0;

// Edit: the selection.
inline constexpr UINT EM_SETSEL = 0x00B1;

// Static: no mnemonic in the text.
inline constexpr DWORD SS_NOPREFIX = 0x80;
