// Tests that run the print command: a folder of their own for its machine
// root, inputs and jobs, removed afterwards, and the command's path in the
// build.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class PrintCommandFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vl-print-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    const char* bin = std::getenv("VL_BUILD_BIN");
    ASSERT_NE(bin, nullptr);
    exe_ = std::string(bin) + "/vl-print";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string dir_, exe_;
};
