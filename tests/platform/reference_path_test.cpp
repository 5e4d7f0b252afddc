// The switches that send a fast path to its reference: each path on its
// own, and a scoped switch gives back what it found, also when nested.
#include "platform/eng/reference_path.h"

#include <gtest/gtest.h>

namespace {

using eng::FastPath;

constexpr FastPath kPaths[] = {FastPath::BltRuns, FastPath::StretchRuns, FastPath::FillKernels,
                               FastPath::WholeByteCombine};

TEST(ReferencePathTest, EachPathSwitchesAlone) {
  for (FastPath on : kPaths) {
    eng::SetReferencePath(on, true);
    for (FastPath p : kPaths) EXPECT_EQ(eng::UseReferencePath(p), p == on) << int(p);
    eng::SetReferencePath(on, false);
    for (FastPath p : kPaths) EXPECT_FALSE(eng::UseReferencePath(p)) << int(p);
  }
  // A value outside the enumeration switches nothing.
  eng::SetReferencePath(FastPath(40), true);
  eng::SetReferencePath(FastPath::Count, true);
  for (FastPath p : kPaths) EXPECT_FALSE(eng::UseReferencePath(p)) << int(p);
}

TEST(ReferencePathTest, ScopedSwitchRestoresWhatItFound) {
  {
    eng::ScopedReferencePath outer(FastPath::FillKernels);
    EXPECT_TRUE(eng::UseReferencePath(FastPath::FillKernels));
    {
      eng::ScopedReferencePath inner(FastPath::FillKernels, false);
      EXPECT_FALSE(eng::UseReferencePath(FastPath::FillKernels));
      eng::ScopedReferencePath other(FastPath::BltRuns);
      EXPECT_TRUE(eng::UseReferencePath(FastPath::BltRuns));
    }
    EXPECT_TRUE(eng::UseReferencePath(FastPath::FillKernels));
    EXPECT_FALSE(eng::UseReferencePath(FastPath::BltRuns));
  }
  EXPECT_FALSE(eng::UseReferencePath(FastPath::FillKernels));
}

}  // namespace
