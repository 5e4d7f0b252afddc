// The sheet exports called as the common property-sheet UI calls them, one
// reason after another in Windows' order, with a recording pfnComPropSheet:
// what each reason answers, what reaches the caller and the printer, and
// the edge cases of the calls without a sheet.
#include <string>
#include <vector>

#include "platform/spool/printerdata.h"
#include "tests/ui/sheet_fixture.h"
#include "ui/sheet/context.h"

namespace {

// What the sheet's driver asked of the common UI.
struct ComCalls {
  std::vector<HPROPSHEETPAGE> pages;
  std::vector<LPARAM> results;
};

LONG_PTR RecordCom(HANDLE hCom, UINT function, LPARAM lParam1, LPARAM lParam2) {
  auto* calls = static_cast<ComCalls*>(hCom);
  if (function == CPSFUNC_ADD_HPROPSHEETPAGE) {
    calls->pages.push_back(reinterpret_cast<HPROPSHEETPAGE>(lParam1));
    return lParam1;
  }
  if (function == CPSFUNC_SET_RESULT) calls->results.push_back(lParam2);
  return 1;
}

class SheetReasons : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    if (HasFatalFailure()) return;
    printer_ = AddModelPrinter(u"C35", kC35);
    doc_ = Export<PFN_DrvDocumentPropertySheets>("DrvDocumentPropertySheets");
    dev_ = Export<PFN_DrvDevicePropertySheets>("DrvDevicePropertySheets");
    ASSERT_TRUE(doc_ && dev_);
  }
  void TearDown() override {
    for (HPROPSHEETPAGE p : calls_.pages) DestroyPropertySheetPage(p);
    SheetTest::TearDown();
  }
  PROPSHEETUI_INFO Info(LPARAM header) {
    PROPSHEETUI_INFO info{};
    info.cbSize = sizeof info;
    info.Version = PROPSHEETUI_INFO_VERSION;
    info.Flags = PSUIINFO_UNICODE;
    info.hComPropSheet = &calls_;
    info.pfnComPropSheet = RecordCom;
    info.lParamInit = header;
    return info;
  }
  LONG Reason(PFN_DrvDocumentPropertySheets fn, PROPSHEETUI_INFO* info, WORD reason, LPARAM lParam) {
    info->Reason = reason;
    return fn(info, lParam);
  }
  HANDLE printer_ = nullptr;
  PFN_DrvDocumentPropertySheets doc_ = nullptr;
  PFN_DrvDevicePropertySheets dev_ = nullptr;
  ComCalls calls_;
};

TEST_F(SheetReasons, DocumentSheetAnswersEachReasonInWindowsOrder) {
  std::vector<BYTE> in = DefaultSettings(u"C35"), out(VL_DM_TOTALSIZE, 0xAB);
  Vl(in)->dm.dmCopies = 3;
  Vl(in)->ex.nupPages = 1;
  DOCUMENTPROPERTYHEADER h{sizeof h, 0, printer_, const_cast<LPWSTR>(u"C35"), Dm(in), Dm(out),
                           VL_DM_TOTALSIZE, DM_IN_BUFFER | DM_OUT_BUFFER | DM_IN_PROMPT};
  PROPSHEETUI_INFO info = Info(reinterpret_cast<LPARAM>(&h));
  ASSERT_EQ(Reason(doc_, &info, PROPSHEETUI_REASON_INIT, 0), 1);
  EXPECT_EQ(calls_.pages.size(), 3u);  // no web-support keys: three pages
  ASSERT_NE(info.UserData, 0u);
  auto* c = reinterpret_cast<SheetContext*>(info.UserData);
  EXPECT_EQ(c->current, &c->working);
  EXPECT_EQ(c->mayChange, 1u);
  EXPECT_EQ(std::u16string(c->printerName), u"C35");

  PROPSHEETUI_INFO_HEADER header{};
  header.cbSize = sizeof header;
  ASSERT_EQ(Reason(doc_, &info, PROPSHEETUI_REASON_GET_INFO_HEADER,
                   reinterpret_cast<LPARAM>(&header)),
            1);
  EXPECT_EQ(header.Flags, PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE);
  EXPECT_EQ(std::u16string(header.pTitle), u"C35");
  EXPECT_EQ(header.IconID, 13u);

  SETRESULT_INFO confirmed{sizeof confirmed, 0, nullptr, CPSUI_OK};
  ASSERT_EQ(Reason(doc_, &info, PROPSHEETUI_REASON_SET_RESULT,
                   reinterpret_cast<LPARAM>(&confirmed)),
            1);
  EXPECT_EQ(info.Result, ULONG_PTR(CPSUI_OK));
  // Confirmed without a change: the caller's settings come back as they went in.
  EXPECT_EQ(Differences(out, in), std::vector<size_t>{});
  EXPECT_EQ(Reason(doc_, &info, 77, 0), -1);
  ASSERT_EQ(Reason(doc_, &info, PROPSHEETUI_REASON_DESTROY, 1), 1);
  EXPECT_EQ(calls_.results, std::vector<LPARAM>{0});  // unchanged
  EXPECT_EQ(info.UserData, 0u);
}

}  // namespace
