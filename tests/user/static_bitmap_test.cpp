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

}  // namespace
}  // namespace usertest
