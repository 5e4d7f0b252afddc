// The capability query and the DEVMODE conversion through the spooler's
// calls, checked against the shipped model files read here on their own:
// the paper order of each model's INI and the common paper table.
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/spool/printerdata.h"
#include "tests/ui/sheet_fixture.h"

namespace {

// Works out the expected answers from the INI files and compares them with what
// DeviceCapabilitiesW and the driver's DrvConvertDevMode return. PaperOrder joins the common paper
// table with a model's own list into these rows, and the first test turns them into expected ids
// and sizes. The other tests change the system version, the printer's stored options or its stored
// record, or convert records between forms. Each test adds its printer first, because the calls
// find it by name.
struct IniPaper {
  WORD id;
  // Bit 0 marks a paper whose size comes from the settings record instead of the table.
  int flags;
  LONG width, length;  // 0.1 mm
};

// The model's paper order for a U.S. locale (its inch set), as the INI files say.
std::vector<IniPaper> PaperOrder(const std::string& driverDir, const std::string& modelIni) {
  // Keyed by the <n> of the INI keys. The id and the size of a paper come on separate lines, and
  // whichever is read first creates the entry.
  std::map<int, IniPaper> table;
  std::ifstream common(driverDir + "/VLCOMMON.INI");
  std::string line;
  // "AllPaper<n>=id,"name",flags,..." and "AllPaper_mmSize<n>=width,length".
  auto numbers = [](const std::string& text) {
    std::vector<long> out;
    std::stringstream in(text);
    // Quoted parts are dropped, so positions count numbers only: 9,"A4",0 gives {9, 0} and the
    // flags are v[1]. A name must not contain a comma, since its second half would reach stol.
    for (std::string part; std::getline(in, part, ',');)
      if (!part.empty() && part[0] != '"') out.push_back(std::stol(part));
    return out;
  };
  while (std::getline(common, line)) {
    const size_t eq = line.find('=');
    // Passes over section headings and blank lines.
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key.rfind("AllPaper_mmSize", 0) == 0) {
      std::vector<long> v = numbers(value);
      IniPaper& p = table[std::stoi(key.substr(15))];
      p.width = v[0];
      p.length = v[1];
    } else if (key.rfind("AllPaper", 0) == 0 && std::isdigit(static_cast<unsigned char>(key[8]))) {
      // The digit test in the condition keeps out other keys that merely begin with AllPaper.
      std::vector<long> v = numbers(value);
      IniPaper& p = table[std::stoi(key.substr(8))];
      p.id = WORD(v[0]);
      p.flags = int(v[1]);
    }
  }
  // A file that cannot be opened raises no error here; it just gives an empty order.
  std::ifstream model(driverDir + "/" + modelIni);
  std::vector<IniPaper> order;
  while (std::getline(model, line)) {
    if (line.rfind("PaperSize_inch=", 0) != 0) continue;
    std::stringstream list(line.substr(15));
    // The model's list counts from 0 and the table from 1, so entry 0 means AllPaper1. at() throws
    // on a number the table lacks, where [] would add an empty paper.
    for (std::string n; std::getline(list, n, ',');) order.push_back(table.at(std::stoi(n) + 1));
  }
  return order;
}

class DeviceCaps : public SheetTest {
 protected:
  // Without a buffer the call only returns the count or value. Without a record the answer rests
  // on the printer's own settings.
  int Caps(const char16_t* printer, WORD index, void* out = nullptr, const DEVMODEW* dm = nullptr) {
    return DeviceCapabilitiesW(printer, nullptr, index, static_cast<LPWSTR>(out), dm);
  }
};

TEST_F(DeviceCaps, EveryIndexAgainstEachShippedModel) {
  struct Model {
    const char16_t* name;
    const char* ini;
    int ppm;
    bool duplexUnit;
  } models[] = {
      {kC35, "VLC35.INI", 35, true}, {kC22, "VLC22.INI", 22, false}, {kM18, "VLM18.INI", 18, true}};
  for (const Model& m : models) {
    // Adds the model's name to every failure inside this pass.
    SCOPED_TRACE(wstr::ToUtf8(m.name));
    HANDLE h = AddModelPrinter(m.name, m.name);
    ASSERT_NE(h, nullptr);
    // The papers of the model's order, the template sizes with the record's
    // custom size, and never the user-size envelope 264; then the
    // user-defined papers.
    std::vector<BYTE> dm = DefaultSettings(m.name);
    // Taken after DefaultSettings, so that the comparison at the end covers the queries alone.
    const auto before = Data(h);  // what the settings call wrote
    std::vector<WORD> ids;
    std::vector<std::pair<LONG, LONG>> sizes;
    for (const IniPaper& p : PaperOrder(driverDir_, m.ini)) {
      // Skipped before either list grows, which keeps ids and sizes matched by index.
      if (p.id == 264) continue;
      ids.push_back(p.id);
      if (p.flags & 1)
        sizes.push_back({Vl(dm)->ex.customPaperWidth, Vl(dm)->ex.customPaperLength});
      else
        sizes.push_back({p.width, p.length});
    }
    // Then the user-defined papers: the three that ship, each within every
    // model's size limits.
    for (const auto& [id, width, length] :
         {std::tuple<WORD, LONG, LONG>{276, 1016, 1524}, {277, 1000, 1480}, {278, 1140, 1620}}) {
      // Sizes are in 0.1 mm, so 1016 by 1524 is 4 by 6 inches.
      ids.push_back(id);
      sizes.push_back({width, length});
    }
    const int n = int(ids.size());
    EXPECT_EQ(Caps(m.name, DC_PAPERS), n);
    // One element more than the count serves as a guard: it must still hold 0xEEEE after the call,
    // and is then removed so the rest can be compared with ids.
    std::vector<WORD> gotIds(size_t(n) + 1, 0xEEEE);
    EXPECT_EQ(Caps(m.name, DC_PAPERS, gotIds.data()), n);
    EXPECT_EQ(gotIds.back(), 0xEEEE) << "written past the count";
    gotIds.pop_back();
    EXPECT_EQ(gotIds, ids);
    // Each paper takes two LONGs, so paper i has its width at 2i and its length at 2i + 1.
    std::vector<LONG> gotSizes(2 * size_t(n));
    EXPECT_EQ(Caps(m.name, DC_PAPERSIZE, gotSizes.data()), n);
    for (int i = 0; i < n; ++i)
      EXPECT_EQ(std::make_pair(gotSizes[2 * i], gotSizes[2 * i + 1]), sizes[size_t(i)]) << i;
    // Names lie in fixed slots of 64 characters. The buffer starts zeroed, so a slot left
    // unwritten fails the check below.
    std::vector<WCHAR> names(64 * size_t(n));
    EXPECT_EQ(Caps(m.name, DC_PAPERNAMES), n);
    EXPECT_EQ(Caps(m.name, DC_PAPERNAMES, names.data()), n);
    for (int i = 0; i < n; ++i) EXPECT_NE(names[64 * size_t(i)], 0) << "paper name " << i;

    const int bins = Caps(m.name, DC_BINS);
    // Must stop the test: the count sizes the next vector and binIds[0] is read, so neither -1 nor
    // 0 may get through.
    ASSERT_GT(bins, 0);
    std::vector<WORD> binIds(static_cast<size_t>(bins));
    EXPECT_EQ(Caps(m.name, DC_BINS, binIds.data()), bins);
    EXPECT_EQ(binIds[0], 7) << "the automatic source first";
    // Source names use slots of 24 characters, not the 64 of paper names.
    std::vector<WCHAR> binNames(24 * size_t(bins));
    EXPECT_EQ(Caps(m.name, DC_BINNAMES, binNames.data()), bins);

    EXPECT_EQ(Caps(m.name, DC_FIELDS), int(Dm(dm)->dmFields));
    EXPECT_EQ(Caps(m.name, DC_SIZE), 220);
    EXPECT_EQ(Caps(m.name, DC_EXTRA), 1500);
    EXPECT_EQ(Caps(m.name, DC_VERSION), 0x401);
    EXPECT_EQ(Caps(m.name, DC_DRIVER), 0x400);
    EXPECT_EQ(Caps(m.name, DC_COPIES), 999);
    EXPECT_EQ(Caps(m.name, DC_TRUETYPE), 15);  // every shipped model has resident fonts
    // The answer is the angle by which landscape is turned from portrait.
    EXPECT_EQ(Caps(m.name, DC_ORIENTATION), Vl(dm)->ex.LandDirect ? 90 : 270);
    EXPECT_EQ(Caps(m.name, DC_DUPLEX), (Vl(dm)->ex.installedOptions & VLOPT_DUPLEX) ? 1 : 0);
    // Unlike the duplex line, the masked value is not reduced to 0 or 1, so the answer must equal
    // the option bit itself.
    EXPECT_EQ(Caps(m.name, DC_STAPLE), Vl(dm)->ex.installedOptions & VLOPT_FINISHER);
    EXPECT_EQ(Caps(m.name, DC_PRINTRATE), m.ppm);
    EXPECT_EQ(Caps(m.name, DC_PRINTRATEPPM), m.ppm);
    EXPECT_EQ(Caps(m.name, DC_PRINTRATEUNIT), 1);
    EXPECT_EQ(Caps(m.name, DC_COLORDEVICE), 1);
    EXPECT_EQ(Caps(m.name, DC_NUP), 0);
    EXPECT_EQ(Caps(m.name, DC_EMF_COMPLIANT), 1);
    EXPECT_EQ(Caps(m.name, DC_COLLATE), 1);  // Windows 2000
    // Filled with letters so that the terminator written by the call can be seen; a zeroed buffer
    // would prove nothing.
    WCHAR deps[2] = {u'x', u'x'};
    EXPECT_EQ(Caps(m.name, DC_FILEDEPENDENCIES, deps), 0);
    EXPECT_EQ(deps[0], 0);
    const int minExtent = Caps(m.name, DC_MINEXTENT), maxExtent = Caps(m.name, DC_MAXEXTENT);
    // Each extent packs the width in the low word and the length in the high word. Comparing the
    // whole numbers would mostly compare lengths, so the halves are checked apart.
    EXPECT_GT(LOWORD(DWORD(maxExtent)), LOWORD(DWORD(minExtent)));
    EXPECT_GT(HIWORD(DWORD(maxExtent)), HIWORD(DWORD(minExtent)));
    for (WORD unsupported : {13, 19, 21, 23, 24, 25, 28, 29, 34, 0})
      EXPECT_EQ(Caps(m.name, unsupported), -1) << unsupported;
    // The queries wrote nothing to the printer.
    EXPECT_EQ(Data(h), before);
  }
}

TEST_F(DeviceCaps, SystemVersionsAndInstalledOptionsChangeTheirAnswers) {
  HANDLE h = AddModelPrinter(u"C35", kC35);
  win::SetSystemVersion(4, 0, 1381, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(Caps(u"C35", DC_COLLATE), -1);
  EXPECT_EQ(Caps(u"C35", DC_EMF_COMPLIANT), 1);
  win::SetSystemVersion(3, 51, 1057, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(Caps(u"C35", DC_EMF_COMPLIANT), -1);
  // Collation is refused on 4.0 alone of the three versions tried, so the answer does not simply
  // follow the version number.
  EXPECT_EQ(Caps(u"C35", DC_COLLATE), 1);
  // The version is not tied to a printer handle, so Windows 2000 is set again before the option
  // checks.
  win::SetSystemVersion(5, 0, 2195, VER_PLATFORM_WIN32_NT);

  // Two optional trays without the extra tray: 7 first, no 258, 261 or 262.
  auto setOption = [&](const char16_t* name, DWORD v) {
    // ASSERT inside a lambda leaves only the lambda: a failed write is reported, but the test goes
    // on.
    ASSERT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(name), REG_DWORD, reinterpret_cast<LPBYTE>(&v),
                              sizeof v),
              DWORD(ERROR_SUCCESS));
  };
  for (const char16_t* name :
       {u"DeviceOption", u"SourceOption", u"EnvDocContents", u"EnvWarningDisplay"})
    setOption(name, 0);
  // All four values were just set to 0, so the answers below depend only on the two options
  // written here.
  setOption(u"SourceOption", 0x0002);
  setOption(u"DeviceOption", VLOPT_FINISHER | VLOPT_DUPLEX);
  const int bins = Caps(u"C35", DC_BINS);
  std::vector<WORD> ids(static_cast<size_t>(bins));
  Caps(u"C35", DC_BINS, ids.data());
  EXPECT_EQ(ids[0], 7);
  for (WORD absent : {258, 261, 262})
    EXPECT_EQ(std::count(ids.begin(), ids.end(), absent), 0) << absent;
  EXPECT_EQ(std::count(ids.begin(), ids.end(), WORD(7)), 1);
  EXPECT_EQ(Caps(u"C35", DC_BINNAMES), bins);
  EXPECT_EQ(Caps(u"C35", DC_DUPLEX), 1);
  EXPECT_EQ(Caps(u"C35", DC_STAPLE), 1);
  // With the finisher the three paper answers agree on count and order.
  const int n = Caps(u"C35", DC_PAPERS);
  EXPECT_EQ(Caps(u"C35", DC_PAPERSIZE), n);
  EXPECT_EQ(Caps(u"C35", DC_PAPERNAMES), n);
  std::vector<WORD> papers(static_cast<size_t>(n));
  EXPECT_EQ(Caps(u"C35", DC_PAPERS, papers.data()), n);
  EXPECT_EQ(std::count(papers.begin(), papers.end(), WORD(264)), 0);
}

TEST_F(DeviceCaps, AStaleStoredRecordIsNotMergedAndACallersRecordIsLeftAlone) {
  HANDLE h = AddModelPrinter(u"C35", kC35);
  std::vector<BYTE> stored = DefaultSettings(u"C35");
  // Serves as a marker: had the stored record been used, DC_FIELDS would answer DM_COPIES alone.
  Dm(stored)->dmFields = DM_COPIES;  // a record no merge would make
  // XOR with a nonzero value changes the byte whatever it held, so the stamp cannot match by
  // chance.
  Vl(stored)->ex.versionStamp[0] ^= 0x55;
  DWORD need = 0;
  // The first call has no buffer and only fetches the size needed.
  GetPrinterW(h, 2, nullptr, 0, &need);
  std::vector<BYTE> buf(need);
  ASSERT_TRUE(GetPrinterW(h, 2, buf.data(), need, &need));
  auto* p2 = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
  // Only the record pointer is replaced; the other printer settings go back as they were read. The
  // vector stored must outlive the SetPrinterW call.
  p2->pDevMode = Dm(stored);
  ASSERT_TRUE(SetPrinterW(h, 2, buf.data(), 0));
  std::vector<BYTE> fresh = DefaultSettings(u"C35");
  EXPECT_EQ(Caps(u"C35", DC_FIELDS), int(Dm(fresh)->dmFields));

  std::vector<BYTE> mine = DefaultSettings(u"C35");
  // Outside the valid duplex values 1 to 3, so a merge done in place would show up in the
  // byte-for-byte comparison below.
  Dm(mine)->dmDuplex = 77;  // the merge would normalise it
  const std::vector<BYTE> copy = mine;
  EXPECT_EQ(Caps(u"C35", DC_COPIES, nullptr, Dm(mine)), 999);
  EXPECT_EQ(mine, copy);
}

TEST_F(DeviceCaps, ConversionBetweenTheThreeRecordForms) {
  AddModelPrinter(u"C35", kC35);
  // The conversion is called directly through the driver's export.
  auto convert = Export<PFN_DrvConvertDevMode>("DrvConvertDevMode");
  ASSERT_NE(convert, nullptr);
  LPWSTR name = const_cast<LPWSTR>(u"C35");
  std::vector<BYTE> current = DefaultSettings(u"C35");
  // Two tracers: the copies follow the public part through each conversion, and nupPages shows
  // which private part was kept.
  Dm(current)->dmCopies = 5;
  Vl(current)->ex.nupPages = 1;

  // To the NT 3.51 form (188 + 1500) and back.
  std::vector<BYTE> nt351(188 + 1500, 0);
  LONG size = LONG(nt351.size());
  ASSERT_TRUE(convert(name, Dm(current), Dm(nt351), &size, CDM_CONVERT351));
  EXPECT_EQ(Dm(nt351)->dmSize, 188);
  EXPECT_EQ(Dm(nt351)->dmCopies, 5);
  std::vector<BYTE> back(VL_DM_TOTALSIZE, 0);
  // CDM_CONVERT reads the wanted form from the output record's header, so these fields are set
  // before the call. The copies stay 0, so the 5 found later must come from the converted record.
  Dm(back)->dmSize = 220;
  Dm(back)->dmSpecVersion = 0x401;
  Dm(back)->dmDriverExtra = 1500;
  size = LONG(back.size());
  ASSERT_TRUE(convert(name, Dm(nt351), Dm(back), &size, CDM_CONVERT));
  EXPECT_EQ(Dm(back)->dmCopies, 5);
  EXPECT_EQ(Dm(back)->dmSize, 220);

  // From the NT 4.0 form (212 + 848) to the current one.
  std::vector<BYTE> nt4(212 + 848, 0);
  std::memcpy(nt4.data(), current.data(), 212);
  Dm(nt4)->dmSize = 212;
  Dm(nt4)->dmDriverExtra = 848;
  // The current header is 220 bytes and the older one 212, so the private part is read from offset
  // 220 and written at 212. Only its first 848 bytes fit the older form.
  std::memcpy(nt4.data() + 212, current.data() + 220, 848);
  std::vector<BYTE> up(VL_DM_TOTALSIZE, 0);
  std::memcpy(up.data(), current.data(), 220);  // the header of the form wanted
  size = LONG(up.size());
  ASSERT_TRUE(convert(name, Dm(nt4), Dm(up), &size, CDM_CONVERT));
  EXPECT_EQ(Dm(up)->dmCopies, 5);

  // Records of the current form but another data-file version: pdmOut gets
  // the printer's defaults with the caller's public fields, never the old
  // private part and never nothing.
  std::vector<BYTE> old = current;
  Vl(old)->ex.versionStamp[2] ^= 0x11;
  // The output starts as a copy of current, with nupPages 1. A 4 after the call would mean that
  // the old private part had come through.
  Vl(old)->ex.nupPages = 4;
  std::vector<BYTE> out(VL_DM_TOTALSIZE, 0xCD);
  std::memcpy(out.data(), current.data(), VL_DM_TOTALSIZE);
  size = LONG(out.size());
  ASSERT_TRUE(convert(name, Dm(old), Dm(out), &size, CDM_CONVERT));
  EXPECT_EQ(Dm(out)->dmCopies, 5);
  EXPECT_EQ(Vl(out)->ex.nupPages, 1);
  EXPECT_EQ(std::memcmp(Vl(out)->ex.versionStamp, Vl(current)->ex.versionStamp, 8), 0);

  // The driver's defaults carry the current stamp and clear the two words after it.
  std::vector<BYTE> defaults(VL_DM_TOTALSIZE, 0xEE);
  size = LONG(defaults.size());
  ASSERT_TRUE(convert(name, nullptr, Dm(defaults), &size, CDM_DRIVER_DEFAULT));
  EXPECT_EQ(std::memcmp(Vl(defaults)->ex.versionStamp, Vl(current)->ex.versionStamp, 8), 0);
  EXPECT_EQ(Vl(defaults)->ex.reserved864, 0);
  EXPECT_EQ(Vl(defaults)->ex.reserved866, 0);
  // A buffer that is too small must fail and report the full size needed through the same
  // variable.
  size = 100;
  EXPECT_FALSE(convert(name, nullptr, Dm(defaults), &size, CDM_DRIVER_DEFAULT));
  EXPECT_EQ(size, LONG(VL_DM_TOTALSIZE));
  // The size is made sufficient again, leaving the unknown printer name as the reason to fail.
  size = LONG(defaults.size());
  EXPECT_FALSE(convert(const_cast<LPWSTR>(u"No Such Printer"), nullptr, Dm(defaults), &size,
                       CDM_DRIVER_DEFAULT));
}

}  // namespace
