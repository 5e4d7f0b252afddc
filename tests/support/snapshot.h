// Where the tests keep pictures for a person to look at.
#pragma once

#include <string>

namespace testsupport {

// The build's snapshots folder (or a folder of it), made when it is not
// there yet; the test's temporary folder outside a build.
std::string SnapshotPath(const std::string& name, const std::string& folder = "");

}  // namespace testsupport
