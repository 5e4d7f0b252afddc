/*
 * Keeps large pictures in a temporary file: Create opens it, Append writes each picture behind the
 * last and gives back its offset, and JournalRows::Read turns bitmap rows into a byte range for
 * Journal::Read. File, end position and buffers belong to one Journal and carry no lock, while the
 * folder, threshold and test faults are shared by the whole process. The next read overwrites or
 * replaces the buffer an earlier one returned.
 */
#include "platform/gdi/journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/eng/memory.h"
#include "platform/files/files.h"

namespace gdi {
namespace {

struct Settings {
  std::mutex lock;
  std::string folder;
  std::atomic<size_t> threshold{kJournalThreshold};
  std::atomic<bool> failWrites{false}, failReads{false};
};

Settings& settings() {
  // Never freed, so the settings stay usable while other statics are destroyed at exit.
  static auto* s = new Settings;
  return *s;
}

std::string folderSetting() {
  Settings& s = settings();
  std::lock_guard g(s.lock);
  return s.folder;
}

// A journal file in folder, already unlinked; -1 when none can be made.
int makeFile(const std::string& folder) {
  if (folder.empty()) return -1;
  std::string path = folder + "/vl-journal-XXXXXX";
  // mkostemp writes the chosen name over the X's in path, and unlink needs that name.
  int fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  unlink(path.c_str());
  return fd;
}

}  // namespace

std::shared_ptr<Journal> Journal::Create() {
  std::string folder = folderSetting();
  int fd;
  // A folder that was set is the only one tried; the fall-back from spool folder to temporary
  // folder is for the default.
  if (!folder.empty()) {
    fd = makeFile(folder);
  } else {
    fd = makeFile(files::HostPath(u"C:\\WINDOWS\\system32\\spool\\PRINTERS"));
    if (fd < 0) {
      const char* tmp = std::getenv("TMPDIR");
      fd = makeFile(tmp && *tmp ? tmp : "/tmp");
    }
  }
  if (fd < 0) {
    // A new file missing is its folder missing.
    SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : files::ErrorFromErrno(errno));
    return nullptr;
  }
  return std::shared_ptr<Journal>(new Journal(fd));
}

Journal::~Journal() {
  close(fd_);
}

bool Journal::Append(const BYTE* p, size_t n, uint64_t* offset) {
  // size_ moves only after the last byte is written, so a failed picture's range is used again by
  // the next.
  const uint64_t at = size_;
  // Without memory for staging the picture is written directly from the caller's bytes.
  if (!staging_) staging_.reset(new (std::nothrow) BYTE[kStagingBytes]);
  size_t done = 0;
  while (done < n) {
    ssize_t w;
    if (settings().failWrites) {
      w = -1;
      errno = ENOSPC;
    } else if (staging_) {
      const size_t k = std::min(n - done, kStagingBytes);
      std::memcpy(staging_.get(), p + done, k);
      w = pwrite(fd_, staging_.get(), k, off_t(at + done));
    } else {
      w = pwrite(fd_, p + done, n - done, off_t(at + done));
    }
    if (w < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as failure, or the loop would never end.
    if (w <= 0) {
      SetLastError(w < 0 && errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
      // What was written of this picture is given back.
      [[maybe_unused]] int rc = ftruncate(fd_, off_t(at));
      return false;
    }
    done += size_t(w);
  }
  size_ = at + n;
  *offset = at;
  return true;
}

const BYTE* Journal::Read(uint64_t offset, size_t n) {
  if (n > capacity_) {
    buffer_.reset(static_cast<BYTE*>(eng::AllocHugePages(n)));
    if (!buffer_) {
      // The old buffer is gone too, so capacity 0 makes the next read allocate again.
      capacity_ = 0;
      readFailed_ = true;
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    capacity_ = n;
  }
  size_t done = 0;
  while (done < n) {
    ssize_t r = settings().failReads
                    ? -1
                    : pread(fd_, buffer_.get() + done, n - done, off_t(offset + done));
    // A simulated failure leaves errno as it was; an old EINTR would otherwise repeat forever.
    if (r < 0 && errno == EINTR && !settings().failReads) continue;
    if (r <= 0) {
      readFailed_ = true;
      SetLastError(ERROR_READ_FAULT);
      return nullptr;
    }
    done += size_t(r);
  }
  return buffer_.get();
}

const BYTE* JournalRows::Read(LONG from, LONG n) const {
  if (!file || from < first || n <= 0 || from + n > first + count) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // With first 100 and stride 4000, row 110 starts 40000 bytes past offset.
  return file->Read(offset + uint64_t(from - first) * uint64_t(stride), size_t(n) * size_t(stride));
}

void SetJournalFolder(const std::string& hostFolder) {
  Settings& s = settings();
  std::lock_guard g(s.lock);
  s.folder = hostFolder;
}

void SetJournalThreshold(size_t bytes) {
  settings().threshold = bytes;
}

size_t JournalThreshold() {
  return settings().threshold;
}

void SetJournalFaults(bool failWrites, bool failReads) {
  settings().failWrites = failWrites;
  settings().failReads = failReads;
}

}  // namespace gdi
