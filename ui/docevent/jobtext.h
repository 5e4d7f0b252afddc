// The job texts as the rendering driver takes them by escape: converted,
// cut to their buffers, and cleaned so that none can end a PJL value,
// start a command or leave PJL.
#pragma once

#include <string>
#include <string_view>

namespace vl::ui {

// At most 64 characters in, at most size - 1 bytes out: UTF-8, or the ANSI
// code page on Japan models; control characters and double quotes become
// blanks, backslashes are doubled, and with dropLeadingBackslashes up to two
// leading ones go. A UTF-8 text cut at the limit never ends inside a
// character; in the ANSI code page two-byte characters go whole, and one
// without a valid second byte ends the text.
std::string ConvertJobText(std::u16string_view text, size_t size, bool japan,
                           bool dropLeadingBackslashes);

// The accounting texts (job name, user name): the first 80 characters in
// the ANSI code page, cut by AccountTextRule.
std::string AccountText(std::u16string_view text);
// At most 80 bytes of ANSI text: double quotes become blanks, a TAB is
// kept, any other control character ends the text; a two-byte character
// is kept whole, and one that is not valid or would end past the 80th byte
// ends the text before it.
std::string AccountTextRule(std::string_view bytes);

// The job-accounting user ID (ANSI, up to its NUL, at most 83 bytes):
// control characters and double quotes become blanks, as in the driver's
// own PJL values.
std::string AccountUserIdText(std::string_view text);

}  // namespace vl::ui
