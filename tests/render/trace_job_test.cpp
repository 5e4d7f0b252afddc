// The trace lines of a whole job that blits, strokes, stretches and writes
// text, under the printer's "DebugLevel": every line the driver prints is an
// entry line, a failure line, or a line of a known level that the mask lets
// through.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "model/devmode.h"
#include "platform/eng/eng.h"
#include "platform/gdi/gdi.h"
#include "platform/spool/spool.h"
#include "tests/support/machine_root.h"
#include "tests/support/printed_job.h"
#include "tools/print/settings.h"
#include "tools/printsetup/printer_setup.h"

namespace {

constexpr ULONG kFlow = 0x2, kBlt = 0x4, kRoutine = 0x8, kObjects = 0x10;

// The start of each line the job's calls print, with its level.
struct Known {
  const char* start;
  ULONG level;
};
const Known kKnown[] = {
    // Flow: entry details, geometry, the stream.
    {"  DrvEnableDriver : iEngineVersion", kFlow},
    {"GetRegDbg hPrinter =", kFlow},
    {"DrvEnablePDEV ex.fDriverOption =", kFlow},
    {"**** Create PDEV adress =", kFlow},
    {"**** Delete PDEV adress =", kFlow},
    {"Enter  DrvDisablePDEV", kFlow},
    {"PaperSize =", kFlow},
    {"ulHorzSize =", kFlow},
    {"ulVertSize =", kFlow},
    {"ulHorzRes =", kFlow},
    {"ulVertRes =", kFlow},
    {"ptlPhysOffset.", kFlow},
    {"szlPhysSize.", kFlow},
    {"ulLogPixelsX =", kFlow},
    {"DrvEnableSurface pdev adr =", kFlow},
    {"DrvDisableSurface pdev adr =", kFlow},
    {"DrvStartDoc pdev adr =", kFlow},
    {"DrvStartPage pdev adr =", kFlow},
    {"DrvSendPage pdev adr =", kFlow},
    {"DrvEndDoc pdev adr =", kFlow},
    {"DrvStartDoc: Buffer memory allocd.", kFlow},
    {"%% END InitDitherPat DitherPar Area =", kFlow},
    {"    PLEXA_PlaneHeaderBlock InitEncode : TauX", kFlow},
    {"    PLEXA_PageFooterBlock : ", kFlow},
    {"Entering DrvBitBlt...", kFlow},
    {"        DrvCopyBits : ", kFlow},
    {"    pbo->iSolidColor=", kFlow},
    {"    DrvRealizeBrush: ", kFlow},
    {"    DrvStrokePath : pbo->iSoildColor =", kFlow},
    {"    EngLineTo : ", kFlow},
    {"$$$$DrvPaint: ", kFlow},
    {"Entering RasStretchBlt_CMS... : ", kFlow},
    {"        check invert : ", kFlow},
    // Bit-block and brush detail.
    {"    DrvBitBlt: ", kBlt},
    {"    DrvCopyBits: ", kBlt},
    {"   EngBitBlt", kBlt},
    {"   EngStretchBlt : ", kBlt},
    {"        RasPnStretchBlt : ", kBlt},
    {"    DrvTextOut: ", kBlt},
    {"     DrvTextOut: ", kBlt},  // after "DrvTextOut mix =%x\n ", which ends with a blank
    {"DrvTextOut mix =", kBlt},
    {"    DrvStrokePath: ", kBlt},
    {"$$$$$$DrvPaint: ", kBlt},
    // Routine names.
    {"bRasOutputHeader", kRoutine},
    {"bRasPageEnd", kRoutine},
    {"RasMySendPage2", kRoutine},
    {"RasWritePage2", kRoutine},
    {"FreePdevMemory", kRoutine},
    {"RasFillVyDevInfo", kRoutine},
    {"PLEXA_PageFooterBlock", kRoutine},
    {"HIT!!", kRoutine},
};

bool StartsWith(const std::string& s, const char* p) {
  return s.rfind(p, 0) == 0;
}

// A dump line: the name of an argument, or one of its fields.
bool IsDumpLine(const std::string& l) {
  static const char* const kNames[] = {"psoDst",   "psoSrc",    "psoMask",  "pco",     "pxlo",
                                       "pca",      "pptlHTOrg", "prclDst",  "prclSrc", "pptlSrc",
                                       "pptlMask", "pbo",       "pptlBrush"};
  for (const char* n : kNames)
    if (StartsWith(l, (std::string("    ") + n + " : ").c_str())) return true;
  return StartsWith(l, "        ") && l.find(" : ") != std::string::npos;
}

class TraceJobTest : public MachineRootTest {
 protected:
  // Prints the job with "DebugLevel" set to level (absent when negative)
  // and returns the trace lines, blank ones dropped.
  std::vector<std::string> Trace(long long level) {
    vl::print::Printer printer = vl::print::InstallPrinter("VYR VELLORA Color 3500");
    EXPECT_NE(printer.printer, nullptr) << printer.error;
    if (!printer.printer) return {};
    spool::SetJobOutput(printer.name, root_ + "/job.prn");
    WCHAR name[] = u"DebugLevel";
    if (level >= 0) {
      DWORD v = DWORD(level);
      SetPrinterDataW(printer.printer, name, REG_DWORD, reinterpret_cast<LPBYTE>(&v), sizeof v);
    } else {
      DeletePrinterDataW(printer.printer, name);
    }
    vl::print::Options o;
    VLDEVMODE dm{};
    std::string error;
    EXPECT_TRUE(vl::print::BuildSettings(printer, o, &dm, &error)) << error;
    // The mask is the module's, read at each enable after the enable's first
    // lines: one device enabled first makes the job's lines all follow the level.
    HDC primer = CreateDCW(nullptr, printer.name.c_str(), nullptr, &dm.dm);
    EXPECT_NE(primer, nullptr);
    eng::ClearDebugSink();
    HDC dc = CreateDCW(nullptr, printer.name.c_str(), nullptr, &dm.dm);
    EXPECT_NE(dc, nullptr);
    DOCINFOW di{sizeof di, u"trace", nullptr, nullptr, 0};
    const int jobId = StartDocW(dc, &di);
    EXPECT_GT(jobId, 0);
    EXPECT_TRUE(vl::jobsetup::SendJobSetup(dc, DWORD(jobId), FixedJobSetup(dm, u"trace")));
    EXPECT_GT(StartPage(dc), 0);
    // A blit with a brush.
    HBRUSH brush = CreateSolidBrush(RGB(40, 120, 200));
    HGDIOBJ old = SelectObject(dc, brush);
    EXPECT_TRUE(PatBlt(dc, 100, 100, 300, 200, PATCOPY));
    SelectObject(dc, old);
    DeleteObject(brush);
    // A stroke.
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    old = SelectObject(dc, pen);
    MoveToEx(dc, 100, 400, nullptr);
    EXPECT_TRUE(LineTo(dc, 900, 500));
    SelectObject(dc, old);
    DeleteObject(pen);
    // A stretched picture.
    std::vector<BYTE> bits(8 * 8 * 3);
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = BYTE(i * 7);
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = 8;
    bmi.bmiHeader.biHeight = 8;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 24;
    EXPECT_EQ(
        StretchDIBits(dc, 100, 600, 64, 64, 0, 0, 8, 8, bits.data(), &bmi, DIB_RGB_COLORS, SRCCOPY),
        8);
    // The picture at its own size ANDed in: a bit-block with a source.
    EXPECT_EQ(
        StretchDIBits(dc, 300, 600, 8, 8, 0, 0, 8, 8, bits.data(), &bmi, DIB_RGB_COLORS, SRCAND),
        8);
    // Text.
    EXPECT_TRUE(TextOutW(dc, 100, 800, u"Trace", 5));
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    DeleteDC(primer);
    spool::SetJobOutput(printer.name, "");
    vl::print::ClosePrinterHandle(&printer);

    // A few messages end without a line break; the next message then
    // continues their line and is split off again here.
    static const char* const kUnended[] = {"HIT!!",
                                           "PLEXA_PageFooterBlock",
                                           "    DrvTextOut: pco=DC_TRIVIAL",
                                           "    DrvTextOut: pco=NULL",
                                           "    DrvTextOut: pco=DC_RECT",
                                           "    DrvTextOut: pco=DC_COMPLEX, EnumRects now"};
    std::vector<std::string> lines;
    std::istringstream in(eng::DebugSink());
    for (std::string l; std::getline(in, l);) {
      for (bool cut = true; cut;) {
        cut = false;
        for (const char* u : kUnended)
          if (StartsWith(l, u) && l.size() > std::string(u).size()) {
            lines.push_back(u);
            l.erase(0, std::string(u).size());
            cut = true;
          }
      }
      if (l.find_first_not_of(' ') != std::string::npos) lines.push_back(l);
    }
    return lines;
  }

  // Every line is an entry line, a failure line or a known line whose level
  // the mask lets through; returns the entry names seen.
  static std::string CheckLines(const std::vector<std::string>& lines, ULONG mask) {
    std::string entries;
    for (const std::string& l : lines) {
      if (StartsWith(l, "Entering ") && l.size() > 12 && l.compare(l.size() - 3, 3, "...") == 0 &&
          l.find(' ', 9) == std::string::npos) {
        entries += l.substr(9, l.size() - 12) + " ";
        continue;
      }
      if (StartsWith(l, "   ") && l.size() > 8 && l.compare(l.size() - 7, 7, "failed.") == 0)
        continue;
      const Known* known = nullptr;
      for (const Known& k : kKnown)
        if (StartsWith(l, k.start) &&
            (!known || std::string(k.start).size() > std::string(known->start).size()))
          known = &k;
      const ULONG level = known ? known->level : IsDumpLine(l) ? kObjects : 0;
      EXPECT_NE(level, 0u) << "a line of no known level: \"" << l << "\"";
      EXPECT_TRUE(level & mask) << "level " << level << " under mask " << mask << ": \"" << l
                                << "\"";
    }
    return entries;
  }

  static bool Has(const std::vector<std::string>& lines, const char* start) {
    for (const std::string& l : lines)
      if (StartsWith(l, start)) return true;
    return false;
  }
  static bool Contains(const std::vector<std::string>& lines, const char* text) {
    for (const std::string& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(TraceJobTest, AMissingDebugLevelShowsEntryFailureAndFlowLines) {
  const std::vector<std::string> lines = Trace(-1);
  const std::string entries = CheckLines(lines, kFlow);
  for (const char* name : {"DrvEnablePDEV", "DrvStartDoc", "DrvRealizeBrush", "DrvStrokePath",
                           "DrvStretchBlt", "DrvTextOut", "DrvEndDoc"})
    EXPECT_NE(entries.find(std::string(name) + " "), std::string::npos) << name;
  // The blit's entry line with its ROP4, and the flow lines of the other calls.
  EXPECT_TRUE(Has(lines, "Entering DrvBitBlt... : 0xF0F0"));
  EXPECT_TRUE(Has(lines, "    EngLineTo : "));
  EXPECT_TRUE(Has(lines, "Entering RasStretchBlt_CMS... : 0xCCCC"));
  EXPECT_TRUE(Has(lines, "    DrvRealizeBrush: iHatch="));
  EXPECT_TRUE(Has(lines, "    DrvStrokePath : pbo->iSoildColor = "));
}

TEST_F(TraceJobTest, DebugLevelZeroShowsOnlyEntryAndFailureLines) {
  const std::vector<std::string> lines = Trace(0);
  const std::string entries = CheckLines(lines, 0);
  EXPECT_NE(entries.find("DrvTextOut "), std::string::npos);
  EXPECT_EQ(entries.find("DrvBitBlt "), std::string::npos);  // its entry line is a flow line
  EXPECT_FALSE(Has(lines, "Entering DrvBitBlt..."));
}

TEST_F(TraceJobTest, EveryLevelHasItsLines) {
  const std::vector<std::string> lines = Trace(0x1F);
  CheckLines(lines, 0x1F);
  // The blit dumps its arguments, the brush and its origin among them.
  EXPECT_TRUE(Has(lines, "    pbo : "));
  EXPECT_TRUE(Has(lines, "    pptlBrush : "));
  EXPECT_TRUE(Contains(lines, "    DrvTextOut: Create surface"));
  EXPECT_TRUE(Has(lines, "    DrvBitBlt: pco->iDComplexity = "));
  // A blit with a source names its colour translation before its clip.
  bool translationThenClip = false;
  for (size_t i = 0; i + 1 < lines.size(); ++i)
    translationThenClip =
        translationThenClip || (StartsWith(lines[i], "    DrvBitBlt: pxlo->flXlate = ") &&
                                StartsWith(lines[i + 1], "    DrvBitBlt: pco->iDComplexity = "));
  EXPECT_TRUE(translationThenClip);
  EXPECT_TRUE(Has(lines, "bRasOutputHeader"));
}

}  // namespace
