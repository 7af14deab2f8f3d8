/*
 * Drives a level scene frame by frame on a headless engine and reads back what happened from the
 * recorded trace, the scene dump and the level's state fields. start() has to come first, because
 * the other LevelTest members work on the engine and trace it sets up. Touches are only queued;
 * at(), wait() and tap() run the frames. playScript() stands apart and runs the whole app through
 * the script runner.
 */
#include "tests/levels/level_fixture.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/GameApp.h"
#include "common/Progress.h"
#include "common/Scenes.h"
#include "engine/headless/runner.h"
#include "levels/LevelList.h"
#include "screens/Level_Screen.h"

std::vector<std::string> playScript(const std::string& script,
                                    std::vector<std::pair<std::string, std::string>> presets) {
    const std::string path = std::string(MISTLETOE_SCRIPTS) + "/" + script;
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    eng::RunnerOptions options;
    options.assetDir = MISTLETOE_ASSET_DIR;
    options.presets = std::move(presets);
    std::ostringstream out, err;
    GameApp app;
    // A failed run is reported with its error text, and the lines printed so far are still
    // returned.
    EXPECT_EQ(eng::runScript(app, in, path, options, out, err), 0) << err.str();
    std::vector<std::string> lines;
    std::istringstream text(out.str());
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::pair<std::string, std::string>> everyLevelOpen() {
    return {{kRunMoreThanOnceKey, "true"},
            {kGetLevelKey, std::to_string(level::kLevelCount - 1)},
            {kGetCurrentLevelKey, std::to_string(level::kLevelCount)}};
}

void LevelTest::start(std::unique_ptr<eng::Scene> (*createScene)()) {
    // The app registers the map at launch; these tests start a level without the app.
    common::setMapScene(&Level_Screen::createScene);
    // These globals outlive a test, so progress won in one would otherwise carry over into the
    // next.
    MUSIC = 1;
    Level = 0;
    Current_Level_Int = 1;
    engine_.reset();  // one engine at a time
    trace_.clear();
    eng::EngineConfig config;
    config.assetDir = MISTLETOE_ASSET_DIR;
    config.echoLogToStderr = false;
    // The sink writes into this fixture, so the engine must not outlive it.
    config.traceSink = [this](const std::string& line) { trace_.push_back(line); };
    engine_ = std::make_unique<eng::Engine>(std::move(config));
    engine_->scenes().runFirstScene(createScene());
}

void LevelTest::TearDown() {
    engine_.reset();
}

eng::Vec2 LevelTest::girl(int k) const {
    // Girls count from 1 but the vector from 0: girl(2) reads index 1, and k = 0 would wrap to a
    // huge index.
    return centre(level().room().girls()[static_cast<std::size_t>(k - 1)]);
}

std::vector<std::string> LevelTest::topLevelPaths() const {
    std::vector<std::string> paths;
    for (const std::string& line : eng::dumpScene(*engine().scenes().runningScene())) {
        // Skips the five characters of "node " and stops at the next space: "node teacher
        // picture=..." gives "teacher".
        const std::string path = line.substr(5, line.find(' ', 5) - 5);
        if (path.find('/') == std::string::npos) paths.push_back(path);
    }
    return paths;
}

level::Kiss::State& LevelTest::kissState() const {
    return LevelInspector::kiss(level());
}

level::LevelClock::State& LevelTest::clockState() const {
    return LevelInspector::clock(level());
}

LevelScene& LevelTest::level() const {
    auto* scene = engine_->scenes().runningScene();
    auto* layer = scene ? dynamic_cast<LevelScene*>(scene->children().front().get()) : nullptr;
    EXPECT_NE(layer, nullptr);
    return *layer;
}

void LevelTest::at(double seconds) {
    const eng::Micros target = eng::toMicros(seconds);
    // Stops on the first frame at or past the target: from 0, at(2.705) ends at 2.71. A time
    // already reached runs no frame.
    while (engine_->now() < target)
        engine_->frame(10'000);
}

void LevelTest::wait(double seconds) {
    at(eng::toSeconds(engine_->now()) + seconds);
}

void LevelTest::down(eng::Vec2 p, int finger) {
    engine_->queueTouch(eng::TouchPhase::Began, finger, p);
}

void LevelTest::up(eng::Vec2 p, int finger) {
    engine_->queueTouch(eng::TouchPhase::Ended, finger, p);
}

void LevelTest::tap(eng::Vec2 p) {
    down(p);
    // The frame between keeps press and release apart; a tap moves the clock on by 20 ms.
    engine_->frame(10'000);
    up(p);
    engine_->frame(10'000);
}

eng::Vec2 LevelTest::centre(const eng::Node* node) {
    const eng::Rect box = node->boundingBox();
    // For an item inside a menu the caller adds the menu's position.
    return {box.x + box.width / 2, box.y + box.height / 2};
}

std::vector<std::string> LevelTest::traceFrom(std::size_t from, bool bare) const {
    std::vector<std::string> out;
    for (std::size_t i = from; i < trace_.size(); ++i) {
        // "8.000 effect derp_yell.mp3" becomes "effect derp_yell.mp3".
        out.push_back(bare ? trace_[i].substr(trace_[i].find(' ') + 1) : trace_[i]);
    }
    return out;
}

bool LevelTest::traced(const std::string& line) const {
    // Matches the whole line, time stamp included.
    return std::find(trace_.begin(), trace_.end(), line) != trace_.end();
}

int LevelTest::count(const std::string& line, std::size_t from) const {
    return static_cast<int>(
        std::count(trace_.begin() + static_cast<long>(from), trace_.end(), line));
}

std::string LevelTest::dumpLine(const std::string& path) const {
    // The closing space keeps "pcs.1" from matching a node such as "pcs.10".
    const std::string prefix = "node " + path + " ";
    for (const std::string& line : eng::dumpScene(*engine_->scenes().runningScene())) {
        if (line.rfind(prefix, 0) == 0) return line;
    }
    return {};
}

std::string LevelTest::stateField(const std::string& name) const {
    eng::StateFields fields;
    level().describeState(fields);
    for (const auto& [field, value] : fields) {
        if (field == name) return value;
    }
    return {};
}
