/*
 * Stores a printer's first set of values in its printer data and moves four device options between
 * that data and a DEVMODE. InitPrinterData finds the model, brings the font substitutions in the
 * settings INI up to date, and writes the values only while the "PrinterData" marker is missing.
 * The marker goes in last, so a set-up that stopped half way is run again by the next call. The
 * option functions share their value names, and GetRegDevOption falls back on writing when reading
 * fails.
 */
#include "ui/printer/printerdata.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "model/ccmtables.h"
#include "model/modeltable.h"
#include "model/printerlookup.h"
#include "platform/spool/spool.h"
#include "platform/win/version.h"
#include "ui/common/globals.h"
#include "ui/fonts/residentfonts.h"
#include "ui/lang/lang.h"
#include "ui/lang/resource_ids.h"
#include "ui/printer/datitems.h"
#include "ui/printer/fontsubst.h"
#include "ui/printer/printproc.h"
#include "ui/printer/settingsini.h"

namespace {

constexpr DWORD kRegSz = 1;
constexpr DWORD kRegDword = 4;

DWORD setDword(HANDLE printer, const char16_t* name, DWORD v) {
  return SetPrinterDataW(printer, const_cast<LPWSTR>(name), kRegDword, reinterpret_cast<LPBYTE>(&v),
                         sizeof v);
}

// Strings are stored without their terminator: twice the character count.
DWORD setString(HANDLE printer, const char16_t* name, const std::u16string& v) {
  return SetPrinterDataW(printer, const_cast<LPWSTR>(name), kRegSz,
                         reinterpret_cast<LPBYTE>(const_cast<char16_t*>(v.data())),
                         DWORD(v.size() * 2));
}

bool getDword(HANDLE printer, const char16_t* name, DWORD* v) {
  DWORD type = 0, needed = 0;
  // The buffer has room for one DWORD. A longer stored value makes the call return ERROR_MORE_DATA
  // and so counts as missing.
  return GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, reinterpret_cast<LPBYTE>(v),
                         sizeof *v, &needed) == ERROR_SUCCESS;
}

// String 3300 of the language's string resource DLL, at most 63 characters.
std::u16string defaultFont(const std::u16string& model) {
  const std::u16string dir = vl::ui::ModuleDirectory();
  const std::u16string name = vl::ui::DatFileItem(vl::ui::DAT_STRING_RES_DLL, model, u"");
  HMODULE strings = LoadResourceDllOrDefault(dir.c_str(), name.c_str(), u"VARNS%s.DLL");
  if (!strings) return {};
  WCHAR font[64] = {};
  LoadLangString(strings, IDS_PRINTER_FONT, font, 64);
  // The text has been copied into font, so the DLL can be released before it is returned.
  FreeResourceDll(strings);
  return font;
}

// The "SuperColor" key of the model's section in the driver's capability file.
bool superColor(HANDLE printer, const std::u16string& model) {
  return GetCapabilityInt(printer, model.c_str(), u"SuperColor") != 0;
}

// Models with built-in fonts: the substitution table is read (with the
// model's defaults for the families it does not name) and written back, so
// that the settings INI holds the defaults. 0 when memory runs out, -1 when
// no context can be had.
int residentFontSetUp(HANDLE printer, const std::u16string& model, const PRINFO& info) {
  // A model without built-in fonts has nothing to prepare and reports success, because
  // InitPrinterData stops on 0 or less.
  if (!(info.flags & PI_RESIDENTFONT)) return 1;
  auto context = std::unique_ptr<SheetContext>(new (std::nothrow) SheetContext());
  if (!context) return -1;
  context->printerInfo = info;
  context->residentFonts = LoadResidentFonts(printer, GetUDDetailTBL(model.c_str()));
  const bool ok = LoadFontSubstitutions(context.get()) == 0;
  // A failed load leaves an incomplete list, which is not written back.
  if (ok) SaveFontSubstitutions(context.get());
  FreeFontSubstitutions(context.get());
  // The baseline is looked up by the address of this list, and the context is about to be
  // destroyed. Left in place, it could be taken for that of a later list at the same address.
  ForgetSettingsBaseline(&context->fontList);
  FreeResidentFonts(context->residentFonts);
  return ok ? 1 : 0;
}

}  // namespace

namespace vl::ui {

bool PrinterInitialised(HANDLE printer) {
  // Only the presence of the marker counts; its value is not looked at.
  DWORD v = 0;
  return getDword(printer, u"PrinterData", &v);
}

}  // namespace vl::ui

int InitPrinterData(HANDLE printer) {
  using namespace vl::ui;
  OSVERSIONINFOW os{};
  os.dwOSVersionInfoSize = sizeof os;
  const bool nt4 = GetVersionExW(&os) && os.dwMajorVersion == 4;

  auto* pi = static_cast<PRINTER_INFO_2W*>(MyGetPrinterInfo(printer, 2));
  if (!pi || !pi->pDriverName) {
    MyFreePrinterInfo(pi);
    return 0;
  }
  // pDriverName points into the buffer freed on the next line, so the name is copied first.
  const std::u16string model = pi->pDriverName;
  MyFreePrinterInfo(pi);
  GetBinaryFileDataEx(model.c_str(), nullptr, TRUE);
  const PRINFO* found = GetPrinterInfo(model.c_str());
  if (!found) {
    SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
    return 0;
  }
  const PRINFO info = *found;

  // This comes before the marker test, so a printer already set up still gets its model's font
  // defaults into the INI. A result of 0 or -1 is passed on to the caller as it is.
  if (int r = residentFontSetUp(printer, model, info); r <= 0) return r;
  SecureSettingsIni(vl::ui::SettingsIniPath().c_str());

  if (vl::ui::PrinterInitialised(printer)) {
    // The return value 0 also stands for failure; the cleared last error tells the caller that the
    // printer was already set up.
    SetLastError(ERROR_SUCCESS);
    return 0;
  }

  // Every value but the marker, in order; the first failure stops the set-up.
  struct Value {
    const char16_t* name;
    bool isString;
    DWORD number;
    std::u16string text;
  };
  std::vector<Value> values = {
      {u"FreeMem", false, info.dwDefAvlMemory, {}},
      {u"DirectRaster", false, (info.flags & PI_DIRECTRASTER) ? 2u : 0u, {}},
      {u"DefaultFont", true, 0, defaultFont(model)},
      {u"ColorModule2", true, 0, DatFileItem(DAT_COLOR_MODULE_KERNEL, model, u"VARNCOLK.DLL")},
      {u"ColorModule3", true, 0, DatFileItem(DAT_COLOR_MODULE_USER, model, u"VARNCOLU.DLL")},
  };
  // The order of the list is the order of writing. A model without this key gets seven values, one
  // with it nine.
  if (superColor(printer, model)) {
    values.push_back(
        {u"SuperColor2", true, 0, DatFileItem(DAT_SUPER_COLOR_KERNEL, model, u"VARNENHK.DLL")});
    values.push_back(
        {u"SuperColor3", true, 0, DatFileItem(DAT_SUPER_COLOR_USER, model, u"VARNENHU.DLL")});
  }
  values.push_back(
      {u"CompressModule2", true, 0, DatFileItem(DAT_JBIG_NT4, model, u"VARNJBGK.DLL")});
  values.push_back(
      {u"CompressModule3", true, 0, DatFileItem(DAT_JBIG_W2K, model, u"VARNJBGU.DLL")});
  for (const Value& v : values) {
    // Values written before a failure stay in the printer data. The next call writes them again,
    // since the marker is still missing.
    const DWORD r =
        v.isString ? setString(printer, v.name, v.text) : setDword(printer, v.name, v.number);
    if (r != ERROR_SUCCESS) {
      SetLastError(r);
      return 0;
    }
  }
  if (nt4) InstallPrintProcessor(printer);
  // From here on the printer counts as set up, so this must follow every other write.
  if (const DWORD r = setDword(printer, u"PrinterData", 1); r != ERROR_SUCCESS) {
    SetLastError(r);
    return 0;
  }
  return 1;
}

BOOL SetRegDevOption(HANDLE printer, const VLDEVMODE* dm) {
  if (!dm) return FALSE;
  const struct {
    const char16_t* name;
    SHORT value;
  } values[] = {{u"DeviceOption", SHORT(dm->ex.installedOptions)},
                {u"SourceOption", SHORT(dm->ex.SouceOption)},
                {u"EnvDocContents", dm->ex.DocContents},
                {u"EnvWarningDisplay", dm->ex.EnvWarningDlg}};
  BOOL ok = TRUE;
  // The write stands before "&& ok", so one failure does not keep the later values from being
  // written. Each SHORT is extended with its sign: -1 is stored as 0xFFFFFFFF, and
  // ReadRegDevOption gets -1 back from the low 16 bits.
  for (const auto& v : values)
    ok = setDword(printer, v.name, DWORD(LONG(v.value))) == ERROR_SUCCESS && ok;
  return ok;
}

// Stops at the first value that cannot be read. The fields before it have by then been replaced in
// dm, and the rest keep what they held.
bool ReadRegDevOption(HANDLE printer, VLDEVMODE* dm) {
  if (!dm) return false;
  DWORD v = 0;
  if (!getDword(printer, u"DeviceOption", &v)) return false;
  // The two masks together keep bits 0, 1, 3 and 5: a stored 0xFF gives 0x2B, and 0x14 gives 0.
  dm->ex.installedOptions = WORD(v & 0xFF & 0x2B);
  if (!getDword(printer, u"SourceOption", &v)) return false;
  dm->ex.SouceOption = WORD(v);
  if (!getDword(printer, u"EnvDocContents", &v)) return false;
  dm->ex.DocContents = SHORT(WORD(v));
  if (!getDword(printer, u"EnvWarningDisplay", &v)) return false;
  dm->ex.EnvWarningDlg = SHORT(WORD(v));
  return true;
}

void GetRegDevOption(HANDLE printer, VLDEVMODE* dm) {
  // After a partial read dm holds a mixture, and that is what gets written. If only
  // "EnvWarningDisplay" is missing, the three values found are written back and the fourth is
  // created from dm, so the next read can succeed.
  if (dm && !ReadRegDevOption(printer, dm)) SetRegDevOption(printer, dm);
}
