// Runs the built ShapewrightCli as a script would: arguments as bytes, its
// standard output, standard error and exit code read back separately, with a
// chosen environment (DISPLAY removed by default).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace swcli_test {

struct ProgramResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

struct ProgramOptions {
    // Variables set on top of the inherited environment, which loses DISPLAY
    // and WAYLAND_DISPLAY.
    std::vector<std::pair<std::string, std::string>> environment;
};

std::string CliProgramPath();
ProgramResult RunCli(const std::vector<std::string>& arguments, const ProgramOptions& options = {});

}  // namespace swcli_test
