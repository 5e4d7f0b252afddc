// PNG pictures of each page a sheet shows (and of each dialog opened from
// a page), drawn again after each action while it is in front, so that each
// shows the page as the script left it; named by the page's number and its
// title as shown ("02-job-options.png", a dialog after its page:
// "01-setup-paper-feed.png"). Beside each a text map of its tabs and controls.
#pragma once

#include <string>
#include <vector>

#include "platform/user/wm/user_types.h"

namespace vl::props {

class PageSnapshots {
 public:
  explicit PageSnapshots(std::string dir) : dir_(std::move(dir)) {}
  // Draws the window in front (a sheet with its current page) into its file.
  void Take(HWND front);
  // The files drawn, each once, in the order they were first drawn.
  const std::vector<std::string>& Files() const { return files_; }
  const std::string& Error() const { return error_; }

 private:
  std::string dir_;
  std::vector<std::string> files_;
  std::string error_;
};

}  // namespace vl::props
