// The journal of a banded document's pages: large pictures the application hands over
// are written to a temporary file of the job instead of being held in
// memory, and each band reads back only the rows it draws.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/win/types.h"

namespace gdi {

// A page keeps copies of its pictures in memory up to this many bytes in
// all; a bitmap that would take it past them is journalled (the rows a call
// reads). Writing and reading back a picture costs more than holding it, so
// only what would make the job's memory large goes to the file.
inline constexpr size_t kJournalThreshold = size_t(32) << 20;

// A temporary file opened with an unpredictable name (exclusive creation,
// owner-only) and removed at once, so it goes with its last reference, the
// process included.
class Journal {
 public:
  // A new journal in the spool folder of the machine (or the folder set by
  // SetJournalFolder, else $TMPDIR); NULL with the last error set.
  static std::shared_ptr<Journal> Create();
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // Appends n bytes and tells where they start; FALSE (last error set) when
  // they cannot all be written, the journal left as it was.
  bool Append(const BYTE* p, size_t n, uint64_t* offset);
  // Reads n bytes from offset into the journal's read buffer, which holds
  // them until the next read (the page is played one call at a time, so one
  // buffer serves every band and picture). NULL (last error set) on any
  // shortfall; a failed read is remembered, so the page that needed it can
  // fail.
  const BYTE* Read(uint64_t offset, size_t n);
  bool ReadFailed() const { return readFailed_; }
  // Starts the next page's pictures from the file's start: the document
  // keeps one journal, rewritten in place, rather than a new file a page.
  void Restart() {
    size_ = 0;
    readFailed_ = false;
  }
  uint64_t size() const { return size_; }

 private:
  explicit Journal(int fd) : fd_(fd) {}
  int fd_;
  uint64_t size_ = 0;
  bool readFailed_ = false;
  struct Free {
    void operator()(BYTE* p) const { std::free(p); }
  };
  std::unique_ptr<BYTE, Free> buffer_;
  size_t capacity_ = 0;
  // Pictures are written through this buffer, a piece at a time. The
  // application's bitmap is memory the kernel has never read, and on a
  // virtual machine that shadows page tables the kernel's first read of each
  // page costs several times a copy; the staging buffer is read by the kernel
  // again and again and stays in the cache.
  static constexpr size_t kStagingBytes = size_t(256) << 10;
  std::unique_ptr<BYTE[]> staging_;
};

// Rows of one picture in a journal: memory rows [first, first + count) of
// the application's bitmap, stride bytes each, from offset on.
struct JournalRows {
  std::shared_ptr<Journal> file;
  uint64_t offset = 0;
  LONG first = 0, count = 0;
  LONG stride = 0;
  // Memory rows [from, from + n), valid until the journal's next read; NULL
  // when they are not all in the journal or cannot be read.
  const BYTE* Read(LONG from, LONG n) const;
};

// For tests: the folder journals are made in ("" for the default), the
// bytes of pictures a page keeps in memory, and journal writes or reads made to
// fail as on a full or failing disk.
void SetJournalFolder(const std::string& hostFolder);
void SetJournalThreshold(size_t bytes);
size_t JournalThreshold();
void SetJournalFaults(bool failWrites, bool failReads);

}  // namespace gdi
