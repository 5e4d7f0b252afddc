// Where a finished job goes. A regular file, a link to one, or a new file
// in an existing folder gets the job atomically: the spooler writes a
// temporary file beside the real target, which is renamed over it once the
// job is complete and reads back. Anything else that can be written (a
// FIFO, a device, standard output given as "-") gets the job's bytes
// written straight through once it is complete; a write error there fails
// the command with the system's message.
#pragma once

#include <string>

namespace vl::print {

struct JobOutput {
  std::string given;      // as on the command line
  std::string target;     // the file the job ends up in (links resolved), or the device
  bool stream = false;    // written straight through
  bool toStdout = false;  // "-"
  std::string spool;      // the file the spooler writes the job into
};

// Checks the target and makes the spool file; false with a message.
bool PrepareOutput(const std::string& given, JobOutput* out, std::string* error);
// Puts the finished spool file's job in the target; false with a message.
// The spool file is gone afterwards either way.
bool DeliverOutput(const JobOutput& out, std::string* error);
// Removes the spool file of a job that is not delivered.
void DiscardOutput(const JobOutput& out);

// Makes SIGTERM, SIGINT and SIGHUP end the run as a failed one: the spool
// file of the output being made (the stream copy, or the temporary beside
// the job file) is removed, and the process exits with 128 + the signal's
// number. A signal the caller's caller ignores stays ignored.
void EndOnSignals();

}  // namespace vl::print
