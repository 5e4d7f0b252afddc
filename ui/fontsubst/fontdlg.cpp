// The TrueType font dialog (IDD_FONTS): how TrueType fonts are sent
// (outlines or bitmaps), whether they may be replaced by the printer's
// resident fonts, and which family is replaced by which font. OK writes the
// substitution table to the settings INI.
#include <string>
#include <vector>

#include "model/modeltable.h"
#include "model/printerinfo.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/controls/listbox.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/draw/draw.h"
#include "platform/user/shell/shell.h"
#include "platform/win/wstr.h"
#include "ui/common/dialogprocs.h"
#include "ui/controls/bitmap_control.h"
#include "ui/lang/lang.h"
#include "ui/lang/resource_ids.h"
#include "ui/pageutil/pagetext.h"
#include "ui/presets/presetapply.h"
#include "ui/presets/presetcombo.h"
#include "ui/presets/presetsheet.h"
#include "ui/printer/fontsubst.h"

namespace {

constexpr UINT PICTURE_OUTLINE = 113, PICTURE_BITMAP = 114;

constexpr ControlText kTexts[] = {{IDC_FONTS_OUTLINE, 3610},
                                  {IDC_FONTS_BITMAP, 3611},
                                  {IDC_FONTS_BITMAP2, 3618},
                                  {IDC_FONTS_USESUBST, 3612},
                                  {IDC_FONTS_TABLE_LABEL, 3613},
                                  {IDC_FONTS_TT_LABEL, 3614},
                                  {IDC_FONTS_DEV_LABEL, 3615},
                                  {IDC_FONTS_SAMENAMED, 3616},
                                  {IDC_DEFAULTS, 10435},
                                  {IDC_RESTORE_ALL, 10436},
                                  {IDC_FONTS_SENT_GROUP, 3617},
                                  {VL_PRESET_SAVE, 10438},
                                  {VL_PRESET_DELETE, 10439},
                                  {IDOK, 10425},
                                  {IDCANCEL, 10426},
                                  {IDC_HELP, 10427},
                                  {-1, 0}};

// The settings the sheet edits: the working copy of a document sheet, the
// printer's record on the device sheet.
VLDEVMODE& settings(SheetContext* c) {
  return c->current ? *c->current : c->working;
}

SheetContext* contextOf(HWND dialog) {
  return reinterpret_cast<SheetContext*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

std::u16string lineText(HWND dialog, int list, int line) {
  LRESULT n = SendDlgItemMessageW(dialog, list, LB_GETTEXTLEN, WPARAM(line), 0);
  if (n < 0) return {};
  std::u16string text(size_t(n) + 1, u'\0');
  SendDlgItemMessageW(dialog, list, LB_GETTEXT, WPARAM(line),
                      reinterpret_cast<LPARAM>(text.data()));
  text.resize(size_t(n));
  return text;
}

// Installed TrueType families, with the facts the warnings compare.
struct Family {
  std::u16string name;
  BYTE charSet;
  BYTE pitchAndFamily;
};

int collectFamily(const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LONG_PTR data) {
  if (type & TRUETYPE_FONTTYPE && lf->lfFaceName[0] != u'@')
    reinterpret_cast<std::vector<Family>*>(data)->push_back(
        {lf->lfFaceName, lf->lfCharSet, lf->lfPitchAndFamily});
  return 1;
}

std::vector<Family> installedFamilies(HWND dialog) {
  std::vector<Family> out;
  HDC dc = GetDC(dialog);
  EnumFontFamiliesW(dc, nullptr, collectFamily, reinterpret_cast<LONG_PTR>(&out));
  ReleaseDC(dialog, dc);
  return out;
}

void showPicture(HWND dialog, SheetContext* c) {
  if (HWND p = GetDlgItem(dialog, IDC_FONTS_PICTURE))
    SendMessageW(
        p, MBM_SETBITMAP, reinterpret_cast<WPARAM>(c->dialogs),
        settings(c).dm.dmTTOption == DMTT_DOWNLOAD_OUTLINE ? PICTURE_OUTLINE : PICTURE_BITMAP);
}

void enableTable(HWND dialog, BOOL on) {
  for (int id = IDC_FONTS_TT_LABEL; id <= IDC_FONTS_DEV_LIST; ++id)
    EnableWindow(GetDlgItem(dialog, id), on);
}

// The selected family's substitution shown in list 1624.
void showSubstitution(HWND dialog, SheetContext* c) {
  FontSubstWork* w = FontSubstWorkOf(c);
  const int line = int(SendDlgItemMessageW(dialog, IDC_FONTS_TT_LIST, LB_GETCURSEL, 0, 0));
  std::u16string name = line >= 0 ? lineText(dialog, IDC_FONTS_TT_LIST, line) : u"";
  std::fill(std::begin(w->working.szTrueType), std::end(w->working.szTrueType), u'\0');
  for (size_t i = 0; i < name.size() && i < FS_NAME_CHARS - 1; ++i)
    w->working.szTrueType[i] = name[i];
  LONG device = FS_DOWNLOAD;
  int select = 0;
  if (FindFontSubstitution(&c->fontList, w->working.szTrueType, &device) && device != FS_DOWNLOAD) {
    select = -1;  // an index the table does not offer shows no line
    if (device >= 0 && DWORD(device) < ResidentFontCount(c) &&
        (ResidentFontFlags(c, DWORD(device)) & FS_FONT_SUBSTITUTES)) {
      select = 0;
      for (DWORD i = 0; i <= DWORD(device); ++i)
        if (ResidentFontFlags(c, i) & FS_FONT_SUBSTITUTES) ++select;
    }
  }
  w->working.iDeviceFont = device;
  SendDlgItemMessageW(dialog, IDC_FONTS_DEV_LIST, LB_SETCURSEL, WPARAM(select), 0);
}

void fillLists(HWND dialog, SheetContext* c) {
  SendDlgItemMessageW(dialog, IDC_FONTS_TT_LIST, LB_RESETCONTENT, 0, 0);
  for (const Family& f : installedFamilies(dialog))
    SendDlgItemMessageW(dialog, IDC_FONTS_TT_LIST, LB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(f.name.c_str()));
  SendDlgItemMessageW(dialog, IDC_FONTS_DEV_LIST, LB_RESETCONTENT, 0, 0);
  const std::u16string download = LoadLangText(c->strings, IDS_FONTS_DOWNLOAD);
  SendDlgItemMessageW(dialog, IDC_FONTS_DEV_LIST, LB_ADDSTRING, 0,
                      reinterpret_cast<LPARAM>(download.c_str()));
  for (DWORD i = 0; i < ResidentFontCount(c); ++i)
    if (ResidentFontFlags(c, i) & FS_FONT_SUBSTITUTES)
      SendDlgItemMessageW(dialog, IDC_FONTS_DEV_LIST, LB_ADDSTRING, 0,
                          reinterpret_cast<LPARAM>(ResidentFontName(c, i)));
  SendDlgItemMessageW(dialog, IDC_FONTS_TT_LIST, LB_SETCURSEL, 0, 0);
  showSubstitution(dialog, c);
}

// One radio checked: outline, or the download radio the user chose.
void showRadios(HWND dialog, SheetContext* c) {
  const bool outline = settings(c).dm.dmTTOption == DMTT_DOWNLOAD_OUTLINE;
  const int download =
      FontSubstWorkOf(c)->downloadRadio == IDC_FONTS_BITMAP2 ? IDC_FONTS_BITMAP2 : IDC_FONTS_BITMAP;
  for (int id : {IDC_FONTS_OUTLINE, IDC_FONTS_BITMAP, IDC_FONTS_BITMAP2}) {
    const bool on = outline ? id == IDC_FONTS_OUTLINE : id == download;
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
  }
}

void refresh(HWND dialog, SheetContext* c, bool presetCombo) {
  if (presetCombo && GetDlgItem(dialog, VL_PRESET_COMBO))
    FillPresetCombo(dialog, PresetContextOf(c));
  showRadios(dialog, c);
  showPicture(dialog, c);
  CheckDlgButton(dialog, IDC_FONTS_USESUBST,
                 settings(c).ex.useFontSubst ? BST_CHECKED : BST_UNCHECKED);
  fillLists(dialog, c);
  const SHORT mode = settings(c).ex.printModeSelect;
  const bool locked = mode == 1 || mode == 3;
  // Every radio that sets the option is locked with the others.
  for (int id : {IDC_FONTS_OUTLINE, IDC_FONTS_BITMAP, IDC_FONTS_BITMAP2, IDC_FONTS_USESUBST})
    EnableWindow(GetDlgItem(dialog, id), !locked);
  enableTable(dialog, !locked && settings(c).ex.useFontSubst);
  if (!(c->printerInfo.flags & PI_FONTSUBSTITUTION)) {
    for (int id : {IDC_FONTS_USESUBST, IDC_FONTS_TABLE_LABEL, IDC_FONTS_TT_LABEL, IDC_FONTS_TT_LIST,
                   IDC_FONTS_DEV_LABEL, IDC_FONTS_DEV_LIST}) {
      ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
      EnableWindow(GetDlgItem(dialog, id), FALSE);
    }
  }
  if (!c->mayChange)
    for (int id : {IDC_FONTS_OUTLINE, IDC_FONTS_BITMAP, IDC_FONTS_BITMAP2, IDC_FONTS_USESUBST,
                   IDC_FONTS_TT_LIST, IDC_FONTS_DEV_LIST, IDC_FONTS_SAMENAMED, IDC_DEFAULTS,
                   IDC_RESTORE_ALL, VL_PRESET_COMBO, VL_PRESET_SAVE, VL_PRESET_DELETE})
      EnableWindow(GetDlgItem(dialog, id), FALSE);
}

void changed(HWND dialog, SheetContext* c) {
  if (GetDlgItem(dialog, VL_PRESET_COMBO)) SelectCurrentSettingsPreset(dialog, PresetContextOf(c));
  MarkPageChanged(dialog);
}

// A device font (or the download line) chosen for the selected family.
void onDeviceChosen(HWND dialog, SheetContext* c) {
  FontSubstWork* w = FontSubstWorkOf(c);
  const int line = int(SendDlgItemMessageW(dialog, IDC_FONTS_DEV_LIST, LB_GETCURSEL, 0, 0));
  if (line < 0 || !w->working.szTrueType[0]) return;
  const std::u16string text = lineText(dialog, IDC_FONTS_DEV_LIST, line);
  const bool download = line == 0;
  LONG b = FS_DOWNLOAD;
  for (DWORD i = 0; !download && i < ResidentFontCount(c); ++i)
    if ((ResidentFontFlags(c, i) & FS_FONT_SUBSTITUTES) &&
        text == wstr::View(ResidentFontName(c, i))) {
      b = LONG(i);
      break;
    }
  if (!download && b != FS_DOWNLOAD) {
    for (const Family& f : installedFamilies(dialog)) {
      if (f.name != wstr::View(w->working.szTrueType)) continue;
      const std::u16string caption = LoadLangText(c->strings, IDS_WARNING_CAPTION);
      if (f.charSet >= 128 && ResidentFontKind(c, DWORD(b)) != 12)
        MessageBoxW(dialog, LoadLangText(c->strings, IDS_FONTS_CHARSET).c_str(), caption.c_str(),
                    MB_ICONWARNING);
      const bool variable = (f.pitchAndFamily & 0x2) != 0;
      const bool residentPitch = (ResidentFontFlags(c, DWORD(b)) & FS_FONT_PITCH) != 0;
      if (variable != residentPitch)
        MessageBoxW(dialog, LoadLangText(c->strings, IDS_FONTS_PITCH).c_str(), caption.c_str(),
                    MB_ICONWARNING);
      break;
    }
  }
  w->working.iDeviceFont = b;
  HGLOBAL e = FindFontSubstitution(&c->fontList, w->working.szTrueType, nullptr);
  if (e && download) {
    bool hasDefault = false;
    for (DWORD i = 0; i < ResidentFontCount(c); ++i) {
      const WCHAR* tt = ResidentFontDefaultTrueType(c, i);
      if ((ResidentFontFlags(c, i) & FS_FONT_SUBSTITUTES) && tt &&
          wstr::View(tt) == wstr::View(w->working.szTrueType))
        hasDefault = true;
    }
    if (ResidentFontCount(c) && hasDefault) {
      auto* s = static_cast<USERSUBSTINFO*>(GlobalLock(e));
      s->iDeviceFont = FS_DOWNLOAD;
      GlobalUnlock(e);
    } else {
      HandleListRemove(&c->fontList, e);
    }
  } else if (e) {
    auto* s = static_cast<USERSUBSTINFO*>(GlobalLock(e));
    s->iDeviceFont = b;
    GlobalUnlock(e);
  } else if (!download) {
    // A family whose name cannot be a key of the INI gets no entry.
    if (!AddFontSubstitution(&c->fontList, w->working.szTrueType, b)) {
      MessageBeep(MB_ICONASTERISK);
      SendDlgItemMessageW(dialog, IDC_FONTS_DEV_LIST, LB_SETCURSEL, 0, 0);
    }
  }
}

struct SameNamed {
  std::u16string resident;
  bool found = false;
};

int matchSameNamed(const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LONG_PTR data) {
  auto* s = reinterpret_cast<SameNamed*>(data);
  // The regular style's full name is the face name itself.
  const bool regular = lf->lfWeight <= 400 && !lf->lfItalic;
  if ((type & TRUETYPE_FONTTYPE) && wstr::EqualI(wstr::View(lf->lfFaceName), s->resident) &&
      regular && wstr::View(lf->lfFaceName) == s->resident)
    s->found = true;
  return 1;
}

void addSameNamed(HWND dialog, SheetContext* c) {
  std::u16string message;
  HDC dc = GetDC(dialog);
  for (DWORD i = 0; i < ResidentFontCount(c); ++i) {
    if (!(ResidentFontFlags(c, i) & FS_FONT_SUBSTITUTES)) continue;
    SameNamed s{ResidentFontName(c, i)};
    EnumFontFamiliesW(dc, s.resident.c_str(), matchSameNamed, reinterpret_cast<LONG_PTR>(&s));
    if (!s.found || FindFontSubstitution(&c->fontList, s.resident.c_str(), nullptr)) continue;
    if (AddFontSubstitution(&c->fontList, s.resident.c_str(), LONG(i)))
      message += s.resident + u", ";
  }
  ReleaseDC(dialog, dc);
  if (message.empty()) return;
  message.resize(message.size() - 2);
  MessageBoxW(dialog, message.c_str(), u"Font Substitutions", MB_ICONINFORMATION);
  SaveFontSubstitutions(c);
  refresh(dialog, c, true);
}

void onRestore(HWND dialog, SheetContext* c, bool all) {
  const UIDEFAULT* ui = GetUIDefauleTBL(settings(c).ex.modelName);
  // Either restore rebuilds the sheet's list from the resident fonts; the
  // refresh shows the rebuilt list.
  if (all)
    RestoreModelDefaults(c->printerInfo, &settings(c), c);
  else if (ui)
    ApplyFontGroup({&c->printerInfo, ui, false}, &settings(c), c);
  refresh(dialog, c, true);
  changed(dialog, c);
}

}  // namespace

INT_PTR FontDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    auto* c = reinterpret_cast<SheetContext*>(lParam);
    if (!c) return TRUE;
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(GetParent(dialog), WM_GETFONT, 0, 0));
    if (font) c->dialogFont = font;
    if (c->dialogFont) SetDialogFont(dialog, c->dialogFont);
    SetControlTexts(dialog, kTexts, c->strings);
    const std::u16string caption = LoadLangText(c->strings, IDS_FONTS_CAPTION);
    if (!caption.empty()) SetWindowTextW(dialog, caption.c_str());
    FontSubstWork* w = FontSubstWorkOf(c);
    w->openedTTOption = settings(c).dm.dmTTOption;
    w->openedUseSubst = settings(c).ex.useFontSubst;
    w->downloadRadio = IDC_FONTS_BITMAP;
    refresh(dialog, c, true);
    return TRUE;
  }
  SheetContext* c = contextOf(dialog);
  if (!c || msg != WM_COMMAND) return FALSE;
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  switch (id) {
    case IDC_FONTS_OUTLINE:
    case IDC_FONTS_BITMAP:
    case IDC_FONTS_BITMAP2: {
      if (code != BN_CLICKED) return TRUE;
      const SHORT tt = id == IDC_FONTS_OUTLINE ? DMTT_DOWNLOAD_OUTLINE : DMTT_DOWNLOAD;
      if (tt == DMTT_DOWNLOAD) FontSubstWorkOf(c)->downloadRadio = id;
      const bool differs = tt != settings(c).dm.dmTTOption;
      settings(c).dm.dmTTOption = tt;
      showRadios(dialog, c);
      if (differs) {
        showPicture(dialog, c);
        changed(dialog, c);
      }
      return TRUE;
    }
    case IDC_FONTS_USESUBST:
      if (code == BN_CLICKED) {
        settings(c).ex.useFontSubst = settings(c).ex.useFontSubst ? 0 : 1;
        CheckDlgButton(dialog, IDC_FONTS_USESUBST,
                       settings(c).ex.useFontSubst ? BST_CHECKED : BST_UNCHECKED);
        enableTable(dialog, settings(c).ex.useFontSubst);
        changed(dialog, c);
      }
      return TRUE;
    case IDC_FONTS_TT_LIST:
      if (code == LBN_SELCHANGE) showSubstitution(dialog, c);
      return TRUE;
    case IDC_FONTS_DEV_LIST:
      if (code == LBN_SELCHANGE) onDeviceChosen(dialog, c);
      return TRUE;
    case IDC_FONTS_SAMENAMED:
      if (code == BN_CLICKED) addSameNamed(dialog, c);
      return TRUE;
    case IDC_DEFAULTS:
    case IDC_RESTORE_ALL:
      if (code == BN_CLICKED) onRestore(dialog, c, id == IDC_RESTORE_ALL);
      return TRUE;
    case IDC_HELP:
      WinHelpW(dialog, GetHelpFileName(c->printer), HELP_CONTEXT, 5310);
      return TRUE;
    case VL_PRESET_COMBO:
    case VL_PRESET_SAVE:
    case VL_PRESET_DELETE:
      if (PresetControlCommand(dialog, PresetContextOf(c), id, code)) {
        refresh(dialog, c, false);
        MarkPageChanged(dialog);
      }
      return TRUE;
    case IDOK:
      // Only a sheet of a resident-font model holds the table; on any other
      // the list was never read, and writing it would empty the section the
      // user's other printers read.
      if (c->printerInfo.flags & PI_RESIDENTFONT) SaveFontSubstitutions(c);
      EndDialog(dialog, IDOK);
      return TRUE;
    case IDCANCEL: {
      FontSubstWork* w = FontSubstWorkOf(c);
      settings(c).dm.dmTTOption = w->openedTTOption;
      settings(c).ex.useFontSubst = w->openedUseSubst;
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    }
    default:
      return FALSE;
  }
}
