// What a file's status says of its content, for caches of what was read from
// it. A file replaced by a rename or rewritten in place gets a new change time
// (ctime), which no caller can set back; but the file system dates changes by
// a coarse clock, so two changes close together may carry the same time. A
// stamp is trusted only once the file's last change is older than that clock's
// coarseness: until then the content is read again.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <ctime>

namespace files {

struct ChangeStamp {
  dev_t dev = 0;
  ino_t ino = 0;
  int64_t size = -1;
  int64_t mtimeNs = 0, ctimeNs = 0;
  bool operator==(const ChangeStamp&) const = default;
};

inline ChangeStamp ChangeStampOf(const struct stat& st) {
  auto ns = [](const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; };
  return {st.st_dev, st.st_ino, int64_t(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}

// Whether the file of this stamp, taken now, has stood unchanged for longer
// than the file times' coarseness, so that any later change shows in its stamp.
inline bool SettledStamp(const ChangeStamp& s) {
  constexpr int64_t kCoarseNs = 50'000'000;  // file-time ticks are 1-10 ms
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const int64_t nowNs = int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
  return nowNs - s.ctimeNs > kCoarseNs && nowNs - s.mtimeNs > kCoarseNs;
}

}  // namespace files
