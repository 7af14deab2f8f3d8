#include "engine/headless/runner.h"

#include <cmath>
#include <istream>
#include <memory>
#include <ostream>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace eng {

bool parsePreset(const std::string& text, bool& isBool, int& value) {
    if (text == "true" || text == "false") {
        isBool = true;
        value = text == "true";
        return true;
    }
    try {
        std::size_t used = 0;
        const int v = std::stoi(text, &used);
        if (used != text.size()) return false;
        isBool = false;
        value = v;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool parsePresets(const std::vector<std::pair<std::string, std::string>>& pairs,
                  std::vector<Preset>& out, std::string& error) {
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

// Reads a number of seconds; false when the text is not one.
bool parseSeconds(const std::string& text, double& seconds) {
    std::istringstream in(text);
    in >> seconds;
    return in && in.eof() && std::isfinite(seconds) && seconds >= 0;
}

bool parseFloat(const std::string& text, float& v) {
    std::istringstream in(text);
    in >> v;
    return in && in.eof() && std::isfinite(v);
}

bool parseInt(const std::string& text, int& v) {
    bool isBool = false;
    return parsePreset(text, isBool, v) && !isBool;
}

}  // namespace

std::vector<std::string> dumpScene(const Node& scene) {
    std::vector<std::string> out;
    dumpNode(scene, "", out);
    return out;
}

int runScript(Application& app, std::istream& script, const std::string& scriptName,
              const RunnerOptions& options, std::ostream& out, std::ostream& err) {
    std::unique_ptr<SettingsStore> store;
    if (options.settingsPath.empty()) {
        store = std::make_unique<MemoryStore>();
    } else {
        store = std::make_unique<FileStore>(options.settingsPath);
    }
    std::vector<Preset> presets;
    if (std::string error; !parsePresets(options.presets, presets, error)) {
        err << error << '\n';
        return 2;
    }

    EngineConfig config;
    config.assetDir = options.assetDir;
    config.store = std::move(store);
    config.traceSink = [&out](const std::string& line) { out << line << '\n'; };
    Engine engine(std::move(config));
    // Into the untraced store, once the engine exists: a settings file that cannot be read is
    // then reported in the trace like any other engine message.
    applyPresets(engine.rawStore(), presets);
    if (options.onEngine) options.onEngine(engine);
    engine.setApplication(&app);

    app.setSurfaceAttributes();
    engine.director().dispatch([&] { app.launch(); });

    const Micros step = options.frameStep > 0 ? options.frameStep : 10'000;
    auto runFrame = [&] {
        const bool ran = engine.frame(step);
        if (ran && options.onFrame) options.onFrame(engine);
        return ran;
    };
    auto fail = [&](int lineNo, const std::string& what) {
        err << scriptName << ":" << lineNo << ": " << what << '\n';
        out.flush();
        return 2;
    };

    std::string raw;
    int lineNo = 0;
    while (std::getline(script, raw)) {
        ++lineNo;
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream in(raw);
        std::vector<std::string> words;
        for (std::string w; in >> w;)
            words.push_back(w);
        if (words.empty()) continue;
        const std::string& cmd = words[0];
        const auto argc = words.size() - 1;

        if (cmd == "end" && argc == 0) break;
        if ((cmd == "at" || cmd == "wait") && argc == 1) {
            double seconds = 0;
            if (!parseSeconds(words[1], seconds))
                return fail(lineNo, "bad time '" + words[1] + "'");
            if (cmd == "at") {
                if (!engine.director().isAnimating() && !engine.hasQueuedInput()) {
                    return fail(lineNo, "'at' while the frame loop is stopped");
                }
                const Micros target = toMicros(seconds);
                while (engine.now() < target) {
                    if (!runFrame()) {
                        return fail(lineNo, "'at' while the frame loop is stopped");
                    }
                }
            } else {
                const Micros length = toMicros(seconds);
                const Micros frames = (length + step - 1) / step;
                for (Micros i = 0; i < frames; ++i) {
                    if (!runFrame()) break;  // stopped: the clock stands still
                }
            }
        } else if ((cmd == "down" || cmd == "move" || cmd == "up" || cmd == "cancel") &&
                   argc == 3) {
            int id = 0;
            float x = 0, y = 0;
            if (!parseInt(words[1], id) || !parseFloat(words[2], x) || !parseFloat(words[3], y)) {
                return fail(lineNo, "bad touch '" + raw + "'");
            }
            const TouchPhase phase = cmd == "down"   ? TouchPhase::Began
                                     : cmd == "move" ? TouchPhase::Moved
                                     : cmd == "up"   ? TouchPhase::Ended
                                                     : TouchPhase::Cancelled;
            engine.queueTouch(phase, id, {x, y});
        } else if (cmd == "tap" && argc == 2) {
            float x = 0, y = 0;
            if (!parseFloat(words[1], x) || !parseFloat(words[2], y)) {
                return fail(lineNo, "bad tap '" + raw + "'");
            }
            engine.queueTouch(TouchPhase::Began, 0, {x, y});
            runFrame();
            engine.queueTouch(TouchPhase::Ended, 0, {x, y});
        } else if (cmd == "background" && argc == 0) {
            engine.queueBackground();
        } else if (cmd == "foreground" && argc == 0) {
            engine.queueForeground();
        } else if (cmd == "dump" && argc == 0) {
            if (const Scene* scene = engine.director().runningScene()) {
                for (const std::string& line : dumpScene(*scene))
                    out << line << '\n';
            }
        } else if (cmd == "state" && argc == 0) {
            if (const Scene* scene = engine.director().runningScene()) {
                StateFields fields;
                scene->describeState(fields);
                for (const auto& child : scene->children())
                    child->describeState(fields);
                for (const auto& [field, value] : fields) {
                    out << "state " << field << ' ' << value << '\n';
                }
            }
        } else if (cmd == "screenshot" && argc == 1) {
            if (!options.screenshot) {
                engineLog("screenshot %s skipped: it needs the desktop backend's renderer",
                          words[1].c_str());
            } else if (!options.screenshot(engine, words[1])) {
                engineLog("screenshot %s could not be saved", words[1].c_str());
            }
        } else {
            return fail(lineNo, "unknown script line '" + raw + "'");
        }
    }
    out.flush();
    return 0;
}

}  // namespace eng
