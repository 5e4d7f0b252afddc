// Standard window classes (the controls, the dialog class) register
// themselves here from their own source files with a static
// SystemClassRegistrar; they exist for every instance from the first lookup on.
#pragma once

#include "platform/user/wm/window.h"

namespace user {

struct SystemClass {
  LPCWSTR name;
  WNDPROC proc;
  int wndExtra;
  UINT style;
  HBRUSH background;  // a brush or (HBRUSH)(COLOR_* + 1); NULL for none
};

struct SystemClassRegistrar {
  explicit SystemClassRegistrar(const SystemClass& c);
};

}  // namespace user
