/*
 * Plays a text script against an application in fixed frame steps and writes trace, node and state
 * lines to one output stream. runScript drives the rest: it reads the stream to its end, has the
 * parsers turn script and presets into plain structs, and only then creates the store and the
 * engine, so bad input stops the run before the application sees anything. Presets and the engine
 * hook go in before the launch, and the commands then run in script order. Parsers report failure
 * as false plus a message, to which runScript adds the context and the exit code.
 */
#include "engine/headless/runner.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <istream>
#include <memory>
#include <ostream>
#include <sstream>
#include <type_traits>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

namespace eng {

// Matching is exact: "true" gives a bool with value 1, "1" gives an int, and "True" is refused.
// Both outputs are written only on success.
bool parsePreset(const std::string& text, bool& isBool, int& value) {
    if (text == "true" || text == "false") {
        isBool = true;
        value = text == "true";
        return true;
    }
    // Parsed into a local because parseNumber can store a number and still fail: "12x" leaves 12
    // here but returns false.
    int v = 0;
    if (!parseNumber(text, v)) return false;
    isBool = false;
    value = v;
    return true;
}

bool parsePresets(const std::vector<std::pair<std::string, std::string>>& pairs,
                  std::vector<Preset>& out, std::string& error) {
    // On failure `out` still holds the pairs before the bad one, so callers must go by the result.
    out.clear();
    for (const auto& [key, text] : pairs) {
        Preset p{key};
        if (!parsePreset(text, p.isBool, p.value)) {
            error = "--set " + key + "=" + text + ": the value must be true, false or an int";
            return false;
        }
        out.push_back(p);
    }
    return true;
}

// Writes in list order, so for a key given twice the later preset is written last.
void applyPresets(SettingsStore& store, const std::vector<Preset>& presets) {
    for (const Preset& p : presets) {
        if (p.isBool) {
            store.setBool(p.key, p.value != 0);
        } else {
            store.setInt(p.key, p.value);
        }
    }
}

namespace {

// Scenes and layers, and classes derived from them, print no line and add nothing to the path, but
// their children are still visited. A layer holding "menu", which holds "play", yields the paths
// "menu" and "menu/play". Siblings with equal names share a path, so a path is not a unique key.
void dumpNode(const Node& node, const std::string& parentPath, std::vector<std::string>& out) {
    const bool isContainer = dynamic_cast<const Scene*>(&node) || dynamic_cast<const Layer*>(&node);
    std::string path = parentPath;
    if (!isContainer) {
        std::string name = node.name();
        if (name.empty()) name = "?";
        path = parentPath.empty() ? name : parentPath + "/" + name;
        std::ostringstream line;
        line << "node " << path << " picture=" << node.pictureName()
             << " pos=" << formatNumber(node.position().x) << ',' << formatNumber(node.position().y)
             << " scale=" << formatNumber(node.scaleX()) << ',' << formatNumber(node.scaleY())
             << " rot=" << formatNumber(node.rotation()) << " opacity=" << int{node.opacity()}
             << " visible=" << (node.isVisible() ? 1 : 0) << " z=" << node.localZ()
             << node.dumpExtra();
        out.push_back(line.str());
    }
    for (const Node* child : node.sortedChildren())
        dumpNode(*child, path, out);
}

// A time in seconds from 0 to kMaxScriptSeconds, in clock units.
bool parseTime(std::string_view text, Micros& time) {
    double seconds = 0;
    // The range is checked before the conversion, so the result is at most 86,400,000,000
    // microseconds, well inside 64 bits. Both ends are accepted, and `time` stays as it was on
    // failure.
    if (!parseNumber(text, seconds) || seconds < 0 || seconds > kMaxScriptSeconds) return false;
    time = toMicros(seconds);
    return true;
}

}  // namespace

bool readScriptFile(const std::string& path, std::string& text, std::string& error) {
    WholeFile file = readWholeFile(path, kMaxScriptBytes);
    // The caller's text is replaced whatever the status, so after a failure its earlier content is
    // gone.
    text = std::move(file.text);
    switch (file.status) {
        case WholeFile::Status::Read:
            error.clear();
            return true;
        case WholeFile::Status::CannotOpen:
            error = path + " cannot be opened: " + std::strerror(file.error);
            break;
        case WholeFile::Status::Folder:
            error = path + " is a folder, not a script";
            break;
        case WholeFile::Status::NotRegular:
            error = path + " is not a regular file";
            break;
        case WholeFile::Status::TooLarge:
            // Shifting right by 20 turns bytes into MiB: the limit of 4 << 20 prints as 4.
            error = path + " is larger than " + std::to_string(kMaxScriptBytes >> 20) +
                    " MiB, the most a script may hold";
            break;
        case WholeFile::Status::CannotRead:
            error = path + " cannot be read: " + std::strerror(file.error);
            break;
    }
    return false;
}

std::string excerpt(std::string_view text) {
    std::string out;
    // The limit counts input bytes, not output: 40 unprintable bytes become 160 characters before
    // the dots. A text of exactly 40 bytes gets no dots.
    for (const char c : text.substr(0, kExcerptBytes)) {
        // Where plain char is signed, a byte such as 0xe9 would be negative and print as more than
        // two hex digits, overrunning the five-byte buffer's format.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            out += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        }
    }
    if (text.size() > kExcerptBytes) out += "...";
    return out;
}

std::vector<std::string> dumpScene(const Node& scene) {
    std::vector<std::string> out;
    dumpNode(scene, "", out);
    return out;
}

bool parseScript(std::string_view text, std::vector<ScriptCommand>& out, std::string& error) {
    using Kind = ScriptCommand::Kind;
    out.clear();
    int lineNo = 0;
    while (!text.empty()) {
        ++lineNo;
        const std::size_t eol = text.find('\n');
        std::string_view raw = text.substr(0, eol);
        // The last line may lack a newline. Without the npos case, eol + 1 would wrap to 0 and the
        // same text would be parsed for ever.
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        // A carriage return is not among the blanks below, so in a CRLF script it would otherwise
        // stick to the last word.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        // A '#' starts a comment even inside a word, so `screenshot a#1.png` names the file "a".
        if (const std::size_t hash = raw.find('#'); hash != std::string_view::npos) {
            raw = raw.substr(0, hash);
        }
        // The words are views into the caller's text; the one word that outlives this call, the
        // screenshot file, is copied into the command.
        std::vector<std::string_view> words;
        for (std::size_t i = 0; i < raw.size();) {
            auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; };
            while (i < raw.size() && blank(raw[i]))
                ++i;
            const std::size_t start = i;
            while (i < raw.size() && !blank(raw[i]))
                ++i;
            if (i > start) words.push_back(raw.substr(start, i - start));
        }
        if (words.empty()) continue;
        auto fail = [&](const std::string& what) {
            error = std::to_string(lineNo) + ": " + what;
            return false;
        };
        const std::string_view cmd = words[0];
        // Each command below needs its exact argument count, so `end now` is reported as an
        // unknown line rather than taken as `end`.
        const std::size_t argc = words.size() - 1;
        ScriptCommand c;
        c.line = lineNo;
        if (cmd == "end" && argc == 0) {
            c.kind = Kind::End;
        } else if ((cmd == "at" || cmd == "wait") && argc == 1) {
            c.kind = cmd == "at" ? Kind::At : Kind::Wait;
            // Tested ahead of parseTime only to give a clearer message: 90000 is told the limit,
            // while -1 or "abc" falls through to "bad time".
            if (double seconds = 0; parseNumber(words[1], seconds) && seconds > kMaxScriptSeconds) {
                return fail("time '" + excerpt(words[1]) +
                            "' is above the longest a script may name (" +
                            formatNumber(kMaxScriptSeconds) + " s)");
            }
            if (!parseTime(words[1], c.time)) return fail("bad time '" + excerpt(words[1]) + "'");
        } else if ((cmd == "down" || cmd == "move" || cmd == "up" || cmd == "cancel") &&
                   argc == 3) {
            c.kind = Kind::Touch;
            c.phase = cmd == "down"   ? TouchPhase::Began
                      : cmd == "move" ? TouchPhase::Moved
                      : cmd == "up"   ? TouchPhase::Ended
                                      : TouchPhase::Cancelled;
            if (!parseNumber(words[1], c.finger) || !parseNumber(words[2], c.point.x) ||
                !parseNumber(words[3], c.point.y)) {
                return fail("bad touch '" + excerpt(raw) + "'");
            }
        } else if (cmd == "tap" && argc == 2) {
            c.kind = Kind::Tap;
            if (!parseNumber(words[1], c.point.x) || !parseNumber(words[2], c.point.y)) {
                return fail("bad tap '" + excerpt(raw) + "'");
            }
        } else if (cmd == "background" && argc == 0) {
            c.kind = Kind::Background;
        } else if (cmd == "foreground" && argc == 0) {
            c.kind = Kind::Foreground;
        } else if (cmd == "dump" && argc == 0) {
            c.kind = Kind::Dump;
        } else if (cmd == "state" && argc == 0) {
            c.kind = Kind::State;
        } else if (cmd == "screenshot" && argc == 1) {
            c.kind = Kind::Screenshot;
            c.file = words[1];
        } else {
            return fail("unknown script line '" + excerpt(raw) + "'");
        }
        // `end` is stored too, as the last command, and the lines after it are not checked even
        // for errors. A script without `end` is equally valid.
        out.push_back(c);
        if (c.kind == Kind::End) break;
    }
    return true;
}

int runScript(Application& app, std::istream& script, const std::string& scriptName,
              const RunnerOptions& options, std::ostream& out, std::ostream& err) {
    // The whole script first: a stream that cannot be read (a directory opens but does not
    // read) and a bad line both stop the run before the launch.
    std::string text;
    // Cleared so that a cause printed below comes from this read and not from an earlier call.
    errno = 0;
    for (std::string line; std::getline(script, line);) {
        text += line;
        text += '\n';
    }
    // Reaching the end of the stream sets eof and fail but not bad, so only a real read error
    // stops here. errno is copied first because writing to `err` may change it.
    if (script.bad()) {
        const int cause = errno;
        err << scriptName << ": cannot read the script"
            << (cause != 0 ? std::string(": ") + std::strerror(cause) : std::string()) << '\n';
        return 2;
    }
    std::vector<ScriptCommand> commands;
    if (std::string error; !parseScript(text, commands, error)) {
        err << scriptName << ":" << error << '\n';
        return 2;
    }

    std::vector<Preset> presets;
    if (std::string error; !parsePresets(options.presets, presets, error)) {
        err << error << '\n';
        return 2;
    }
    std::unique_ptr<SettingsStore> store;
    if (options.settingsPath.empty()) {
        store = std::make_unique<MemoryStore>();
    } else {
        // One running game per settings file: a second one stops here, before anything runs.
        auto file = std::make_unique<FileStore>(options.settingsPath);
        if (std::string why; !file->claim(&why)) {
            err << "mistletoe: " << why << '\n';
            return 1;
        }
        store = std::move(file);
    }

    EngineConfig config;
    config.assetDir = options.assetDir;
    config.store = std::move(store);
    config.traceSink = [&out](const std::string& line) { out << line << '\n'; };
    // The store has been moved into the engine by now, which is why the presets go in through
    // rawStore().
    Engine engine(std::move(config));
    // Into the untraced store, once the engine exists: a settings file that cannot be read is
    // then reported in the trace like any other engine message.
    applyPresets(engine.rawStore(), presets);
    if (options.onEngine) options.onEngine(engine);
    engine.setApplication(&app);

    app.setSurfaceAttributes();
    engine.scenes().dispatch([&] { app.launch(); });

    // A zero or negative step falls back to 10 ms, since `wait` divides by it.
    const Micros step = options.frameStep > 0 ? options.frameStep : 10'000;
    auto runFrame = [&] {
        const bool ran = engine.frame(step);
        if (ran && options.onFrame) options.onFrame(engine);
        return ran;
    };
    // Flushes the trace written so far, so the output shows what happened up to the failing line.
    auto fail = [&](int lineNo, const std::string& what) {
        err << scriptName << ":" << lineNo << ": " << what << '\n';
        out.flush();
        return 2;
    };

    using Kind = ScriptCommand::Kind;
    for (const ScriptCommand& c : commands) {
        switch (c.kind) {
            case Kind::End:
                break;
            case Kind::At:
                // Fails even if the time has already passed, once nothing animates and no input is
                // queued. Queued input lets the line through, as a frame may still have to handle
                // it.
                if (!engine.scenes().isAnimating() && !engine.hasQueuedInput()) {
                    return fail(c.line, "'at' while the frame loop is stopped");
                }
                // Stops at the first frame that reaches the time: from 0 in 10 ms steps, `at
                // 0.025` ends at 0.030. A time already reached runs no frame.
                while (engine.now() < c.time) {
                    if (!runFrame()) return fail(c.line, "'at' while the frame loop is stopped");
                }
                break;
            case Kind::Wait: {
                // Rounds up to whole frames: 25,000 us at a step of 10,000 gives 34,999 / 10,000 =
                // 3, and `wait 0` gives none. Unlike `at`, a stopped loop is no error here.
                const Micros frames = (c.time + step - 1) / step;
                for (Micros i = 0; i < frames; ++i) {
                    if (!runFrame()) break;  // stopped: the clock stands still
                }
                break;
            }
            case Kind::Touch:
                // Runs no frame itself; the touch stays queued until a later command runs one.
                engine.queueTouch(c.phase, c.finger, c.point);
                break;
            case Kind::Tap:
                // One frame runs between press and release. The release stays queued, so a script
                // needs a later `wait`, `at` or `tap` for it to be handled.
                engine.queueTouch(TouchPhase::Began, 0, c.point);
                runFrame();
                engine.queueTouch(TouchPhase::Ended, 0, c.point);
                break;
            case Kind::Background:
                engine.queueBackground();
                break;
            case Kind::Foreground:
                engine.queueForeground();
                break;
            case Kind::Dump:
                if (const Scene* scene = engine.scenes().runningScene()) {
                    for (const std::string& line : dumpScene(*scene))
                        out << line << '\n';
                }
                break;
            case Kind::State:
                if (const Scene* scene = engine.scenes().runningScene()) {
                    // Asks the scene first and then its direct children, all adding to one list.
                    // With no running scene nothing is printed.
                    StateFields fields;
                    scene->describeState(fields);
                    for (const auto& child : scene->children())
                        child->describeState(fields);
                    for (const auto& [field, value] : fields) {
                        out << "state " << field << ' ' << value << '\n';
                    }
                }
                break;
            case Kind::Screenshot:
                // A skipped or failed screenshot is only logged; the script goes on and the exit
                // code is unaffected.
                if (!options.screenshot) {
                    engineLog("screenshot %s skipped: it needs the desktop backend's renderer",
                              shortenedPath(c.file).c_str());
                } else if (!options.screenshot(engine, c.file)) {
                    engineLog("screenshot %s could not be saved", shortenedPath(c.file).c_str());
                }
                break;
        }
    }
    // A trace cut short (a full disk, `ulimit -f`) must not pass for a whole one.
    if (!out.flush()) {
        err << "mistletoe: the trace could not be written whole to its output\n";
        return 1;
    }
    return 0;
}

}  // namespace eng
