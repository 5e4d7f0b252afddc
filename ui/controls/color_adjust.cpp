// Gain and offset are kept in hundredths so that the arithmetic stays integer.
#include "ui/controls/color_adjust.h"

#include <algorithm>

namespace controls {
namespace {

struct GainOffset {
  int gain;
  int offset;
};

// Contrast turns the line around the middle value 128. At -64 the gain is 50 and the offset 6400,
// so 0..255 becomes 64..191; at 64 they are 200 and -12800, so 128 stays and 64 drops to 0.
GainOffset channelCurve(int contrast, int brightness) {
  int c = std::clamp(contrast, -128, 128);
  int d = std::clamp(brightness, -255, 255);
  if (c < 0) return {(c + 128) * 100 / 128, -100 * c + 100 * d};
  // The formula below would divide by zero here; the result is a flat 128 plus brightness.
  if (c == 128) return {0, 12800 + 100 * d};
  int gain = 12800 / (128 - c);
  return {gain, -c * gain + 100 * d};
}

int applyCurve(const GainOffset& g, int value) {
  return std::clamp((value * g.gain + g.offset) / 100, 0, 255);
}

// R, G, B to hue (degrees), saturation (0..100) and value (the largest channel).
void toHsv(int r, int g, int b, int* h, int* s, int* v) {
  int mx = std::max({r, g, b}), mn = std::min({r, g, b});
  *v = mx;
  if (mx == 0 || mx == mn) {
    *h = 0;
    *s = 0;
    return;
  }
  int range = mx - mn;
  *s = range * 100 / mx;
  int hue = 0;
  // The added 360 keeps the hue from going negative: 255, 0, 128 gives 360 - 30 = 330. On a tie
  // the later test wins, with the same hue: yellow is 420 either way, then 60.
  if (r == mx) hue = 360 + (g - b) * 60 / range;
  if (g == mx) hue = 480 + (b - r) * 60 / range;
  if (b == mx) hue = 600 + (r - g) * 60 / range;
  if (hue >= 360) hue -= 360;
  *h = hue;
}

void fromHsv(int h, int s, int v, int* r, int* g, int* b) {
  if (s == 0) {
    *r = *g = *b = v;
    return;
  }
  int sector = h / 60;
  // Position inside the sector in hundredths: hue 90 is sector 1, frac 50.
  int frac = h * 100 / 60 - sector * 100;
  int p = (100 - s) * v / 100;
  int q = (100 - s * frac / 100) * v / 100;
  int t = (100 - (100 - frac) * s / 100) * v / 100;
  switch (sector) {
    case 0:
      *r = v, *g = t, *b = p;
      break;
    case 1:
      *r = q, *g = v, *b = p;
      break;
    case 2:
      *r = p, *g = v, *b = t;
      break;
    case 3:
      *r = p, *g = q, *b = v;
      break;
    case 4:
      *r = t, *g = p, *b = v;
      break;
    default:
      *r = v, *g = p, *b = q;
      break;
  }
}

}  // namespace

bool IsNoAdjustment(const MemBmpColorAdjust& a) {
  for (int i = 0; i < 3; ++i)
    if (a.brightness[i] || a.contrast[i]) return false;
  return a.saturation == 0;
}

RGBQUAD AdjustColor(const MemBmpColorAdjust& a, RGBQUAD colour) {
  int rgb[3] = {colour.rgbRed, colour.rgbGreen, colour.rgbBlue};
  // Skipping the conversion at 0 spares the colour the rounding of the integer HSV round trip.
  if (a.saturation != 0) {
    int h, s, v;
    toHsv(rgb[0], rgb[1], rgb[2], &h, &s, &v);
    s = std::clamp(s + a.saturation, 0, 100);
    fromHsv(h, s, v, &rgb[0], &rgb[1], &rgb[2]);
  }
  for (int i = 0; i < 3; ++i)
    rgb[i] = applyCurve(channelCurve(a.contrast[i], a.brightness[i]), rgb[i]);
  // Starting from a copy keeps rgbReserved as it was.
  RGBQUAD out = colour;
  out.rgbRed = BYTE(rgb[0]);
  out.rgbGreen = BYTE(rgb[1]);
  out.rgbBlue = BYTE(rgb[2]);
  return out;
}

}  // namespace controls
