// Room on this machine for spooling a job: free disk space of the spool
// folder and free memory, against the model's thresholds for the kind of
// document contents, and the text that tells the user about it.
#pragma once

#include <string>

#include "model/devmode.h"
#include "platform/win/types.h"

// Free space of the spool folder (the spooler's DefaultSpoolDirectory, else
// the current drive) in MB; FALSE when it cannot be measured.
BOOL GetSpoolDiskFreeMB(DWORD* mb);
// Free physical memory and free page-file space in MB; always 1.
int GetFreeMemoryMB(DWORD* physical, DWORD* pageFile);

// What is short for contents 0 (general) or 1 (DTP) with the DEVMODE's
// thresholds; nothing for other contents, and only what could be measured
// is tested.
struct SpoolShortage {
  bool disk = false;
  bool memory = false;
  bool any() const { return disk || memory; }
};
struct SpoolMeasure {
  bool diskMeasured = false;
  DWORD diskMB = 0;
  bool memoryMeasured = false;
  DWORD physicalMB = 0;
  DWORD pageFileMB = 0;
};
SpoolMeasure MeasureSpoolEnvironment();
SpoolShortage FindSpoolShortage(const SpoolMeasure& m, const VLDEVMODEEX& ex, int contents);

// Strings 10201 (disk) and 10202 (memory), each followed by "\r\n", for
// what is short; empty when nothing is.
std::u16string ShortageText(HMODULE strings, const SpoolShortage& s);
