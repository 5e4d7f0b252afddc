// Tests that run the build's commands: a folder of their own for the
// commands' machine root, inputs and jobs, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/command.h"

class CommandFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vl-commands-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    const char* bin = std::getenv("VL_BUILD_BIN");
    ASSERT_NE(bin, nullptr);
    bin_ = bin;
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  // A command of the build (vl-props, vl-print) run as user ann on the
  // folder's machine root, both its streams in out.
  testsupport::CommandRun RunTool(const std::string& tool, const std::string& args) {
    return testsupport::RunCommand("VL_ROOT='" + dir_ + "/root' USER=ann '" + bin_ + "/" + tool +
                                   "' " + args + " 2>&1");
  }

  std::string dir_;  // the folder, a host path
  std::string bin_;  // the build's folder of commands
};
