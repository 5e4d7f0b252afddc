// The sensor-density interface of the loader service: its server interface
// (UUID 704d3ef4-f563-4eb1-bd99-5bd8835679f4, version 1.0) with the stubs of
// its two procedures, and the manager routine the program provides.
//   opnum 0 RpcGetSensorDensity ([in] long, [in, out] pipe of char)
//   opnum 1 RpcStopServer       (no parameters; the stub only checks the
//                                request and returns)
#pragma once

#include "platform/rpc/rpc.h"

// A pipe of char as a manager routine sees it. pull copies up to esize bytes
// of the client's data into buf and sets *ecount to how many; 0 means the
// client's data is all taken. A chunk larger than esize is handed out over
// several pulls, so a manager filling a fixed buffer pulls into the space
// that is left. push sends ecount bytes as one chunk; a push of 0 ends the
// reply and must come last.
struct CHAR_PIPE_TYPE {
  void (*pull)(char* state, unsigned char* buf, unsigned long esize, unsigned long* ecount);
  void (*push)(char* state, unsigned char* buf, unsigned long ecount);
  char* state;
};

extern RPC_IF_HANDLE SensorDensityRpc_v1_0_s_ifspec;

// Provided by the program that registers the interface.
void RpcGetSensorDensity(long reserved, CHAR_PIPE_TYPE pipe);
