// The scripted runner: plays an application on the virtual clock and prints its trace.
#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/scene_manager.h"
#include "engine/core/touch.h"
#include "engine/core/types.h"

namespace eng {

class Engine;
class SettingsStore;

struct RunnerOptions {
    Micros frameStep = 10'000;  // --dt-ms
    std::string settingsPath;   // --settings; empty: a fresh store in memory
    std::vector<std::pair<std::string, std::string>> presets;  // --set KEY=VALUE
    std::string assetDir;                                      // --assets
    // Saves a picture of the screen; empty when no renderer is available.
    std::function<bool(Engine&, const std::string& file)> screenshot;
    // Called once the engine exists, before the launch step (a backend hooks in here).
    std::function<void(Engine&)> onEngine;
    // Called after every frame that ran (periodic screenshots hook in here).
    std::function<void(Engine&)> onFrame;
};

// A store value given as "true", "false" or an int; false when the text is neither.
bool parsePreset(const std::string& text, bool& isBool, int& value);

// A --set KEY=VALUE pair, parsed.
struct Preset {
    std::string key;
    bool isBool = false;
    int value = 0;
};
// Parses every pair; false, with a message in `error`, when a value is neither a bool nor an int.
bool parsePresets(const std::vector<std::pair<std::string, std::string>>& pairs,
                  std::vector<Preset>& out, std::string& error);
// Writes the presets into `store` (no flush).
void applyPresets(SettingsStore& store, const std::vector<Preset>& presets);

// The longest time an `at` or `wait` line may name: a day of game time. Longer (or not a finite
// number) is a script error, so no time overflows the clock and no run goes on for ever.
// The whole word as a finite number: no blanks, no sign but a minus, no trailing text.
template <typename T>
bool parseNumber(std::string_view text, T& v) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc{} || ptr != end) return false;
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(v);
    return true;
}

inline constexpr double kMaxScriptSeconds = 86'400;

// One script line, parsed.
struct ScriptCommand {
    enum class Kind { At, Wait, Touch, Tap, Background, Foreground, Dump, State, Screenshot, End };
    Kind kind = Kind::End;
    int line = 0;                          // 1-based, for messages
    Micros time = 0;                       // At, Wait
    TouchPhase phase = TouchPhase::Began;  // Touch
    int finger = 0;                        // Touch (a tap is finger 0)
    Vec2 point;                            // Touch, Tap
    std::string file;                      // Screenshot
};

// The start of a script line, or of a word from it, as a message quotes it: at most
// kExcerptBytes bytes, printable ASCII as it is and any other byte as \xNN, with "..." when the
// text goes on. A line of megabytes or of binary bytes never reaches the terminal raw.
inline constexpr std::size_t kExcerptBytes = 40;
std::string excerpt(std::string_view text);

// Parses a whole script without running it. Numbers are read strictly: the whole word, finite
// (times also 0 to kMaxScriptSeconds; coordinates may be negative). Lines after `end` are not
// read. False, with "LINE: what" in `error`, at the first bad line (quoted by excerpt()).
bool parseScript(std::string_view text, std::vector<ScriptCommand>& out, std::string& error);

// The longest script the runner reads; the kept scripts are a few KB.
inline constexpr std::size_t kMaxScriptBytes = std::size_t{4} << 20;

// Reads the script file at `path` whole: a regular file of at most kMaxScriptBytes. It is
// opened without blocking and checked before anything is read, so a fifo or a device is refused
// at once, never waited on nor read without end. False, with "PATH is not a regular file" (or
// what else is wrong, in one line) in `error`, otherwise.
bool readScriptFile(const std::string& path, std::string& text, std::string& error);

// Runs `script` (named `scriptName` in messages) against a new engine and `app`. Trace, dump
// and state lines go to `out`, errors to `err`. The whole script is read and parsed before the
// launch: a stream that cannot be read (a directory) or a bad line stops the run before anything
// runs, and so does a settings file another running game holds. Returns 0, 1 when the settings
// file is in use or `out` could not take the whole trace, or 2 when the script or a preset is
// wrong.
int runScript(Application& app, std::istream& script, const std::string& scriptName,
              const RunnerOptions& options, std::ostream& out, std::ostream& err);

// `dump` lines of a scene: one per node, depth first in draw order.
std::vector<std::string> dumpScene(const Node& scene);

}  // namespace eng
