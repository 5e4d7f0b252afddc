// Message boxes answered as a person at the screen would answer them, with
// what each one said kept for the test to look at.
#pragma once

#include <string>
#include <vector>

#include "platform/user/dialog/dialog.h"
#include "platform/user/shell/shell.h"

namespace testsupport {

// From now until the shell's hooks are reset, every message box's text is
// added to texts and the box is answered with *answer (IDOK without one).
inline void CaptureMessageBoxes(std::vector<std::u16string>* texts, const int* answer = nullptr) {
  user::Shell().messageBox = [texts, answer](HWND, const std::u16string& text,
                                             const std::u16string&, UINT) {
    texts->push_back(text);
    return answer ? *answer : IDOK;
  };
}

}  // namespace testsupport
