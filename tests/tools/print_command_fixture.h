// Tests that run the print command: a folder of their own for its machine
// root, inputs and jobs, removed afterwards, the command's path in the
// build, and the inputs most of them print.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/command.h"
#include "tests/support/command_folder.h"

using testsupport::CommandRun;

class PrintCommandFixture : public CommandFolderTest {
 protected:
  void SetUp() override {
    CommandFolderTest::SetUp();
    if (HasFatalFailure()) return;
    exe_ = bin_ + "/vl-print";
  }

  // Runs the command with the arguments (shell words, redirections of
  // standard output among them) on the test's machine root; out gets both
  // streams unless the arguments send standard output elsewhere.
  CommandRun Print(const std::string& args) { return Run("vl-print", args); }
  // The same for another command of the build: vl-props, vl-inspect;
  // prefix is shell words before it (umask, environment), wrap a command
  // it runs under.
  CommandRun Run(const std::string& tool, const std::string& args, const std::string& prefix = "",
                 const std::string& wrap = "") {
    const std::string path = (std::filesystem::path(exe_).parent_path() / tool).string();
    return testsupport::RunCommand(prefix + "VL_ROOT='" + dir_ + "/root' USER=ann " + wrap + "'" +
                                   path + "' 2>&1 " + args);
  }
  // The settings command.
  CommandRun Props(const std::string& args, const std::string& prefix = "") {
    return Run("vl-props", args, prefix);
  }
  std::string File(const std::string& name, const std::string& bytes) {
    std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // A small RGB PNG: a red left half and a blue right half.
  std::string Png(const std::string& name, int w, int h) {
    std::string path = dir_ + "/" + name;
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = w;
    img.height = h;
    img.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> px(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* q = &px[(size_t(y) * w + x) * 3];
        q[0] = x < w / 2 ? 255 : 0, q[1] = 0, q[2] = x < w / 2 ? 0 : 255;
      }
    EXPECT_TRUE(png_image_write_to_file(&img, path.c_str(), 0, px.data(), 0, nullptr));
    return path;
  }

  std::string exe_;
};
