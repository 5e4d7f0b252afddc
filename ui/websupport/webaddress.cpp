#include "ui/websupport/webaddress.h"

#include "platform/win/wstr.h"

bool IsWebAddress(const std::u16string& address) {
  size_t scheme = 0;
  if (address.size() > 8 && wstr::EqualI(std::u16string_view(address).substr(0, 8), u"https://"))
    scheme = 8;
  else if (address.size() > 7 &&
           wstr::EqualI(std::u16string_view(address).substr(0, 7), u"http://"))
    scheme = 7;
  if (!scheme) return false;
  // A host must follow, and nothing the shell would read as a second argument.
  if (address[scheme] == u'/' || address[scheme] == u'\\') return false;
  for (char16_t ch : address)
    if (ch <= 0x20 || ch == 0x7F || ch == u'"') return false;
  return true;
}
