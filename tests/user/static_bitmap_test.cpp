// Bitmaps from resources, shown by bitmap statics of a template.
#include "dialog_fixture.h"
#include "platform/gdi/screen.h"
#include "platform/user/controls/static.h"
#include "platform/user/wm/draw_target.h"
#include "platform/user/wm/load_resource.h"

namespace usertest {
namespace {

INT_PTR quietProc(HWND, UINT msg, WPARAM, LPARAM) {
  return msg == WM_INITDIALOG;
}

class StaticBitmaps : public DialogTest {};

TEST_F(StaticBitmaps, ABitmapStaticShowsItsResourceAndADamagedOneNothing) {
  SetLastError(0);
  EXPECT_EQ(LoadBitmapW(module_, MAKEINTRESOURCEW(501)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  EXPECT_EQ(LoadBitmapW(module_, MAKEINTRESOURCEW(502)), nullptr);

  HWND dlg = keep(CreateDialogParamW(module_, MAKEINTRESOURCEW(400), nullptr, quietProc, 0));
  ASSERT_NE(dlg, nullptr);
  EXPECT_NE(SendDlgItemMessageW(dlg, 10, STM_GETIMAGE, 0, 0), 0);
  EXPECT_EQ(SendDlgItemMessageW(dlg, 11, STM_GETIMAGE, 0, 0), 0);
  ShowWindow(dlg, SW_SHOW);
  UpdateWindow(dlg);
  WindowDrawTarget t{};
  ASSERT_TRUE(GetWindowDrawTarget(GetDlgItem(dlg, 10), true, &t));
  auto px = [&](LONG x, LONG y) {
    auto* row = static_cast<const BYTE*>(t.surface->pvScan0) + (t.origin.y + y) * t.surface->lDelta;
    DWORD p = reinterpret_cast<const DWORD*>(row)[t.origin.x + x];
    return RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p));
  };
  EXPECT_EQ(px(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(px(1, 0), RGB(255, 255, 255));
  EXPECT_EQ(px(0, 1), RGB(0, 0, 255));
  EXPECT_EQ(px(1, 1), RGB(0, 255, 0));
  EXPECT_NE(LoadCursorW(nullptr, IDC_ARROW), nullptr);
  EXPECT_EQ(LoadIconW(module_, MAKEINTRESOURCEW(77)), nullptr);
}

TEST_F(StaticBitmaps, AnIconStaticDrawsTheSystemsIcons) {
  HWND dlg = keep(CreateDialogParamW(module_, MAKEINTRESOURCEW(400), nullptr, quietProc, 0));
  HWND icon = CreateWindowExW(0, WC_STATICW, u"", WS_CHILD | WS_VISIBLE | SS_ICON, 60, 2, 32, 32,
                              dlg, nullptr, nullptr, nullptr);
  SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_HAND)), 0);
  ShowWindow(dlg, SW_SHOW);
  UpdateWindow(dlg);
  WindowDrawTarget t{};
  ASSERT_TRUE(GetWindowDrawTarget(icon, true, &t));
  auto* row = static_cast<const BYTE*>(t.surface->pvScan0) + (t.origin.y + 4) * t.surface->lDelta;
  DWORD p = reinterpret_cast<const DWORD*>(row)[t.origin.x + 16];
  EXPECT_EQ(RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p)), RGB(200, 30, 30));
}

}  // namespace
}  // namespace usertest
