#include "platform/spool/printer_key.h"

#include "platform/registry/registry.h"

namespace spool {

namespace {

constexpr char16_t kPrinters[] = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers";

HKEY openKey(const std::u16string& printer, bool create) {
  HKEY k = nullptr;
  const std::u16string path = PrinterDataKey(printer);
  const LSTATUS r =
      create ? RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr,
                               REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &k, nullptr)
             : RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_ALL_ACCESS, &k);
  return r == ERROR_SUCCESS ? k : nullptr;
}

// Moves values an older store kept in the record to the key (the caller
// holds the store's lock); values already on the key win.
void migrate(const std::u16string& printer) {
  auto p = LoadPrinter(printer);
  if (!p || p->data.empty()) return;
  HKEY k = openKey(p->name, true);
  if (!k) return;
  for (const DataValue& v : p->data) {
    DWORD size = 0;
    if (RegQueryValueExW(k, v.name.c_str(), nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS)
      continue;
    if (RegSetValueExW(k, v.name.c_str(), 0, v.type, v.bytes.data(), DWORD(v.bytes.size())) !=
        ERROR_SUCCESS) {
      RegCloseKey(k);
      return;  // the record keeps them until a later try
    }
  }
  RegCloseKey(k);
  p->data.clear();
  SavePrinter(*p);
}

// Migrates under the store's lock when the record still holds values.
void migrateIfNeeded(const std::u16string& printer) {
  auto p = LoadPrinter(printer);
  if (!p || p->data.empty()) return;
  StoreLock lock;
  migrate(printer);
}

}  // namespace

std::u16string PrinterDataKey(std::u16string_view printer) {
  return std::u16string(kPrinters) + u"\\" + std::u16string(printer) + u"\\PrinterDriverData";
}

std::vector<DataValue> PrinterValues(const std::u16string& printer) {
  migrateIfNeeded(printer);
  std::vector<DataValue> out;
  HKEY k = openKey(printer, false);
  if (!k) return out;
  for (DWORD i = 0;; ++i) {
    WCHAR name[MAX_VALUE_NAME + 1];
    DWORD chars = MAX_VALUE_NAME + 1, type = 0, size = 0;
    if (RegEnumValueW(k, i, name, &chars, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
    DataValue v{std::u16string(name, chars), type, std::vector<BYTE>(size)};
    if (RegQueryValueExW(k, v.name.c_str(), nullptr, &v.type, size ? v.bytes.data() : nullptr,
                         &size) != ERROR_SUCCESS)
      break;
    v.bytes.resize(size);
    out.push_back(std::move(v));
  }
  RegCloseKey(k);
  return out;
}

DWORD PrinterValue(const std::u16string& printer, std::u16string_view name, DataValue* out) {
  migrateIfNeeded(printer);
  HKEY k = openKey(printer, false);
  if (!k) return ERROR_FILE_NOT_FOUND;
  const std::u16string n(name);
  DWORD type = 0, size = 0;
  LSTATUS r = RegQueryValueExW(k, n.c_str(), nullptr, &type, nullptr, &size);
  if (r == ERROR_SUCCESS) {
    out->name = n;
    out->type = type;
    out->bytes.resize(size);
    r = RegQueryValueExW(k, n.c_str(), nullptr, &type, size ? out->bytes.data() : nullptr, &size);
    out->bytes.resize(size);
  }
  RegCloseKey(k);
  return r == ERROR_SUCCESS ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

DWORD SetPrinterValue(const std::u16string& printer, std::u16string_view name, DWORD type,
                      const std::vector<BYTE>& bytes) {
  migrate(printer);
  HKEY k = openKey(printer, true);
  if (!k) return ERROR_CANTWRITE;
  const std::u16string n(name);
  const LSTATUS r = RegSetValueExW(k, n.c_str(), 0, type, bytes.data(), DWORD(bytes.size()));
  RegCloseKey(k);
  return r;
}

DWORD DeletePrinterValue(const std::u16string& printer, std::u16string_view name) {
  migrate(printer);
  HKEY k = openKey(printer, false);
  if (!k) return ERROR_FILE_NOT_FOUND;
  const std::u16string n(name);
  const LSTATUS r = RegDeleteValueW(k, n.c_str());
  RegCloseKey(k);
  return r;
}

void RemovePrinterValues(const std::u16string& printer) {
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, PrinterDataKey(printer).c_str());
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, (std::u16string(kPrinters) + u"\\" + printer).c_str());
}

}  // namespace spool
