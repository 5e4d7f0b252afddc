// A shell command line run to its end, with what it wrote.
#pragma once

#include <string>

namespace testsupport {

struct CommandRun {
  int status = -1;  // the exit code; -1 when it did not exit by itself
  std::string out;  // standard output (with "2>&1" in the line, both streams)
};

// Runs the line with /bin/sh and reads its standard output to the end.
CommandRun RunCommand(const std::string& line);

}  // namespace testsupport
