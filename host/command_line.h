// The game's command line: the window game by default, the scripted runner with --headless.
// An option of the other mode is refused, not ignored. A refusal is one line on standard error
// in the game's own words, "mistletoe: ... (see --help)", and exit status 2: an unknown option,
// a stray argument, a missing or bad value, an option given twice (only --set repeats), a flag
// given a value. --help (one line per option, then the window's keys) and --version go to
// standard output, status 0.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/types.h"

namespace host {

struct CommandLine {
    bool headless = false;
    std::string scriptPath;          // --script (runner)
    eng::Micros frameStep = 10'000;  // --dt-ms (runner)
    double shotPeriod = 0;           // --screenshot-every SECONDS DIR (runner); 0: none
    std::string shotDir;
    float scale = 0;           // --scale (window); 0 fits the display
    std::string settingsPath;  // --settings
    std::vector<std::pair<std::string, std::string>> presets;  // --set KEY=VALUE
    std::string assetDir;  // --assets; empty: found beside the binary
};

// The project's version, "MAJOR.MINOR.PATCH".
const char* version();

// Reads the arguments into `line`. Returns nothing when the game should run; otherwise the
// exit status, after the help or the version on `out` or the refusal on `err`.
std::optional<int> parseCommandLine(int argc, const char* const* argv, CommandLine& line,
                                    std::ostream& out, std::ostream& err);

}  // namespace host
