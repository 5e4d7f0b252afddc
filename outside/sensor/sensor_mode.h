// What the sensor-density stand-in answers, chosen by the process that
// loads it through its environment, so a test picks the printer's state:
//   VL_SENSOR_MODE     data (default) | stale | nodata | fail | fail:N | slow
//   VL_SENSOR_DENSITY  "C,M,Y,K", each 1..255, 128 nominal (default all 128)
//   VL_SENSOR_DELAY_MS the wait of mode slow, 0..60000 (default 1500)
// The values only choose among fixed answers; nothing in them is run,
// opened or formatted. A value that does not parse makes every call fail.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace sensor {

enum class Mode {
  Data,    // the density was read
  Stale,   // not read now; the last stored density is handed on
  NoData,  // the printer answered without a density
  Fail,    // the printer did not answer
  Slow,    // read, after a wait
};

struct Settings {
  Mode mode = Mode::Data;
  // Calls that fail before the density reads (mode fail:N); 0 = always.
  uint32_t failures = 0;
  std::array<uint8_t, 4> density{128, 128, 128, 128};
  uint32_t delayMs = 1500;
};

// nullopt when a value does not parse; a null pointer takes the default.
std::optional<Settings> ParseSettings(const char* mode, const char* density, const char* delayMs);

// The result for the nth call (from 0) of a process, and whether the
// output then carries the density.
struct Answer {
  uint32_t result;
  bool output;
};
Answer AnswerFor(const Settings& s, uint32_t call);

}  // namespace sensor
