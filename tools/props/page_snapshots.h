// PNG pictures of each page a sheet shows (and of each dialog opened from
// a page), taken as the script goes, named by their order and title; beside
// each a text map of its tabs and controls.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/user/wm/user_types.h"

namespace vl::props {

class PageSnapshots {
 public:
  explicit PageSnapshots(std::string dir) : dir_(std::move(dir)) {}
  // Takes a picture when the window in front or the sheet's page is new.
  void Take(HWND front);
  const std::vector<std::string>& Files() const { return files_; }
  const std::string& Error() const { return error_; }

 private:
  std::string dir_;
  HWND lastFront_ = nullptr, lastPage_ = nullptr;
  std::vector<std::pair<HWND, HWND>> seen_;
  std::vector<std::string> files_;
  std::string error_;
};

}  // namespace vl::props
