// Temporary files beside their targets, named so that any later run can
// tell the leftovers of a process that has ended.
//
// A temporary's name is its target's, then ".~", the creating process's ID,
// its start stamp (the clock ticks since boot at which the process started)
// and a serial number, then a suffix: "VARN.ini.~4242-918273-3.tmp". A
// process ID comes back after a restart or a wrap, its start stamp does not,
// so a name whose process is not running with that stamp is a leftover.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace files {

// A new temporary file beside target (same folder), created exclusively
// (O_EXCL: never an existing file, never through a link) with the given
// mode less the umask. Returns its descriptor and sets *name, or returns -1
// with errno set.
int CreateTempBeside(const std::string& target, std::string_view suffix, std::string* name,
                     mode_t mode = 0600);

// A fresh temporary name beside target, for a temporary folder.
std::string TempNameBeside(const std::string& target, std::string_view suffix);

// Whether a file name (no folder) is such a temporary's, and of a process
// that is no longer running.
bool IsTempName(std::string_view name);
bool IsDeadTemp(std::string_view name);

// Removes the leftovers of ended processes from a folder: files, and
// folders with the files in them, that are named as above and belong to
// the calling user. Returns how many were removed.
int RemoveDeadTemps(const std::string& folder);

// RemoveDeadTemps for the folder of a file, once per folder in a process.
void RemoveDeadTempsOnce(const std::string& file);

}  // namespace files
