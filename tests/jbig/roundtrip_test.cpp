// Coded planes decode with an independent standard decoder to exactly the
// pixels given, whatever the width, stripe layout, adaptive pixel and the way
// lines are handed over.
#include <gtest/gtest.h>

#include "tests/jbig/jbig_fixture.h"

namespace jbigtest {
namespace {

struct Shape {
  ULONG xd, yd, l0;
};

void ExpectRoundTrip(const Plane& plane, ULONG l0, ULONG tx, ULONG feed) {
  Recorder r = EncodeInCalls(plane, l0, tx, feed);
  ASSERT_EQ(r.out.size(), (plane.yd + l0 - 1) / l0);
  EXPECT_EQ(Decode(plane.xd, plane.yd, l0, tx, r.out), plane.masked().bits);
}

TEST(JbigRoundTrip, EveryShapeTemplateAndFeed) {
  const Shape shapes[] = {
      {1, 21, 4},        // one pixel wide, partial last stripe
      {203, 37, 8},      // width not a multiple of 8, five stripes
      {64, 16, 16},      // one stripe, first and last at once
      {30, 10, 16},      // fewer lines than one stripe
      {1000, 300, 256},  // the printer's stripe height, padded last stripe
  };
  for (const Shape& s : shapes) {
    const Plane plane = MakeMixed(s.xd, s.yd, s.xd * 31 + s.yd);
    for (ULONG tx : {0u, 12u, 13u, 16u, 20u})
      for (ULONG feed : {1u, s.l0 - 1, s.l0 + 1, 0u}) {  // 0: all lines at once
        SCOPED_TRACE(::testing::Message() << "xd " << s.xd << " yd " << s.yd << " l0 " << s.l0
                                          << " tx " << tx << " feed " << feed);
        ExpectRoundTrip(plane, s.l0, tx, feed);
      }
  }
}

// Dense and sparse random planes drive the probability states through the
// whole table; distant adaptive pixels read far back on the line.
TEST(JbigRoundTrip, RandomDensitiesAndDistantAdaptivePixel) {
  for (double density : {0.5, 0.2, 0.05, 0.005})
    for (ULONG tx : {0u, 4u, 8u, 20u, 40u, 127u}) {
      SCOPED_TRACE(::testing::Message() << "density " << density << " tx " << tx);
      ExpectRoundTrip(MakeRandom(333, 70, density, ULONG(density * 1000) + tx), 32, tx, 0);
    }
}

TEST(JbigRoundTrip, StripesOfOneAndTwoLines) {
  const Plane plane = MakeMixed(45, 9, 7);
  for (ULONG l0 : {1u, 2u})
    for (ULONG feed : {1u, 3u, 0u}) ExpectRoundTrip(plane, l0, 13, feed);
}

}  // namespace
}  // namespace jbigtest
