// Tests that run the print command: a folder of their own for its machine
// root, inputs and jobs, removed afterwards, the command's path in the
// build, and the inputs most of them print.
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct CommandRun {
  int status = -1;
  std::string out;  // stdout and stderr together
};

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

  // Runs the command with the arguments (shell words, redirections of
  // standard output among them) on the test's machine root; out gets both
  // streams unless the arguments send standard output elsewhere.
  CommandRun Print(const std::string& args) { return Run("vl-print", args); }
  // The same for another command of the build: vl-props, vl-inspect.
  CommandRun Run(const std::string& tool, const std::string& args) {
    const std::string path = (std::filesystem::path(exe_).parent_path() / tool).string();
    std::string cmd = "VL_ROOT='" + dir_ + "/root' USER=ann '" + path + "' 2>&1 " + args;
    CommandRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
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

  std::string dir_, exe_;
};
