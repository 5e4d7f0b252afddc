// PJL around the Plexa-C pages: the job header, the settings block before a
// page and the end of job. Everything goes through the output buffer.
#pragma once

#include "platform/win/types.h"

struct PDEV;
struct MediaInfo;

// Longest text taken from an application into one PJL value.
inline constexpr ULONG PJL_TEXT_MAX = 255;

// Copies at most PJL_TEXT_MAX bytes of text (up to its NUL or cb bytes) into
// out (PJL_TEXT_MAX + 1 bytes) with quotes and control characters (the UEL's
// escape among them) replaced by blanks, so the text cannot end its PJL value,
// start a command or leave PJL.
void CleanPjlText(const char* text, ULONG cb, char* out);

// Writes first, then third, then second; NULL strings are skipped.
BOOL WritePJL(PDEV* pdev, const char* first, const char* second, const char* third);

// Job header: UEL, job kind and name, ready message, job accounting, aux info.
BOOL bRasDocHeader(PDEV* pdev);
// Settings block before a page; firstPage is nonzero for the job's first sheet.
BOOL PJL_Begin(PDEV* pdev, const MediaInfo* media, BOOL firstPage);
// End of job with the document name, then the buffer is flushed.
BOOL PJL_Endjob(PDEV* pdev);
