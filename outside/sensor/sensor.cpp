// The sensor-density DLL: asks the printer for its measured toner density.
// This stand-in has no printer to ask; it answers as its settings say
// (sensor_mode.h). The output is the density of C, M, Y and K, one byte
// each, then a NUL, so it also reads as a short ANSI string.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "outside/sensor/sensor_mode.h"
#include "ui/extern/sensor.h"

#define SENSOR_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::atomic<uint32_t> g_calls{0};

DWORD Read(bool named, BYTE* output) {
  if (!output) return 0x02;
  const auto settings = sensor::ParseSettings(std::getenv("VL_SENSOR_MODE"),
                                              std::getenv("VL_SENSOR_DENSITY"),
                                              std::getenv("VL_SENSOR_DELAY_MS"));
  // No printer named, or settings that do not parse: nobody answers.
  if (!named || !settings) return 0x02;
  const auto answer = sensor::AnswerFor(*settings, g_calls.fetch_add(1));
  if (settings->mode == sensor::Mode::Slow)
    std::this_thread::sleep_for(std::chrono::milliseconds(settings->delayMs));
  if (answer.output) {
    std::memcpy(output, settings->density.data(), 4);
    output[4] = 0;
  }
  return answer.result;
}

}  // namespace

SENSOR_EXPORT DWORD TDX_GetSensorDensityW(const WCHAR* printer, BYTE* output, DWORD) {
  return Read(printer && printer[0] != 0, output);
}

SENSOR_EXPORT DWORD TDX_GetSensorDensityA(const char* printer, BYTE* output, DWORD) {
  return Read(printer && printer[0] != 0, output);
}
