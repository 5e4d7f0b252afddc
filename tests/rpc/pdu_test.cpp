// The PDU codec against fragments laid out by hand from the protocol's
// field order (little-endian, the bind and its context as a client sends them).
#include "platform/rpc/pdu.h"

#include <gtest/gtest.h>

namespace {

using namespace rpc::pdu;

const Bytes kBind = {
    0x05, 0x00, 0x0b, 0x03, 0x10, 0x00, 0x00, 0x00, 0x48, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
    0xb8, 0x10, 0xb8, 0x10, 0x00, 0x00, 0x00, 0x00,  // max xmit, max recv 4280,
                                                     // no group
    0x01, 0x00, 0x00, 0x00,                          // one context
    0x00, 0x00, 0x01, 0x00,                          // context 0, one transfer syntax
    0xf4, 0x3e, 0x4d, 0x70, 0x63, 0xf5, 0xb1, 0x4e, 0xbd, 0x99, 0x5b, 0xd8, 0x83, 0x56, 0x79, 0xf4,
    0x01, 0x00, 0x00, 0x00,  // 704d3ef4-f563-4eb1-bd99-5bd8835679f4 v1.0
    0x04, 0x5d, 0x88, 0x8a, 0xeb, 0x1c, 0xc9, 0x11, 0x9f, 0xe8, 0x08, 0x00, 0x2b, 0x10, 0x48, 0x60,
    0x02, 0x00, 0x00, 0x00,  // NDR v2.0
};

rpc::SyntaxId Sensor() {
  return {*rpc::ParseUuid("704d3ef4-f563-4eb1-bd99-5bd8835679f4"), 1, 0};
}

TEST(PduCodec, BindDecodesAndEncodesToTheSameBytes) {
  Header h;
  Bind b;
  ASSERT_EQ(DecodeBind(kBind, h, b), Error::None);
  EXPECT_EQ(h.type, Type::Bind);
  EXPECT_EQ(h.flags, PFC_FIRST_FRAG | PFC_LAST_FRAG);
  EXPECT_EQ(h.fragLength, 72);
  EXPECT_EQ(h.callId, 1u);
  EXPECT_EQ(b.maxXmitFrag, 4280);
  EXPECT_EQ(b.maxRecvFrag, 4280);
  ASSERT_EQ(b.contexts.size(), 1u);
  EXPECT_EQ(b.contexts[0].abstract, Sensor());
  ASSERT_EQ(b.contexts[0].transfers.size(), 1u);
  EXPECT_EQ(b.contexts[0].transfers[0], rpc::NdrTransferSyntax());
  EXPECT_EQ(EncodeBind(1, b), kBind);
}

TEST(PduCodec, BindAckPadsTheSecondaryAddressToFourBytes) {
  BindAck ack;
  ack.maxXmitFrag = ack.maxRecvFrag = 4280;
  ack.assocGroup = 0x1234;
  ack.secondaryAddress = "135";
  ack.results.push_back({kAcceptance, kReasonNotSpecified, rpc::NdrTransferSyntax()});
  const Bytes expected = {
      0x05, 0x00, 0x0c, 0x03, 0x10, 0x00, 0x00, 0x00, 0x3c, 0x00, 0x00, 0x00,
      0x01, 0x00, 0x00, 0x00, 0xb8, 0x10, 0xb8, 0x10, 0x34, 0x12, 0x00, 0x00,  //
      0x04, 0x00, '1',  '3',  '5',  0x00, 0x00, 0x00,  // "135" with NUL, 2 bytes pad
      0x01, 0x00, 0x00, 0x00,                          // one result
      0x00, 0x00, 0x00, 0x00,                          // acceptance
      0x04, 0x5d, 0x88, 0x8a, 0xeb, 0x1c, 0xc9, 0x11, 0x9f, 0xe8, 0x08, 0x00,
      0x2b, 0x10, 0x48, 0x60, 0x02, 0x00, 0x00, 0x00};
  EXPECT_EQ(EncodeBindAck(1, ack), expected);
  Header h;
  BindAck back;
  ASSERT_EQ(DecodeBindAck(expected, h, back), Error::None);
  EXPECT_EQ(back.secondaryAddress, "135");
  EXPECT_EQ(back.assocGroup, 0x1234u);
  ASSERT_EQ(back.results.size(), 1u);
  EXPECT_EQ(back.results[0].transfer, rpc::NdrTransferSyntax());
}

TEST(PduCodec, BindNakAndFaultLayouts) {
  BindNak nak;
  nak.reason = kNakProtocolVersionNotSupported;
  nak.versions = {{5, 0}};
  EXPECT_EQ(EncodeBindNak(7, nak),
            (Bytes{0x05, 0x00, 0x0d, 0x03, 0x10, 0x00, 0x00, 0x00, 0x15, 0x00, 0x00,
                   0x00, 0x07, 0x00, 0x00, 0x00, 0x04, 0x00, 0x01, 0x05, 0x00}));
  const Bytes fault = {0x05, 0x00, 0x03, 0x23, 0x10, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00,
                       0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00,
                       0x00, 0x00, 0x02, 0x00, 0x01, 0x1c, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(EncodeFault(2, 5, nca_op_rng_error, true), fault);
  Header h;
  Fault f;
  ASSERT_EQ(DecodeFault(fault, h, f), Error::None);
  EXPECT_EQ(f.status, nca_op_rng_error);
  EXPECT_EQ(f.contextId, 5);
  EXPECT_EQ(h.flags & PFC_DID_NOT_EXECUTE, PFC_DID_NOT_EXECUTE);
}

TEST(PduCodec, RequestWithObjectUuidHasItsStubAfterTheUuid) {
  Bytes frag = {0x05, 0x00, 0x00, 0x83, 0x10, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00,
                0x09, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};
  for (int i = 0; i < 16; ++i) frag.push_back(std::uint8_t(0xa0 + i));
  for (std::uint8_t b : {0xde, 0xad, 0xbe, 0xef}) frag.push_back(b);
  Header h;
  Request r;
  ASSERT_EQ(DecodeRequest(frag, h, r), Error::None);
  EXPECT_EQ(h.callId, 9u);
  EXPECT_EQ(r.allocHint, 4u);
  EXPECT_EQ(r.contextId, 1);
  EXPECT_EQ(r.opnum, 0);
  ASSERT_TRUE(r.object.has_value());
  EXPECT_EQ((*r.object)[0], 0xa0);
  EXPECT_EQ(Bytes(r.stub.begin(), r.stub.end()), (Bytes{0xde, 0xad, 0xbe, 0xef}));
}

TEST(PduCodec, ResponsesAreCutIntoFragmentsOfEightByteMultiples) {
  Bytes stub(3000);
  for (std::size_t i = 0; i < stub.size(); ++i) stub[i] = std::uint8_t(i * 7);
  std::vector<Bytes> frags = EncodeResponse(4, 0, stub, 1432);
  ASSERT_EQ(frags.size(), 3u);
  const struct {
    std::uint8_t flags;
    std::uint16_t length;
    std::uint32_t allocHint;
  } expected[] = {{PFC_FIRST_FRAG, 1432, 3000}, {0, 1432, 1592}, {PFC_LAST_FRAG, 208, 184}};
  Bytes joined;
  for (std::size_t i = 0; i < frags.size(); ++i) {
    Header h;
    Response r;
    ASSERT_EQ(DecodeResponse(frags[i], h, r), Error::None) << i;
    EXPECT_EQ(h.flags, expected[i].flags) << i;
    EXPECT_EQ(h.fragLength, expected[i].length) << i;
    EXPECT_EQ(r.allocHint, expected[i].allocHint) << i;
    joined.insert(joined.end(), r.stub.begin(), r.stub.end());
  }
  EXPECT_EQ(joined, stub);
  std::vector<Bytes> empty = EncodeResponse(4, 0, {}, 1432);
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(empty[0],
            (Bytes{0x05, 0x00, 0x02, 0x03, 0x10, 0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00,
                   0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
}

// Each case spoils the hand-made bind in one place.
TEST(PduCodec, MalformedFragmentsAreRefusedWithTheirReason) {
  struct Case {
    const char* what;
    std::size_t offset;  // byte to change, or SIZE_MAX for none
    std::uint8_t value;
    std::size_t keep;  // bytes handed to the decoder
    Error expected;
  } cases[] = {
      {"short header", SIZE_MAX, 0, 15, Error::Short},
      {"version 4", 0, 4, 72, Error::Version},
      {"minor version 2", 1, 2, 72, Error::Version},
      {"big-endian integers", 4, 0x00, 72, Error::DataRep},
      {"frag_length below the header", 8, 0x0f, 72, Error::FragLength},
      {"frag_length above what arrived", 8, 0x49, 72, Error::FragLength},
      {"fragment cut short", 8, 0x47, 71, Error::Body},
      {"authentication verifier", 10, 0x08, 72, Error::AuthLength},
      {"more contexts than the body holds", 24, 0x02, 72, Error::Body},
      {"context without transfer syntaxes", 30, 0x00, 72, Error::Body},
      {"two transfer syntaxes, one present", 30, 0x02, 72, Error::Body},
      {"not a bind", 2, 0x00, 72, Error::WrongType},
  };
  for (const Case& c : cases) {
    Bytes frag = kBind;
    if (c.offset != SIZE_MAX) frag[c.offset] = c.value;
    frag.resize(c.keep);
    Header h;
    Bind b;
    EXPECT_EQ(DecodeBind(frag, h, b), c.expected) << c.what;
  }
}

TEST(PduCodec, BindAckWhoseAddressRunsPastTheFragmentIsRefused) {
  BindAck ack;
  ack.maxXmitFrag = ack.maxRecvFrag = 4280;
  ack.secondaryAddress = "4000";
  Bytes frag = EncodeBindAck(1, ack);
  frag[24] = 0xff;  // address length
  Header h;
  BindAck back;
  EXPECT_EQ(DecodeBindAck(frag, h, back), Error::Body);
}

TEST(PduCodec, UuidTextBecomesItsWireForm) {
  auto u = rpc::ParseUuid("8a885d04-1ceb-11c9-9fe8-08002b104860");
  ASSERT_TRUE(u.has_value());
  EXPECT_EQ(*u, (rpc::Uuid{0x04, 0x5d, 0x88, 0x8a, 0xeb, 0x1c, 0xc9, 0x11, 0x9f, 0xe8, 0x08, 0x00,
                           0x2b, 0x10, 0x48, 0x60}));
  for (const char* bad :
       {"", "8a885d04-1ceb-11c9-9fe8-08002b10486", "8a885d04x1ceb-11c9-9fe8-08002b104860",
        "8a885d04-1ceb-11c9-9fe8-08002b10486g"})
    EXPECT_FALSE(rpc::ParseUuid(bad).has_value()) << bad;
}

}  // namespace
