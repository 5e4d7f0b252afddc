// Printer data on the printer's registry key, one registry value per
// printer-data value in the order first set, under HKEY_LOCAL_MACHINE:
//   SYSTEM\CurrentControlSet\Control\Print\Printers\<printer>\PrinterDriverData
// Values an older store kept in the printer's record move to the key the
// first time the printer's data is used.
#pragma once

#include <string>
#include <vector>

#include "platform/spool/store.h"

namespace spool {

std::u16string PrinterDataKey(std::u16string_view printer);
// The values of the printer (the printer must exist).
std::vector<DataValue> PrinterValues(const std::u16string& printer);
// ERROR_SUCCESS with the value, or ERROR_FILE_NOT_FOUND.
DWORD PrinterValue(const std::u16string& printer, std::u16string_view name, DataValue* out);
DWORD SetPrinterValue(const std::u16string& printer, std::u16string_view name, DWORD type,
                      const std::vector<BYTE>& bytes);
DWORD DeletePrinterValue(const std::u16string& printer, std::u16string_view name);
// Removes the printer's key with its data (a deleted printer).
void RemovePrinterValues(const std::u16string& printer);

}  // namespace spool
