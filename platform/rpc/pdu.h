// The connection-oriented DCE/RPC PDUs: the 16-byte common header and the
// bodies of bind, bind_ack, bind_nak, request, response and fault, in the
// little-endian ASCII IEEE data representation. Decoders take one whole
// fragment (frag_length bytes) and check every count and length against it;
// encoders return whole fragments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/rpc/syntax.h"

namespace rpc::pdu {

using Bytes = std::vector<std::uint8_t>;
using View = std::span<const std::uint8_t>;

enum class Type : std::uint8_t {
  Request = 0,
  Response = 2,
  Fault = 3,
  Bind = 11,
  BindAck = 12,
  BindNak = 13,
  AlterContext = 14,
  AlterContextResp = 15,
  Shutdown = 17,
  CoCancel = 18,
  Orphaned = 19,
};

inline constexpr std::uint8_t PFC_FIRST_FRAG = 0x01;
inline constexpr std::uint8_t PFC_LAST_FRAG = 0x02;
inline constexpr std::uint8_t PFC_PENDING_CANCEL = 0x04;
inline constexpr std::uint8_t PFC_CONC_MPX = 0x10;
inline constexpr std::uint8_t PFC_DID_NOT_EXECUTE = 0x20;
inline constexpr std::uint8_t PFC_MAYBE = 0x40;
inline constexpr std::uint8_t PFC_OBJECT_UUID = 0x80;

inline constexpr std::size_t kHeaderSize = 16;
inline constexpr std::size_t kRequestHeaderSize = 24;  // without an object UUID
inline constexpr std::size_t kResponseHeaderSize = 24;
inline constexpr std::size_t kFaultSize = 32;
// Every peer must accept fragments of this size.
inline constexpr std::uint16_t kMinFragSize = 1432;

// Results and reasons of a presentation context in bind_ack.
inline constexpr std::uint16_t kAcceptance = 0;
inline constexpr std::uint16_t kUserRejection = 1;
inline constexpr std::uint16_t kProviderRejection = 2;
inline constexpr std::uint16_t kReasonNotSpecified = 0;
inline constexpr std::uint16_t kAbstractSyntaxNotSupported = 1;
inline constexpr std::uint16_t kTransferSyntaxesNotSupported = 2;

// Reasons of bind_nak.
inline constexpr std::uint16_t kNakReasonNotSpecified = 0;
inline constexpr std::uint16_t kNakTemporaryCongestion = 1;
inline constexpr std::uint16_t kNakLocalLimitExceeded = 2;
inline constexpr std::uint16_t kNakProtocolVersionNotSupported = 4;

// Fault statuses of the protocol itself.
inline constexpr std::uint32_t nca_op_rng_error = 0x1C010002;
inline constexpr std::uint32_t nca_unk_if = 0x1C010003;
inline constexpr std::uint32_t nca_proto_error = 0x1C01000B;
inline constexpr std::uint32_t nca_server_too_busy = 0x1C010014;

enum class Error {
  None,
  Short,       // fewer bytes than the header or the body needs
  Version,     // rpc_vers is not 5.0 or 5.1
  DataRep,     // not little-endian ASCII IEEE
  FragLength,  // frag_length disagrees with what arrived or is below the body
  AuthLength,  // an authentication verifier (not supported)
  Body,        // a count or length inside the body runs past the fragment
  WrongType,   // the header names another PDU type
};

struct Header {
  std::uint8_t versMajor = 5;
  std::uint8_t versMinor = 0;
  Type type = Type::Request;
  std::uint8_t flags = PFC_FIRST_FRAG | PFC_LAST_FRAG;
  std::uint8_t drep[4] = {0x10, 0, 0, 0};
  std::uint16_t fragLength = 0;
  std::uint16_t authLength = 0;
  std::uint32_t callId = 0;
};

struct ContextElem {
  std::uint16_t contextId = 0;
  SyntaxId abstract;
  std::vector<SyntaxId> transfers;
};

struct Bind {
  std::uint16_t maxXmitFrag = 0;
  std::uint16_t maxRecvFrag = 0;
  std::uint32_t assocGroup = 0;
  std::vector<ContextElem> contexts;
};

struct ContextResult {
  std::uint16_t result = kAcceptance;
  std::uint16_t reason = kReasonNotSpecified;
  SyntaxId transfer;  // all zero when rejected
};

struct BindAck {
  std::uint16_t maxXmitFrag = 0;
  std::uint16_t maxRecvFrag = 0;
  std::uint32_t assocGroup = 0;
  std::string secondaryAddress;  // without its NUL; the wire carries one
  std::vector<ContextResult> results;
};

struct BindNak {
  std::uint16_t reason = kNakReasonNotSpecified;
  std::vector<std::pair<std::uint8_t, std::uint8_t>> versions;  // (major, minor)
};

struct Request {
  std::uint32_t allocHint = 0;
  std::uint16_t contextId = 0;
  std::uint16_t opnum = 0;
  std::optional<Uuid> object;
  View stub;  // into the decoded fragment
};

struct Response {
  std::uint32_t allocHint = 0;
  std::uint16_t contextId = 0;
  std::uint8_t cancelCount = 0;
  View stub;  // into the decoded fragment
};

struct Fault {
  std::uint32_t allocHint = 0;
  std::uint16_t contextId = 0;
  std::uint8_t cancelCount = 0;
  std::uint32_t status = 0;
};

// The common header from the first 16 bytes; checks version, data
// representation and that frag_length covers at least the header. It does not
// need the whole fragment: a reader learns from it how much more to read.
Error DecodeHeader(View bytes, Header& out);

// Each decoder takes exactly one fragment (bytes.size() == frag_length).
Error DecodeBind(View frag, Header& header, Bind& out);
Error DecodeBindAck(View frag, Header& header, BindAck& out);
Error DecodeBindNak(View frag, Header& header, BindNak& out);
Error DecodeRequest(View frag, Header& header, Request& out);
Error DecodeResponse(View frag, Header& header, Response& out);
Error DecodeFault(View frag, Header& header, Fault& out);

Bytes EncodeBind(std::uint32_t callId, const Bind& bind);
Bytes EncodeBindAck(std::uint32_t callId, const BindAck& ack);
Bytes EncodeBindNak(std::uint32_t callId, const BindNak& nak);
// A fault for one call; didNotExecute sets PFC_DID_NOT_EXECUTE.
Bytes EncodeFault(std::uint32_t callId, std::uint16_t contextId, std::uint32_t status,
                  bool didNotExecute);

// Stub data cut into fragments of at most maxFrag bytes each; every fragment's
// stub but the last is a multiple of 8 bytes, alloc_hint counts the stub bytes
// still to come. Empty stub data still makes one fragment. maxFrag must be at
// least kMinFragSize.
std::vector<Bytes> EncodeResponse(std::uint32_t callId, std::uint16_t contextId, View stub,
                                  std::uint16_t maxFrag);
std::vector<Bytes> EncodeRequest(std::uint32_t callId, std::uint16_t contextId, std::uint16_t opnum,
                                 View stub, std::uint16_t maxFrag);

}  // namespace rpc::pdu
