// Writes the seed corpus of every fuzz target from our own tools: records
// from the model layer, transforms from the colour-cache builder, caches and
// settings files from the table build and the merges, resource files from
// the resource compiler, jobs from the print command, pictures from the page
// drawing and the JPEG library.
//   fuzz_seeds CORPUS_DIR        (run from the build's bin folder)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/machine.h"
#include "model/datfile.h"
#include "model/devmode_defaults.h"
#include "model/modeltable.h"
#include "model/printerlookup.h"
#include "model/userpaper.h"
#include "outside/colourcache/image_builder.h"
#include "platform/files/files.h"
#include "platform/registry/registry.h"
#include "platform/res/res.h"
#include "platform/rpc/ndr.h"
#include "platform/rpc/pdu.h"
#include "platform/spool/props/props.h"
#include "platform/spool/spool.h"
#include "platform/svc/svc.h"
#include "ui/presets/presetcapture.h"
#include "ui/presets/presetfile.h"
#include "tools/jobfile/page_png.h"
#include "tools/print/options.h"
#include "tools/print/print_job.h"

namespace fs = std::filesystem;

// A small JPEG of a gradient (seed_jpeg.cpp).
std::string Jpeg(int width, int height, int components, bool progressive);

namespace {

std::string g_out;

void Seed(const std::string& target, const std::string& name, const std::string& bytes) {
  fs::create_directories(g_out + "/" + target);
  fuzz::Write(g_out + "/" + target + "/" + name, bytes);
}
std::string Bytes(const void* p, size_t n) {
  return std::string(static_cast<const char*>(p), n);
}
std::string U16(unsigned v) {
  return std::string{char(v & 0xFF), char(v >> 8 & 0xFF)};
}
std::string U32(unsigned v) {
  return U16(v & 0xFFFF) + U16(v >> 16);
}

const char16_t* const kModels[] = {u"VYR VELLORA Color 3500", u"VYR VELLORA Color 2200",
                                   u"VYR VELLORA Mono 1800"};

void DevmodeSeeds() {
  for (int i = 0; i < 3; ++i) {
    GetBinaryFileDataEx(kModels[i], nullptr, TRUE);
    VLDEVMODE dm;
    AllDefaultVLDEVMODE(&dm, GetPrinterInfo(kModels[i]), u"Printer", kModels[i]);
    const std::string rec = Bytes(&dm, sizeof dm);
    Seed("devmode_merge", "defaults-" + std::to_string(i), std::string(1, char(i)) + rec);
    // The public part alone, and the 3.51 public size with the private part.
    VLDEVMODE pub = dm;
    pub.dm.dmDriverExtra = 0;
    Seed("devmode_merge", "public-" + std::to_string(i),
         std::string(1, char(i)) + Bytes(&pub, sizeof(DEVMODEW)));
    if (i == 0) {
      VLDEVMODE old = dm;
      old.dm.dmSize = 188;
      old.dm.dmFields |= 0x1F;
      std::string b = Bytes(&old, 188) + Bytes(&old.ex, sizeof old.ex);
      Seed("devmode_merge", "nt351", std::string(1, '\0') + b);
      // Conversion: into the 3.51 form, back to the current one, the default query.
      Seed("devmode_convert", "to351", std::string(1, '\1') + U16(1688) + std::string(8, '\0') + rec);
      const std::string cur = U16(0x401) + U16(0x400) + U16(220) + U16(1500);
      Seed("devmode_convert", "from351", std::string(1, '\0') + U16(1720) + cur + b);
      Seed("devmode_convert", "default", std::string(1, '\2') + U16(1720) + cur);
    }
  }
}

colourcache::StageSpec Stage(uint32_t precision, uint32_t outputs, uint32_t grid) {
  return colourcache::MakeStage(
      precision, 3, outputs, grid, SIG_RGB, outputs == 3 ? SIG_CMY : SIG_CMYK,
      [&](const uint32_t* idx, uint32_t* out) {
        const uint32_t top = precision == 1 ? 255 : 65535;
        for (uint32_t c = 0; c < outputs; ++c) out[c] = top - (idx[c % 3] * top) / (grid - 1);
      });
}

// One 8-bit stage, or a 16-bit RGB-to-CMY stage before an 8-bit one.
std::vector<uint8_t> Transform(uint32_t outputs, bool twoStages, bool curves) {
  colourcache::ImageSpec image;
  for (auto& e : image.inkTable) e = 1023;
  image.curve1On = image.curve2On = curves;
  if (twoStages) image.stages.push_back(Stage(2, 3, 17));
  image.stages.push_back(Stage(1, outputs, 17));
  return colourcache::Serialise(image);
}

void ColourSeeds() {
  const struct {
    const char* name;
    uint32_t outputs;
    bool twoStages, curves;
  } cases[] = {{"rgb-cmy", 3, false, false},
               {"rgb-cmyk-curves", 4, false, true},
               {"two-stages", 4, true, false}};
  for (const auto& c : cases) {
    const std::vector<uint8_t> x = Transform(c.outputs, c.twoStages, c.curves);
    Seed("colour_transform", c.name, std::string(x.begin(), x.end()));
  }
}

// An escape record of the escape target: code index, input size (24 bits), output size, bytes.
std::string Esc(int index, const std::string& in, int out = 0) {
  return std::string(1, char(index)) + U16(unsigned(in.size())) +
         std::string(1, char(in.size() >> 16)) + std::string(1, char(out)) + in;
}

void EscapeSeeds() {
  // Indexes into the target's code table.
  enum { Query, Copies, Pass, OverOn, OverOff, JobName, Wide, Account, User, JobId, Job, UserName,
         Aux0, Aux1, Aux2, Aux3, Aux4, X0, X1, X2, X3, Gamma0, Gamma1, FirstPage };
  Seed("escape", "job-info",
       std::string(1, '\1') + Esc(JobName, "report") + Esc(Account, "1234") + Esc(User, "ann") +
           Esc(Job, "plan") + Esc(UserName, "Ann") + Esc(Aux0, "doc.txt") + Esc(Aux4, "FILE:") +
           Esc(JobId, "", 4) + Esc(Copies, U32(3), 4) + Esc(Query, U16(11040)));
  const std::vector<uint8_t> x = Transform(3, false, false);
  const std::string xs(x.begin(), x.end());
  std::string curves(1024, '\0');
  for (int i = 0; i < 1024; ++i) curves[size_t(i)] = char(i % 256);
  Seed("escape", "colour-page",
       std::string(1, '\3') + Esc(X0, xs) + Esc(Gamma0, curves) + Esc(OverOn, "") +
           Esc(Pass, U16(3) + "abc"));
  Seed("escape", "first-page-switch",
       std::string(1, '\3') + Esc(FirstPage, U32(1)) + Esc(X1, xs) + Esc(Gamma1, curves) +
           Esc(OverOff, "") + Esc(Wide, "w\0i\0d\0e\0"));
}

void ModelFileSeeds() {
  const char* const files[] = {"VLCOMMON.INI", "VLSHIP.INI", "VLC35.INI", "VLC35C.INI"};
  std::string all;
  for (int i = 0; i < 4; ++i) all += (i ? std::string(1, '\0') : "") + fuzz::Read(fuzz::DriverFile(files[i]));
  Seed("model_ini", "shipped", all);
  Seed("model_ini", "common-only", fuzz::Read(fuzz::DriverFile(files[0])));
  Seed("datfile", "shipped", fuzz::Read(fuzz::DriverFile("VARN.DAT")));
  // The caches the table build wrote: the common cache, then the model's.
  const std::string common = fuzz::Read(fuzz::SystemFile("VARNTBL.cah"));
  Seed("table_cache", "c35", common + fuzz::Read(fuzz::SystemFile("VLC35.cah")));
  Seed("table_cache", "m18-as-c35", common + fuzz::Read(fuzz::SystemFile("VLM18.cah")));
  // The settings INI after the shipped papers and watermarks were merged in.
  MergeUserDefPaper();
  WCHAR ship[VL_DATAPATH_CHARS];
  GetShimukeIniFileName(ship, TRUE);
  MergeWatermarkList(ship);
  const std::string settings = fuzz::Read(fuzz::WindowsFile("VARN.ini"));
  Seed("settings_ini", "merged", settings);
  Seed("settings_ini", "merged-with-shipped",
       settings + std::string(1, '\0') + fuzz::Read(fuzz::DriverFile("VLSHIP.INI")));
  Seed("settings_ini", "user-papers",
       "[UserDefPaper]\r\nnumDefine=3\r\nPaperEntry=276,277,300,\r\nPaper276=Card,1000,1480,0,0\r\n"
       "Paper277=Banner,2970,9000,1,0\r\nPaper300=Tiny,10,10,0,0\r\n");
}

void ResourceSeeds() {
  for (const char* f : {"VARNSLOC.DLL", "VARNSOFS.DLL", "VARNRLOC.DLL", "VARNSMUL.DLL"}) {
    const std::string b = fuzz::Read(fuzz::BinDir() + "/" + f);
    if (!b.empty()) Seed("resource", f, b);
  }
}

void JobSeeds() {
  const std::string text = fuzz::Root() + "/page.txt";
  fuzz::Write(text, "Reliability\n\tseed page\n");
  const struct {
    const char* name;
    bool mono, banded;
    int duplex, nup;
  } jobs[] = {{"colour", false, false, 1, 1},
              {"mono", true, false, 1, 1},
              {"banded-colour", false, true, 1, 1},
              {"duplex-2up", false, false, 2, 2}};
  for (const auto& j : jobs) {
    vl::print::Options o;
    o.paper = "A6";
    o.quality = 300;
    o.mono = j.mono;
    o.banded = j.banded;
    o.duplex = j.duplex;
    o.nup = j.nup;
    o.quiet = true;
    o.output = fuzz::Root() + "/" + j.name + ".prn";
    o.files = {text, text, text};
    if (vl::print::RunPrint(o) == 0) Seed("jobfile", j.name, fuzz::Read(o.output));
  }
}

void PictureSeeds() {
  std::vector<vl::jobfile::PlaneBits> planes(4);
  for (uint32_t i = 0; i < 4; ++i) {
    planes[i].index = i;
    planes[i].width = 12;
    planes[i].height = 5;
    planes[i].bytesPerLine = 2;
    planes[i].bits.assign(10, 0);
    planes[i].bits[i * 2] = 0xF0 >> i;
  }
  const std::string png = fuzz::Root() + "/seed.png";
  if (vl::inspect::writePagePng(png, planes).empty()) Seed("print_png", "cmyk-page", fuzz::Read(png));
  planes.resize(1);
  planes[0].index = 3;
  if (vl::inspect::writePagePng(png, planes).empty()) Seed("print_png", "k-page", fuzz::Read(png));
  Seed("print_jpeg", "rgb", Jpeg(9, 7, 3, false));
  Seed("print_jpeg", "gray", Jpeg(5, 3, 1, false));
  Seed("print_jpeg", "progressive", Jpeg(17, 9, 3, true));
  Seed("print_text", "plain", "A text file\nwith two lines\n");
  Seed("print_text", "tabs-feed-crlf", "col\tumn\r\n\fnext page\r\n" + std::string(300, 'x') + "\n");
  Seed("print_text", "utf8", "Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac \xf0\x9f\x96\xa8\n\xff\xfe bad\n");
}

void PjlSeeds() {
  // Flags, PIN, job name, then the job-information texts (length, bytes), then the document name.
  auto t = [](const std::string& s) { return U16(unsigned(s.size())) + s; };
  Seed("pjl_text", "plain",
       std::string(1, '\0') + U16(0) + std::string(1, '\4') + "plan" + t("ann") + t("1234") +
           t("report") + t("Ann") + t("doc.txt") + t("ann") + t("DESK7") + t("2026/03/04") +
           t("FILE:") + std::string("r\0e\0p\0", 6));
  Seed("pjl_text", "secure-quotes",
       std::string(1, '\2') + U16(1234) + std::string(1, '\7') + "a\"b\x1b" "c" + t("u\"s\ne\r") +
           t("\x1b%-12345X@PJL EOJ") + t(std::string(300, 'j')) + std::string("\"\0\x1b\0", 4));
}

std::string Bytes(const std::vector<uint8_t>& v) {
  return std::string(v.begin(), v.end());
}

// What a client sends: a bind to the sensor-density interface, then calls.
void RpcSeeds() {
  namespace pdu = rpc::pdu;
  const rpc::SyntaxId sensor{*rpc::ParseUuid("704d3ef4-f563-4eb1-bd99-5bd8835679f4"), 1, 0};
  auto bind = [&](uint16_t maxFrag) {
    pdu::Bind b;
    b.maxXmitFrag = b.maxRecvFrag = maxFrag;
    b.contexts = {{0, sensor, {rpc::NdrTransferSyntax()}}};
    return Bytes(pdu::EncodeBind(1, b));
  };
  // RpcGetSensorDensity's stub: the long, the pipe's chunks, the empty chunk.
  auto stub = [](const std::vector<std::string>& chunks) {
    rpc::ndr::Writer w;
    w.Long(0);
    for (const std::string& c : chunks) {
      w.UnsignedLong(uint32_t(c.size()));
      w.Bytes(rpc::ndr::View(reinterpret_cast<const uint8_t*>(c.data()), c.size()));
    }
    w.UnsignedLong(0);
    return w.Data();
  };
  auto call = [](uint32_t id, uint16_t opnum, const std::vector<uint8_t>& stub, uint16_t maxFrag) {
    std::string out;
    for (const auto& f : pdu::EncodeRequest(id, 0, opnum, stub, maxFrag)) out += Bytes(f);
    return out;
  };
  Seed("rpc_connection", "share-call",
       bind(4280) + call(2, 0, stub({std::string("vellora", 8)}), 4280));
  // A name over the request's 1000 bytes in two chunks, in fragments of the least size.
  Seed("rpc_connection", "long-name-fragments",
       bind(pdu::kMinFragSize) +
           call(2, 0, stub({std::string(900, 'n'), std::string(700, 'm')}), pdu::kMinFragSize));
  Seed("rpc_connection", "stop-and-unknown-procedure",
       bind(4280) + call(2, 1, {}, 4280) + call(3, 7, stub({"x"}), 4280) +
           call(4, 0, stub({"nobody"}), 4280));
}

// Dialog templates as the resource compiler wrote them into the dialog DLL.
void DialogSeeds() {
  const std::string dll = fuzz::Read(fuzz::BinDir() + "/VARNRLOC.DLL");
  std::vector<res::Entry> entries;
  if (!res::Read(std::vector<BYTE>(dll.begin(), dll.end()), entries)) return;
  for (const res::Entry& e : entries) {
    if (!e.type.numeric || e.type.id != 5 || !e.name.numeric) continue;
    // The preset-name dialog, the about box and the Setup page's template.
    for (WORD id : {WORD(2100), WORD(1000), WORD(100)})
      if (e.name.id == id)
        Seed("dialog_template", "template-" + std::to_string(id), Bytes(e.data));
  }
}

// Registry values and small language resource files (from the resource
// writer) for the language-aware loading.
void LangSeeds() {
  // Strings 1-8 in English, German and Japanese under the same IDs, a
  // picture and a named resource.
  auto file = [](const std::vector<WORD>& languages, WORD offset) {
    std::vector<res::String> strings;
    for (WORD language : languages)
      for (WORD id = 1; id <= 8; ++id)
        strings.push_back({language, WORD(id + (offset ? offset * (language == 1031) : 0)),
                           u"text " + std::u16string(1, char16_t(u'0' + id))});
    std::vector<res::Entry> entries;
    res::AddStringTables(strings, entries);
    res::Entry picture;
    picture.type.id = 2;  // RT_BITMAP
    picture.name.id = 420;
    picture.language = languages[0];
    picture.data = {0x28, 0, 0, 0};
    res::Entry named;
    named.type.id = 10;  // RT_RCDATA
    named.name.numeric = false;
    named.name.name = u"NAMED";
    named.data = {1, 2, 3};
    entries.push_back(picture);
    entries.push_back(named);
    return Bytes(res::Write(entries));
  };
  // LanguageID 1041 and the German offset 7000 from the DLL's subkey, on a
  // DLL with its languages side by side.
  Seed("lang_resources", "offsets-registry",
       std::string(1, char(1 | 8)) + std::string(1, '\4') + U32(1041) + std::string(1, '\1') +
           U16(1031) + std::string(1, '\4') + U32(7000) + file({1033, 1031}, 7000));
  // A German user on a DLL with its languages under the same IDs.
  Seed("lang_resources", "thread-locale-german",
       std::string(1, char(2 << 5)) + file({1033, 1031, 1041}, 0));
  // The "%s" name renamed by an override value (UTF-16 text) to the fixed name.
  std::string over;
  for (char c : std::string("FUZZLANG.DLL")) over += std::string{c, '\0'};
  over += std::string(2, '\0');
  Seed("lang_resources", "override-placeholder",
       std::string(1, char(4 | 16 | 2)) + std::string(1, '\2') + U16(2057) +
           U16(unsigned(over.size())) + over + file({1033}, 0));
}

// A host folder of a registry key, found by its name file.
std::string KeyFolder(const std::string& parent, const std::string& name) {
  for (const auto& e : fs::directory_iterator(parent))
    if (e.is_directory() && fuzz::Read(e.path().string() + "/.name") == name)
      return e.path().string();
  return {};
}

// The files the registry wrote for a key with values of each kind and a subkey.
void RegistrySeeds() {
  HKEY key, child;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Fuzz", 0, nullptr, 0, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  const DWORD number = 1041;
  RegSetValueExW(key, u"LanguageID", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4);
  RegSetValueExW(key, u"", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"default"), 16);
  RegSetValueExW(key, u"Empty", 0, REG_BINARY, nullptr, 0);
  RegSetValueExW(key, u"Gr\u00fc\u00dfe", 0, REG_BINARY, reinterpret_cast<const BYTE*>("\1\2\3"), 3);
  RegCreateKeyExW(key, u"Child", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr);
  RegSetValueExW(child, u"1031", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4);
  RegCloseKey(child);
  RegCloseKey(key);
  const std::string dir = KeyFolder(KeyFolder(fuzz::Root() + "/registry/HKLM", "SOFTWARE"), "Fuzz");
  const std::string sub = dir.empty() ? std::string() : KeyFolder(dir, "Child");
  if (sub.empty()) return;
  const std::string values = fuzz::Read(dir + "/.values");
  Seed("registry_records", "values", values);
  Seed("registry_records", "values-child",
       values + std::string(1, '\0') + fuzz::Read(sub + "/.name") + std::string(1, '\0') +
           fuzz::Read(sub + "/.values"));
}

// The records the manager wrote for a service that depends on another.
void ServiceSeeds() {
  SC_HANDLE m = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  if (!m) return;
  SC_HANDLE dep = CreateServiceW(m, u"FuzzDep", u"Dependency", SERVICE_ALL_ACCESS,
                                 SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START,
                                 SERVICE_ERROR_NORMAL, u"C:\\WINDOWS\\dep.exe", nullptr, nullptr,
                                 nullptr, nullptr, nullptr);
  SC_HANDLE svc = CreateServiceW(m, u"FuzzSvc", u"Fuzzed service", SERVICE_ALL_ACCESS,
                                 SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START,
                                 SERVICE_ERROR_NORMAL, u"\"C:\\Program Files\\svc.exe\" -x",
                                 u"Group", nullptr, u"FuzzDep\0Spooler\0", nullptr, nullptr);
  if (svc) {
    SERVICE_STATUS status;
    StartServiceW(svc, 0, nullptr);
    ControlService(svc, SERVICE_CONTROL_INTERROGATE, &status);
  }
  const std::string folder = files::MachineRoot() + "/services/";
  const std::string svcRecord = fuzz::Read(folder + "46555a5a535643.rec");
  const std::string depRecord = fuzz::Read(folder + "46555a5a444550.rec");
  if (!svcRecord.empty()) Seed("service_records", "depends-running", svcRecord + std::string(1, '\0') + depRecord);
  if (!depRecord.empty()) Seed("service_records", "dependency", depRecord);
  for (SC_HANDLE h : {svc, dep})
    if (h) {
      DeleteService(h);
      CloseServiceHandle(h);
    }
  CloseServiceHandle(m);
}

// The spooler's records of the printer the print command installed, with
// its default settings stored as vl-props --printer-defaults stores them.
void SpoolSeeds() {
  DWORD need = 0, count = 0;
  EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &need, &count);
  std::vector<BYTE> list(need);
  if (need && EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, list.data(), need, &need, &count) &&
      count) {
    LPWSTR name = reinterpret_cast<PRINTER_INFO_2W*>(list.data())->pPrinterName;
    HANDLE h = nullptr;
    if (OpenPrinterW(name, &h, nullptr)) {
      VLDEVMODE dm;
      DWORD size = 0;
      GetPrinterW(h, 2, nullptr, 0, &size);
      std::vector<BYTE> info(size);
      if (DocumentPropertiesW(nullptr, h, name, &dm.dm, nullptr, DM_OUT_BUFFER) == 1 && size &&
          GetPrinterW(h, 2, info.data(), size, &size)) {
        reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode = &dm.dm;
        SetPrinterW(h, 2, info.data(), 0);
      }
      ClosePrinter(h);
    }
  }
  const std::string folder = files::MachineRoot() + "/spooler/";
  std::string printer, driver;
  for (const auto& f : fs::directory_iterator(folder + "printers"))
    if (f.path().extension() == ".rec") printer = fuzz::Read(f.path().string());
  for (const auto& f : fs::directory_iterator(folder + "drivers"))
    if (f.path().extension() == ".rec") driver = fuzz::Read(f.path().string());
  if (printer.empty() || driver.empty()) return;
  Seed("spool_records", "printer", printer);
  Seed("spool_records", "printer-and-driver", printer + std::string(1, '\0') + driver);
}

// Scripts as a person writes them for vl-props.
void ScriptSeeds() {
  Seed("props_script", "pages",
       "page 2\ntype \"Copies:\" \"3\"\npage \"Image\"\nkey tab\nkey space\npage 1\npick 111 #1\nok\n");
  Seed("props_script", "cancel", "# change and cancel\nclick 142; key escape; wait 250; cancel\n");
  Seed("props_script", "device-sharing",
       "#device\npage \"Sharing\"; click \"Shared as:\"; type 104 \"vellora\"; ok\n");
}

// Set files of the model's defaults and of settings captured from a DEVMODE.
void PresetSeeds() {
  const char16_t* model = kModels[0];
  GetBinaryFileDataEx(model, nullptr, TRUE);
  PresetSlot own{};
  own.info = *GetPrinterInfo(model);
  own.ui = *GetUIDefauleTBL(model);
  BYTE image[VL_PRESET_FILE_SIZE];
  EncodePresetFile(own, image);
  Seed("preset_file", "model-defaults", Bytes(image, sizeof image));
  VLDEVMODE dm;
  AllDefaultVLDEVMODE(&dm, GetPrinterInfo(model), u"Printer", model);
  dm.dm.dmCopies = 4;
  dm.dm.dmOrientation = 2;
  dm.ex.nupOrder = 0x40004;
  PresetSlot captured{};
  CapturePreset(own, dm, &captured);
  captured.ui.UDDriverSetting_Pinfof = 1;
  EncodePresetFile(captured, image);
  Seed("preset_file", "captured-with-paper", Bytes(image, sizeof image));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  g_out = fs::absolute(argv[1]).string();
  // The seeds come out the same on every run and for every user: the jobs
  // carry their time of printing and the user's name.
  setenv("SOURCE_DATE_EPOCH", "1767225600", 1);  // 2026-01-01 00:00:00 UTC
  setenv("VL_USER", "user", 1);
  fuzz::InstallModelData(u"VARNPROP.DLL");
  DevmodeSeeds();
  ColourSeeds();
  EscapeSeeds();
  ModelFileSeeds();
  ResourceSeeds();
  PictureSeeds();
  PjlSeeds();
  JobSeeds();
  RpcSeeds();
  DialogSeeds();
  LangSeeds();
  RegistrySeeds();
  ServiceSeeds();
  SpoolSeeds();
  ScriptSeeds();
  PresetSeeds();
  return 0;
}
