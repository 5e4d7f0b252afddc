// The RPC run time's server calls, as programs make them: register an
// interface, open endpoints, listen, stop listening, unregister. The run time
// speaks connection-oriented DCE/RPC with the NDR 2.0 transfer syntax, on
// local endpoints only:
//   "ncacn_np"     endpoint "\pipe\NAME": a Unix-domain socket (owner-only)
//                  at <machine root>/pipe/<name in lower case>;
//   "ncacn_ip_tcp" endpoint "PORT": TCP on 127.0.0.1; "0" takes any free port
//                  (rpc::BoundEndpoint tells which).
#pragma once

#include <string>
#include <string_view>

#include "platform/win/types.h"

using RPC_STATUS = LONG;
using RPC_IF_HANDLE = void*;  // a const rpc::ServerInterface*
using RPC_BINDING_HANDLE = void*;
using RPC_MGR_EPV = void;
struct UUID;

inline constexpr RPC_STATUS RPC_S_OK = 0;
inline constexpr RPC_STATUS RPC_S_INVALID_ARG = 87;
inline constexpr RPC_STATUS RPC_S_OUT_OF_MEMORY = 14;
inline constexpr RPC_STATUS RPC_S_SERVER_OUT_OF_MEMORY = 1130;
inline constexpr RPC_STATUS RPC_S_PROTSEQ_NOT_SUPPORTED = 1703;
inline constexpr RPC_STATUS RPC_S_INVALID_RPC_PROTSEQ = 1704;
inline constexpr RPC_STATUS RPC_S_INVALID_ENDPOINT_FORMAT = 1706;
inline constexpr RPC_STATUS RPC_S_ALREADY_REGISTERED = 1711;
inline constexpr RPC_STATUS RPC_S_ALREADY_LISTENING = 1713;
inline constexpr RPC_STATUS RPC_S_NO_PROTSEQS_REGISTERED = 1714;
inline constexpr RPC_STATUS RPC_S_NOT_LISTENING = 1715;
inline constexpr RPC_STATUS RPC_S_UNKNOWN_MGR_TYPE = 1716;
inline constexpr RPC_STATUS RPC_S_UNKNOWN_IF = 1717;
inline constexpr RPC_STATUS RPC_S_OUT_OF_RESOURCES = 1721;
inline constexpr RPC_STATUS RPC_S_SERVER_TOO_BUSY = 1723;
inline constexpr RPC_STATUS RPC_S_CANT_CREATE_ENDPOINT = 1720;
inline constexpr RPC_STATUS RPC_S_PROTOCOL_ERROR = 1728;
inline constexpr RPC_STATUS RPC_S_DUPLICATE_ENDPOINT = 1740;
inline constexpr RPC_STATUS RPC_S_PROCNUM_OUT_OF_RANGE = 1745;
inline constexpr RPC_STATUS RPC_X_BAD_STUB_DATA = 1783;
inline constexpr RPC_STATUS RPC_X_PIPE_DISCIPLINE_ERROR = 1917;

inline constexpr unsigned RPC_C_PROTSEQ_MAX_REQS_DEFAULT = 10;
inline constexpr unsigned RPC_C_LISTEN_MAX_CALLS_DEFAULT = 1234;

// The interface's manager routines are those of its table (no other manager
// types or vectors): MgrTypeUuid and MgrEpv must be NULL.
RPC_STATUS RpcServerRegisterIf(RPC_IF_HANDLE IfSpec, UUID* MgrTypeUuid, RPC_MGR_EPV* MgrEpv);
// IfSpec NULL unregisters every interface. Calls already in a manager routine
// run to their end; later calls on the interface fault with nca_unk_if.
// WaitForCallsToComplete waits until no call of any interface is in a manager
// routine, so a manager routine itself passes FALSE.
RPC_STATUS RpcServerUnregisterIf(RPC_IF_HANDLE IfSpec, UUID* MgrTypeUuid,
                                 unsigned WaitForCallsToComplete);
// Opens a listening endpoint (the same endpoint a second time is RPC_S_OK);
// the security descriptor must be NULL. MaxCalls, the queue of connections
// not yet accepted, is at least the system's longest.
RPC_STATUS RpcServerUseProtseqEpA(const char* Protseq, unsigned MaxCalls, const char* Endpoint,
                                  void* SecurityDescriptor);
// Serves the endpoints until RpcMgmtStopServerListening; only DontWait FALSE.
// At most min(MaxCalls, rpc::kMaxConcurrentCalls) calls run in manager
// routines at once; further complete requests wait for a free slot. At most
// rpc::kMaxConnections connections are served at once, at most
// rpc::kMaxConnectionsPerPeer of one peer (a process on a named pipe, an
// address on TCP). A newcomer beyond either takes the place of the
// connection (of its own peer, beyond the peer's share) that has waited
// longest without a whole request, idle or with a PDU half sent, or is
// closed when every such place serves a request. A PDU once begun must
// arrive whole, and a reply be taken, within the PDU time-out; a connection
// idle for the idle time-out is closed (5 s and 60 s, or the milliseconds
// of VL_RPC_PDU_TIMEOUT_MS and VL_RPC_IDLE_TIMEOUT_MS as the listen begins).
RPC_STATUS RpcServerListen(unsigned MinimumCallThreads, unsigned MaxCalls, unsigned DontWait);
// Makes RpcServerListen stop accepting, lets the calls in progress send their
// replies, closes the connections and returns. Callable from any thread,
// manager routines included, and as often as wanted while a listen runs
// (RPC_S_OK); RPC_S_NOT_LISTENING when no listen runs. Binding must be NULL.
RPC_STATUS RpcMgmtStopServerListening(RPC_BINDING_HANDLE Binding);

namespace rpc {

inline constexpr unsigned kMaxConcurrentCalls = 16;
inline constexpr unsigned kMaxConnections = 64;
inline constexpr unsigned kMaxConnectionsPerPeer = kMaxConnections / 2;

// The endpoint a protocol sequence listens on ("ncacn_ip_tcp" -> the port
// number as text); empty when it has none.
std::string BoundEndpoint(std::string_view protseq);

}  // namespace rpc
