// The trace mask and the trace lines.
#include <string>

#include "platform/eng/ddi.h"
#include "tests/render/pdev_fixture.h"

namespace {

using TraceTest = PdevTest;

TEST_F(TraceTest, DebugLevelSetsTheMask) {
  GetRegDbg(pdev()->hPrinter);
  EXPECT_EQ(Debug, DEBUG_DEFAULT);  // missing value
  spool_capture::SetDword(u"DebugLevel", 0);
  GetRegDbg(pdev()->hPrinter);
  EXPECT_EQ(Debug, 0u);
  spool_capture::SetDword(u"DebugLevel", 0x1F);
  GetRegDbg(pdev()->hPrinter);
  EXPECT_EQ(Debug, 0x1Fu);
  spool_capture::SetValue(u"DebugLevel", std::string(8, '\1'));  // too long to read
  GetRegDbg(pdev()->hPrinter);
  EXPECT_EQ(Debug, DEBUG_DEFAULT);
}

TEST_F(TraceTest, MaskSelectsLinesButEntryAndFailureLinesAlwaysShow) {
  auto emit = [] {
    eng::ClearDebugSink();
    TraceEntry("DrvStartDoc");
    DbgPrintMask(DEBUG_ERROR, "error\n");
    DbgPrintMask(DEBUG_FLOW, "flow\n");
    DbgPrintMask(DEBUG_BLT | DEBUG_ROUTINE, "detail\n");
    TraceFailed("ALLOC");
    return eng::DebugSink();
  };
  Debug = DEBUG_DEFAULT;  // "DebugLevel" missing
  EXPECT_EQ(emit(), "Entering DrvStartDoc...\nflow\n   ALLOC failed.\n");
  Debug = 0;
  EXPECT_EQ(emit(), "Entering DrvStartDoc...\n   ALLOC failed.\n");
  Debug = DEBUG_ROUTINE;
  EXPECT_EQ(emit(), "Entering DrvStartDoc...\ndetail\n   ALLOC failed.\n");
}

TEST_F(TraceTest, ObjectDumps) {
  RECTL r{1, 2, 30, 40};
  POINTL pt{-5, 7};
  CLIPOBJ clip{};
  clip.iUniq = 3;
  clip.rclBounds = r;
  clip.iDComplexity = DC_RECT;
  clip.iFComplexity = 9;
  clip.iMode = 2;
  Debug = DEBUG_OBJECTS;
  DebugMessage_RECTL(DEBUG_OBJECTS, &r, "prclDest");
  DebugMessage_POINTL(DEBUG_OBJECTS, &pt, "pptlSrc");
  DebugMessage_SURFOBJ(DEBUG_OBJECTS, nullptr, "psoSrc");
  DebugMessage_RECTL(DEBUG_BLT, &r, "hidden");
  const std::string head =
      "    prclDest : L=1, T=2, R=30, B=40\n"
      "    pptlSrc : x = -5, y = 7\n"
      "    psoSrc : NULL\n";
  EXPECT_EQ(eng::DebugSink(), head);

  eng::ClearDebugSink();
  DebugMessage_CLIPOBJ(DEBUG_OBJECTS, &clip, "pco");
  const std::string out = eng::DebugSink();
  const std::string body =
      "        iUniq : 3\n"
      "        rclBounds : L=1, T=2, R=30, B=40\n"
      "        iDComplexity : DC_RECT\n"
      "        iFComplexity : 9\n"
      "        iMode : 2\n"
      "        fjOptions : 0\n";
  ASSERT_GE(out.size(), body.size());
  EXPECT_EQ(out.substr(0, 10), "    pco : ");
  EXPECT_EQ(out.substr(out.size() - body.size()), body);
}

}  // namespace
