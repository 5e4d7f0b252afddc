// VARNSENS.EXE: the sensor-density loader. On Windows NT it runs as a
// service under the service control manager; on Windows 9x as an ordinary
// program whose command line names a driver to register.
#include <string>

#include "model/datfile.h"
#include "platform/win/version.h"
#include "platform/win/wstr.h"
#include "service/loader_9x.h"
#include "service/loader_service.h"
#include "service/program_file.h"

int WinMain(HINSTANCE, HINSTANCE, char* commandLine, int) {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  GetVersionExW(&version);
  if (version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
    const std::u16string driver = wstr::FromAnsi(commandLine ? commandLine : "");
    return varnsens::RunWindows9x(driver.empty() ? nullptr : driver.c_str());
  }
  return varnsens::RunAsService();
}

int main(int argc, char** argv) {
  // The driver configuration is the one beside the program.
  const std::u16string self = wstr::FromUtf8(varnsens::ProgramPath());
  VLSetModulePath(nullptr, self.c_str());
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  return WinMain(nullptr, nullptr, commandLine.data(), 1);
}
