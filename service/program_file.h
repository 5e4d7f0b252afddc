// The program's own file on the host: its folder is where the sensor-density
// DLL and the driver configuration are looked for, and nowhere else.
#pragma once

#include <string>

namespace varnsens {

std::string ProgramPath();       // empty when it cannot be read
std::string ProgramDirectory();  // without the trailing slash
// The file name without folder and extension ("VARNSENS").
std::string ProgramBaseName();

}  // namespace varnsens
