// The texts of an overlay definition: its page range ("1-3,5", pages 0-999)
// and its form numbers ("12,7", up to 32767).
#pragma once

#include <bitset>

#include "platform/win/types.h"

using PageSet = std::bitset<1024>;

// 0, -1 (a character other than a digit, ',', '-' or blank, or a second
// '-' after a range) or -2 (a number above 999); sets the bit of every page.
int ParsePageRange(const WCHAR* text, PageSet* pages);
// 0 with the text rewritten in canonical form (size characters of room,
// pages 1-999), or the error of ParsePageRange with the text unchanged.
int NormalizePageRange(WCHAR* text, size_t size);
// The next number at *cursor (the cursor moved past it), -1 at the end, -2
// at a character other than a digit, blank or ',', -3 above 32767.
int ParseFormNumber(const WCHAR** cursor);
// The numbers joined by commas into out (size characters of room).
void FormatFormNumbers(WCHAR* out, size_t size, const int* numbers, int count);
