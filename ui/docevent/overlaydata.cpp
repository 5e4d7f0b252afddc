// Overlay bitmap, overlay parameters and key command.
#include "ui/docevent/overlaydata.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "model/textnum.h"
#include "platform/gdi/gdi.h"
#include "platform/res/res.h"
#include "ui/docevent/escape.h"
#include "ui/lang/lang.h"
#include "ui/lang/resource_ids.h"

namespace vl::ui {

// The locked data belongs to the module, so the result is a copy that stays valid after the caller
// frees the DLL.
std::optional<std::vector<BYTE>> OverlayBitmap(HMODULE dialogs) {
  HRSRC res = FindResourceW(dialogs, MAKEINTRESOURCEW(420), RT_BITMAP);
  HGLOBAL g = res ? LoadResource(dialogs, res) : nullptr;
  const BYTE* data = g ? static_cast<const BYTE*>(LockResource(g)) : nullptr;
  size_t size = res ? SizeofResource(dialogs, res) : 0;
  if (!data) return std::nullopt;
  // A resource kept with its file header starts at the DIB after it.
  if (size >= 14 && data[0] == 'B' && data[1] == 'M') data += 14, size -= 14;
  // The fields read below lie within these 40 bytes, so a shorter resource must be turned away
  // first. They are copied out with memcpy because skipping the 14-byte file header leaves the
  // data unaligned.
  if (size < 40) return std::nullopt;
  int32_t width = 0, height = 0;
  uint16_t bits = 0;
  std::memcpy(&width, data + 4, 4);
  std::memcpy(&height, data + 8, 4);
  std::memcpy(&bits, data + 14, 2);
  const int64_t colours = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
  // Rows are padded to four bytes. At 1 bit and 100 pixels, 100 bits need 13 bytes, padded to 16;
  // 50 such rows with two colours give 40 + 8 + 800 = 848 bytes.
  const int64_t rowBytes = ((int64_t(bits) * width + 7) / 8 + 3) / 4 * 4;
  // A negative height marks a top-down bitmap, so its absolute value counts the rows.
  const int64_t need = 40 + 4 * colours + rowBytes * std::abs(int64_t(height));
  if (width < 0 || need > int64_t(size)) return std::nullopt;
  // Bytes after the last claimed row are left behind.
  return std::vector<BYTE>(data, data + need);
}

std::array<int32_t, 2> OverlayParams(HMODULE strings) {
  // Each text holds at most 15 characters and its NUL. The order of the two numbers is the order
  // in which the escape sends them.
  WCHAR a[16]{}, b[16]{};
  LoadLangString(strings, IDS_PERMANENT_OVERLAY, a, 16);
  LoadLangString(strings, IDS_OVERLAY_NUMBER, b, 16);
  return {StringToIntW(a), StringToIntW(b)};
}

DWORD KeyCommand(HMODULE strings) {
  WCHAR key[64]{};
  LoadLangString(strings, IDS_KEY_COMMAND, key, 64);
  // The whole text must match, including case; a missing string leaves the buffer empty and gives
  // 0.
  return std::u16string_view(key) == u"KeyCommandEnable" ? 1 : 0;
}

int SendOverlayBitmap(HDC hdc, std::span<const BYTE> dib) {
  return SendEscapeNoOutput(hdc, ESC_PERMANENTOVERLAY, dib.data(), dib.size());
}

int SendOverlayParamsEscape(HDC hdc, const std::array<int32_t, 2>& params) {
  // Both numbers go out as one 8-byte block.
  return SendEscapeNoOutput(hdc, ESC_OVERLAYPARAMS, params.data(), sizeof params);
}

int SendKeyCommandEscape(HDC hdc, DWORD on) {
  return SendEscapeNoOutput(hdc, ESC_KEYCOMMAND, &on, sizeof on);
}

}  // namespace vl::ui
