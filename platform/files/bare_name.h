// The one check that every module or program name read from a data file
// (the driver's configuration file, printer data, a capability file) passes
// before it is put behind a folder and loaded or run.
#pragma once

#include <string_view>

namespace files {

// A bare file name: not empty, no folder separator ('\' or '/'), no drive
// (':'), and no ".." anywhere, so that it can only name a file in the
// folder the caller puts in front of it.
inline bool IsBareFileName(std::u16string_view name) {
  return !name.empty() && name != u"." &&
         name.find_first_of(u"\\/:") == std::u16string_view::npos &&
         name.find(u"..") == std::u16string_view::npos;
}

}  // namespace files
