// What the printer's colour toners take from the light besides their
// complement: a cyan dot some of the green, a magenta dot some of the blue
// (yellow and black are taken as pure). The transforms correct for it and the
// page previews draw the dots with it, so that both agree on what prints grey.
#pragma once

namespace colourcache {

inline constexpr double kCyanTakesGreen = 0.06;
inline constexpr double kMagentaTakesBlue = 0.10;

}  // namespace colourcache
