/*
 * Defines the tables that all models share and three small lookups into or for them. The paper and
 * gray tables start as zeros and are writable, while the order, name, media and string-ID tables
 * are constant. The lookups have no failure result: an unknown paper gets the first row and an
 * unlisted gray number a default table.
 */
#include "model/commontables.h"

#include "model/devmode.h"
#include "model/iniparse.h"

PAPERINFO Paperinfo[VL_MAX_PAPERS];
int PaperinfoRows = VL_MAX_PAPERS;
DWORD GrayTables[VL_GRAY_TABLES][VL_GRAY_WORDS];

// Entries are table numbers, so subtract 1 to index GrayTables: the fifth table stored is 7,
// GrayTables[6], grayM8v. Each number from 1 to 18 must appear once.
const BYTE GrayCacheOrder[VL_GRAY_TABLES] = {1,  2,  3,  4,  7,  5,  8,  6,  9,
                                             10, 11, 12, 13, 16, 14, 17, 15, 18};

const char* const GrayTableNames[VL_GRAY_TABLES] = {
    "grayM4Low",  "grayM6Low",   "grayM8Low",   "grayM8High", "grayM12High", "grayM16High",
    "grayM8v",    "grayM12v",    "grayM16v",    "grayL4Low",  "grayL6Low",   "grayL8Low",
    "grayL8High", "grayL12High", "grayL16High", "grayL8v",    "grayL12v",    "grayL16v"};

// {ID, string ID, name, tray bit, 1, group}; the names are loaded at run time.
PAPERSOURCE PaperSource[VL_PAPER_SOURCES] = {
    {DMBIN_AUTO, 211, {}, VLCAP_AUTO, 1, 1, {}},
    {DMBIN_UPPER, 200, {}, VLCAP_TRAY1, 1, 1, {}},
    {VL_SOURCE_TRAY2, 201, {}, VLCAP_TRAY2, 1, 2, {}},
    {VL_SOURCE_TRAY3, 204, {}, VLCAP_TRAY3, 1, 2, {}},
    {VL_SOURCE_TRAY4, 209, {}, VLCAP_TRAY4, 1, 2, {}},
    {VL_SOURCE_TRAY5, 210, {}, VLCAP_TRAY5, 1, 2, {}},
    {VL_SOURCE_EXTRA, 202, {}, VLCAP_SOURCEP, 1, 3, {}},
    {VL_SOURCE_FRONT, 203, {}, VLCAP_FRONT, 1, 4, {}},
};

PAPERTYPE PaperType[VL_PAPER_TYPES] = {
    {512, 9800, {}, {}}, {513, 9801, {}, {}}, {514, 9802, {}, {}},
    {515, 9803, {}, {}}, {516, 9804, {}, {}}, {517, 9805, {}, {}},
    {518, 9806, {}, {}}, {519, 9807, {}, {}}, {520, 9808, {}, {}},
};

// Rows are not indexed by their first value: row 6 holds 9 and row 7 holds 7.
const MEDIAWEIGHT MediaWeight[VL_MEDIA_WEIGHTS] = {
    {0, 0, 1314, 0, {}},  {1, 0, 1302, 0, {}},  {2, 0, 1301, 0, {}},  {3, 0, 1304, 0, {}},
    {4, 0, 1303, 0, {}},  {5, 0, 1308, 0, {}},  {9, 0, 1309, 0, {}},  {7, 0, 1306, 0, {}},
    {10, 0, 1310, 0, {}}, {11, 0, 1311, 0, {}}, {12, 0, 1312, 0, {}}, {13, 0, 1315, 0, {}},
};

// Order matters. Row 0 is the fallback for unknown papers, and of repeated IDs the earlier row
// wins: paper 8 gets string 325, not 318.
const PAPERSTRID PaperStrIDTbl[] = {
    {9, 300, 9000},   {11, 301, 9001},  {70, 302, 9002},  {13, 303, 9003},  {263, 304, 9004},
    {1, 305, 9005},   {5, 306, 9006},   {14, 307, 9007},  {7, 308, 9008},   {43, 309, 9009},
    {82, 310, 9010},  {73, 311, 9011},  {74, 312, 9012},  {91, 313, 9013},  {264, 314, 9014},
    {27, 315, 9015},  {28, 316, 9016},  {20, 317, 9017},  {37, 321, 9021},  {256, 320, 9020},
    {19, 322, 9022},  {30, 323, 9023},  {266, 324, 9024}, {8, 325, 9025},   {12, 326, 9026},
    {267, 327, 9027}, {268, 328, 9028}, {3, 329, 9029},   {269, 330, 9030}, {270, 331, 9031},
    {271, 332, 9032}, {30, 323, 9023},  {256, 320, 9020}, {8, 318, 9018},   {12, 319, 9019},
};
const int PaperStrIDCount = int(sizeof PaperStrIDTbl / sizeof PaperStrIDTbl[0]);

const PAPERSTRID& PaperStringIds(SHORT paperId) {
  for (const PAPERSTRID& row : PaperStrIDTbl) {
    if (row.paperId == paperId) return row;
  }
  return PaperStrIDTbl[0];
}

// The result is always 1 to 9, so it can index GrayTables after subtracting 1.
int MeshGrayTable(int number) {
  return (number >= 1 && number <= 9 && number != 6) ? number : 6;
}

// Likewise 10 to 18; 0 or 9 gives 15.
int LineGrayTable(int number) {
  return (number >= 10 && number <= 18 && number != 15) ? number : 15;
}
