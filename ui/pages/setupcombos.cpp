/*
 * Gives every combo fill the answer -1, nothing selected, without touching the dialog or the
 * settings; ShowLongEdgeFeed likewise leaves its box as it is.
 */
#include "ui/pages/setupcombos.h"

int FillPaperCombo(HWND, SheetContext*) {
  return -1;
}
int FillSourceCombo(HWND, SheetContext*, int) {
  return -1;
}
int FillOutputSizeCombo(HWND, SheetContext*) {
  return -1;
}
int FillMediaCombo(HWND, SheetContext*, int) {
  return -1;
}
int FillLayoutCombo(HWND, SheetContext*) {
  return -1;
}
int FillBindingCombo(HWND, SheetContext*) {
  return -1;
}
int FillDuplexCombo(HWND, SheetContext*) {
  return -1;
}
void ShowLongEdgeFeed(HWND, SheetContext*) {}
