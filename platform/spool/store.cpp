#include "platform/spool/store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <iterator>
#include <mutex>
#include <sstream>

#include "platform/files/change_stamp.h"
#include "platform/files/files.h"
#include "platform/files/host_read.h"
#include "platform/win/devmode.h"
#include "platform/win/wstr.h"

namespace spool {

namespace {

// The store's folder. It is made when a write or the lock finds it missing,
// not at every look-up.
std::string folder() {
  return files::MachineRoot() + "/spooler";
}

void makeFolders() {
  const std::string root = folder();
  for (const char* sub : {"", "/printers", "/drivers"}) ::mkdir((root + sub).c_str(), 0755);
}

const char kHex[] = "0123456789abcdef";

std::string hex(const BYTE* p, size_t n) {
  std::string s;
  s.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    s += kHex[p[i] >> 4];
    s += kHex[p[i] & 15];
  }
  return s;
}
std::string hex(const std::string& s) {
  return hex(reinterpret_cast<const BYTE*>(s.data()), s.size());
}
std::string hex(const std::u16string& s) {
  return hex(wstr::ToUtf8(s));
}

bool unhex(const std::string& s, std::vector<BYTE>& out) {
  out.clear();
  if (s == "-") return true;
  if (s.size() % 2) return false;
  for (size_t i = 0; i < s.size(); i += 2) {
    auto d = [](char c) {
      return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    int h = d(s[i]), l = d(s[i + 1]);
    if (h < 0 || l < 0) return false;
    out.push_back(BYTE(h * 16 + l));
  }
  return true;
}
std::u16string unhexText(const std::string& s) {
  std::vector<BYTE> b;
  if (!unhex(s, b)) return {};
  return wstr::FromUtf8(std::string(b.begin(), b.end()));
}
std::string field(const std::string& s) {
  return s.empty() ? "-" : s;
}

// Record files are named by the hex of the upper-cased name, so no name can
// reach outside the folder.
std::string recordPath(const char* kind, std::u16string_view name) {
  return folder() + "/" + kind + "/" + hex(wstr::Upper(name)) + ".rec";
}

// A record written as it stands already is not written again.
bool sameText(const std::string& path, const std::string& text) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || size_t(st.st_size) != text.size())
    return false;
  std::string old;
  return files::ReadHostFile(path, &old, text.size()).ok() && old == text;
}

bool writeAtomic(const std::string& path, const std::string& text) {
  if (sameText(path, text)) return true;
  int err = files::WriteHostFileAtomic(path, text);
  if (err == ENOENT) {
    makeFolders();
    err = files::WriteHostFileAtomic(path, text);
  }
  return err == 0;
}

// A record file larger than this is damaged.
constexpr size_t kLargestRecord = size_t(64) << 20;

using Lines = std::vector<std::pair<std::string, std::vector<std::string>>>;

// The lines of a record's text as a key and its values.
Lines linesOf(std::istream& in) {
  Lines out;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::string key, v;
    ls >> key;
    std::vector<std::string> values;
    while (ls >> v) values.push_back(v);
    if (!key.empty()) out.emplace_back(key, values);
  }
  return out;
}

// A record file's lines; false when the file is there but cannot be read (a
// folder or device in its place, a failing read).
bool readRecord(const std::string& path, Lines* out) {
  out->clear();
  std::string text;
  const files::HostRead r = files::ReadHostFile(path, &text, kLargestRecord);
  if (r.error == ENOENT) return true;
  if (!r.ok()) return false;
  std::istringstream in(text);
  *out = linesOf(in);
  return true;
}

Lines readLines(const std::string& path) {
  Lines out;
  readRecord(path, &out);
  return out;
}

// A stored DEVMODE is read only as far as its bytes go: one whose sizes
// claim more or less than the record holds is no DEVMODE, and the printer
// then has none (its driver's defaults).
bool wholeDevMode(const std::vector<BYTE>& b) {
  if (b.size() < offsetof(DEVMODEW, dmFields)) return false;
  auto* dm = reinterpret_cast<const DEVMODEW*>(b.data());
  return dm->dmSize >= offsetof(DEVMODEW, dmFields) &&
         size_t(dm->dmSize) + dm->dmDriverExtra == b.size();
}

std::optional<Printer> printerFrom(const std::string& bytes) {
  std::istringstream in(bytes);
  Printer p;
  std::u16string* texts[] = {&p.name,     &p.shareName, &p.portName, &p.driverName,
                             &p.comment,  &p.location,  &p.sepFile,  &p.printProcessor,
                             &p.datatype, &p.parameters};
  const char* textKeys[] = {"name",     "share",   "port",      "driver",   "comment",
                            "location", "sepfile", "processor", "datatype", "parameters"};
  DWORD* numbers[] = {&p.attributes, &p.priority,  &p.defaultPriority,
                      &p.startTime,  &p.untilTime, &p.status};
  const char* numberKeys[] = {"attributes", "priority",  "defaultpriority",
                              "starttime",  "untiltime", "status"};
  for (const auto& [key, v] : linesOf(in)) {
    if (v.empty()) continue;
    for (size_t i = 0; i < std::size(textKeys); ++i)
      if (key == textKeys[i]) *texts[i] = unhexText(v[0]);
    for (size_t i = 0; i < std::size(numberKeys); ++i)
      if (key == numberKeys[i]) *numbers[i] = DWORD(std::strtoul(v[0].c_str(), nullptr, 10));
    if (key == "devmode" && (!unhex(v[0], p.devmode) || !wholeDevMode(p.devmode)))
      p.devmode.clear();
    if (key == "data" && v.size() == 3) {
      DataValue d;
      d.type = DWORD(std::strtoul(v[0].c_str(), nullptr, 10));
      d.name = unhexText(v[1]);
      if (unhex(v[2], d.bytes) && !d.name.empty()) p.data.push_back(std::move(d));
    }
  }
  if (p.name.empty()) return std::nullopt;
  return p;
}

// Parsed printer records, kept with the bytes they were parsed from and the
// file's change stamp: every call on a printer handle and every printer-data
// value looks the record up again. A record whose stamp is unchanged (and was
// settled when read) is not read again; one read again is not parsed again
// when its bytes are the same.
struct KeptPrinter {
  std::string bytes;
  std::optional<Printer> printer;
  files::ChangeStamp stamp;
  bool settled = false;
};
std::mutex g_keptLock;
std::map<std::string, KeptPrinter>& keptPrinters() {
  static auto* k = new std::map<std::string, KeptPrinter>;
  return *k;
}

// A record file's bytes and its stamp as opened; false when it is no regular
// file or cannot be read.
bool readRecordBytes(const std::string& path, std::string& bytes, files::ChangeStamp* stamp) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok) *stamp = files::ChangeStampOf(st);
  char buf[8192];
  while (ok) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    bytes.append(buf, size_t(n));
    ok = bytes.size() <= kLargestRecord;
  }
  ::close(fd);
  return ok;
}

std::optional<Printer> parsePrinter(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    std::lock_guard g(g_keptLock);
    auto it = keptPrinters().find(path);
    if (it != keptPrinters().end() && it->second.settled &&
        it->second.stamp == files::ChangeStampOf(st))
      return it->second.printer;
  }
  std::string bytes;
  files::ChangeStamp stamp;
  if (!readRecordBytes(path, bytes, &stamp)) return std::nullopt;
  const bool settled = files::SettledStamp(stamp);
  {
    std::lock_guard g(g_keptLock);
    auto it = keptPrinters().find(path);
    if (it != keptPrinters().end() && it->second.bytes == bytes) {
      it->second.stamp = stamp;
      it->second.settled = settled;
      return it->second.printer;
    }
  }
  std::optional<Printer> p = printerFrom(bytes);
  std::lock_guard g(g_keptLock);
  keptPrinters()[path] = KeptPrinter{std::move(bytes), p, stamp, settled};
  return p;
}

}  // namespace

StoreLock::StoreLock() {
  fd_ = ::open(folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0 && errno == ENOENT) {
    makeFolders();
    fd_ = ::open(folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  if (fd_ >= 0)
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
}
StoreLock::~StoreLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<Printer> LoadPrinter(std::u16string_view name) {
  if (name.empty()) return std::nullopt;
  return parsePrinter(recordPath("printers", name));
}

bool SavePrinter(const Printer& p) {
  std::ostringstream o;
  o << "name " << field(hex(p.name)) << "\nshare " << field(hex(p.shareName)) << "\nport "
    << field(hex(p.portName)) << "\ndriver " << field(hex(p.driverName)) << "\ncomment "
    << field(hex(p.comment)) << "\nlocation " << field(hex(p.location)) << "\nsepfile "
    << field(hex(p.sepFile)) << "\nprocessor " << field(hex(p.printProcessor)) << "\ndatatype "
    << field(hex(p.datatype)) << "\nparameters " << field(hex(p.parameters)) << "\nattributes "
    << p.attributes << "\npriority " << p.priority << "\ndefaultpriority " << p.defaultPriority
    << "\nstarttime " << p.startTime << "\nuntiltime " << p.untilTime << "\nstatus " << p.status
    << "\ndevmode " << field(hex(p.devmode.data(), p.devmode.size())) << "\n";
  for (const auto& d : p.data)
    o << "data " << d.type << " " << hex(d.name) << " "
      << field(hex(d.bytes.data(), d.bytes.size())) << "\n";
  return writeAtomic(recordPath("printers", p.name), o.str());
}

bool RemovePrinter(std::u16string_view name) {
  return ::unlink(recordPath("printers", name).c_str()) == 0;
}

std::vector<Printer> AllPrinters() {
  std::vector<Printer> out;
  std::string dir = folder() + "/printers";
  DIR* d = ::opendir(dir.c_str());
  if (!d) return out;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n.size() > 4 && n.compare(n.size() - 4, 4, ".rec") == 0) names.push_back(n);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  for (const auto& n : names)
    if (auto p = parsePrinter(dir + "/" + n)) out.push_back(std::move(*p));
  return out;
}

std::optional<Driver> LoadDriver(std::u16string_view name) {
  if (name.empty()) return std::nullopt;
  std::string path = recordPath("drivers", name);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  Driver d;
  for (const auto& [key, v] : readLines(path)) {
    if (v.empty()) continue;
    if (key == "version") d.version = DWORD(std::strtoul(v[0].c_str(), nullptr, 10));
    if (key == "name") d.name = unhexText(v[0]);
    if (key == "environment") d.environment = unhexText(v[0]);
    if (key == "driverpath") d.driverPath = unhexText(v[0]);
    if (key == "datafile") d.dataFile = unhexText(v[0]);
    if (key == "configfile") d.configFile = unhexText(v[0]);
    if (key == "helpfile") d.helpFile = unhexText(v[0]);
    if (key == "monitor") d.monitorName = unhexText(v[0]);
    if (key == "defaultdatatype") d.defaultDataType = unhexText(v[0]);
    if (key == "dependent") d.dependentFiles.push_back(unhexText(v[0]));
  }
  if (d.name.empty()) return std::nullopt;
  return d;
}

bool SaveDriver(const Driver& d) {
  std::ostringstream o;
  o << "version " << d.version << "\nname " << field(hex(d.name)) << "\nenvironment "
    << field(hex(d.environment)) << "\ndriverpath " << field(hex(d.driverPath)) << "\ndatafile "
    << field(hex(d.dataFile)) << "\nconfigfile " << field(hex(d.configFile)) << "\nhelpfile "
    << field(hex(d.helpFile)) << "\nmonitor " << field(hex(d.monitorName)) << "\ndefaultdatatype "
    << field(hex(d.defaultDataType)) << "\n";
  for (const auto& f : d.dependentFiles) o << "dependent " << field(hex(f)) << "\n";
  return writeAtomic(recordPath("drivers", d.name), o.str());
}

std::map<std::string, std::string> RecordStamps(const char* kind) {
  std::map<std::string, std::string> out;
  const std::string dir = folder() + "/" + kind;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return out;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n.size() < 5 || n.compare(n.size() - 4, 4, ".rec") != 0) continue;
    struct stat st;
    if (::stat((dir + "/" + n).c_str(), &st) != 0) continue;
    // Records are replaced by a rename, so the inode changes with every write.
    out[n] = std::to_string(st.st_ino) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
             std::to_string(st.st_mtim.tv_nsec) + ":" + std::to_string(st.st_size);
  }
  ::closedir(d);
  return out;
}

std::vector<std::u16string> PrintProcessors() {
  std::vector<std::u16string> out;
  for (const auto& [key, v] : readLines(folder() + "/printprocessors"))
    if (key == "processor" && !v.empty()) out.push_back(unhexText(v[0]));
  return out;
}

bool AddPrintProcessorName(const std::u16string& name) {
  // A list that cannot be read is not written over with one name.
  Lines lines;
  if (!readRecord(folder() + "/printprocessors", &lines)) return false;
  std::vector<std::u16string> all = PrintProcessors();
  for (const auto& n : all)
    if (n == name) return true;
  all.push_back(name);
  std::string text;
  for (const auto& n : all) text += "processor " + field(hex(n)) + "\n";
  return writeAtomic(folder() + "/printprocessors", text);
}

DWORD NextJobId() {
  std::string path = folder() + "/nextjob";
  DWORD id = 1;
  std::string text;
  if (files::ReadHostFile(path, &text, kLargestRecord).ok()) {
    std::istringstream in(text);
    if (!(in >> id) || id == 0) id = 1;
  }
  writeAtomic(path, std::to_string(id + 1 == 0 ? 1 : id + 1) + "\n");
  return id;
}

}  // namespace spool
