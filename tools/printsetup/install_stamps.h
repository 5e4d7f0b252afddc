// What the last complete printer set-up of a machine root put in place, so
// that a run whose driver files are unchanged need not read, compare or
// rewrite them, nor send the printer's initialise event (which rebuilds the
// table caches from the model data) again: for each installed file the size
// and modification time of its source and of the installed copy, and the
// printers initialised with these files.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace vl::print {

struct FileStamp {
  uint64_t size = 0;
  int64_t mtimeNs = -1;  // -1: no such file
  bool operator==(const FileStamp&) const = default;
};
// The stamp of a host file as it is now.
FileStamp StampOf(const std::string& hostPath);

class InstallStamps {
 public:
  // The stamps kept in file; none when it is missing or not one of ours.
  static InstallStamps Load(const std::string& file);
  // Whether the installed copy `to` of `from` is the one recorded, neither
  // file changed since.
  bool Current(const std::string& from, const std::string& to) const;
  // Records the pair as it is now (the copy checked or just written).
  void Record(const std::string& from, const std::string& to);
  // A file was written: every printer is to be initialised again.
  void FileWritten();
  bool FilesWritten() const { return written_; }
  bool Initialised(const std::u16string& printer) const;
  void SetInitialised(const std::u16string& printer);
  // Writes the stamps when they differ from what was loaded; false when
  // that failed (the next run then checks the files again).
  bool Save(const std::string& file) const;

 private:
  struct Pair {
    FileStamp from, to;
    bool operator==(const Pair&) const = default;
  };
  std::string Text() const;
  std::map<std::string, Pair> files_;
  std::set<std::string> printers_;  // UTF-8 names
  std::string loaded_;              // the file's text as read
  bool written_ = false;
};

}  // namespace vl::print
