// Loading a model from the table caches against rebuilding it from the data files.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "model/datfile.h"
#include "model/modeltable.h"
#include "platform/files/files.h"
#include "platform/locale/locale.h"

namespace {

namespace fs = std::filesystem;

// Compares fetching one model's data from caches already written with rebuilding it from the data
// files. Machine sets up a temporary root with copies of the data files and the table DLL, and its
// destructor frees the table before removing that tree. Both loops free the table before each
// fetch, so a table left from the last iteration cannot answer it; the cost of freeing is part of
// both times.
struct Machine {
  Machine() {
    char tmpl[] = "/tmp/vl-bench-model-XXXXXX";
    // mkdtemp writes the final name into tmpl, which therefore has to be a writable array.
    root = mkdtemp(tmpl);
    files::SetMachineRoot(root);
    files::MachineRoot();
    locale::SetUserDefault(2057);
    fs::path dir = files::HostPath(files::DriverDirectory());
    fs::create_directories(dir);
    for (const auto& f : fs::directory_iterator(VL_DATA_DIR)) {
      // The comparison is case-sensitive, so a file ending in .ini or .dat is not copied.
      auto ext = f.path().extension().string();
      if (ext == ".INI" || ext == ".DAT") fs::copy_file(f.path(), dir / f.path().filename());
    }
    fs::copy_file(fs::path(VL_BIN_DIR) / "VARNTBL.DLL", dir / "VARNTBL.DLL");
    module = files::DriverDirectory() + u"\\VARNPROP.DLL";
    VLSetModulePath(nullptr, module.c_str());
  }
  ~Machine() {
    FreeModelTable();
    files::SetMachineRoot("");
    fs::remove_all(root);
  }
  std::string root;
  std::u16string module;
};

constexpr const char16_t* kModel = u"VYR VELLORA Color 3500";

void BM_LoadFromCaches(benchmark::State& state) {
  Machine m;
  GetBinaryFileData(kModel, nullptr);  // writes the caches
  for (auto _ : state) {
    FreeModelTable();
    benchmark::DoNotOptimize(GetBinaryFileData(kModel, nullptr));
  }
}
BENCHMARK(BM_LoadFromCaches)->Unit(benchmark::kMicrosecond);

void BM_RebuildFromDataFiles(benchmark::State& state) {
  Machine m;
  for (auto _ : state) {
    FreeModelTable();
    // TRUE is what separates this from the cached case.
    benchmark::DoNotOptimize(GetBinaryFileDataEx(kModel, nullptr, TRUE));
  }
}
BENCHMARK(BM_RebuildFromDataFiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
