/*
 * Rebuilds a page's planes from its stripes. decodePage walks the page's plane list and gathers
 * each plane's stripes by plane index, in page order. Raw stripes are copied straight into the
 * bitmap; coded ones go through wrapPlane, which puts planeStreamHead's bytes in front of them so
 * that jbigkit sees one complete stream. The first plane that fails ends the page.
 */
#include "tools/jobfile/plane_decoder.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <jbig.h>
}

namespace vl::jobfile {
namespace {

// Most significant byte first, whatever the host's order: 0x180 goes out as 00 00 01 80.
void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

uint32_t sentStripes(const Page& page, uint32_t index) {
  return uint32_t(std::count_if(page.stripes.begin(), page.stripes.end(),
                                [&](const Stripe& s) { return s.plane == index; }));
}

}  // namespace

// `plane` is a position in page.planes, and at() throws when it is out of range; stripes are
// matched by the header's index instead.
std::vector<uint8_t> planeStreamHead(const Page& page, size_t plane) {
  const PlaneHeader& h = page.planes.at(plane);
  const uint32_t tx = h.atOffset();
  std::vector<uint8_t> out;
  for (const uint8_t v : {h.bih.dl, h.bih.d, h.bih.p, h.bih.reserved}) out.push_back(v);
  put32(out, h.bih.xd);
  // The height follows from the stripes present, so 3 stripes of 128 lines declare 384 and the
  // decoder expects no more than was sent.
  put32(out, sentStripes(page, h.index) * h.bih.l0);
  put32(out, h.bih.l0);
  // The decoder refuses an AT offset beyond MX, so MX 8 with an offset of 48 goes out as 48.
  for (const uint8_t v :
       {uint8_t(std::max<uint32_t>(h.bih.mx, tx)), h.bih.my, h.bih.order, h.bih.options}) {
    out.push_back(v);
  }
  if (tx != 0) {
    // ESC ATMOVE, from line 0 of the first stripe, tx, ty 0.
    out.push_back(0xFF);
    out.push_back(0x06);
    put32(out, 0);
    out.push_back(uint8_t(tx));
    out.push_back(0);
  }
  return out;
}

std::vector<uint8_t> wrapPlane(const Job& job, const Page& page, size_t plane) {
  const PlaneHeader& h = page.planes.at(plane);
  std::vector<uint8_t> out = planeStreamHead(page, plane);
  size_t size = out.size();
  for (const Stripe& s : page.stripes) size += s.plane == h.index ? s.length : 0;
  out.reserve(size);
  for (const Stripe& s : page.stripes) {
    if (s.plane != h.index) continue;
    const auto first = job.bytes.begin() + static_cast<std::ptrdiff_t>(s.dataOffset);
    out.insert(out.end(), first, first + s.length);
  }
  return out;
}

bool DecodeResult::hasInk() const {
  for (const PlaneBits& p : planes) {
    if (std::any_of(p.bits.begin(), p.bits.end(), [](uint8_t v) { return v != 0; })) return true;
  }
  return false;
}

DecodeResult decodePage(const Job& job, const Page& page) {
  DecodeResult result;
  if (page.end == PageEnd::Cancelled) {
    result.error = "the page was cancelled";
    return result;
  }
  for (size_t i = 0; i < page.planes.size(); ++i) {
    const PlaneHeader& h = page.planes[i];
    PlaneBits plane;
    plane.index = h.index;
    plane.width = h.width;
    plane.height = h.bih.yd;
    plane.bytesPerLine = h.width / 8;
    const size_t size = size_t(plane.bytesPerLine) * plane.height;
    // Zero is no ink, so lines that no stripe fills stay white.
    plane.bits.assign(size, 0);
    const std::string name = std::string(1, "CMYK"[h.index & 3]);
    if (!h.coded) {
      size_t at = 0;
      for (const Stripe& s : page.stripes) {
        if (s.plane != h.index) continue;
        // Bytes beyond the plane's size are dropped; once it is full, n is 0.
        const size_t n = std::min<size_t>(s.length, size - at);
        std::memcpy(plane.bits.data() + at, job.bytes.data() + s.dataOffset, n);
        at += n;
      }
      result.planes.push_back(std::move(plane));
      continue;
    }
    std::vector<uint8_t> stream = wrapPlane(job, page, i);
    jbg_dec_state dec;
    jbg_dec_init(&dec);
    jbg_dec_maxsize(&dec, h.width, h.bih.yd);
    size_t used = 0;
    const int rc = jbg_dec_in(&dec, stream.data(), stream.size(), &used);
    if (rc != JBG_EOK) {
      result.error = "plane " + name + ": " +
                     (rc == JBG_EAGAIN ? std::string("coded stripes end before the image")
                                       : std::string(jbg_strerror(rc))) +
                     " (decoder stopped at byte " + std::to_string(used) +
                     " of the plane's stream)";
      jbg_dec_free(&dec);
      return result;
    }
    if (used != stream.size() || jbg_dec_getwidth(&dec) != h.width) {
      result.error = "plane " + name + ": coded data past the image's last stripe";
      jbg_dec_free(&dec);
      return result;
    }
    // Whole stripes can overrun the plane: two of 64 lines decode to 128, of which a 100-line
    // plane keeps 100.
    const size_t decoded = std::min(size, size_t(jbg_dec_getsize(&dec)));
    std::memcpy(plane.bits.data(), jbg_dec_getimage(&dec, 0), decoded);
    // The decoder owns the image, so it is freed only after the copy.
    jbg_dec_free(&dec);
    result.planes.push_back(std::move(plane));
  }
  // Reached only when no plane failed; after an error, the planes finished earlier remain in the
  // result.
  result.ok = true;
  return result;
}

}  // namespace vl::jobfile
