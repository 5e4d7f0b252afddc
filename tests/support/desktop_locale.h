// The desktop's locale variables of a test: set as a line of NAME=value
// words names them ("LANG=de_DE.UTF-8 LC_PAPER=en_US"), the others and
// VL_LCID unset unless the line sets them, and put back as they were after.
#pragma once

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class DesktopLocale {
 public:
  explicit DesktopLocale(const std::string& line) {
    for (const char* name : {"VL_LCID", "LC_ALL", "LC_MESSAGES", "LC_PAPER", "LANG"}) {
      const char* v = std::getenv(name);
      saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
      unsetenv(name);
    }
    std::istringstream words(line);
    for (std::string w; words >> w;) {
      const size_t eq = w.find('=');
      setenv(w.substr(0, eq).c_str(), eq == std::string::npos ? "" : w.c_str() + eq + 1, 1);
    }
  }
  ~DesktopLocale() {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }
  DesktopLocale(const DesktopLocale&) = delete;
  DesktopLocale& operator=(const DesktopLocale&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace testsupport
