// Plays the whole game through the scripted runner and reads what it printed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/headless/runner.h"
#include "tests/common/temp_dir.h"

namespace game {

struct Run {
    int code = 0;
    std::vector<std::string> out;  // every line printed: trace, `dump` and `state`
    std::string err;

    // Trace lines ("T KIND DETAIL") without the engine's own lines (a missing picture's
    // stand-in and the like).
    std::vector<std::string> trace() const;
    // The trace lines stamped `time` ("12.500"), without the stamp.
    std::vector<std::string> at(const std::string& time) const;
    // Each `dump` in order, one line per node (a dump starts at the scene's first node).
    std::vector<std::vector<std::string>> dumps() const;
};

// Runs `script` against a new GameApp with the progress globals at their start values, the
// resource folder build/test/assets unless `options` names another.
Run run(const std::string& script, eng::RunnerOptions options = {});

// Runner options whose store holds the given values before the launch.
eng::RunnerOptions withStore(std::vector<std::pair<std::string, std::string>> presets);

// A field of the node at `path` in a dump ("opacity", "picture", "text"); "" when absent.
std::string field(const std::vector<std::string>& dump, const std::string& path,
                  const std::string& name);

// A temporary folder, removed with everything in it.
using TempDir = test::TempDir;

// Writes PNG files that carry only their sizes (the headless engine reads nothing else).
void writePictures(const std::filesystem::path& dir,
                   const std::map<std::string, std::pair<std::uint32_t, std::uint32_t>>& sizes);

}  // namespace game
