// Writes the seed corpus of every fuzz target from our own tools: records
// from the model layer, transforms from the colour-cache builder, caches and
// settings files from the table build and the merges, resource files from
// the resource compiler, jobs from the print command, pictures from the page
// drawing and the JPEG library.
//   fuzz_seeds CORPUS_DIR        (run from the build's bin folder)
#include <cstdio>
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  g_out = fs::absolute(argv[1]).string();
  fuzz::InstallModelData(u"VARNPROP.DLL");
  DevmodeSeeds();
  ColourSeeds();
  EscapeSeeds();
  ModelFileSeeds();
  ResourceSeeds();
  PictureSeeds();
  PjlSeeds();
  JobSeeds();
  return 0;
}
