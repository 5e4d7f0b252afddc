/*
 * Reads three names from the driver configuration, each with its own built-in fallback.
 */
#include "service/loader_names.h"

#include "model/datfile.h"

namespace varnsens {
namespace {

constexpr UINT kDatService = 25;  // TDXService
constexpr UINT kDatDisplay = 26;  // TDXDisplay
constexpr UINT kDatRegKey = 27;   // RegKey_TDX

std::u16string item(UINT id, const char16_t* fallback, int chars) {
  // The extra zeroed unit keeps the text terminated; returning it through c_str() drops the unused
  // tail. An empty item counts as missing.
  std::u16string buf(size_t(chars) + 1, u'\0');
  if (GetDATFileString(id, nullptr, nullptr, buf.data(), chars) > 0 && buf[0])
    return buf.c_str();
  return fallback;
}

}  // namespace

LoaderNames ReadLoaderNames() {
  return {item(kDatService, u"VYR VARN TDX Loader", 64),
          item(kDatDisplay, u"VYR VARN TDX Loader", 64),
          item(kDatRegKey, u"Software\\Tolvane\\VYR VARN TDX Loader", 512)};
}

}  // namespace varnsens
