// Readers of the model data files: the printer-information record, the paper
// table, media and per-paper capabilities, user-size limits, font
// substitutions and gray tables. Values come from the model's CustomFile,
// then its DefaultFile, then a built-in default.
#pragma once

#include "model/records.h"

#ifndef VL_MODEL_KERNEL

// Largest value text a reader takes from a data file.
inline constexpr DWORD VL_VALUE_CHARS = 1024;

void ReadPrinterInfo(PRINFO* info, const WCHAR* model, const WCHAR* defaultFile,
                     const WCHAR* customFile);
DWORD ReadPrinterInfoFlags(const WCHAR* defaultFile, const WCHAR* customFile);
int ReadPaperSizeList(LONG* list, const WCHAR* defaultFile, const WCHAR* customFile);
int ReadPaperSizeInchList(LONG* list, const WCHAR* defaultFile, const WCHAR* customFile);
int ReadPaperSizeMmList(LONG* list, const WCHAR* defaultFile, const WCHAR* customFile);
int ReadSourceList(LONG* list, const WCHAR* defaultFile, const WCHAR* customFile);
int ReadPaperTypeList(LONG* list, const WCHAR* defaultFile, const WCHAR* customFile);
int ReadMediaTypeList(LONG* list, const WCHAR* defaultFile, const WCHAR* customFile);
// Fills up to 64 rows from [AllPaper]; returns the rows read.
int ReadAllPaper(PAPERINFO* rows, const WCHAR* initDataFile2);
int ReadAllMediatype(UDDETAILTBL* entry, const WCHAR* defaultFile, const WCHAR* customFile);
void ReadPaperSourceType(UDDETAILTBL* entry, const WCHAR* defaultFile, const WCHAR* customFile);
// Copies gray table id of the table-resource file; FALSE (table untouched)
// when the file or the resource is missing or shorter than bytes.
BOOL LoadGrayTable(DWORD* table, DWORD bytes, WORD id, const WCHAR* initDataFile1);
void ReadUserFreeSize(UDDETAILTBL* entry, const WCHAR* defaultFile, const WCHAR* customFile);
void ReadSubstTable(UDDETAILTBL* entry, const WCHAR* defaultFile);

// TRUE when the user's country measures in inches.
BOOL IsInchCountry();

#endif

// Drops list entries that index no row of their table and brings default
// indices back into their lists; paperRows and mediaCount bound the paper and
// media lists. Run on every record read from files or caches.
void ValidatePrinterInfo(PRINFO* info, int paperRows, int mediaCount);
