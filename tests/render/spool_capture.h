// Test spooler: captures what the driver writes to the printer and serves
// printer-data values, so the driver's output can be checked byte by byte.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/win/types.h"

namespace spool_capture {

// Every EngWritePrinter call of the test, in order.
const std::vector<std::string>& Writes();
// All bytes written, joined.
std::string Bytes();
void Clear();
// Make the Nth write from now fail (1 = the next one); 0 switches it off.
void FailWriteAt(int n);

// Printer data served by EngGetPrinterData (any printer handle).
void SetValue(const std::u16string& name, const std::string& bytes);
void SetDword(const std::u16string& name, DWORD value);
void ClearValues();

}  // namespace spool_capture
