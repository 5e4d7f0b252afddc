// User-defined papers and the shipped watermark list, kept in the settings
// INI of the Windows directory, and the process-wide user-paper list.
#pragma once

#include <string>

#include "model/records.h"

#ifndef VL_MODEL_KERNEL

// Result of GetUDPInfo when the list does not exist or holds no such paper.
inline constexpr WORD VL_UDP_NONE = 0xFFFF;
// Mode bits of GetUDPInfo beside the query in the low byte.
inline constexpr DWORD VL_UDP_NOFILTER = 0x100;
inline constexpr DWORD VL_UDP_INVERTFILTER = 0x200;

// The settings INI: the first four characters of the module's file name and
// ".ini" ("VARN.ini"), a file of the Windows directory.
void GetSettingsIniName(WCHAR* out, DWORD size);

// The settings INI's section of the user papers, at most 19 characters:
// "UserDefPaper" unless the interface DLL, when it is loaded, names another
// (an empty or NULL name changes nothing).
inline constexpr DWORD VL_UDP_SECTION_CHARS = 20;
void SetUserPaperSection(const WCHAR* name);
const WCHAR* UserPaperSection();
// The section's keys, at most 19 characters each: the paper count
// ("numDefine"), the list of IDs ("PaperEntry") and a paper's key, whose
// first "%d" stands for its ID ("Paper%d"); the interface DLL names them when
// it is loaded (an empty or NULL name keeps that key).
void SetUserPaperKeys(const WCHAR* count, const WCHAR* entry, const WCHAR* paper);
const WCHAR* UserPaperCountKey();
const WCHAR* UserPaperEntryKey();
std::u16string UserPaperKey(int id);

// Builds the user-paper list from the settings INI [UserDefPaper] when it
// does not exist yet, or always with rebuild. Papers with an empty value or
// an ID below 276 get no record.
void BuildUDPInfo(BOOL rebuild);
// Reads the list again when it exists: the settings INI changed under it.
void RefreshUDPInfo();
void FreeUDPInfo();
// Replaces the user-paper list with count records (the highest ID follows
// them, 276 when there are none).
void ReplaceUDPInfo(const UDPINFO* records, int count);

// Answers a query about the user papers (see the mode table of the header
// comment in userpaper.cpp); info gives the size limits of the filter.
WORD GetUDPInfo(const PRINFO* info, DWORD mode, void* out, WORD paperId);
// The same into a buffer of capacity bytes: a record's output that no longer
// fits is not written, nor any after it.
WORD GetUDPInfo(const PRINFO* info, DWORD mode, void* out, DWORD capacity, WORD paperId);

// Merges the shipped user papers of InitDataFile3 into the settings INI.
void MergeUserDefPaper();
// Merges the shipped watermarks of initDataFile3 into the settings INI.
void MergeWatermarkList(const WCHAR* initDataFile3);

#endif
