// Reads a whole host file into memory without throwing and without hanging:
// a folder, a file that cannot be read, a FIFO without a writer or a device
// that never ends gives an error that says why, never an exception.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace files {

// Which files a read accepts.
enum class ReadFrom {
  RegularFile,  // only a regular file (or a link to one)
  AnyStream,    // also pipes, FIFOs and character devices, read to their end
};

struct HostRead {
  int error = 0;        // 0, or the errno of the failure
  std::string why;      // the failure in words ("Is a directory", "not a regular file")
  bool stream = false;  // read from a pipe, FIFO or device rather than a regular file
  bool ok() const { return error == 0; }
};

// Reads path whole into *bytes, at most limit bytes; a longer file fails with
// EFBIG and "larger than N bytes". A FIFO is opened without waiting for a
// writer: one that has none reads as empty. *bytes is left empty on failure.
HostRead ReadHostFile(const std::string& path, std::string* bytes, size_t limit,
                      ReadFrom from = ReadFrom::RegularFile);
HostRead ReadHostFile(const std::string& path, std::vector<unsigned char>* bytes, size_t limit,
                      ReadFrom from = ReadFrom::RegularFile);

}  // namespace files
