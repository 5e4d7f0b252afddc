// Line styles: the dash and gap runs of a styled stroke, stepped one pixel
// at a time along the major axis of each segment.
#pragma once

#include "platform/eng/ddi.h"
#include "render/draw/lines.h"

// Length of style element i in style units: whole units, never negative.
// Geometric lines give their elements as reals, cosmetic ones as integers.
LONG LineStyleElement(const LINEATTRS* la, ULONG i);
// True when the stroke is drawn with a style: the alternate style (every
// other pixel), or a style array with an element of non-zero length.
bool LineIsStyled(const LINEATTRS* la);

// One segment's walk through the style; units are state->unitPixels long.
struct LineStyleWalk {
  const LINEATTRS* la;
  LineStyleState* state;
  bool styled;  // false: every pixel is drawn
  bool alternate;
  bool startGap;
  ULONG count;  // style elements
  LONGLONG unit;
  LONGLONG used;  // pixels of the current unit already passed
};

// Starts a segment where the last one stopped (the state's carry). The walk
// is unstyled when the line has no usable style or the unit is not positive.
void LineStyleBegin(LineStyleWalk* w, const LINEATTRS* la, LineStyleState* state);
// Steps over one pixel; true when it is drawn.
bool LineStyleNext(LineStyleWalk* w);
// Ends the segment: the part of the unit used becomes the carry, in percent
// (rounded to the nearest, so units below 100 pixels come back whole).
void LineStyleEnd(LineStyleWalk* w);
