// The bytes of a named section of a 64-bit ELF file: where a code module
// (one of our DLL-named shared objects) keeps its resources, in ".rsrc",
// which its build adds to the file after linking.
#pragma once

#include <string>
#include <vector>

#include "platform/win/types.h"

namespace res {

enum class SectionRead {
  absent,   // the file has no such section (or is no 64-bit ELF file)
  found,    // out holds the section's bytes
  damaged,  // the headers point outside the file, or it cannot be read
};

SectionRead ReadElfSection(const std::string& hostPath, const char* name, std::vector<BYTE>& out);

}  // namespace res
