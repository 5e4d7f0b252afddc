#include "platform/rpc/pdu.h"

#include <algorithm>

namespace rpc::pdu {
namespace {

// Little-endian reads that fail, rather than run past the end, when the
// fragment is shorter than what they ask for.
class In {
 public:
  explicit In(View bytes) : bytes_(bytes) {}
  bool u8(std::uint8_t& v) {
    if (!need(1)) return false;
    v = bytes_[pos_++];
    return true;
  }
  bool u16(std::uint16_t& v) {
    if (!need(2)) return false;
    v = std::uint16_t(bytes_[pos_] | bytes_[pos_ + 1] << 8);
    pos_ += 2;
    return true;
  }
  bool u32(std::uint32_t& v) {
    if (!need(4)) return false;
    v = std::uint32_t(bytes_[pos_]) | std::uint32_t(bytes_[pos_ + 1]) << 8 |
        std::uint32_t(bytes_[pos_ + 2]) << 16 | std::uint32_t(bytes_[pos_ + 3]) << 24;
    pos_ += 4;
    return true;
  }
  bool raw(std::uint8_t* out, std::size_t n) {
    if (!need(n)) return false;
    std::copy_n(bytes_.begin() + pos_, n, out);
    pos_ += n;
    return true;
  }
  bool skip(std::size_t n) {
    if (!need(n)) return false;
    pos_ += n;
    return true;
  }
  // Padding up to a multiple of n from the start of the fragment.
  bool align(std::size_t n) { return skip((n - pos_ % n) % n); }
  bool syntax(SyntaxId& s) { return raw(s.uuid.data(), 16) && u16(s.major) && u16(s.minor); }
  std::size_t pos() const { return pos_; }
  View rest() const { return bytes_.subspan(pos_); }

 private:
  bool need(std::size_t n) const { return n <= bytes_.size() - pos_; }
  View bytes_;
  std::size_t pos_ = 0;
};

class Out {
 public:
  void u8(std::uint8_t v) { bytes_.push_back(v); }
  void u16(std::uint16_t v) {
    u8(std::uint8_t(v));
    u8(std::uint8_t(v >> 8));
  }
  void u32(std::uint32_t v) {
    u16(std::uint16_t(v));
    u16(std::uint16_t(v >> 16));
  }
  void raw(View v) { bytes_.insert(bytes_.end(), v.begin(), v.end()); }
  void align(std::size_t n) { bytes_.resize(bytes_.size() + (n - bytes_.size() % n) % n, 0); }
  void syntax(const SyntaxId& s) {
    raw(s.uuid);
    u16(s.major);
    u16(s.minor);
  }
  // Writes frag_length into the header once the fragment is complete.
  Bytes finish() {
    bytes_[8] = std::uint8_t(bytes_.size());
    bytes_[9] = std::uint8_t(bytes_.size() >> 8);
    return std::move(bytes_);
  }

 private:
  Bytes bytes_;
};

void PutHeader(Out& out, Type type, std::uint8_t flags, std::uint32_t callId) {
  out.u8(5);
  out.u8(0);
  out.u8(std::uint8_t(type));
  out.u8(flags);
  out.u32(0x00000010);  // little-endian integers, ASCII characters, IEEE floats
  out.u16(0);           // frag_length, filled in by finish()
  out.u16(0);           // auth_length
  out.u32(callId);
}

// The header of a fragment that must be of the given type and carry no
// authentication verifier, with frag_length equal to what arrived.
Error TakeHeader(View frag, Type type, Header& header, In& in) {
  if (Error e = DecodeHeader(frag, header); e != Error::None) return e;
  if (header.type != type) return Error::WrongType;
  if (header.fragLength != frag.size()) return Error::FragLength;
  if (header.authLength != 0) return Error::AuthLength;
  in.skip(kHeaderSize);
  return Error::None;
}

std::vector<Bytes> EncodeCallFragments(Type type, std::uint32_t callId, std::uint16_t contextId,
                                       std::uint16_t opnum, View stub, std::uint16_t maxFrag) {
  // Both bodies take 8 bytes after the header; stub data starts 8-aligned.
  const std::size_t room = (std::max<std::size_t>(maxFrag, kMinFragSize) - 24) / 8 * 8;
  std::vector<Bytes> frags;
  std::size_t done = 0;
  do {
    std::size_t n = std::min(room, stub.size() - done);
    std::uint8_t flags = 0;
    if (done == 0) flags |= PFC_FIRST_FRAG;
    if (done + n == stub.size()) flags |= PFC_LAST_FRAG;
    Out out;
    PutHeader(out, type, flags, callId);
    out.u32(std::uint32_t(stub.size() - done));
    out.u16(contextId);
    if (type == Type::Request) {
      out.u16(opnum);
    } else {
      out.u8(0);  // cancel_count
      out.u8(0);
    }
    out.raw(stub.subspan(done, n));
    frags.push_back(out.finish());
    done += n;
  } while (done < stub.size());
  return frags;
}

}  // namespace

Error DecodeHeader(View bytes, Header& h) {
  In in(bytes);
  std::uint8_t type = 0;
  if (!in.u8(h.versMajor) || !in.u8(h.versMinor) || !in.u8(type) || !in.u8(h.flags) ||
      !in.raw(h.drep, 4) || !in.u16(h.fragLength) || !in.u16(h.authLength) || !in.u32(h.callId))
    return Error::Short;
  h.type = Type(type);
  if (h.versMajor != 5 || h.versMinor > 1) return Error::Version;
  if (h.drep[0] != 0x10 || h.drep[1] != 0) return Error::DataRep;
  if (h.fragLength < kHeaderSize) return Error::FragLength;
  return Error::None;
}

Error DecodeBind(View frag, Header& header, Bind& out) {
  In in(frag);
  if (Error e = TakeHeader(frag, Type::Bind, header, in); e != Error::None) return e;
  std::uint8_t count = 0, r8 = 0;
  std::uint16_t r16 = 0;
  if (!in.u16(out.maxXmitFrag) || !in.u16(out.maxRecvFrag) || !in.u32(out.assocGroup) ||
      !in.u8(count) || !in.u8(r8) || !in.u16(r16))
    return Error::Body;
  out.contexts.clear();
  for (unsigned i = 0; i < count; ++i) {
    ContextElem c;
    std::uint8_t transfers = 0;
    if (!in.u16(c.contextId) || !in.u8(transfers) || !in.u8(r8) || !in.syntax(c.abstract))
      return Error::Body;
    if (transfers == 0) return Error::Body;
    for (unsigned t = 0; t < transfers; ++t) {
      SyntaxId s;
      if (!in.syntax(s)) return Error::Body;
      c.transfers.push_back(s);
    }
    out.contexts.push_back(std::move(c));
  }
  return Error::None;
}

Error DecodeBindAck(View frag, Header& header, BindAck& out) {
  In in(frag);
  if (Error e = TakeHeader(frag, Type::BindAck, header, in); e != Error::None) return e;
  std::uint16_t addrLen = 0, r16 = 0;
  std::uint8_t count = 0, r8 = 0;
  if (!in.u16(out.maxXmitFrag) || !in.u16(out.maxRecvFrag) || !in.u32(out.assocGroup) ||
      !in.u16(addrLen))
    return Error::Body;
  View addr = in.rest();
  if (addrLen > addr.size()) return Error::Body;
  out.secondaryAddress.assign(addr.begin(), addr.begin() + addrLen);
  // The address carries its NUL when it is not empty.
  if (!out.secondaryAddress.empty()) {
    if (out.secondaryAddress.back() != '\0') return Error::Body;
    out.secondaryAddress.pop_back();
  }
  if (!in.skip(addrLen) || !in.align(4) || !in.u8(count) || !in.u8(r8) || !in.u16(r16))
    return Error::Body;
  out.results.clear();
  for (unsigned i = 0; i < count; ++i) {
    ContextResult r;
    if (!in.u16(r.result) || !in.u16(r.reason) || !in.syntax(r.transfer)) return Error::Body;
    out.results.push_back(r);
  }
  return Error::None;
}

Error DecodeBindNak(View frag, Header& header, BindNak& out) {
  In in(frag);
  if (Error e = TakeHeader(frag, Type::BindNak, header, in); e != Error::None) return e;
  std::uint8_t count = 0;
  if (!in.u16(out.reason) || !in.u8(count)) return Error::Body;
  out.versions.clear();
  for (unsigned i = 0; i < count; ++i) {
    std::uint8_t major = 0, minor = 0;
    if (!in.u8(major) || !in.u8(minor)) return Error::Body;
    out.versions.emplace_back(major, minor);
  }
  return Error::None;
}

Error DecodeRequest(View frag, Header& header, Request& out) {
  In in(frag);
  if (Error e = TakeHeader(frag, Type::Request, header, in); e != Error::None) return e;
  if (!in.u32(out.allocHint) || !in.u16(out.contextId) || !in.u16(out.opnum)) return Error::Body;
  out.object.reset();
  if (header.flags & PFC_OBJECT_UUID) {
    Uuid object;
    if (!in.raw(object.data(), object.size())) return Error::Body;
    out.object = object;
  }
  out.stub = in.rest();
  return Error::None;
}

Error DecodeResponse(View frag, Header& header, Response& out) {
  In in(frag);
  if (Error e = TakeHeader(frag, Type::Response, header, in); e != Error::None) return e;
  std::uint8_t r8 = 0;
  if (!in.u32(out.allocHint) || !in.u16(out.contextId) || !in.u8(out.cancelCount) || !in.u8(r8))
    return Error::Body;
  out.stub = in.rest();
  return Error::None;
}

Error DecodeFault(View frag, Header& header, Fault& out) {
  In in(frag);
  if (Error e = TakeHeader(frag, Type::Fault, header, in); e != Error::None) return e;
  std::uint8_t r8 = 0;
  if (!in.u32(out.allocHint) || !in.u16(out.contextId) || !in.u8(out.cancelCount) || !in.u8(r8) ||
      !in.u32(out.status) || !in.skip(4))
    return Error::Body;
  return Error::None;
}

Bytes EncodeBind(std::uint32_t callId, const Bind& bind) {
  Out out;
  PutHeader(out, Type::Bind, PFC_FIRST_FRAG | PFC_LAST_FRAG, callId);
  out.u16(bind.maxXmitFrag);
  out.u16(bind.maxRecvFrag);
  out.u32(bind.assocGroup);
  out.u8(std::uint8_t(bind.contexts.size()));
  out.u8(0);
  out.u16(0);
  for (const ContextElem& c : bind.contexts) {
    out.u16(c.contextId);
    out.u8(std::uint8_t(c.transfers.size()));
    out.u8(0);
    out.syntax(c.abstract);
    for (const SyntaxId& s : c.transfers) out.syntax(s);
  }
  return out.finish();
}

Bytes EncodeBindAck(std::uint32_t callId, const BindAck& ack) {
  Out out;
  PutHeader(out, Type::BindAck, PFC_FIRST_FRAG | PFC_LAST_FRAG, callId);
  out.u16(ack.maxXmitFrag);
  out.u16(ack.maxRecvFrag);
  out.u32(ack.assocGroup);
  if (ack.secondaryAddress.empty()) {
    out.u16(0);
  } else {
    out.u16(std::uint16_t(ack.secondaryAddress.size() + 1));
    for (char c : ack.secondaryAddress) out.u8(std::uint8_t(c));
    out.u8(0);
  }
  out.align(4);
  out.u8(std::uint8_t(ack.results.size()));
  out.u8(0);
  out.u16(0);
  for (const ContextResult& r : ack.results) {
    out.u16(r.result);
    out.u16(r.reason);
    out.syntax(r.transfer);
  }
  return out.finish();
}

Bytes EncodeBindNak(std::uint32_t callId, const BindNak& nak) {
  Out out;
  PutHeader(out, Type::BindNak, PFC_FIRST_FRAG | PFC_LAST_FRAG, callId);
  out.u16(nak.reason);
  out.u8(std::uint8_t(nak.versions.size()));
  for (auto [major, minor] : nak.versions) {
    out.u8(major);
    out.u8(minor);
  }
  return out.finish();
}

Bytes EncodeFault(std::uint32_t callId, std::uint16_t contextId, std::uint32_t status,
                  bool didNotExecute) {
  Out out;
  std::uint8_t flags = PFC_FIRST_FRAG | PFC_LAST_FRAG;
  if (didNotExecute) flags |= PFC_DID_NOT_EXECUTE;
  PutHeader(out, Type::Fault, flags, callId);
  out.u32(0);  // alloc_hint: no stub data follows
  out.u16(contextId);
  out.u8(0);  // cancel_count
  out.u8(0);
  out.u32(status);
  out.u32(0);
  return out.finish();
}

std::vector<Bytes> EncodeResponse(std::uint32_t callId, std::uint16_t contextId, View stub,
                                  std::uint16_t maxFrag) {
  return EncodeCallFragments(Type::Response, callId, contextId, 0, stub, maxFrag);
}

std::vector<Bytes> EncodeRequest(std::uint32_t callId, std::uint16_t contextId, std::uint16_t opnum,
                                 View stub, std::uint16_t maxFrag) {
  return EncodeCallFragments(Type::Request, callId, contextId, opnum, stub, maxFrag);
}

}  // namespace rpc::pdu
