#include "tools/jobfile/band_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

extern "C" {
#include <jbig85.h>
}

#include "tools/jobfile/plane_decoder.h"

namespace vl::jobfile {

// One plane's source and its band: raw stripes copied in, or coded stripes
// fed to a line-by-line decoder until the band is full.
struct BandReader::Plane {
  uint32_t index = 0;
  bool coded = false;
  uint32_t bytesPerLine = 0;
  uint32_t sentLines = 0;  // lines the plane's stripes carry
  std::string name;
  std::vector<std::pair<const uint8_t*, size_t>> chunks;  // coded: stream head, then stripes
  std::vector<uint8_t> head;
  std::vector<uint8_t> band;  // kBandLines lines

  // The band being filled.
  uint32_t bandLines = 0, filled = 0;
  bool outOfOrder = false;

  // The coded stream: where the decoder has read to, and its state.
  size_t chunk = 0, at = 0, consumed = 0;
  uint32_t decoded = 0;
  std::vector<uint8_t> lineBuffer;
  jbg85_dec_state dec{};
};

namespace {

int takeLine(const jbg85_dec_state*, unsigned char* start, size_t len, unsigned long y,
             void* file) {
  auto* p = static_cast<BandReader::Plane*>(file);
  if (y != p->decoded || len != p->bytesPerLine || p->filled >= p->bandLines) {
    p->outOfOrder = true;
    return 1;
  }
  std::memcpy(p->band.data() + size_t(p->filled) * p->bytesPerLine, start, len);
  ++p->filled;
  ++p->decoded;
  // A full band stops the decoder where it is; the next band goes on from there.
  return p->filled == p->bandLines ? 1 : 0;
}

// What the decoder said, and where in the plane's stream it stopped.
std::string decoderFault(const BandReader::Plane& p, const std::string& what) {
  return "plane " + p.name + ": " + what + " (decoder stopped at byte " +
         std::to_string(p.consumed) + " of the plane's stream)";
}

// Feeds the plane's stream to the decoder until the band holds want lines or
// the stream is done; the empty string, or what went wrong.
std::string feed(BandReader::Plane& p, uint32_t want) {
  while (p.filled < want) {
    if (p.chunk == p.chunks.size()) return decoderFault(p, "coded stripes end before the image");
    const auto& [data, size] = p.chunks[p.chunk];
    if (p.at == size) {
      ++p.chunk, p.at = 0;
      continue;
    }
    size_t used = 0;
    const int rc =
        jbg85_dec_in(&p.dec, const_cast<unsigned char*>(data + p.at), size - p.at, &used);
    p.at += used;
    p.consumed += used;
    if (p.outOfOrder) return decoderFault(p, "the decoder gave a line out of order");
    if (rc == JBG_EOK_INTR) continue;
    if (rc == JBG_EAGAIN && p.at == size) continue;
    if (rc == JBG_EOK) {
      if (p.filled < want) return decoderFault(p, "coded stripes end before the image");
      break;
    }
    return decoderFault(p, rc == JBG_EAGAIN ? std::string("the decoder stopped short")
                                            : std::string(jbg85_strerror(rc)));
  }
  return {};
}

// Once every line is out, the rest of the stream must close the image exactly.
std::string finish(BandReader::Plane& p) {
  const std::string past = "plane " + p.name + ": coded data past the image's last stripe";
  p.bandLines = p.filled = 0;  // the image has no line left to give
  while (p.chunk < p.chunks.size()) {
    const auto& [data, size] = p.chunks[p.chunk];
    if (p.at == size) {
      ++p.chunk, p.at = 0;
      continue;
    }
    const size_t left = size - p.at;
    size_t used = 0;
    const int rc = jbg85_dec_in(&p.dec, const_cast<unsigned char*>(data + p.at), left, &used);
    p.at += used;
    p.consumed += used;
    if (p.outOfOrder || (rc == JBG_EOK && used < left)) return past;
    if (rc == JBG_EOK || (rc == JBG_EAGAIN && used == left)) continue;
    return decoderFault(p, jbg85_strerror(rc));
  }
  if (!jbg85_dec_finished(&p.dec)) return decoderFault(p, "coded stripes end before the image");
  return {};
}

}  // namespace

BandReader::BandReader(const Job& job, const Page& page) {
  if (page.end == PageEnd::Cancelled) {
    fail("the page was cancelled");
    return;
  }
  if (page.planes.empty()) {
    fail("the page has no planes");
    return;
  }
  width_ = page.planes[0].width;
  height_ = page.planes[0].bih.yd;
  for (size_t i = 0; i < page.planes.size(); ++i) {
    const PlaneHeader& h = page.planes[i];
    if (h.width != width_ || h.bih.yd != height_) {
      fail("the page's planes differ in size");
      return;
    }
    auto p = std::make_unique<Plane>();
    p->index = h.index & 3;
    p->coded = h.coded;
    p->bytesPerLine = h.width / 8;
    p->name = std::string(1, "CMYK"[p->index]);
    p->band.assign(size_t(kBandLines) * p->bytesPerLine, 0);
    if (p->coded) {
      p->head = planeStreamHead(page, i);
      p->chunks.emplace_back(p->head.data(), p->head.size());
    }
    for (const Stripe& s : page.stripes) {
      if (s.plane != h.index) continue;
      // A job checked from its file holds no bytes to read the stripes from.
      if (s.dataOffset > job.bytes.size() || job.bytes.size() - s.dataOffset < s.length) {
        fail("the job's bytes do not hold the page's stripes");
        return;
      }
      p->chunks.emplace_back(job.bytes.data() + s.dataOffset, s.length);
      p->sentLines += kStripeLines;
    }
    if (p->coded) {
      // Three lines of context are all the decoder keeps.
      p->lineBuffer.assign(size_t(3) * p->bytesPerLine, 0);
      jbg85_dec_init(&p->dec, p->lineBuffer.data(), p->lineBuffer.size(), &takeLine, p.get());
    }
    planes_.push_back(std::move(p));
  }
}

BandReader::~BandReader() = default;

bool BandReader::fail(std::string why) {
  if (error_.empty()) error_ = std::move(why);
  nextLine_ = height_;
  return false;
}

bool BandReader::next(Band* band) {
  if (!error_.empty() || nextLine_ >= height_) return false;
  *band = Band{};
  band->first = nextLine_;
  band->lines = std::min(kBandLines, height_ - nextLine_);
  for (const auto& plane : planes_) {
    Plane& p = *plane;
    p.bandLines = band->lines;
    p.filled = 0;
    // Lines of the band that the stripes carry; the rest are white.
    const uint32_t carried =
        band->first < p.sentLines ? std::min(band->lines, p.sentLines - band->first) : 0;
    if (!p.coded) {
      const size_t stripe = band->first / kStripeLines;  // a raw plane's chunks are its stripes
      if (carried > 0 && stripe < p.chunks.size()) {
        const auto& [data, size] = p.chunks[stripe];
        const size_t n = std::min(size, size_t(band->lines) * p.bytesPerLine);
        std::memcpy(p.band.data(), data, n);
        std::fill(p.band.begin() + std::ptrdiff_t(n), p.band.end(), 0);
      } else {
        std::fill(p.band.begin(), p.band.end(), 0);
      }
    } else {
      if (std::string why = feed(p, carried); !why.empty()) return fail(std::move(why));
      std::fill(p.band.begin() + std::ptrdiff_t(size_t(p.filled) * p.bytesPerLine), p.band.end(),
                0);
    }
    band->rows[p.index] = p.band.data();
  }
  nextLine_ += band->lines;
  if (nextLine_ == height_) {
    for (const auto& plane : planes_) {
      if (!plane->coded) continue;
      if (std::string why = finish(*plane); !why.empty()) return fail(std::move(why));
    }
  }
  return true;
}

bool pageHasInk(const Job& job, const Page& page, std::string* error) {
  BandReader reader(job, page);
  const size_t bytes = size_t(reader.bytesPerLine()) * BandReader::kBandLines;
  bool ink = false;
  Band band;
  while (reader.next(&band)) {
    for (const uint8_t* rows : band.rows) {
      if (!rows) continue;
      const size_t n = std::min(bytes, size_t(band.lines) * reader.bytesPerLine());
      ink = ink || std::any_of(rows, rows + n, [](uint8_t v) { return v != 0; });
    }
  }
  if (!reader.error().empty()) {
    *error = reader.error();
    return false;
  }
  return ink;
}

}  // namespace vl::jobfile
