#include "tools/printsetup/install_stamps.h"

#include <sys/stat.h>

#include <sstream>

#include "platform/files/files.h"
#include "platform/files/host_read.h"
#include "platform/win/wstr.h"

namespace vl::print {

namespace {

constexpr char kHeader[] = "vl-print set-up stamps 1";
constexpr size_t kLargestStampFile = size_t(1) << 20;

// Paths and names are stored hex-coded, so that spaces and line ends in
// them cannot break a line.
std::string Hex(const std::string& s) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) out += digits[c >> 4], out += digits[c & 15];
  return out;
}
bool Unhex(const std::string& s, std::string* out) {
  if (s.size() % 2) return false;
  out->clear();
  auto d = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  for (size_t i = 0; i < s.size(); i += 2) {
    const int h = d(s[i]), l = d(s[i + 1]);
    if (h < 0 || l < 0) return false;
    *out += char(h * 16 + l);
  }
  return true;
}

}  // namespace

FileStamp StampOf(const std::string& hostPath) {
  struct stat st;
  if (::stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return FileStamp{uint64_t(st.st_size),
                   int64_t(st.st_mtim.tv_sec) * 1000000000 + int64_t(st.st_mtim.tv_nsec)};
}

InstallStamps InstallStamps::Load(const std::string& file) {
  InstallStamps s;
  const FileStamp at = StampOf(file);
  if (at.mtimeNs < 0 || at.size > kLargestStampFile) return s;
  std::string text;
  if (!files::ReadHostFile(file, &text, kLargestStampFile).ok()) return s;
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kHeader) return s;
  InstallStamps read;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::string kind, name, path;
    ls >> kind >> name;
    if (!Unhex(name, &path)) return s;
    if (kind == "file") {
      Pair p;
      if (!(ls >> p.from.size >> p.from.mtimeNs >> p.to.size >> p.to.mtimeNs)) return s;
      read.files_[path] = p;
    } else if (kind == "printer") {
      read.printers_.insert(path);
    } else {
      return s;
    }
  }
  read.loaded_ = text;
  return read;
}

bool InstallStamps::Current(const std::string& from, const std::string& to) const {
  auto it = files_.find(to);
  if (it == files_.end()) return false;
  const Pair now{StampOf(from), StampOf(to)};
  return now.from.mtimeNs >= 0 && now.to.mtimeNs >= 0 && now == it->second;
}

void InstallStamps::Record(const std::string& from, const std::string& to) {
  const Pair now{StampOf(from), StampOf(to)};
  if (now.from.mtimeNs >= 0 && now.to.mtimeNs >= 0)
    files_[to] = now;
  else
    files_.erase(to);
}

void InstallStamps::FileWritten() {
  written_ = true;
  printers_.clear();
}

bool InstallStamps::Initialised(const std::u16string& printer) const {
  return printers_.count(wstr::ToUtf8(printer)) != 0;
}

void InstallStamps::SetInitialised(const std::u16string& printer) {
  printers_.insert(wstr::ToUtf8(printer));
}

std::string InstallStamps::Text() const {
  std::ostringstream o;
  o << kHeader << "\n";
  for (const auto& [path, p] : files_)
    o << "file " << Hex(path) << " " << p.from.size << " " << p.from.mtimeNs << " " << p.to.size
      << " " << p.to.mtimeNs << "\n";
  for (const std::string& name : printers_) o << "printer " << Hex(name) << "\n";
  return o.str();
}

bool InstallStamps::Save(const std::string& file) const {
  const std::string text = Text();
  if (text == loaded_) return true;
  return files::WriteHostFileAtomic(file, text) == 0;
}

}  // namespace vl::print
