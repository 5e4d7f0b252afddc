/*
 * Stands in for the engine's two printer calls: successful writes are appended to a list, and
 * value queries are answered from a map. Both outlast a test, and Clear leaves the values alone,
 * so a clean start takes ClearValues too.
 */
#include "tests/render/spool_capture.h"

#include <cstring>

namespace {

std::vector<std::string> gWrites;
int gFailAt = 0;
std::map<std::u16string, std::string> gValues;

}  // namespace

namespace spool_capture {

const std::vector<std::string>& Writes() {
  return gWrites;
}
std::string Bytes() {
  std::string all;
  for (const std::string& w : gWrites) all += w;
  return all;
}
void Clear() {
  gWrites.clear();
  gFailAt = 0;
}
void FailWriteAt(int n) {
  gFailAt = n;
}
void SetValue(const std::u16string& name, const std::string& bytes) {
  gValues[name] = bytes;
}
void SetDword(const std::u16string& name, DWORD value) {
  SetValue(name, std::string(reinterpret_cast<const char*>(&value), sizeof value));
}
void ClearValues() {
  gValues.clear();
}

}  // namespace spool_capture

extern "C" BOOL EngWritePrinter(HANDLE, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten) {
  // The countdown fails a single write: with 2, the first call leaves 1 and is recorded, the
  // second reaches 0 and fails, and later ones pass.
  if (gFailAt > 0 && --gFailAt == 0) {
    if (pcWritten) *pcWritten = 0;
    return FALSE;
  }
  gWrites.emplace_back(static_cast<const char*>(pBuf), cbBuf);
  if (pcWritten) *pcWritten = cbBuf;
  return TRUE;
}

extern "C" DWORD EngGetPrinterData(HANDLE, LPWSTR pValueName, LPDWORD pType, LPBYTE pData,
                                   DWORD cjSize, LPDWORD pcjNeeded) {
  auto it = gValues.find(pValueName);
  if (it == gValues.end()) return ERROR_FILE_NOT_FOUND;
  const std::string& v = it->second;
  if (pType) *pType = 3;
  // Set before the size check, so a caller with too small a buffer still learns the size.
  if (pcjNeeded) *pcjNeeded = DWORD(v.size());
  if (v.size() > cjSize) return ERROR_MORE_DATA;
  if (pData) std::memcpy(pData, v.data(), v.size());
  return ERROR_SUCCESS;
}
