// Job names, IDs and document names from applications through the PJL text
// cleaner into the job header and the end of job. Whatever the texts hold,
// the PJL keeps its shape: every line a "@PJL" command with its quotes
// paired, and the escape byte only where the universal exit language stands.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/machine.h"
#include "platform/eng/memory.h"
#include "render/pdev.h"
#include "render/pjl/pjl.h"
#include "render/pool.h"
#include "tests/render/spool_capture.h"

namespace {

// A zero-filled copy of size + 2 bytes, as the escapes keep their texts.
char* Keep(const std::string& s) {
  auto* p = static_cast<char*>(EngAllocMem(FL_ZERO_MEMORY, ULONG(s.size() + 2), RENDER_POOL_TAG));
  if (p) s.copy(p, s.size());
  return p;
}

void CheckShape(const std::string& pjl) {
  static const std::string kUel = "\x1b%-12345X";
  size_t at = 0;
  while (at < pjl.size()) {
    if (pjl.compare(at, kUel.size(), kUel) == 0) {
      at += kUel.size();
      continue;
    }
    const size_t end = pjl.find('\n', at);
    if (end == std::string::npos) std::abort();  // a line left open
    std::string line = pjl.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("@PJL", 0) != 0) std::abort();
    size_t quotes = 0;
    for (char c : line) {
      if (c == '"') ++quotes;
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
    }
    if (quotes % 2) std::abort();
    at = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  // The cleaner alone, on the bytes as given.
  {
    const std::string all(reinterpret_cast<const char*>(data), size);
    auto text = std::make_unique<char[]>(size);
    all.copy(text.get(), size);
    char out[PJL_TEXT_MAX + 1];
    CleanPjlText(size ? text.get() : nullptr, ULONG(size), out);
    const size_t n = std::strlen(out);
    if (n > PJL_TEXT_MAX) std::abort();
    for (size_t i = 0; i < n; ++i)
      if (static_cast<unsigned char>(out[i]) < 0x20 || out[i] == '"' || out[i] == 0x7F) std::abort();
  }
  spool_capture::Clear();
  auto pdev = std::make_unique<PDEV>();
  PDEV& p = *pdev;
  p.signature = p.signature2 = PDEV_SIGNATURE;
  p.hPrinter = reinterpret_cast<HANDLE>(std::uintptr_t{0x10});
  p.out.pOutBuf = static_cast<BYTE*>(EngAllocMem(0, OUTPUT_BUFFER_SIZE, RENDER_POOL_TAG));
  p.out.pOutPos = p.out.pOutBuf;
  const uint8_t flags = in.u8();
  p.dm.ex.wJobType = SHORT(flags % 3);
  p.dm.ex.jobPin = LONG(in.u16());
  p.dm.ex.dwJobTypeOption = flags & 0x4;
  const std::string job = in.bytes(in.u8());
  p.doc.pJobName = Keep(job);
  p.doc.cbJobName = ULONG(job.size());
  for (JobInfoString& s : p.doc.jobInfo) {
    if (!in.left()) break;
    const std::string t = in.bytes(in.u16() % 600);
    s.text = Keep(t);
    s.cb = ULONG(t.size());
  }
  const std::string doc = in.rest();
  auto* name = static_cast<WCHAR*>(EngAllocMem(FL_ZERO_MEMORY, ULONG(doc.size() + 2), RENDER_POOL_TAG));
  std::memcpy(name, doc.data(), doc.size() & ~size_t(1));
  p.doc.pDocName = name;
  if (!bRasDocHeader(&p) || !PJL_Endjob(&p)) std::abort();
  CheckShape(spool_capture::Bytes());
  for (JobInfoString& s : p.doc.jobInfo) EngFreeMem(s.text);
  EngFreeMem(p.doc.pJobName);
  EngFreeMem(p.doc.pDocName);
  EngFreeMem(p.out.pOutBuf);
  spool_capture::Clear();
  return 0;
}
