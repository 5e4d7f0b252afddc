#include "model/modellock.h"

std::recursive_mutex& ModelStateLock() {
  static std::recursive_mutex lock;
  return lock;
}
