// The colour swatch utility, as far as the driver sees it: a program the
// Image page starts. For the tests it appends how it was started (its
// arguments, one a line after "started") to the file that VL_SWATCH_LOG
// names, and ends.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const char* log = std::getenv("VL_SWATCH_LOG");
  if (!log || !*log) return 0;
  std::FILE* f = std::fopen(log, "a");
  if (!f) return 1;
  std::fprintf(f, "started %d\n", argc);
  for (int i = 0; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
  std::fclose(f);
  return 0;
}
