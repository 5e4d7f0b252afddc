// The common tables shared by every model: the paper table, the 18 gray
// tables and the built-in source, paper-type and media tables.
#pragma once

#include "model/records.h"

// Paper table: 64 rows and the number of rows in use (64 until the table is
// rebuilt from the common data file).
extern PAPERINFO Paperinfo[VL_MAX_PAPERS];
extern int PaperinfoRows;

// Gray tables, indexed by table number - 1.
extern DWORD GrayTables[VL_GRAY_TABLES][VL_GRAY_WORDS];
// Table numbers in the order the common cache stores them.
extern const BYTE GrayCacheOrder[VL_GRAY_TABLES];
// The names of the tables, by table number - 1.
extern const char* const GrayTableNames[VL_GRAY_TABLES];

extern PAPERSOURCE PaperSource[VL_PAPER_SOURCES];
extern PAPERTYPE PaperType[VL_PAPER_TYPES];
extern const MEDIAWEIGHT MediaWeight[VL_MEDIA_WEIGHTS];

// {paper ID, short-name string ID, display-name string ID}.
struct PAPERSTRID {
  SHORT paperId;
  WORD shortNameId;
  WORD displayNameId;
};
extern const PAPERSTRID PaperStrIDTbl[];
extern const int PaperStrIDCount;
// The row of PaperStrIDTbl for a paper: the first with the ID, else row 0.
const PAPERSTRID& PaperStringIds(SHORT paperId);

// The gray table a mesh or line gray-table number of a model chooses:
// mesh 1-5 and 7-9 choose themselves, any other mesh number table 6; line
// 10-14 and 16-18 choose themselves, any other line number table 15.
int MeshGrayTable(int number);
int LineGrayTable(int number);
