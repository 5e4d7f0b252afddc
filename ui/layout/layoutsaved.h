// What the layout options dialog keeps while it is open, in the sheet's
// layout work area: the copy Cancel puts back and the texts the two edits
// had when they got the focus.
#pragma once

#include <cstring>

#include "model/devmode.h"
#include "ui/common/context.h"

// The N-up, booklet and poster fields: the first 200 bytes of the private part.
inline constexpr size_t VL_LAYOUT_SAVED_BYTES = 200;
inline constexpr int VL_LAYOUT_EDIT_CHARS = 20;

struct LayoutSaved {
  BYTE layoutFields[VL_LAYOUT_SAVED_BYTES];
  WORD bindingEdge;
  WORD bandAreaNup;
  WORD bandAreaBooklet;
  SHORT bindingMargin;
  SHORT bandWidthNup;
  SHORT bandWidthBooklet;
  // Also put back: what the dialog changes outside those fields.
  SHORT drawScaleMode;
  SHORT presetIndex;
  WCHAR presetName[32];
  // The texts of the margin and overlap edits when they got the focus.
  WCHAR marginText[VL_LAYOUT_EDIT_CHARS + 1];
  WCHAR overlapText[VL_LAYOUT_EDIT_CHARS + 1];
  // Set while the dialog fills its controls, so that filling changes nothing.
  BYTE filling;
  // The custom poster dialog's copy for its own Cancel.
  DWORD posterFlags;
  LONG cstmX, cstmY;
};

inline LayoutSaved* LayoutWork(SheetContext* c) {
  return WorkAreaAs<LayoutSaved>(c->work.layout);
}

inline void SaveLayoutFields(const VLDEVMODEEX& x, LayoutSaved* s) {
  std::memcpy(s->layoutFields, &x, VL_LAYOUT_SAVED_BYTES);
  s->bindingEdge = x.bindingEdge;
  s->bandAreaNup = x.BandArea_Nup;
  s->bandAreaBooklet = x.BandArea_BookLet;
  s->bindingMargin = x.bindingMargin;
  s->bandWidthNup = x.BandWidth_Nup;
  s->bandWidthBooklet = x.BandWidth_BookLet;
  s->drawScaleMode = x.drawScaleMode;
  s->presetIndex = x.presetIndex;
  std::memcpy(s->presetName, x.presetName, sizeof s->presetName);
}

inline void RestoreLayoutFields(const LayoutSaved& s, VLDEVMODEEX* x) {
  std::memcpy(x, s.layoutFields, VL_LAYOUT_SAVED_BYTES);
  x->bindingEdge = s.bindingEdge;
  x->BandArea_Nup = s.bandAreaNup;
  x->BandArea_BookLet = s.bandAreaBooklet;
  x->bindingMargin = s.bindingMargin;
  x->BandWidth_Nup = s.bandWidthNup;
  x->BandWidth_BookLet = s.bandWidthBooklet;
  x->drawScaleMode = s.drawScaleMode;
  x->presetIndex = s.presetIndex;
  std::memcpy(x->presetName, s.presetName, sizeof s.presetName);
}
