/*
 * Keeps the process's one table of spooler calls, filled with the defaults on first use and
 * replaced whole under the mutex.
 */
#include "platform/gdi/spooler.h"

#include <mutex>

namespace gdi {
namespace {

std::mutex& lock() {
  static auto* m = new std::mutex;
  return *m;
}
SpoolerCalls& calls() {
  static SpoolerCalls c = DefaultSpooler();
  return c;
}

}  // namespace

const SpoolerCalls& Spooler() {
  std::lock_guard g(lock());
  return calls();
}

void SetSpooler(const SpoolerCalls& c) {
  std::lock_guard g(lock());
  calls() = c;
}

}  // namespace gdi
