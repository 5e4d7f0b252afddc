/*
 * Reads a numbered text item and puts the caller's default in place of a missing or empty one;
 * DatFileItem adds a test of the name on top.
 */
#include "ui/printer/datitems.h"

#include <vector>

#include "model/datfile.h"
#include "platform/files/bare_name.h"

namespace vl::ui {

std::u16string DatItem(UINT id, const std::u16string& model, const char16_t* fallback, int chars) {
  // One zeroed element more than the reader is told of keeps the text terminated even if it fills
  // all chars.
  std::vector<WCHAR> buf(size_t(chars) + 1, 0);
  if (GetDATFileString(id, nullptr, model.empty() ? nullptr : model.c_str(), buf.data(), chars) >
          0 &&
      buf[0])
    return buf.data();
  return fallback;
}

std::u16string DatFileItem(UINT id, const std::u16string& model, const char16_t* fallback,
                           int chars) {
  std::u16string v = DatItem(id, model, fallback, chars);
  return files::IsBareFileName(v) ? v : fallback;
}

}  // namespace vl::ui
