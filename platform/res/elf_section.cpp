/*
 * Copies the bytes of one named section out of a 64-bit little-endian ELF file. ReadElfSection
 * opens the file and takes its size once; read then goes from the ELF header to the section
 * headers, to the name table, to the section itself. Each offset and size taken from the file
 * passes inside before it is used to allocate or read. A file of another format or without the
 * section is absent; one that cannot be opened or contradicts itself is damaged.
 */
#include "platform/res/elf_section.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace res {
namespace {

// pread of exactly n bytes at offset.
bool readAt(int fd, void* to, size_t n, uint64_t offset) {
  auto* p = static_cast<BYTE*>(to);
  while (n > 0) {
    ssize_t got = ::pread(fd, p, n, off_t(offset));
    if (got < 0 && errno == EINTR) continue;
    // Zero is the end of the file, reached early when the file shrank after its size was taken.
    if (got <= 0) return false;
    p += got;
    n -= size_t(got);
    offset += uint64_t(got);
  }
  return true;
}

// Subtracting instead of adding keeps huge values from wrapping: offset 90 and size 20 in a
// 100-byte file fail, as 20 > 10.
bool inside(uint64_t offset, uint64_t size, uint64_t fileSize) {
  return offset <= fileSize && size <= fileSize - offset;
}

SectionRead read(int fd, uint64_t fileSize, const char* name, std::vector<BYTE>& out) {
  Elf64_Ehdr eh;
  if (fileSize < sizeof eh || !readAt(fd, &eh, sizeof eh, 0)) return SectionRead::absent;
  if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
      eh.e_ident[EI_DATA] != ELFDATA2LSB)
    return SectionRead::absent;
  if (eh.e_shnum == 0) return SectionRead::absent;
  if (eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shstrndx >= eh.e_shnum ||
      !inside(eh.e_shoff, uint64_t(eh.e_shnum) * sizeof(Elf64_Shdr), fileSize))
    return SectionRead::damaged;
  std::vector<Elf64_Shdr> sections(eh.e_shnum);
  if (!readAt(fd, sections.data(), sections.size() * sizeof(Elf64_Shdr), eh.e_shoff))
    return SectionRead::damaged;
  const Elf64_Shdr& names = sections[eh.e_shstrndx];
  if (names.sh_type == SHT_NOBITS || !inside(names.sh_offset, names.sh_size, fileSize))
    return SectionRead::damaged;
  std::vector<char> table(size_t(names.sh_size));
  if (!readAt(fd, table.data(), table.size(), names.sh_offset)) return SectionRead::damaged;
  // Counting the NUL makes the match exact: ".ab" does not match ".abc".
  const size_t want = std::strlen(name) + 1;
  for (const Elf64_Shdr& s : sections) {
    if (s.sh_name >= table.size() || table.size() - s.sh_name < want ||
        std::memcmp(table.data() + s.sh_name, name, want) != 0)
      continue;
    if (s.sh_type == SHT_NOBITS || !inside(s.sh_offset, s.sh_size, fileSize))
      return SectionRead::damaged;
    out.resize(size_t(s.sh_size));
    return readAt(fd, out.data(), out.size(), s.sh_offset) ? SectionRead::found
                                                           : SectionRead::damaged;
  }
  return SectionRead::absent;
}

}  // namespace

SectionRead ReadElfSection(const std::string& hostPath, const char* name, std::vector<BYTE>& out) {
  out.clear();
  int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return SectionRead::damaged;
  struct stat st;
  SectionRead r = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)
                      ? read(fd, uint64_t(st.st_size), name, out)
                      : SectionRead::damaged;
  ::close(fd);
  // A read that fails midway leaves out resized and partly filled.
  if (r != SectionRead::found) out.clear();
  return r;
}

}  // namespace res
