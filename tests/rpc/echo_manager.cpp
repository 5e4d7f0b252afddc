// The test manager routine of the sensor-density interface: it pulls the
// request into a 1000-byte buffer as the service does (appending each chunk,
// dropping what does not fit) and replies in the service's layout with the
// number of bytes kept as the result and the request's text as the output.
// The request "stop" also stops the server from this call thread.
#include <algorithm>
#include <cstring>

#include "service/sensor_density_rpc.h"

void RpcGetSensorDensity(long, CHAR_PIPE_TYPE pipe) {
  unsigned char request[1000];
  unsigned long used = 0;
  for (;;) {
    unsigned long got = 0;
    if (used == sizeof request) {
      unsigned char rest[64];
      pipe.pull(pipe.state, rest, sizeof rest, &got);
    } else {
      pipe.pull(pipe.state, request + used, sizeof request - used, &got);
      used += got;
    }
    if (got == 0) break;
  }
  std::size_t textLength = 0;
  while (textLength < used && textLength < 511 && request[textLength] != 0) ++textLength;
  unsigned char reply[4 + 512];
  for (int i = 0; i < 4; ++i) reply[i] = static_cast<unsigned char>(used >> (8 * i));
  std::memcpy(reply + 4, request, textLength);
  reply[4 + textLength] = 0;
  if (textLength == 4 && std::memcmp(request, "stop", 4) == 0) RpcMgmtStopServerListening(nullptr);
  pipe.push(pipe.state, reply, 4 + textLength + 1);
  pipe.push(pipe.state, reply, 0);
}
