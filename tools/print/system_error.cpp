#include "tools/print/system_error.h"

#include <cerrno>
#include <cstring>

namespace vl::print {

std::string SystemErrorText(DWORD code) {
  int err = 0;
  switch (code) {
    case ERROR_DISK_FULL:
      err = ENOSPC;
      break;
    case ERROR_ACCESS_DENIED:
      err = EACCES;
      break;
    case ERROR_WRITE_FAULT:
      err = EIO;
      break;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      err = ENOMEM;
      break;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      err = ENOENT;
      break;
    case ERROR_PRINT_CANCELLED:
      return "the job was cancelled";
    default:
      return "error " + std::to_string(code);
  }
  return std::strerror(err);
}

}  // namespace vl::print
