// Parsing of the stand-in's settings and the answers they give.
#include "outside/sensor/sensor_mode.h"

#include <charconv>
#include <string_view>

#include "ui/extern/sensor.h"

namespace sensor {
namespace {

// The whole text must be digits: from_chars skips no spaces and takes no sign for an unsigned
// value, and stopping early, as in "12x", fails. On failure out keeps its old value.
bool ParseNumber(std::string_view text, uint32_t max, uint32_t& out) {
  if (text.empty()) return false;
  uint32_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v > max) return false;
  out = v;
  return true;
}

}  // namespace

std::optional<Settings> ParseSettings(const char* mode, const char* density, const char* delayMs) {
  Settings s;
  if (mode) {
    const std::string_view m(mode);
    if (m == "data") s.mode = Mode::Data;
    else if (m == "stale") s.mode = Mode::Stale;
    else if (m == "nodata") s.mode = Mode::NoData;
    else if (m == "fail") s.mode = Mode::Fail;
    else if (m == "slow") s.mode = Mode::Slow;
    else if (m.starts_with("fail:")) {
      s.mode = Mode::Fail;
      // "fail:0" is refused because a count of 0 already stands for plain "fail", which never
      // recovers.
      if (!ParseNumber(m.substr(5), 1000, s.failures) || s.failures == 0) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  if (density) {
    std::string_view d(density);
    for (size_t ch = 0; ch < 4; ++ch) {
      const size_t comma = d.find(',');
      const bool last = ch == 3;
      // Demands a comma after each of the first three values and none after the fourth: "1,2,3"
      // fails at the third value, "1,2,3,4,5" at the fourth.
      if (last != (comma == std::string_view::npos)) return std::nullopt;
      uint32_t v = 0;
      if (!ParseNumber(d.substr(0, comma), 255, v) || v == 0) return std::nullopt;
      s.density[ch] = uint8_t(v);
      if (!last) d.remove_prefix(comma + 1);
    }
  }
  if (delayMs && !ParseNumber(delayMs, 60000, s.delayMs)) return std::nullopt;
  return s;
}

Answer AnswerFor(const Settings& s, uint32_t call) {
  switch (s.mode) {
    case Mode::Data:
    case Mode::Slow:
      return {SENSOR_READ, true};
    case Mode::Stale:
      return {0x08 | SENSOR_DATA_KEPT, true};
    case Mode::NoData:
      return {0x10, false};
    case Mode::Fail:
      // Calls count from 0, so "fail:2" fails calls 0 and 1 and reads from call 2 on.
      if (s.failures != 0 && call >= s.failures) return {SENSOR_READ, true};
      return {0x02, false};
  }
  // Reached only by a mode outside the enumerators, which is answered as a failure.
  return {0x02, false};
}

}  // namespace sensor
