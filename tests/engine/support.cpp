/*
 * Gives the engine tests binary-exact file helpers and a fixture whose engine sends its trace
 * lines to a shared vector. A scene is built with one layer, handed to the engine, then advanced
 * frame by frame, after which the collected lines can be filtered by kind.
 */
#include "tests/engine/support.h"

#include <unistd.h>

#include <array>
#include <fstream>
#include <sstream>

namespace test {

namespace fs = std::filesystem;

void writeText(const std::string& path, std::string_view text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

BuiltScene makeScene(const std::string& layerClass) {
    BuiltScene b;
    b.scene = std::make_unique<eng::Scene>();
    // The scene owns the layer; this plain pointer stays valid when the scene's unique_ptr is
    // moved, but only while the scene lives.
    b.layer = b.scene->addChild(std::make_unique<NamedLayer>(layerClass));
    return b;
}

EngineTest::EngineTest() {
    eng::EngineConfig config;
    config.assetDir = assets_.path().string();
    // The sink writes into `lines`, which is declared before `engine_` and so outlives it.
    config.traceSink = [this](const std::string& line) { lines.push_back(line); };
    config.echoLogToStderr = false;
    engine_ = std::make_unique<eng::Engine>(std::move(config));
}

EngineTest::~EngineTest() = default;

NamedLayer* EngineTest::runScene(const std::string& layerClass) {
    BuiltScene b = makeScene(layerClass);
    engine().scenes().runFirstScene(std::move(b.scene));
    return b.layer;
}

void EngineTest::frames(int n, eng::Micros dt) {
    for (int i = 0; i < n; ++i)
        engine().frame(dt);
}

void EngineTest::runUntil(eng::Micros t, eng::Micros dt) {
    while (engine().now() < t) {
        if (!engine().frame(dt)) break;
    }
}

// Skips the stamp, then matches the whole kind: "12.500 frame-loop stop" gives "stop" for
// "frame-loop", but nothing for "frame", because a '-' follows it.
std::vector<std::string> EngineTest::linesOf(std::string_view kind) const {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        const auto space = line.find(' ');
        if (space == std::string::npos) continue;
        const std::string_view rest = std::string_view(line).substr(space + 1);
        if (rest.substr(0, kind.size()) != kind) continue;
        if (rest.size() == kind.size()) {
            out.emplace_back();
        } else if (rest[kind.size()] == ' ') {
            out.emplace_back(rest.substr(kind.size() + 1));
        }
    }
    return out;
}

}  // namespace test
