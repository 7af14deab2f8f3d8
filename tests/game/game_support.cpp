/*
 * Plays a script through the runner inside the test process and turns what it printed into lines
 * that tests can query. The run keeps the exit code, the output split into lines and the error
 * text; later queries pick lines out of that output by how they begin, and single values out of a
 * dump by path and name. The progress globals are shared by the whole process, so they are reset
 * before the game is built and keep the game's last values until the next run.
 */
#include "tests/game/game_support.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/GameApp.h"
#include "common/Progress.h"

namespace game {

namespace fs = std::filesystem;

namespace {

bool isTraceLine(const std::string& line) {
    // "12.345 kind ..." : a clock reading first.
    const auto space = line.find(' ');
    if (space == std::string::npos || space == 0) return false;
    // The first character that is no digit, dot or minus must be that first space: "12.345 log"
    // gives 6 and 6, "node a" gives 0 against 4.
    return line.find_first_not_of("0123456789.-") == space;
}

}  // namespace

std::vector<std::string> Run::trace() const {
    std::vector<std::string> lines;
    for (const std::string& line : out) {
        if (!isTraceLine(line)) continue;
        const std::string kind = line.substr(line.find(' ') + 1);
        if (kind.rfind("engine ", 0) == 0) continue;
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> Run::at(const std::string& time) const {
    std::vector<std::string> lines;
    // The added space makes the whole stamp match: "12.5" finds nothing among lines stamped
    // "12.500".
    const std::string prefix = time + " ";
    for (const std::string& line : trace()) {
        if (line.rfind(prefix, 0) == 0) lines.push_back(line.substr(prefix.size()));
    }
    return lines;
}

std::vector<std::vector<std::string>> Run::dumps() const {
    // The search starts at 5, past "node ", so "node a.0 picture=x" is cut to "node a.0".
    auto path = [](const std::string& line) { return line.substr(0, line.find(' ', 5)); };
    std::vector<std::vector<std::string>> all;
    bool inDump = false;
    for (const std::string& line : out) {
        const bool node = line.rfind("node ", 0) == 0;
        // Dumps printed back to back: each starts again at the scene's first node.
        if (node && (!inDump || path(line) == path(all.back().front()))) all.emplace_back();
        if (node) all.back().push_back(line);
        inDump = node;
    }
    return all;
}

Run run(const std::string& script, eng::RunnerOptions options) {
    // What every process starts with.
    MUSIC = 1;
    Level = 0;
    Current_Level_Int = 0;
    if (options.assetDir.empty()) options.assetDir = MISTLETOE_ASSET_DIR;

    GameApp app;
    std::istringstream in(script);
    std::ostringstream out, err;
    Run result;
    result.code = eng::runScript(app, in, "test-script", options, out, err);
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
        result.out.push_back(line);
    result.err = err.str();
    return result;
}

eng::RunnerOptions withStore(std::vector<std::pair<std::string, std::string>> presets) {
    eng::RunnerOptions options;
    options.presets = std::move(presets);
    return options;
}

std::string field(const std::vector<std::string>& dump, const std::string& path,
                  const std::string& name) {
    const std::string prefix = "node " + path + " ";
    for (const std::string& line : dump) {
        if (line.rfind(prefix, 0) != 0) continue;
        // The leading space keeps a name from matching the tail of a longer one.
        const std::string key = " " + name + "=";
        auto at = line.find(key);
        if (at == std::string::npos) return {};
        at += key.size();
        if (line[at] == '"') {  // quoted text runs to the closing quote at the end
            return line.substr(at + 1, line.rfind('"') - at - 1);
        }
        // For the last field no space follows, and substr then runs to the end of the line.
        return line.substr(at, line.find(' ', at) - at);
    }
    return {};
}

void writePictures(const fs::path& dir,
                   const std::map<std::string, std::pair<std::uint32_t, std::uint32_t>>& sizes) {
    for (const auto& [name, size] : sizes) {
        std::ofstream png(dir / name, std::ios::binary);
        auto be32 = [&png](std::uint32_t v) {
            // The highest byte goes first: 768 is written as 0, 0, 3, 0.
            for (int shift = 24; shift >= 0; shift -= 8)
                png.put(static_cast<char>((v >> shift) & 0xff));
        };
        png.write("\x89PNG\r\n\x1a\n", 8);
        be32(13);
        png.write("IHDR", 4);
        be32(size.first);
        be32(size.second);
        // The length is given because the literal holds zero bytes, which would end it as a C
        // string.
        png.write("\x08\x06\x00\x00\x00", 5);
        be32(0);  // checksum: not read
    }
}

}  // namespace game
