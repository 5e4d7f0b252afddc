// Dialog templates as resources store them: DLGTEMPLATE or DLGTEMPLATEEX
// with their item lists, read with every size checked against the bytes
// there are.
#pragma once

#include <string>
#include <vector>

#include "platform/user/wm/user_types.h"

struct DLGTEMPLATE;

namespace user {

// A menu, class or title field: none, an ordinal or a name.
struct NameOrOrdinal {
  bool ordinal = false;
  WORD id = 0;
  std::u16string name;
};

struct DialogItem {
  DWORD helpId = 0;
  DWORD exStyle = 0;
  DWORD style = 0;
  SHORT x = 0, y = 0, cx = 0, cy = 0;
  DWORD id = 0;
  NameOrOrdinal windowClass;
  NameOrOrdinal title;
  std::vector<BYTE> creationData;
};

struct DialogTemplate {
  bool extended = false;
  DWORD helpId = 0;
  DWORD exStyle = 0;
  DWORD style = 0;
  SHORT x = 0, y = 0, cx = 0, cy = 0;
  NameOrOrdinal menu;
  NameOrOrdinal windowClass;
  std::u16string title;
  bool hasFont = false;
  WORD pointSize = 0;
  WORD weight = 0;
  BYTE italic = 0;
  BYTE charset = 0;
  std::u16string face;
  std::vector<DialogItem> items;
};

// false with a reason in *error when the bytes are not a whole template.
bool ParseDialogTemplate(const BYTE* data, size_t size, DialogTemplate* out, std::string* error);

// The bytes of a DLGTEMPLATE without items, for dialogs of the stand-in
// that place their own controls in WM_INITDIALOG (message boxes, pickers).
std::vector<BYTE> EmptyDialogTemplate(DWORD style, DWORD exStyle, SHORT cx, SHORT cy,
                                      const std::u16string& title);

// A template of a module (RT_DIALOG), or in memory read no further than the
// resource it lies in; false (last error ERROR_INVALID_DATA for damaged
// bytes) when it cannot be read.
bool LoadDialogTemplate(HINSTANCE instance, LPCWSTR name, DialogTemplate* t);
bool ReadDialogTemplate(const DLGTEMPLATE* tmpl, DialogTemplate* t);
// A modeless dialog from a template already read (and perhaps adjusted).
HWND CreateDialogFromTemplate(const DialogTemplate& t, HINSTANCE instance, HWND owner, DLGPROC proc,
                              LPARAM param);

}  // namespace user
