#include "render/draw/line_style.h"

namespace {

constexpr LONG kMaxElement = 0x7FFFFFFF;

// Loads the next element with a non-zero length, wrapping after the last.
// A usable style has one, so the search ends within one round.
void Advance(LineStyleWalk* w) {
  LineStyleState* s = w->state;
  for (ULONG tries = 0; tries <= w->count; ++tries) {
    s->index = (s->index + 1) % w->count;
    s->left = w->alternate ? 1 : LineStyleElement(w->la, s->index);
    if (s->left > 0) return;
  }
}

bool Dash(const LineStyleWalk* w) {
  return ((w->state->index & 1) == 0) != w->startGap;
}

}  // namespace

LONG LineStyleElement(const LINEATTRS* la, ULONG i) {
  if (!la || !la->pstyle || i >= la->cstyle) return 0;
  if (la->fl & LA_GEOMETRIC) {
    const FLOATL e = la->pstyle[i].e;
    if (!(e > 0)) return 0;  // negative, zero or not a number
    return e >= FLOATL(kMaxElement) ? kMaxElement : LONG(e);
  }
  return la->pstyle[i].l > 0 ? la->pstyle[i].l : 0;
}

bool LineIsStyled(const LINEATTRS* la) {
  if (!la) return false;
  if (la->fl & LA_ALTERNATE) return true;
  if (!(la->fl & LA_STYLED) || !la->pstyle) return false;
  for (ULONG i = 0; i < la->cstyle; ++i)
    if (LineStyleElement(la, i) > 0) return true;
  return false;
}

void LineStyleBegin(LineStyleWalk* w, const LINEATTRS* la, LineStyleState* state) {
  *w = LineStyleWalk{la, state, false, false, false, 0, 0, 0};
  if (!state || !LineIsStyled(la) || state->unitPixels <= 0) return;
  w->styled = true;
  w->alternate = (la->fl & LA_ALTERNATE) != 0;
  w->startGap = (la->fl & LA_STARTGAP) != 0;
  w->count = w->alternate ? 2 : la->cstyle;
  w->unit = state->unitPixels;
  if (state->index >= w->count) state->index %= w->count;
  if (state->left <= 0) {
    // An exhausted or empty element: the next one with a length.
    state->index = (state->index + w->count - 1) % w->count;
    Advance(w);
  }
  const LONGLONG carry = state->carry < 0 ? 0 : state->carry > 100 ? 100 : state->carry;
  w->used = (w->unit * carry + 50) / 100;
}

bool LineStyleNext(LineStyleWalk* w) {
  if (!w->styled) return true;
  if (w->used >= w->unit) {
    // The unit is complete: one unit less of the element, the next element
    // when it is used up.
    w->used = 0;
    if (--w->state->left <= 0) Advance(w);
  }
  ++w->used;
  return Dash(w);
}

void LineStyleEnd(LineStyleWalk* w) {
  if (!w->styled) return;
  w->state->carry = LONG((w->used * 100 + w->unit / 2) / w->unit);
}
