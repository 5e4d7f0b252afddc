/*
 * Picks the printer bitmap for a tray configuration, model family and panel flag, builds the
 * matching polygon regions, and sends both to the region-select control. The position of a shape
 * in the list is its region number, so the order in which shapes are added must not change.
 */
#include "ui/pageutil/traypicture.h"

#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/screen.h"
#include "platform/user/dialog/dialog.h"

namespace {

using TrayShape = std::vector<POINTL>;

const TrayShape kPoint = {{31, 34}};  // region 0 covers nothing
// The outlines do not repeat their first point, because CreatePolygonRgn closes a polygon itself.
const TrayShape kA1 = {{34, 34}, {47, 35},  {47, 40},  {85, 45}, {87, 44},
                       {89, 40}, {106, 42}, {106, 70}, {34, 61}};
const TrayShape kA1Wide = {{37, 38},  {47, 38},  {47, 40},  {85, 45}, {89, 44}, {89, 42}, {102, 42},
                           {106, 43}, {106, 67}, {103, 71}, {25, 61}, {24, 56}, {27, 53}, {37, 54}};
const TrayShape kA2 = {{40, 74}, {103, 83}, {103, 96}, {40, 87}};
const TrayShape kA3 = {{40, 98}, {102, 107}, {102, 126}, {99, 126}, {99, 125}, {40, 116}};
const TrayShape kB1 = {{79, 71},  {92, 70},  {94, 74},  {115, 69}, {115, 65},
                       {120, 64}, {120, 74}, {119, 82}, {81, 92},  {79, 90}};
const TrayShape kB1Wide = {{79, 71},  {92, 70},  {94, 74},  {115, 69}, {115, 65}, {120, 64},
                           {120, 76}, {127, 75}, {130, 78}, {130, 80}, {126, 83}, {128, 85},
                           {119, 86}, {113, 86}, {92, 92},  {79, 91}};
const TrayShape kB2 = {{80, 99}, {115, 89}, {115, 97}, {80, 108}};
const TrayShape kB3 = {{80, 113}, {114, 102}, {114, 113}, {80, 126}};

}  // namespace

void SetTrayPicture(HWND dialog, int type, const SheetContext* c) {
  if (!c) return;
  if (type != 1 && type != 8 && type != 9) type = 0;
  const bool familyB = c->printerInfo.wModelID == 17;
  const bool panel = (c->printerInfo.flags & PI_OPERATIONPANEL) != 0;
  const bool wide = type == 8 || type == 9;
  const bool fourRegions = type == 1 || type == 9;
  // {family A with / without the panel, family B with / without}
  static const int kBitmaps[4][4] = {
      {321, 391, 401, 411}, {322, 392, 402, 412}, {324, 393, 403, 413}, {325, 394, 404, 414}};
  const int row = type == 0 ? 0 : type == 1 ? 1 : type == 8 ? 2 : 3;
  // The row follows the configuration and the column the family and panel: type 8 in family B
  // without the panel is row 2, column 2 + 1 = 3, bitmap 413.
  const int bitmap = kBitmaps[row][(familyB ? 2 : 0) + (panel ? 0 : 1)];

  // The point takes place 0, so the real areas count from 1: three entries in all for types 0 and
  // 8, four for 1 and 9.
  std::vector<const TrayShape*> shapes = {&kPoint};
  shapes.push_back(familyB ? (wide ? &kB1Wide : &kB1) : (wide ? &kA1Wide : &kA1));
  shapes.push_back(familyB ? &kB2 : &kA2);
  if (fourRegions) shapes.push_back(familyB ? &kB3 : &kA3);
  std::vector<HRGN> regions;
  for (const TrayShape* p : shapes)
    regions.push_back(CreatePolygonRgn(p->data(), int(p->size()), WINDING));

  // Without the control nobody takes the regions over, so they are deleted here; otherwise their
  // GDI handles would leak.
  if (!GetDlgItem(dialog, IDC_SETUP_TRAY_PICTURE)) {
    for (HRGN r : regions) DeleteObject(r);
    return;
  }
  SendDlgItemMessageW(dialog, IDC_SETUP_TRAY_PICTURE, RSM_SETBITMAP,
                      reinterpret_cast<WPARAM>(c->dialogs), bitmap);
  // The control takes the regions over; the array is this call's own.
  SendDlgItemMessageW(dialog, IDC_SETUP_TRAY_PICTURE, RSM_SETREGIONS, regions.size(),
                      reinterpret_cast<LPARAM>(regions.data()));
}
