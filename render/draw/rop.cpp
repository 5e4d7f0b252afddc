#include "render/draw/rop.h"

namespace {

struct RopEntry {
  BYTE rop3;
  BYTE code;
};

// The 28 ROP3s the planes can draw, in ink terms.
constexpr RopEntry kDrawn[] = {
    {0x00, 0x08},  // BLACKNESS: all ink
    {0x05, 0x91},  // DPon
    {0x0A, 0xE2},  // DPna
    {0x0F, 0xC4},  // Pn
    {0x11, 0x11},  // NOTSRCERASE
    {0x22, 0x62},  // DSna
    {0x33, 0x44},  // NOTSRCCOPY
    {0x44, 0x53},  // SRCERASE
    {0x50, 0xD3},  // PDna
    {0x55, 0x0D},  // DSTINVERT
    {0x5A, 0xB6},  // PATINVERT
    {0x5F, 0xA7},  // DPan
    {0x66, 0x36},  // SRCINVERT
    {0x77, 0x27},  // DSan
    {0x88, 0x20},  // SRCAND
    {0x99, 0x31},  // DSxn
    {0xA0, 0xA0},  // DPa
    {0xA5, 0xB1},  // PDxn
    {0xAA, 0x0A},  // D
    {0xAF, 0xD4},  // DPno
    {0xBB, 0x54},  // MERGEPAINT
    {0xCC, 0x04},  // SRCCOPY
    {0xDD, 0x65},  // SDno
    {0xEE, 0x16},  // SRCPAINT
    {0xF0, 0x84},  // PATCOPY
    {0xF5, 0xE5},  // PDno
    {0xFA, 0x96},  // DPo
    {0xFF, 0x0C},  // WHITENESS: no ink
};

struct RopTable {
  ULONG v[256];
};

constexpr RopTable MakeTable() {
  RopTable t{};
  for (const RopEntry& e : kDrawn) t.v[e.rop3] = e.code;
  return t;
}

constexpr RopTable kTable = MakeTable();

}  // namespace

const ULONG ulOurRop[256] = {
#define R(i) kTable.v[i]
#define R8(i) R(i), R(i + 1), R(i + 2), R(i + 3), R(i + 4), R(i + 5), R(i + 6), R(i + 7)
#define R64(i) \
  R8(i), R8(i + 8), R8(i + 16), R8(i + 24), R8(i + 32), R8(i + 40), R8(i + 48), R8(i + 56)
    R64(0), R64(64), R64(128), R64(192)
#undef R64
#undef R8
#undef R
};
