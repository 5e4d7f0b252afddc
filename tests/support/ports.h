// TCP ports on the loopback address for servers the tests start.
#pragma once

namespace testsupport {

// A port nobody listens on now (the system's pick of a free one).
int FreeLoopbackPort();

}  // namespace testsupport
