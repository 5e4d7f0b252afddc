// The driver's small text formatter for PJL lines.
//
// Conversions after "%": an optional run of digits sets the field width (each
// digit replaces the one before, so the width is one digit, and it stays in
// force for the rest of the call); "d" signed decimal zero-padded to the
// width, "l" signed decimal, "u" unsigned decimal, "x"/"X" upper-case
// hexadecimal of at least two digits, "b" "true"/"false", "c" one character,
// "s" a string, "f" a 24.8 fixed-point number with up to three decimals; any
// other character is copied. A "%" that ends the format is an error: it is
// traced and ends the output.
//
// The output is bounded by the buffer size (including the terminating NUL) and
// is always terminated; the result is the number of characters written.
#pragma once

#include <cstdarg>

#include "platform/win/types.h"

INT VSPRINTF(char* buffer, SIZE_T size, const char* format, va_list args);
INT SPRINTF(char* buffer, SIZE_T size, const char* format, ...);
