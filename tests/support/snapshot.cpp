/*
 * Turns a picture's name into a path whose folder exists by the time the caller gets it.
 */
#include "tests/support/snapshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace testsupport {

std::string SnapshotPath(const std::string& name, const std::string& folder) {
  const char* bin = std::getenv("VL_BUILD_BIN");
  std::string dir = bin ? std::string(bin) + "/snapshots" : ::testing::TempDir();
  if (!folder.empty()) dir += "/" + folder;
  // Makes missing parents too, and throws if it cannot.
  std::filesystem::create_directories(dir);
  return dir + "/" + name;
}

}  // namespace testsupport
