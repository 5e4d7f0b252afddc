// A machine root for one fuzzing process: a temporary folder removed at
// exit, with the shipped model data and driver modules where an installed
// driver has them.
#pragma once

#include <cstdint>
#include <string>

namespace fuzz {

// The folder of the running program (where the module DLLs are built).
std::string BinDir();
// Creates the root once and makes it the machine root; returns its host path.
const std::string& Root();
// The shipped .DAT, INI files and VARNTBL.DLL in the printer-driver
// directory, and the module path of the model layer set to module there.
void InstallModelData(const char16_t* module);
// Host path of a file in the printer-driver, system or Windows directory.
std::string DriverFile(const std::string& name);
std::string SystemFile(const std::string& name);
std::string WindowsFile(const std::string& name);
void Write(const std::string& host, const uint8_t* data, size_t size);
void Write(const std::string& host, const std::string& bytes);
std::string Read(const std::string& host);

// Takes bytes off the front of a fuzz input.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : p_(data), n_(size) {}
  size_t left() const { return n_; }
  uint8_t u8() { return n_ ? (--n_, *p_++) : 0; }
  uint16_t u16() { return uint16_t(u8() | u8() << 8); }
  uint32_t u32() { return uint32_t(u16()) | uint32_t(u16()) << 16; }
  // Up to n bytes (fewer at the end).
  std::string bytes(size_t n) {
    n = n < n_ ? n : n_;
    std::string s(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    n_ -= n;
    return s;
  }
  std::string rest() { return bytes(n_); }
  // The bytes up to the next separator byte (dropped) or the end.
  std::string part(uint8_t separator) {
    size_t i = 0;
    while (i < n_ && p_[i] != separator) ++i;
    std::string s = bytes(i);
    if (n_) u8();
    return s;
  }

 private:
  const uint8_t* p_;
  size_t n_;
};

}  // namespace fuzz
