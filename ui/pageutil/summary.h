// The texts that sum up a sheet's settings: the paper, the cover-sheet
// source and the settings summary of the document pages (control 32).
#pragma once

#include <string>

#include "platform/user/wm/window.h"
#include "ui/common/context.h"

inline constexpr int VL_SUMMARY_CONTROL = 32;
inline constexpr DWORD VL_SUMMARY_PAPER = 0x1;
inline constexpr DWORD VL_SUMMARY_QUALITY = 0x2;
inline constexpr DWORD VL_SUMMARY_COLOUR = 0x4;
// Every block: what the document pages show.
inline constexpr DWORD VL_SUMMARY_ALL = VL_SUMMARY_PAPER | VL_SUMMARY_QUALITY | VL_SUMMARY_COLOUR;

// The paper of the working settings as the pages name it.
std::u16string PaperSummaryText(const SheetContext* context);
// Empty unless a cover sheet is printed; else string 4400, " : " and its source.
std::u16string CoverSourceSummaryText(const SheetContext* context);
// The blocks asked for, lines ended by "\r\n", at most 767 characters.
std::u16string SettingsSummaryText(const SheetContext* context, DWORD parts);

void ShowPaperSummary(HWND dialog, const SheetContext* context, int control);
void ShowCoverSourceSummary(HWND dialog, const SheetContext* context, int control);
void UpdateSettingsSummary(HWND dialog, const SheetContext* context, DWORD parts);
