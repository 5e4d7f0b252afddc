/*
 * Exercises the spooler's calls on printers, drivers, printer data and jobs against the store they
 * keep on disk. What one call writes is read back through a second handle, the engine's calls,
 * another process or the files under root_, where the records sit in spooler/ and the default job
 * files in C/WINDOWS/system32/spool/PRINTERS. Some tests edit a record's text directly, to stand
 * for another program's change. Others run several processes at once, and these answer by exit
 * code or by small files, since they share no memory with the parent.
 */
#include "platform/spool/spool.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <vector>

#include "platform/eng/eng.h"
#include "platform/win/wstr.h"
#include "tests/support/child_processes.h"
#include "tests/support/machine_root.h"

namespace {

class Spool : public MachineRootTest {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    // The driver has to come first: AddPrinterW looks it up by name and fails with
    // ERROR_UNKNOWN_PRINTER_DRIVER when it is missing.
    ASSERT_TRUE(addDriver());
    printer_ = add(u"Vellora One", 0);
    ASSERT_NE(printer_, nullptr);
  }
  // Adds the colour model's driver, as the printer set-up does.
  static bool addDriver(const WCHAR* helpFile = u"VARN.HLP") {
    DRIVER_INFO_3W d{};
    d.cVersion = 2;
    d.pName = const_cast<LPWSTR>(u"VYR VELLORA Color");
    d.pDriverPath = const_cast<LPWSTR>(u"VARNREND.DLL");
    d.pDataFile = const_cast<LPWSTR>(u"VARN.DAT");
    // This file is given with its full path and the others by bare name; all of them read back
    // with the driver directory in front.
    d.pConfigFile =
        const_cast<LPWSTR>(u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\VARNPROP.DLL");
    d.pHelpFile = const_cast<LPWSTR>(helpFile);
    // The list ends at an empty string. The literal writes one NUL after the last name and the
    // compiler adds the second.
    d.pDependentFiles = const_cast<LPWSTR>(u"VARNJBGK.DLL\0VARNCOLK.DLL\0");
    return AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d));
  }
  void TearDown() override {
    // TearDown also runs when SetUp stopped at a failed assertion, and the handle is still null
    // then.
    if (printer_) ClosePrinter(printer_);
    MachineRootTest::TearDown();
  }
  // Returns an open handle that the caller must close, or null with the reason in GetLastError.
  // The driver's name is in lower case on purpose: it must still find the driver added in mixed
  // case.
  HANDLE add(const WCHAR* name, DWORD attributes, DEVMODEW* dm = nullptr) {
    PRINTER_INFO_2W p{};
    p.pPrinterName = const_cast<LPWSTR>(name);
    p.pDriverName = const_cast<LPWSTR>(u"vyr vellora color");
    p.pPortName = const_cast<LPWSTR>(u"LPT1:");
    p.Attributes = attributes;
    p.pDevMode = dm;
    return AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
  }
  // Asks for the size with no buffer, which has to fail, then reads with exactly that many bytes.
  // The structure's pointers lead into the returned buffer, so the buffer must outlive every use
  // of them.
  std::vector<BYTE> info(HANDLE h, DWORD level) {
    DWORD need = 0;
    EXPECT_FALSE(GetPrinterW(h, level, nullptr, 0, &need));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    std::vector<BYTE> buf(need);
    EXPECT_TRUE(GetPrinterW(h, level, buf.data(), need, &need));
    return buf;
  }
  HANDLE printer_ = nullptr;
};

TEST_F(Spool, PrintersAndDriversRoundTripThroughTheStore) {
  // The name differs from the fixture's printer only in case, and that makes it the same printer.
  EXPECT_EQ(add(u"VELLORA ONE", 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PRINTER_ALREADY_EXISTS);
  PRINTER_INFO_2W bad{};
  bad.pPrinterName = const_cast<LPWSTR>(u"Other");
  bad.pDriverName = const_cast<LPWSTR>(u"No Such Driver");
  bad.pPortName = const_cast<LPWSTR>(u"LPT1:");
  EXPECT_EQ(AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&bad)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_UNKNOWN_PRINTER_DRIVER);

  DEVMODEW dm{};
  // dmSize and dmDriverExtra must add up to the bytes handed over, or the DEVMODE would not be
  // given back later.
  dm.dmSize = sizeof dm;
  dm.dmDriverExtra = 0;
  dm.dmPaperSize = DMPAPER_A4;
  HANDLE two = add(u"Vellora Two", PRINTER_ATTRIBUTE_SHARED, &dm);
  ASSERT_NE(two, nullptr);
  ClosePrinter(two);

  HANDLE h = nullptr;
  EXPECT_FALSE(OpenPrinterW(const_cast<LPWSTR>(u"Nobody"), &h, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"vellora two"), &h, nullptr));
  std::vector<BYTE> buf = info(h, 2);
  auto* p2 = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
  EXPECT_EQ(std::u16string(p2->pPrinterName), u"Vellora Two");
  // The driver's name reads back as the printer was given it, not in the driver's own spelling.
  EXPECT_EQ(std::u16string(p2->pDriverName), u"vyr vellora color");
  EXPECT_EQ(p2->Attributes, PRINTER_ATTRIBUTE_SHARED);
  EXPECT_EQ(p2->pShareName, nullptr);
  ASSERT_NE(p2->pDevMode, nullptr);
  EXPECT_EQ(p2->pDevMode->dmPaperSize, DMPAPER_A4);
  // The DEVMODE must lie wholly in the caller's buffer: behind the fixed structure, and with its
  // 220 bytes ending before the buffer does.
  EXPECT_GE(reinterpret_cast<BYTE*>(p2->pDevMode), buf.data() + sizeof(PRINTER_INFO_2W));
  EXPECT_LE(reinterpret_cast<BYTE*>(p2->pDevMode) + 220, buf.data() + buf.size());

  // The structure just read is changed and handed back, so every other field keeps its value. The
  // new share name points at a literal outside the buffer, which the call accepts.
  p2->pShareName = const_cast<LPWSTR>(u"VELL2");
  p2->Attributes |= PRINTER_ATTRIBUTE_LOCAL;
  ASSERT_TRUE(SetPrinterW(h, 2, buf.data(), 0));
  std::vector<BYTE> again = info(h, 2);
  EXPECT_EQ(std::u16string(reinterpret_cast<PRINTER_INFO_2W*>(again.data())->pShareName), u"VELL2");

  DWORD need = 0, count = 0;
  // This call is only for the size, so its result is not looked at. A size that also allows for
  // connections is enough for the local printers alone.
  EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, nullptr, 0, &need,
                &count);
  std::vector<BYTE> list(need);
  ASSERT_TRUE(EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, list.data(), need, &need, &count));
  ASSERT_EQ(count, 2u);
  int shared = 0;
  for (DWORD i = 0; i < count; ++i) {
    auto& a = reinterpret_cast<PRINTER_INFO_2A*>(list.data())[i];
    // The search goes by share name, so it does not depend on the order of the list. The other
    // printer has no share name, hence the null test before the comparison.
    if (a.pShareName && std::strcmp(a.pShareName, "VELL2") == 0) {
      ++shared;
      EXPECT_STREQ(a.pPrinterName, "Vellora Two");
    }
  }
  EXPECT_EQ(shared, 1);

  buf = info(printer_, 2);
  need = 0;
  EXPECT_FALSE(GetPrinterDriverW(printer_, nullptr, 3, nullptr, 0, &need));
  std::vector<BYTE> drv(need);
  ASSERT_TRUE(GetPrinterDriverW(printer_, nullptr, 3, drv.data(), need, &need));
  auto* d3 = reinterpret_cast<DRIVER_INFO_3W*>(drv.data());
  const std::u16string dir = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\";
  EXPECT_EQ(std::u16string(d3->pName), u"VYR VELLORA Color");
  EXPECT_EQ(std::u16string(d3->pDriverPath), dir + u"VARNREND.DLL");
  EXPECT_EQ(std::u16string(d3->pConfigFile), dir + u"VARNPROP.DLL");
  EXPECT_EQ(std::u16string(d3->pHelpFile), dir + u"VARN.HLP");
  EXPECT_EQ(std::u16string(d3->pDependentFiles), dir + u"VARNJBGK.DLL");
  // Skipping the first name and its NUL leads to the second name in the list. The directory was
  // put before each name, not just before the first.
  EXPECT_EQ(std::u16string(d3->pDependentFiles + wstr::Len(d3->pDependentFiles) + 1),
            dir + u"VARNCOLK.DLL");

  // Deleting the printer does not close the handle. Reading through it then fails for the
  // printer's name, not for the handle, and it still has to be closed once; only the second close
  // meets an invalid handle.
  EXPECT_TRUE(DeletePrinter(h));
  EXPECT_FALSE(GetPrinterW(h, 2, nullptr, 0, &need));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  ClosePrinter(h);
  EXPECT_FALSE(ClosePrinter(h));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// Another process (or a person) may rewrite a record in place, at the same
// size and even with the old file times: the printer then reads as the
// record now says.
TEST_F(Spool, ARecordRewrittenInPlaceReadsAnew) {
  // The buffer from info() lives until the end of the full expression, so the name is copied into
  // a string before the buffer goes.
  auto port = [&] {
    return std::u16string(reinterpret_cast<PRINTER_INFO_2W*>(info(printer_, 2).data())->pPortName);
  };
  ASSERT_EQ(port(), u"LPT1:");
  std::string record;
  // The fixture made a single printer, so the one file in the folder is its record.
  for (const auto& f : std::filesystem::directory_iterator(root_ + "/spooler/printers"))
    record = f.path().string();
  struct stat st;
  ASSERT_EQ(stat(record.c_str(), &st), 0);
  std::string text = slurp(record);
  const size_t at = text.find("port 4c5054313a");  // "LPT1:" in hex
  ASSERT_NE(at, std::string::npos);
  // "port " takes five characters and "4c5054" six, so the digit pair 31 starts at offset 11.
  // Changing its second digit at offset 12 gives 32, the character '2'.
  text[at + 12] = '2';  // "LPT2:"
  // Opening for both reading and writing does not truncate, so the same file keeps its size. The
  // temporary stream closes at the end of the statement, which puts the bytes in the file before
  // its times are set back.
  std::fstream(record, std::ios::in | std::ios::out | std::ios::binary)
      .write(text.data(), std::streamsize(text.size()));
  // With the old times back, size and modification time both match the earlier record. A check on
  // those two alone would miss the edit.
  const timespec times[2] = {st.st_atim, st.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, record.c_str(), times, 0), 0);
  EXPECT_EQ(port(), u"LPT2:");
}

// Two processes take turns at one printer's record, each reading the value
// the other has just set, then setting the next: through the store (a new
// file) on most turns, in place at the same size with the old file times on
// every third. The value is the printer's comment. A reader's kept copy of the record is sometimes
// fresh and sometimes old enough for its stamp to be trusted; either way the other process's change
// is seen.
TEST_F(Spool, ARecordChangedByAnotherProcessIsReadAnew) {
  constexpr DWORD kTurns = 12;
  std::string record;
  for (const auto& f : std::filesystem::directory_iterator(root_ + "/spooler/printers"))
    record = f.path().string();
  // The turn is the printer's comment, "Turn NN".
  auto comment = [](DWORD turn) {
    char c[16];
    std::snprintf(c, sizeof c, "Turn %02u", unsigned(turn % 100));
    return wstr::FromUtf8(c);
  };
  // Does the work of info() without its expectations, because it also runs in the child. An empty
  // result means the read failed.
  auto level2 = [](HANDLE h) {
    DWORD need = 0;
    GetPrinterW(h, 2, nullptr, 0, &need);
    std::vector<BYTE> buf(need);
    if (!need || !GetPrinterW(h, 2, buf.data(), need, &need)) buf.clear();
    return buf;
  };
  auto set = [&](HANDLE h, DWORD turn) {
    // Turns 3, 6, 9 and 12 go in place. Turn 0 is also divisible by 3 but must go through the
    // store, since there is no "Turn" comment to overwrite yet.
    if (turn == 0 || turn % 3 != 0) {
      std::vector<BYTE> buf = level2(h);
      if (buf.empty()) return false;
      // The structure holds only a pointer to this text, so the string must live until SetPrinterW
      // returns.
      const std::u16string text = comment(turn);
      reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->pComment = const_cast<LPWSTR>(text.c_str());
      return SetPrinterW(h, 2, buf.data(), 0) != FALSE;
    }
    // In place: the comment's hex digits, as many as before.
    struct stat st;
    if (stat(record.c_str(), &st) != 0) return false;
    std::string text = slurp(record);
    const size_t at = text.find("\ncomment ");
    const std::string now = wstr::ToUtf8(comment(turn));
    std::string hex;
    for (unsigned char ch : now) {
      char d[3];
      std::snprintf(d, sizeof d, "%02x", ch);
      hex += d;
    }
    // "\ncomment " is nine characters long, so the value starts at offset 9. The digits 5475 spell
    // "Tu"; anything else means the record is not in the expected state, and the turn fails
    // without writing.
    if (at == std::string::npos || text.compare(at + 9, 4, "5475") != 0) return false;
    text.replace(at + 9, hex.size(), hex);
    std::fstream(record, std::ios::in | std::ios::out | std::ios::binary)
        .write(text.data(), std::streamsize(text.size()));
    const timespec times[2] = {st.st_atim, st.st_mtim};
    return utimensat(AT_FDCWD, record.c_str(), times, 0) == 0;
  };
  // Returns the turn whose text the comment holds. A failed read or any other text gives
  // DWORD(-1), which matches no turn.
  auto get = [&](HANDLE h) {
    const std::vector<BYTE> buf = level2(h);
    if (buf.empty()) return DWORD(-1);
    const std::u16string c = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data())->pComment;
    for (DWORD turn = 0; turn <= kTurns; ++turn)
      if (c == comment(turn)) return turn;
    return DWORD(-1);
  };
  // Turn 0 is set before the fork, so both processes start from a known value.
  ASSERT_TRUE(set(printer_, 0));
  // Each process plays the turns of its parity; a byte on its pipe says the
  // other has set the value before its turn.
  auto play = [&](DWORD parity, int in, int out) {
    HANDLE h = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(u"Vellora One"), &h, nullptr)) return false;
    bool ok = true;
    for (DWORD turn = 1; turn <= kTurns; ++turn) {
      if (turn % 2 != parity) continue;
      char c = 0;
      // Turn 1 has nobody to wait for. If the other process has given up, its end of the pipe is
      // closed and read returns 0, so this side fails instead of waiting forever.
      if (turn > 1 && read(in, &c, 1) != 1) ok = false;
      if (!ok || get(h) != turn - 1 || !set(h, turn)) ok = false;
      // Every fourth turn the reader's copy stands long enough to be trusted.
      if (turn % 4 == 0) usleep(120 * 1000);
      // The process must also see its own change, not the copy it read just before.
      if (get(h) != turn) ok = false;
      // A failed turn sends no byte, so the other side stops as well. The last turn sends none
      // because nobody is left to read it.
      if (!ok || (turn < kTurns && write(out, "t", 1) != 1)) break;
    }
    ClosePrinter(h);
    return ok;
  };
  int toChild[2], toParent[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(toParent), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Each process closes the ends it does not use. With a spare write end left open here, a read
    // would never see the end of the pipe after the other process stopped.
    close(toChild[1]);
    close(toParent[0]);
    _exit(play(0, toChild[0], toParent[1]) ? 0 : 1);
  }
  close(toChild[0]);
  close(toParent[1]);
  // The parent's process has read the record before, as a long-lived one would.
  usleep(120 * 1000);
  // This handle reads the record before the turns begin, so the last check in this test runs on a
  // handle that has seen the old value.
  EXPECT_EQ(get(printer_), 0u);
  EXPECT_TRUE(play(1, toParent[0], toChild[1]));
  // If the parent's turns failed early, closing this end wakes a child still waiting in read, and
  // waitpid can return.
  close(toChild[1]);
  close(toParent[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The child made the last change, turn 12, in place and with the old file times, so this is the
  // harder of the two kinds to notice.
  EXPECT_EQ(get(printer_), kTurns);
}

// A record's DEVMODE whose sizes do not match its bytes is none at all:
// callers read dmSize + dmDriverExtra bytes from what GetPrinterW returns.
TEST_F(Spool, ARecordsDevModeIsReadOnlyWhenItsSizesMatchItsBytes) {
  std::string record;
  for (const auto& f : std::filesystem::directory_iterator(root_ + "/spooler/printers"))
    record = f.path().string();
  const std::string text = slurp(record);
  // The fixture's printer was added without a DEVMODE, yet its record has this line, so there is
  // always a place to put a test value.
  const size_t at = text.find("\ndevmode ");
  ASSERT_NE(at, std::string::npos);
  const size_t end = text.find('\n', at + 1);
  // Builds the hex text of a DEVMODE whose stated sizes need not agree with its length. The copy
  // is cut to the shorter of the two, so a short case does not write past its vector.
  auto devmode = [](WORD size, WORD extra, size_t bytes) {
    std::vector<BYTE> b(bytes);
    DEVMODEW dm{};
    dm.dmSize = size;
    dm.dmDriverExtra = extra;
    dm.dmPaperSize = DMPAPER_A4;
    std::memcpy(b.data(), &dm, std::min(bytes, sizeof dm));
    std::string hex;
    for (BYTE c : b) hex += "0123456789abcdef"[c >> 4], hex += "0123456789abcdef"[c & 15];
    return hex;
  };
  const WORD whole = sizeof(DEVMODEW);
  // A header is 220 bytes. The first case states 220 + 100 and has 320 bytes, so 320 are kept; the
  // second states 220 + 1000 with the same 320 bytes, so nothing is.
  struct Case {
    const char* what;
    std::string hex;
    size_t kept;  // dmSize + dmDriverExtra read back, 0 for none
  } cases[] = {
      {"whole", devmode(whole, 100, whole + 100), whole + 100},
      {"extra past the bytes", devmode(whole, 1000, whole + 100), 0},
      {"size past the bytes", devmode(whole, 0, 40), 0},
      {"fewer bytes than a header", devmode(whole, 0, 4), 0},
      {"size below a header", devmode(8, 0, 8), 0},
      {"no hex", "zz", 0},
  };
  for (const auto& c : cases) {
    // The line is rebuilt from the original text for each case, so no case builds on the one
    // before. The tail starts at the old line's newline and keeps the fields behind it.
    std::ofstream(record, std::ios::binary | std::ios::trunc)
        << text.substr(0, at) << "\ndevmode " << c.hex << text.substr(end);
    HANDLE h = nullptr;
    // A damaged DEVMODE must not make the printer unusable: it still opens, and only pDevMode is
    // missing.
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Vellora One"), &h, nullptr)) << c.what;
    std::vector<BYTE> buf = info(h, 2);
    const DEVMODEW* dm = reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->pDevMode;
    EXPECT_EQ(dm ? size_t(dm->dmSize) + dm->dmDriverExtra : 0, c.kept) << c.what;
    if (dm) {
      EXPECT_LE(reinterpret_cast<const BYTE*>(dm) + c.kept, buf.data() + buf.size()) << c.what;
      EXPECT_EQ(dm->dmPaperSize, DMPAPER_A4) << c.what;
    }
    ClosePrinter(h);
  }
}

// The store's records are user data: adding the same driver, setting the
// same printer data or printer again writes nothing (the record keeps its
// file), a change rewrites it, and a store whose folder was removed is made
// again at the next write.
TEST_F(Spool, WritesThatChangeNothingWriteNothing) {
  namespace fs = std::filesystem;
  // Maps each record's file name to its write time, so comparing two maps also shows a record that
  // was added or removed.
  auto records = [&](const char* kind) {
    std::map<std::string, fs::file_time_type> out;
    for (const auto& e : fs::directory_iterator(root_ + "/spooler/" + kind))
      out[e.path().filename().string()] = fs::last_write_time(e.path());
    return out;
  };
  // The inode tells whether a record is still the same file. The store puts a new file in place of
  // the old one on a change, so a new number means a write took place.
  auto inodes = [&](const char* kind) {
    std::map<std::string, ino_t> out;
    for (const auto& e : fs::directory_iterator(root_ + "/spooler/" + kind)) {
      struct stat st {};
      ::stat(e.path().c_str(), &st);
      out[e.path().filename().string()] = st.st_ino;
    }
    return out;
  };
  // The value is set once before the snapshots are taken; only then is the second set a repeat
  // that should change nothing.
  DWORD v = 7;
  ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"Value"), REG_DWORD,
                            reinterpret_cast<LPBYTE>(&v), sizeof v),
            DWORD(ERROR_SUCCESS));
  const auto drivers = inodes("drivers"), printers = inodes("printers");
  const auto times = records("printers");
  ASSERT_TRUE(addDriver());
  ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"Value"), REG_DWORD,
                            reinterpret_cast<LPBYTE>(&v), sizeof v),
            DWORD(ERROR_SUCCESS));
  std::vector<BYTE> buf = info(printer_, 2);
  ASSERT_TRUE(SetPrinterW(printer_, 2, buf.data(), 0));
  EXPECT_EQ(inodes("drivers"), drivers);
  EXPECT_EQ(inodes("printers"), printers);
  EXPECT_EQ(records("printers"), times);

  ASSERT_TRUE(addDriver(u"OTHER.HLP"));
  // One changed field is enough for a new file. Without this check, a store that never wrote again
  // would pass the test.
  EXPECT_NE(inodes("drivers"), drivers);

  // The fixture's printer and driver go with the folder. The driver is added again before the
  // printer that needs it, which leaves one record of each.
  fs::remove_all(root_ + "/spooler");
  ASSERT_TRUE(addDriver(u"OTHER.HLP"));
  HANDLE again = add(u"Vellora Again", 0);
  ASSERT_NE(again, nullptr);
  ClosePrinter(again);
  EXPECT_EQ(inodes("drivers").size(), 1u);
  EXPECT_EQ(inodes("printers").size(), 1u);
}

TEST_F(Spool, PrinterDataSizeFirstProtocol) {
  const std::u16string module = u"VARNCOLK.DLL";
  ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"ColorModule2"), REG_SZ,
                            (LPBYTE)module.data(), DWORD(module.size() * 2)),
            ERROR_SUCCESS);
  DWORD one = 1;
  ASSERT_EQ(
      SetPrinterDataW(printer_, const_cast<LPWSTR>(u"PrinterData"), REG_DWORD, (LPBYTE)&one, 4),
      ERROR_SUCCESS);
  // A REG_DWORD of two bytes is refused as a bad parameter, not padded to four.
  EXPECT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"Bad"), REG_DWORD, (LPBYTE)&one, 2),
            ERROR_INVALID_PARAMETER);

  // Seen through a second handle and the engine: the store is on disk.
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Vellora One"), &h, nullptr));
  DWORD type = 0, need = 0;
  // Asking with no buffer gives ERROR_MORE_DATA along with the type and size, unlike
  // EnumPrinterDataW, where the size question succeeds.
  EXPECT_EQ(EngGetPrinterData(h, const_cast<LPWSTR>(u"colormodule2"), &type, nullptr, 0, &need),
            ERROR_MORE_DATA);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(need, 24u);  // no terminating NUL stored
  // The two spare zero bytes end the string, since the stored value brings no terminator of its
  // own.
  std::vector<BYTE> buf(need + 2, 0);
  // One byte short must fail like no buffer at all. The call also writes need again, and the next
  // call passes it as the size, so it has to come back as 24.
  EXPECT_EQ(
      GetPrinterDataW(h, const_cast<LPWSTR>(u"ColorModule2"), &type, buf.data(), need - 1, &need),
      ERROR_MORE_DATA);
  EXPECT_EQ(GetPrinterDataW(h, const_cast<LPWSTR>(u"ColorModule2"), &type, buf.data(), need, &need),
            ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(reinterpret_cast<WCHAR*>(buf.data())), module);  // zero fill ends it
  DWORD v = 0;
  EXPECT_EQ(GetPrinterDataW(h, const_cast<LPWSTR>(u"PrinterData"), &type, (LPBYTE)&v, 4, &need),
            ERROR_SUCCESS);
  EXPECT_EQ(v, 1u);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(GetPrinterDataW(h, const_cast<LPWSTR>(u"DrvComp"), &type, (LPBYTE)&v, 4, &need),
            ERROR_FILE_NOT_FOUND);

  // The value is deleted through one handle, with its name in another case, and is gone at once
  // for the other handle. A second delete finds nothing and says so.
  EXPECT_EQ(DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"PRINTERDATA")), ERROR_SUCCESS);
  EXPECT_EQ(GetPrinterDataW(h, const_cast<LPWSTR>(u"PrinterData"), &type, (LPBYTE)&v, 4, &need),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"PrinterData")), ERROR_FILE_NOT_FOUND);
  ClosePrinter(h);
}

TEST_F(Spool, TwoProcessesSettingPrinterDataLoseNothing) {
  // Each process sets forty values of its own, named w0v0 to w1v39. A set that read the old state
  // and wrote it back without a lock would drop values the other process added in between.
  constexpr int kValues = 40;
  pid_t kids[2];
  for (int w = 0; w < 2; ++w) {
    // Both children are started before either is waited for, so their writes overlap.
    kids[w] = fork();
    ASSERT_GE(kids[w], 0);
    if (kids[w] == 0) {
      HANDLE h = nullptr;
      bool ok = OpenPrinterW(const_cast<LPWSTR>(u"Vellora One"), &h, nullptr);
      for (int i = 0; ok && i < kValues; ++i) {
        std::u16string name = wstr::FromUtf8("w" + std::to_string(w) + "v" + std::to_string(i));
        DWORD v = DWORD(i);
        ok = SetPrinterDataW(h, name.data(), REG_DWORD, (LPBYTE)&v, 4) == ERROR_SUCCESS;
      }
      _exit(ok ? 0 : 1);
    }
  }
  for (pid_t k : kids) {
    int status = 0;
    ASSERT_EQ(waitpid(k, &status, 0), k);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int w = 0; w < 2; ++w)
    for (int i = 0; i < kValues; ++i) {
      std::u16string name = wstr::FromUtf8("w" + std::to_string(w) + "v" + std::to_string(i));
      // 99 is outside the values written, 0 to 39, so a read that filled in nothing cannot pass.
      DWORD v = 99, type = 0, need = 0;
      EXPECT_EQ(GetPrinterDataW(printer_, name.data(), &type, (LPBYTE)&v, 4, &need), ERROR_SUCCESS);
      EXPECT_EQ(v, DWORD(i));
    }
}

TEST_F(Spool, JobsSpoolToFiles) {
  DWORD written = 0;
  // A write needs an open job; without StartDocPrinterW it fails and nothing is spooled.
  EXPECT_FALSE(WritePrinter(printer_, (LPVOID) "x", 1, &written));
  EXPECT_EQ(GetLastError(), ERROR_SPL_NO_STARTDOC);

  DOC_INFO_1W doc{const_cast<LPWSTR>(u"Report"), nullptr, nullptr};
  DWORD first = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&doc));
  ASSERT_NE(first, 0u);
  EXPECT_TRUE(StartPagePrinter(printer_));
  // The text is nine bytes: the escape character, then eight more. The hex escape stops at '%',
  // which is no hex digit.
  EXPECT_TRUE(WritePrinter(printer_, (LPVOID) "\x1b%-12345X", 9, &written));
  EXPECT_EQ(written, 9u);
  EXPECT_TRUE(EndPagePrinter(printer_));
  // The strings follow the structure in the same buffer, so 512 bytes are added for them.
  std::vector<BYTE> job(sizeof(JOB_INFO_1W) + 512);
  DWORD need = 0;
  ASSERT_TRUE(GetJobW(printer_, first, 1, job.data(), DWORD(job.size()), &need));
  auto* j = reinterpret_cast<JOB_INFO_1W*>(job.data());
  EXPECT_EQ(std::u16string(j->pDocument), u"Report");
  EXPECT_EQ(std::u16string(j->pPrinterName), u"Vellora One");
  EXPECT_EQ(j->TotalPages, 1u);
  EXPECT_TRUE(EndDocPrinter(printer_));
  EXPECT_EQ(spool::JobStatus(first), JOB_STATUS_PRINTED);
  EXPECT_EQ(slurp(spool::JobOutputPath(first)), "\x1b%-12345X");
  // The job number is padded with zeros to five digits, so job 1 is 00001.SPL.
  EXPECT_EQ(spool::JobOutputPath(first), root_ + "/C/WINDOWS/system32/spool/PRINTERS/" +
                                             std::string(5 - std::to_string(first).size(), '0') +
                                             std::to_string(first) + ".SPL");

  // A named output file; the engine's write switch fails exactly the Nth write.
  std::string out = root_ + "/job.prn";
  // The output is set by printer name, in any case, and has to be set before the job starts.
  spool::SetJobOutput(u"VELLORA ONE", out);
  DWORD second = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&doc));
  EXPECT_EQ(second, first + 1);
  // Counting starts here: "ab" is the first write and passes, "cd" is the second and fails with 0
  // bytes written, "ef" passes again. The job goes on after the failure and the file holds "abef".
  eng::WritePrinterFailAt(2);
  EXPECT_TRUE(EngWritePrinter(printer_, (LPVOID) "ab", 2, &written));
  EXPECT_FALSE(EngWritePrinter(printer_, (LPVOID) "cd", 2, &written));
  EXPECT_EQ(written, 0u);
  EXPECT_TRUE(EngWritePrinter(printer_, (LPVOID) "ef", 2, &written));
  EXPECT_TRUE(EndDocPrinter(printer_));
  EXPECT_EQ(slurp(out), "abef");
  spool::SetJobOutput(u"Vellora One", "");

  // Abort and cancel remove the spooled bytes; a cancelled job takes no more writes.
  DWORD third = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&doc));
  // AbortPrinter also ends the job, so the same handle can start the next one without
  // EndDocPrinter.
  EXPECT_TRUE(AbortPrinter(printer_));
  EXPECT_EQ(spool::JobStatus(third), JOB_STATUS_DELETED);
  EXPECT_FALSE(std::filesystem::exists(spool::JobOutputPath(third)));
  DWORD fourth = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&doc));
  // Level 0 with no data sends just the command. The job stays open on the handle: writes fail as
  // cancelled, and EndDocPrinter still has to close it but leaves the status as deleted, not
  // printed.
  EXPECT_TRUE(SetJobW(printer_, fourth, 0, nullptr, JOB_CONTROL_CANCEL));
  EXPECT_FALSE(WritePrinter(printer_, (LPVOID) "x", 1, &written));
  EXPECT_EQ(GetLastError(), ERROR_PRINT_CANCELLED);
  EXPECT_TRUE(EndDocPrinter(printer_));
  EXPECT_FALSE(std::filesystem::exists(spool::JobOutputPath(fourth)));
  EXPECT_EQ(spool::JobStatus(fourth), JOB_STATUS_DELETED);
}

// A process printing job after job remembers its open jobs and the last 256
// that ended, as a spooler forgets what it has printed.
TEST_F(Spool, AProcessForgetsAllButItsLastEndedJobs) {
  DOC_INFO_1W doc{const_cast<LPWSTR>(u"Report"), nullptr, nullptr};
  HANDLE other = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Vellora One"), &other, nullptr));
  // This job is older than all that follow and stays open on a handle of its own, as printer_ is
  // needed for the other jobs.
  const DWORD open = StartDocPrinterW(other, 1, reinterpret_cast<LPBYTE>(&doc));
  ASSERT_NE(open, 0u);
  std::vector<DWORD> ended;
  for (int i = 0; i < 300; ++i) {
    ended.push_back(StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&doc)));
    ASSERT_NE(ended.back(), 0u);
    ASSERT_TRUE(EndDocPrinter(printer_));
  }
  EXPECT_EQ(spool::JobStatus(open), DWORD(JOB_STATUS_SPOOLING));
  for (size_t i = 0; i < ended.size(); ++i) {
    // Of 300 ended jobs the last 256 are kept, so indexes 0 to 43 are forgotten and 44 to 299
    // remain. A forgotten job has status 0 and an empty path.
    const bool kept = i >= ended.size() - 256;
    EXPECT_EQ(spool::JobStatus(ended[i]), kept ? DWORD(JOB_STATUS_PRINTED) : 0u) << i;
    EXPECT_EQ(spool::JobOutputPath(ended[i]).empty(), !kept) << i;
  }
  DWORD need = 0;
  // A forgotten number is a bad parameter, not a buffer that is too small, so a caller does not go
  // on to ask again with more room.
  EXPECT_FALSE(GetJobW(printer_, ended[0], 1, nullptr, 0, &need));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  // The job counts as ended from now on, not from its start, so it is among the newest and its
  // status can still be read.
  EXPECT_TRUE(EndDocPrinter(other));
  EXPECT_EQ(spool::JobStatus(open), DWORD(JOB_STATUS_PRINTED));
  ClosePrinter(other);
}

TEST_F(Spool, ProcessesPrintingAtOnceGetDistinctJobNumbers) {
  constexpr int kProcesses = 6, kJobs = 8;
  EXPECT_EQ(RunInProcesses(kProcesses,
                           [&](int w) {
                             HANDLE h = nullptr;
                             if (!OpenPrinterW(const_cast<LPWSTR>(u"Vellora One"), &h, nullptr))
                               return false;
                             // The numbers go to a file for each process, because a set filled in
                             // a child would be lost to the parent.
                             std::ofstream ids(root_ + "/ids" + std::to_string(w));
                             DOC_INFO_1W doc{const_cast<LPWSTR>(u"Report"), nullptr, nullptr};
                             for (int j = 0; j < kJobs; ++j) {
                               DWORD id = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
                               DWORD written = 0;
                               if (!id || !WritePrinter(h, (LPVOID) "job", 3, &written) ||
                                   !EndDocPrinter(h))
                                 return false;
                               ids << id << "\n";
                             }
                             return ClosePrinter(h) == TRUE;
                           }),
            0);
  std::set<DWORD> ids;
  for (int w = 0; w < kProcesses; ++w) {
    std::ifstream in(root_ + "/ids" + std::to_string(w));
    // insert reports false for a number already in the set, so a job number given out twice is
    // caught by name.
    for (DWORD id; in >> id;) EXPECT_TRUE(ids.insert(id).second) << "job " << id << " twice";
  }
  ASSERT_EQ(ids.size(), size_t(kProcesses * kJobs));
  // Numbers count on from the store's counter without a gap, each job in a file of its own.
  EXPECT_EQ(*ids.begin(), 1u);
  EXPECT_EQ(*ids.rbegin(), DWORD(kProcesses * kJobs));
  int spooled = 0;
  // Each job wrote the three bytes "job". Two jobs sharing one file would leave fewer files or one
  // of another size, and the count would fall short of 48.
  for (auto& e : std::filesystem::directory_iterator(root_ + "/C/WINDOWS/system32/spool/PRINTERS"))
    spooled += e.path().extension() == ".SPL" && std::filesystem::file_size(e.path()) == 3;
  EXPECT_EQ(spooled, kProcesses * kJobs);
}

TEST_F(Spool, ProcessesAddingOnePrinterMakeOneRecord) {
  constexpr int kProcesses = 6;
  EXPECT_EQ(RunInProcesses(kProcesses,
                           [&](int w) {
                             // All processes try the same name, and whichever comes first wins.
                             // The others must fail because the printer exists, and for no other
                             // reason.
                             HANDLE h = add(u"Vellora Race", 0);
                             // Only the winner writes a file. For the others nothing runs between
                             // the failed add and GetLastError, so the error is still the one from
                             // AddPrinterW.
                             if (h) std::ofstream(root_ + "/added" + std::to_string(w)) << "1";
                             return h ? ClosePrinter(h) == TRUE
                                      : GetLastError() == ERROR_PRINTER_ALREADY_EXISTS;
                           }),
            0);
  int added = 0;
  for (int w = 0; w < kProcesses; ++w)
    added += std::filesystem::exists(root_ + "/added" + std::to_string(w));
  EXPECT_EQ(added, 1);
  // The record left by the race must also be whole: it opens by name in any case and gives the
  // port it was added with.
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"vellora race"), &h, nullptr));
  std::vector<BYTE> p = info(h, 2);
  EXPECT_EQ(std::u16string(reinterpret_cast<PRINTER_INFO_2W*>(p.data())->pPortName), u"LPT1:");
  ClosePrinter(h);
}

}  // namespace
