// PJL job header, settings block and end of job, as text.
#include "render/pjl/pjl.h"

#include <string>
#include <vector>

#include "render/pjl/media.h"
#include "render/stream/output.h"
#include "tests/render/pdev_fixture.h"

namespace {

// Runs the PJL writers on the fixture's PDEV and compares the text they emit. Header and Begin
// call their writer, flush, return the captured bytes and clear the capture, so several calls in
// one test do not mix. The end-of-job tests read the capture directly, because PJL_Endjob flushes
// by itself. Devmode, document and job info fields set before a call decide which lines are
// expected.
PRINFO MakeFastMono() {
  PRINFO info{};
  info.flags = PI_FASTMONOPRINT;
  return info;
}
// Static, because device.pPrinterInfo only points at it and must stay valid while a test runs.
const PRINFO gFastMono = MakeFastMono();

// The opening @PJL line ends in CR LF, while the lines after it end in LF alone.
const std::string kUelPjl = "\x1b%-12345X@PJL\r\n";

class PjlTest : public PdevTest {
 protected:
  std::string Header() {
    EXPECT_TRUE(bRasDocHeader(pdev()));
    EXPECT_TRUE(FlushBuffer(pdev()));
    std::string out = spool_capture::Bytes();
    spool_capture::Clear();
    return out;
  }
  // Builds the MediaInfo that PJL_Begin works from: source and kind come from the arguments, the
  // paper from the current devmode. A test must therefore set its paper size before this call.
  std::string Begin(LONG source, LONG kind, BOOL firstPage = TRUE) {
    MediaInfo m{};
    GetMediaSourceAndType(source, kind, FALSE, &m);
    m.paperRow = FindPaperRow(pdev()->dm.dm.dmPaperSize);
    // Judged by the id of the row found, not by dmPaperSize, so an unknown size that falls back to
    // A4 gets no custom dimensions.
    m.userSize = IsUserSizePaper(PaperIDTbl[m.paperRow].id);
    EXPECT_TRUE(PJL_Begin(pdev(), &m, firstPage));
    EXPECT_TRUE(FlushBuffer(pdev()));
    std::string out = spool_capture::Bytes();
    spool_capture::Clear();
    return out;
  }
};

TEST_F(PjlTest, NormalJobHeader) {
  EXPECT_EQ(Header(), kUelPjl +
                          "@PJL JOB NAME = \"WindowsNT\"\n"
                          "@PJL RDYMSG DISPLAY = \"\"\n");
  // The spool line needs both the hard disk option and the spool-all driver option.
  pdev()->dm.ex.installedOptions = VLOPT_HDD;
  pdev()->dm.ex.fDriverOption = VLDRVOPT_SPOOLALL;
  EXPECT_EQ(Header(), kUelPjl +
                          "@PJL VYRSPOOL MODE=ALL\n"
                          "@PJL JOB NAME = \"WindowsNT\"\n"
                          "@PJL RDYMSG DISPLAY = \"\"\n");
  pdev()->dm.ex.installedOptions = 0;  // spooling needs the hard disk
  EXPECT_EQ(Header().find("VYRSPOOL"), std::string::npos);
}

TEST_F(PjlTest, ProofAndSecureJobsCarryTheirPin) {
  // The PIN is padded to four digits, 42 becoming 0042. This job type prints its own job name
  // instead of the fixed "WindowsNT", and an empty one if none is set.
  pdev()->dm.ex.wJobType = 1;
  pdev()->dm.ex.jobPin = 42;
  EXPECT_EQ(Header(), kUelPjl +
                          "@PJL VYRPROOF PASSWORD=0042 PERMANENT=ONCE\n"
                          "@PJL JOB NAME = \"\"\n"
                          "@PJL RDYMSG DISPLAY = \"\"\n");
  pdev()->dm.ex.wJobType = 2;
  pdev()->dm.ex.jobPin = 1234;
  pdev()->dm.ex.dwJobTypeOption = 0x4;
  // Allocated from the pool, and freed by TearDown through pJobName.
  pdev()->doc.pJobName = Keep("Quarterly", &pdev()->doc.cbJobName);
  EXPECT_EQ(Header(), kUelPjl +
                          "@PJL VYRSECURE PASSWORD=1234 PERMANENT=ON\n"
                          "@PJL JOB NAME = \"Quarterly\"\n"
                          "@PJL RDYMSG DISPLAY = \"\"\n");
}

TEST_F(PjlTest, JobAccountingLine) {
  // The part common to all cases. Comparing the whole header with lead plus the line also proves
  // that nothing else follows.
  const std::string lead = kUelPjl +
                           "@PJL JOB NAME = \"WindowsNT\"\n"
                           "@PJL RDYMSG DISPLAY = \"\"\n";
  // An account id, user id or user name is needed for the line; a job name alone gives none. The
  // user id wins over the user name. When the user name has to stand in for the id, JOBNAME is
  // written even if it is empty; otherwise an empty job name is left out.
  const struct {
    const char *account, *userId, *userName, *jobName, *line;
  } cases[] = {
      {"A7", "u1", "", "Job",
       "@PJL VYRJOBACCOUNTJOB JOBACCOUNTID=A7 USERID=\"u1\" JOBNAME=\"Job\"\n"},
      {"A7", "", "", "", "@PJL VYRJOBACCOUNTJOB JOBACCOUNTID=A7\n"},
      {"A7", "u1", "", "", "@PJL VYRJOBACCOUNTJOB JOBACCOUNTID=A7 USERID=\"u1\"\n"},
      {"A7", "", "Ann", "", "@PJL VYRJOBACCOUNTJOB JOBACCOUNTID=A7 USERID=\"Ann\" JOBNAME=\"\"\n"},
      {"A7", "", "", "Job", "@PJL VYRJOBACCOUNTJOB JOBACCOUNTID=A7 JOBNAME=\"Job\"\n"},
      {"", "u1", "", "", "@PJL VYRJOBACCOUNTJOB USERID=\"u1\"\n"},
      {"", "", "Ann", "", "@PJL VYRJOBACCOUNTJOB USERID=\"Ann\" JOBNAME=\"\"\n"},
      {"", "u1", "Ann", "Job", "@PJL VYRJOBACCOUNTJOB USERID=\"u1\" JOBNAME=\"Job\"\n"},
      {"", "", "", "Job", ""},
  };
  // All four entries are set in every round, so no value of the previous case carries over.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    SetJobInfo(JOBINFO_ACCOUNTID, c.account);
    SetJobInfo(JOBINFO_USERID, c.userId);
    SetJobInfo(JOBINFO_USERNAME, c.userName);
    SetJobInfo(JOBINFO_JOBNAME, c.jobName);
    EXPECT_EQ(Header(), lead + c.line);
  }
}

TEST_F(PjlTest, AuxInformationLines) {
  SetJobInfo(JOBINFO_AUXDOCUMENT, "report.txt");
  SetJobInfo(JOBINFO_AUXCOMPUTER, "HOST1");
  SetJobInfo(JOBINFO_AUXPORT, "LPT1:");
  const std::string out = Header();
  EXPECT_NE(out.find("@PJL RDYMSG DISPLAY = \"\"\n"
                     "@PJL VYRAUXJOBINFO DATA=\"DocumentName=report.txt\"\n"
                     "@PJL VYRAUXJOBINFO DATA=\"ComputerName=HOST1\"\n"
                     "@PJL VYRAUXJOBINFO DATA=\"PortName=LPT1:\"\n"),
            std::string::npos)
      << out;
  // An entry that was never set produces no line at all.
  EXPECT_EQ(out.find("UserName="), std::string::npos);
}

// Text from applications can never close its value, start a line or leave PJL.
TEST_F(PjlTest, ApplicationTextIsNeutralised) {
  // Quotes and control characters each become one space. The quote, CR and LF after the x give
  // three spaces, the LF and escape before the percent sign give two, and 0x7F gives the last one.
  const std::string evil = "x\"\r\n@PJL SET COPIES=99\n\x1b%-12345X\x7f";
  SetJobInfo(JOBINFO_USERID, evil);
  SetJobInfo(JOBINFO_AUXUSER, evil);
  // Type 1 makes the header print pJobName, so the same text is tested in the job name too.
  pdev()->dm.ex.wJobType = 1;
  pdev()->doc.pJobName = Keep(evil, &pdev()->doc.cbJobName);
  const std::string out = Header();
  // The words may stay inside the quoted value; what must not happen is that they begin a line.
  EXPECT_EQ(out.find("\n@PJL SET"), std::string::npos) << out;
  // The last escape character in the output is also its first byte.
  EXPECT_EQ(out.rfind('\x1b'), 0u) << "only the header's own UEL";
  EXPECT_NE(out.find("USERID=\"x   @PJL SET COPIES=99  %-12345X \"\n"), std::string::npos) << out;
  EXPECT_NE(out.find("@PJL JOB NAME = \"x   @PJL SET COPIES=99  %-12345X \"\n"), std::string::npos);

  // Lengths are bounded.
  SetJobInfo(JOBINFO_AUXDOCUMENT, std::string(1000, 'd'));
  // The closing quote right after PJL_TEXT_MAX letters shows that the 1000 letters are cut and the
  // line is still written.
  const std::string longOut = Header();
  EXPECT_NE(longOut.find("DocumentName=" + std::string(PJL_TEXT_MAX, 'd') + "\"\n"),
            std::string::npos);

  // The document name goes through the same replacement at the end of the job.
  SetDocName(u"a\"b\nc\x1b%-12345X");
  ASSERT_TRUE(PJL_Endjob(pdev()));
  EXPECT_EQ(spool_capture::Bytes(),
            kUelPjl + "@PJL EOJ NAME = \"End a b c %-12345X\"\n\x1b%-12345X");
}

TEST_F(PjlTest, EndOfJobNamesTheDocumentAndFlushes) {
  SetDocName(u"Plan");
  ASSERT_TRUE(PJL_Endjob(pdev()));
  // A single write shows that the whole trailer was buffered and then sent by one flush.
  ASSERT_EQ(spool_capture::Writes().size(), 1u);
  EXPECT_EQ(spool_capture::Bytes(), kUelPjl + "@PJL EOJ NAME = \"End Plan\"\n\x1b%-12345X");
  EXPECT_EQ(pdev()->out.cbOut, 0u);
}

TEST_F(PjlTest, SettingsBlockOfAPlainFirstPage) {
  // Uncollated copies go into COPIES and leave QTY at 1. The block size expected below, 158740,
  // equals 620 bytes by 256 lines plus the 20 bytes that lead a stripe block.
  pdev()->doc.copies = 2;
  EXPECT_EQ(Begin(7, 0),
            "@PJL SET VYRPAPERSIZECHECK=DISABLE\n"
            "@PJL SET VYRAUTOTRAYSWITCH=OFF\n"
            "@PJL SET QTY=1\n"
            "@PJL SET COPIES=2\n"
            "@PJL SET VYRDRUMCLEANINGMODE=OFF\n"
            "@PJL SET RESOLUTION=600\n"
            "@PJL SET LPARM:PCL VYRPRINTMARGIN=INCH1D6\n"
            "@PJL SET PAPER=A4\n"
            "@PJL SET PLEXACEFFECTIVEBLOCKSIZE=158740\n"
            "@PJL ENTER LANGUAGE=PLEXAC\n");
}

TEST_F(PjlTest, SettingsBlockVariants) {
  // One row changes the fresh PDEV, runs Begin and searches the text. A present string may span
  // several lines and then also fixes their order; an absent string must not occur anywhere.
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas below cannot capture anything.
    void (*setup)(PDEV*);
    LONG source, kind;
    BOOL firstPage;
    std::vector<std::string> present, absent;
  };
  // Collating moves the copy count from COPIES to QTY. A proof job asks for one copy fewer, but at
  // least one: three give QTY=2 and one gives QTY=1. Tray names and media numbers differ: feed
  // TRAY1 goes with INTRAY2 and TRAY5 with INTRAY7. With source 7 a weight is written for a whole
  // set of trays, which SouceOption selects: 0x102 gives numbers 1 to 5, while 4 leaves out number
  // 4 and goes up to 7.
  const Case cases[] = {
      {"collated copies",
       [](PDEV* p) { p->doc.copies = 2, p->dm.ex.fCollate = 1; },
       7,
       0,
       TRUE,
       {"@PJL SET QTY=2\n@PJL SET COPIES=1\n"},
       {}},
      {"proof of three",
       [](PDEV* p) { p->doc.copies = 3, p->dm.ex.wJobType = 1; },
       7,
       0,
       TRUE,
       {"@PJL SET QTY=2\n@PJL SET COPIES=1\n"},
       {}},
      {"proof of one",
       [](PDEV* p) { p->doc.copies = 1, p->dm.ex.wJobType = 1; },
       7,
       0,
       TRUE,
       {"@PJL SET QTY=1\n@PJL SET COPIES=1\n"},
       {}},
      {"later page",
       [](PDEV*) {},
       7,
       0,
       FALSE,
       {"\x1b%-12345X@PJL\r\n@PJL RESET\n@PJL SET VYRPAPERSIZECHECK"},
       {}},
      {"checks and switches",
       [](PDEV* p) {
         // Three independent switches share this case. RESET must be absent because it belongs to
         // later pages only.
         p->dm.ex.paperFeedFlags = VLFEED_SIZECHECK;
         p->dm.ex.autotray = 1;
         p->dm.ex.fDriverOption = VLDRVOPT_MAINTENANCECYCLE;
       },
       7,
       0,
       TRUE,
       {"VYRPAPERSIZECHECK=ENABLE\n@PJL SET VYRAUTOTRAYSWITCH=ON\n", "VYRDRUMCLEANINGMODE=ON\n"},
       {"RESET"}},
      {"simplex",
       [](PDEV* p) { p->dm.dm.dmFields = DM_DUPLEX; },
       7,
       0,
       TRUE,
       {"@PJL SET COPIES=1\n@PJL SET DUPLEX=OFF\n@PJL SET VYRDRUMCLEANINGMODE"},
       {}},
      {"duplex",
       [](PDEV* p) { p->dm.dm.dmFields = DM_DUPLEX, p->dm.dm.dmDuplex = 2; },
       7,
       0,
       TRUE,
       {"@PJL SET DUPLEX=ON\n"},
       {}},
      {"duplex unset", [](PDEV* p) { p->dm.dm.dmDuplex = 2; }, 7, 0, TRUE, {}, {"DUPLEX"}},
      {"tray 1 medium",
       [](PDEV*) {},
       1,
       3,
       TRUE,
       {"INCH1D6\n@PJL SET VYRTRAYSEQUENCE=PAPERFEEDTRAY\n@PJL SET VYRPAPERFEED=TRAY1\n"
        "@PJL SET VYRMEDIAINTRAY2=MEDIUM\n@PJL SET VYRMEDIATYPEINTRAY2=PLAIN\n"
        "@PJL SET PAPER=A4\n"},
       {}},
      {"front tray manual",
       [](PDEV* p) { p->dm.ex.MPFisManual = 1; },
       4,
       1,
       TRUE,
       {"@PJL SET MANUALFEED=ON\n@PJL SET VYRTRAYSEQUENCE=PAPERFEEDTRAY\n"
        "@PJL SET VYRPAPERFEED=FRONTTRAY\n@PJL SET VYRMEDIAINTRAY1=LIGHT\n"
        "@PJL SET VYRMEDIATYPEINTRAY1=PLAIN\n"},
       {}},
      {"front tray automatic",
       [](PDEV*) {},
       257,
       0,
       TRUE,
       {"@PJL SET MANUALFEED=OFF\n"},
       {"VYRMEDIAINTRAY", "MEDIATYPE"}},
      {"tray 5 glossy",
       [](PDEV*) {},
       262,
       13,
       TRUE,
       {"@PJL SET VYRPAPERFEED=TRAY5\n@PJL SET VYRMEDIATYPEINTRAY7=GLOSSY\n"},
       {"MEDIAINTRAY"}},
      {"tray 258 writes no feed",
       [](PDEV*) {},
       258,
       5,
       TRUE,
       {"INCH1D6\n@PJL SET VYRMEDIAINTRAY4=HEAVY\n@PJL SET VYRMEDIATYPEINTRAY4=PLAIN\n"},
       {"PAPERFEED"}},
      {"weight for every installed tray",
       [](PDEV* p) { p->dm.ex.SouceOption = 0x102; },
       7,
       5,
       TRUE,
       {"INCH1D6\n@PJL SET VYRMEDIAINTRAY1=HEAVY\n@PJL SET VYRMEDIAINTRAY2=HEAVY\n"
        "@PJL SET VYRMEDIAINTRAY3=HEAVY\n@PJL SET VYRMEDIAINTRAY4=HEAVY\n"
        "@PJL SET VYRMEDIAINTRAY5=HEAVY\n@PJL SET PAPER"},
       {"INTRAY6", "MEDIATYPE"}},
      {"weight with four optional trays",
       [](PDEV* p) { p->dm.ex.SouceOption = 4; },
       7,
       1,
       TRUE,
       {"INTRAY3=LIGHT\n@PJL SET VYRMEDIAINTRAY5=LIGHT\n@PJL SET VYRMEDIAINTRAY6=LIGHT\n"
        "@PJL SET VYRMEDIAINTRAY7=LIGHT\n"},
       {"INTRAY4"}},
      {"custom portrait",
       [](PDEV* p) {
         // Devmode sizes are tenths of a millimetre and are cut, not rounded: 2975 becomes 297.
         p->dm.dm.dmPaperSize = 256, p->dm.dm.dmPaperWidth = 2100, p->dm.dm.dmPaperLength = 2975;
       },
       7,
       0,
       TRUE,
       {"@PJL SET VYRXDIMENSIONMILLIMETER=210\n@PJL SET VYRYDIMENSIONMILLIMETER=297\n"
        "@PJL SET PAPER=CUSTOM\n"},
       {}},
      {"custom landscape",
       [](PDEV* p) {
         // Landscape swaps the two sides: width 1100 and length 2200 come out as X = 220 and Y =
         // 110.
         p->dm.dm.dmPaperSize = 264, p->dm.dm.dmPaperWidth = 1100, p->dm.dm.dmPaperLength = 2200;
         p->dm.dm.dmOrientation = 2;
       },
       7,
       0,
       TRUE,
       {"X"
        "DIMENSIONMILLIMETER=220\n@PJL SET VYRYDIMENSIONMILLIMETER=110\n"
        "@PJL SET PAPER=ENVELOPECUSTOM\n"},
       {}},
      {"unknown paper is A4",
       [](PDEV* p) { p->dm.dm.dmPaperSize = 280; },
       7,
       0,
       TRUE,
       {"@PJL SET PAPER=A4\n"},
       {"DIMENSION"}},
      {"fast mono",
       [](PDEV* p) { p->dm.ex.colorOutput = 8, p->device.pPrinterInfo = &gFastMono; },
       7,
       0,
       TRUE,
       {"@PJL SET PAPER=A4\n@PJL SET VYRMONOPRINTSPEED=FASTMONO\n@PJL SET PLEXAC"},
       {}},
      {"colour is never fast mono",
       [](PDEV* p) { p->device.pPrinterInfo = &gFastMono; },
       7,
       0,
       TRUE,
       {},
       {"FASTMONO"}},
      {"mono without the model flag",
       [](PDEV* p) { p->dm.ex.colorOutput = 8; },
       7,
       0,
       TRUE,
       {},
       {"FASTMONO"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs an untouched PDEV. Tearing down first releases the previous one, with its
    // leak check, and the last SetUp is matched by the framework's own TearDown.
    TearDown();
    SetUp();
    // Runs after SetUp, which would overwrite its changes, and before Begin, which reads them.
    c.setup(pdev());
    const std::string out = Begin(c.source, c.kind, c.firstPage);
    for (const std::string& s : c.present)
      EXPECT_NE(out.find(s), std::string::npos) << s << "\nin\n" << out;
    for (const std::string& s : c.absent)
      EXPECT_EQ(out.find(s), std::string::npos) << s << "\nin\n" << out;
    // The language switch is 27 characters long and has to be the last line, since page data
    // follows it.
    EXPECT_EQ(out.substr(out.size() - 27), "@PJL ENTER LANGUAGE=PLEXAC\n");
  }
}

}  // namespace
