// The stripe driver: when stripes are delivered, raw hand-over, the checks on
// the caller's arguments, history across calls and allocation failures.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/eng/memory.h"
#include "tests/jbig/jbig_fixture.h"

namespace jbigtest {
namespace {

constexpr ULONG kTag = PoolTag("Dada");

class JbigDriver : public ::testing::Test {
 protected:
  void TearDown() override {
    eng::MemFailAt(0);
    EXPECT_EQ(eng::MemUsage(kTag).blocks, 0u) << eng::MemLeakReport();
  }
};

// 600 lines at L0 256 are three stripes, each delivered during the call that
// hands over its last line; the last holds 88 image lines and 168 white ones.
TEST_F(JbigDriver, StripesArriveWithinTheCallThatCompletesThem) {
  const Plane plane = MakeMixed(300, 600, 3);
  struct Case {
    ULONG feed;
    std::vector<int> calls;
  } cases[] = {{0, {1, 1, 1}}, {100, {3, 6, 6}}, {256, {1, 2, 3}}, {1, {256, 512, 600}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feed);
    const Recorder r = EncodeInCalls(plane, 256, 16, c.feed);
    std::vector<int> calls;
    for (const Delivery& d : r.out) calls.push_back(d.call);
    EXPECT_EQ(calls, c.calls);  // none from JBIGlibEndEncode (call 0)
    // Decoded as a 768-line image, the padding is white.
    std::vector<BYTE> whole = Decode(plane.xd, 768, 256, 16, r.out);
    std::vector<BYTE> expected = plane.masked().bits;
    expected.resize(std::size_t(768) * plane.bpl, 0);
    EXPECT_EQ(whole, expected);
  }
}

TEST_F(JbigDriver, ImageOfOneStripeIsFirstAndLast) {
  const Plane plane = MakeMixed(77, 256, 4);
  const Recorder r = EncodeInCalls(plane, 256, 0, 100);
  ASSERT_EQ(r.out.size(), 1u);
  EXPECT_EQ(r.out[0].call, 3);
  EXPECT_EQ(Decode(plane.xd, plane.yd, 256, 0, r.out), plane.masked().bits);
}

// With encode 0 each stripe's L0 lines go to the output routine as they are,
// the last one padded with white lines.
TEST_F(JbigDriver, RawStripesAreTheLinesThemselves) {
  const Plane plane = MakeRandom(90, 600, 0.3, 8);  // 12 bytes a line
  for (ULONG feed : {600u, 100u, 1u}) {
    SCOPED_TRACE(feed);
    Recorder r;
    r.raw = true;
    JBIG_BIH h = MakeHeader(plane.xd, plane.yd, 256);
    JBG_ENCODE_INFO* info = JBIGlibInitEncode(&h, 0, Record, &r, 1);
    ASSERT_NE(info, nullptr);
    for (ULONG y = 0; y < plane.yd; y += feed)
      EXPECT_TRUE(JBIGlibDoEncode(info, plane.line(y), plane.bpl, std::min(feed, plane.yd - y), 0));
    JBIGlibEndEncode(info, 1);
    ASSERT_EQ(r.out.size(), 3u);
    std::vector<BYTE> all;
    for (const Delivery& d : r.out) {
      EXPECT_EQ(d.length, 256u * plane.bpl);
      all.insert(all.end(), d.bytes.begin(), d.bytes.end());
    }
    std::vector<BYTE> expected = plane.bits;
    expected.resize(std::size_t(768) * plane.bpl, 0);
    EXPECT_EQ(all, expected);
  }
}

TEST_F(JbigDriver, BadHeadersAreRefused) {
  Recorder r;
  JBIG_BIH h = MakeHeader(100, 50, 0);
  EXPECT_EQ(JBIGlibInitEncode(&h, 0, Record, &r, 1), nullptr);  // L0 0
  h = MakeHeader(100, 50, 16);
  EXPECT_EQ(JBIGlibInitEncode(nullptr, 0, Record, &r, 1), nullptr);
  EXPECT_EQ(JBIGlibInitEncode(&h, 0, nullptr, &r, 1), nullptr);
  h = MakeHeader(0xFFFFFFF0u, 50, 16);  // a line too long to hold
  EXPECT_EQ(JBIGlibInitEncode(&h, 0, Record, &r, 1), nullptr);
  EXPECT_EQ(JBIGlibEndEncode(nullptr, 1), nullptr);
  EXPECT_FALSE(JBIGlibDoEncode(nullptr, h.Xd, 13, 1, 1));
}

// Refused calls take nothing: the image codes as if they had not been made.
TEST_F(JbigDriver, BadCallsTakeNothing) {
  const Plane plane = MakeMixed(100, 40, 9);  // 13 bytes a line
  Recorder r;
  JBIG_BIH h = MakeHeader(plane.xd, plane.yd, 16);
  JBG_ENCODE_INFO* info = JBIGlibInitEncode(&h, 13, Record, &r, 1);
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(JBIGlibDoEncode(info, plane.line(0), plane.bpl, 20, 1));
  EXPECT_FALSE(JBIGlibDoEncode(info, plane.line(20), plane.bpl + 1, 5, 1));
  EXPECT_FALSE(JBIGlibDoEncode(info, plane.line(20), plane.bpl - 1, 5, 1));
  EXPECT_FALSE(JBIGlibDoEncode(info, plane.line(20), plane.bpl, 21, 1));  // past line 40
  EXPECT_FALSE(JBIGlibDoEncode(info, nullptr, plane.bpl, 5, 1));
  EXPECT_TRUE(JBIGlibDoEncode(info, plane.line(20), plane.bpl, 0, 1));
  EXPECT_TRUE(JBIGlibDoEncode(info, plane.line(20), plane.bpl, 20, 1));
  EXPECT_FALSE(JBIGlibDoEncode(info, plane.line(0), plane.bpl, 1, 1));  // image complete
  JBIGlibEndEncode(info, 1);
  EXPECT_EQ(Decode(plane.xd, plane.yd, 16, 13, r.out), plane.masked().bits);
}

// Each call's lines sit in their own buffer behind garbage, so history taken
// from memory before the caller's lines would show in the decoded image.
TEST_F(JbigDriver, HistoryComesFromHeldLinesNotFromBeforeTheBuffer) {
  const Plane plane = MakeMixed(70, 30, 12);
  for (ULONG l0 : {3u, 4u})
    for (ULONG feed : {1u, 2u}) {
      SCOPED_TRACE(::testing::Message() << "l0 " << l0 << " feed " << feed);
      Recorder r;
      JBIG_BIH h = MakeHeader(plane.xd, plane.yd, l0);
      JBG_ENCODE_INFO* info = JBIGlibInitEncode(&h, 0, Record, &r, 1);
      ASSERT_NE(info, nullptr);
      for (ULONG y = 0; y < plane.yd; y += feed) {
        const ULONG n = std::min(feed, plane.yd - y);
        std::vector<BYTE> buf(std::size_t(2 + n) * plane.bpl, 0xFF);
        std::copy(plane.line(y), plane.line(y) + n * plane.bpl, buf.begin() + 2 * plane.bpl);
        EXPECT_TRUE(JBIGlibDoEncode(info, buf.data() + 2 * plane.bpl, plane.bpl, n, 1));
      }
      JBIGlibEndEncode(info, 1);
      EXPECT_EQ(Decode(plane.xd, plane.yd, l0, 0, r.out), plane.masked().bits);
    }
}

// Failing each allocation of a run in turn: the failure is reported, later
// calls are refused without harm, and nothing is left behind whatever
// JBIGlibEndEncode's release argument.
TEST_F(JbigDriver, EveryAllocationFailureIsReportedAndLeaksNothing) {
  const Plane plane = MakeRandom(1000, 600, 0.5, 21);  // stripes of many chunks
  bool reached = true;
  for (SIZE_T n = 1; reached; ++n) {
    SCOPED_TRACE(n);
    Recorder r;
    JBIG_BIH h = MakeHeader(plane.xd, plane.yd, 256);
    eng::MemResetAllocCount();
    eng::MemFailAt(n);
    bool failed = false;
    JBG_ENCODE_INFO* info = JBIGlibInitEncode(&h, 20, Record, &r, 1);
    if (!info) {
      failed = true;
    } else {
      for (ULONG y = 0; y < plane.yd; y += 100) {
        const bool ok = JBIGlibDoEncode(info, plane.line(y), plane.bpl, 100, 1);
        EXPECT_FALSE(failed && ok) << "a call after the failure succeeded";
        failed = failed || !ok;
      }
      JBIGlibEndEncode(info, n % 2);
    }
    reached = eng::MemAllocCount() >= n;
    eng::MemFailAt(0);
    EXPECT_EQ(failed, reached);
    EXPECT_EQ(eng::MemUsage(kTag).blocks, 0u) << eng::MemLeakReport();
    if (!reached) {
      EXPECT_EQ(Decode(plane.xd, plane.yd, 256, 20, r.out), plane.bits);
    }
  }
}

// The failure flag is one for the module: another encoder reports failure at
// its next coded stripe, until the next JBIGlibInitEncode clears the flag.
TEST_F(JbigDriver, FailureFlagIsSharedUntilTheNextInit) {
  const Plane plane = MakeMixed(120, 64, 5);
  JBIG_BIH h = MakeHeader(plane.xd, plane.yd, 32);
  Recorder ra, rb, rc, rd;
  JBG_ENCODE_INFO* b = JBIGlibInitEncode(&h, 0, Record, &rb, 1);
  JBG_ENCODE_INFO* c = JBIGlibInitEncode(&h, 0, Record, &rc, 1);
  JBG_ENCODE_INFO* a = JBIGlibInitEncode(&h, 0, Record, &ra, 1);
  ASSERT_TRUE(a && b && c);
  eng::MemFailAt(1);
  EXPECT_FALSE(JBIGlibDoEncode(a, plane.line(0), plane.bpl, 64, 1));
  EXPECT_TRUE(JBIGlibDoEncode(b, plane.line(0), plane.bpl, 10, 1));    // holds lines only
  EXPECT_FALSE(JBIGlibDoEncode(b, plane.line(10), plane.bpl, 54, 1));  // codes a stripe
  EXPECT_TRUE(ra.out.empty());
  EXPECT_TRUE(rb.out.empty());
  JBG_ENCODE_INFO* d = JBIGlibInitEncode(&h, 0, Record, &rd, 1);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(JBIGlibDoEncode(c, plane.line(0), plane.bpl, 64, 1));
  EXPECT_TRUE(JBIGlibDoEncode(d, plane.line(0), plane.bpl, 64, 1));
  for (JBG_ENCODE_INFO* e : {a, b, c, d}) JBIGlibEndEncode(e, 1);
  EXPECT_EQ(Decode(plane.xd, plane.yd, 32, 0, rc.out), plane.masked().bits);
  EXPECT_EQ(Decode(plane.xd, plane.yd, 32, 0, rd.out), plane.masked().bits);
}

// The rendering driver binds the exports by name; nothing else is visible.
TEST(JbigModule, ExportsTheEntryPointsByName) {
  const char* bin = std::getenv("VL_BUILD_BIN");
  ASSERT_NE(bin, nullptr);
  void* dl = dlopen((std::string(bin) + "/VARNJBGK.DLL").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(dl, nullptr) << dlerror();
  EXPECT_EQ(dlsym(dl, "JBIGlibInitEncode"), reinterpret_cast<void*>(&JBIGlibInitEncode));
  EXPECT_EQ(dlsym(dl, "JBIGlibDoEncode"), reinterpret_cast<void*>(&JBIGlibDoEncode));
  EXPECT_EQ(dlsym(dl, "JBIGlibEndEncode"), reinterpret_cast<void*>(&JBIGlibEndEncode));
  EXPECT_NE(dlsym(dl, "DllEntryPoint"), nullptr);
  for (const char* hidden : {"_Z14brindle_encodeP13brindle_state", "errorstatus"})
    EXPECT_EQ(dlsym(dl, hidden), nullptr) << hidden;
  dlclose(dl);
}

}  // namespace
}  // namespace jbigtest
