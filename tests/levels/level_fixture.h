// Plays one level scene on the virtual clock, recording the trace.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "levels/LevelList.h"
#include "levels/LevelScene.h"

// Tests over every level of the level list take its rows as parameters, named Level_N:
//   INSTANTIATE_TEST_SUITE_P(Levels, Suite, ::testing::ValuesIn(level::levels()), levelName);
namespace level {
inline void PrintTo(const LevelEntry& entry, std::ostream* os) {
    *os << "Level_" << entry.number;
}
}  // namespace level
inline std::string levelName(const ::testing::TestParamInfo<level::LevelEntry>& info) {
    return "Level_" + std::to_string(info.param.number);
}

// Plays a kept script of tests/scripts through the runner from a fresh start (with `presets` in
// the store) and returns every line it printed.
std::vector<std::string> playScript(const std::string& script,
                                    std::vector<std::pair<std::string, std::string>> presets = {});
// The store of a player who has won every level of the level list: all of them but the last one
// (which stores nothing), so the map opens every button.
std::vector<std::pair<std::string, std::string>> everyLevelOpen();

// The tests' view of a level's parts (LevelScene and its parts name it friend).
struct LevelInspector {
    static level::Kiss::State& kiss(LevelScene& l) { return l.kiss_.state_; }
    static level::LevelClock::State& clock(LevelScene& l) { return l.clock_.state_; }
};

class LevelTest : public ::testing::Test {
  protected:
    // Runs the level built by `createScene` as the first scene, at clock 0.
    void start(std::unique_ptr<eng::Scene> (*createScene)());
    void TearDown() override;

    LevelScene& level() const;
    // The parts' state, to read and to set up a case.
    level::Kiss::State& kissState() const;
    level::LevelClock::State& clockState() const;
    eng::Engine& engine() const { return *engine_; }

    // Runs frames of 10 ms until the clock reads `seconds`.
    void at(double seconds);
    void wait(double seconds);
    void down(eng::Vec2 p, int finger = 0);
    void up(eng::Vec2 p = {1, 1}, int finger = 0);
    // Down, one frame, up, one frame.
    void tap(eng::Vec2 p);
    // The centre of a node, in layer coordinates.
    static eng::Vec2 centre(const eng::Node* node);
    // The centre of girl k (1 to N).
    eng::Vec2 girl(int k) const;
    // The `dump` paths of the layer's own children (no deeper nodes), in draw order.
    std::vector<std::string> topLevelPaths() const;

    // Trace lines from `from` on, without the time stamps' "T " prefix when `bare`.
    std::vector<std::string> traceFrom(std::size_t from, bool bare = false) const;
    std::size_t mark() const { return trace_.size(); }
    bool traced(const std::string& line) const;
    // The `dump` line of the node at `path`, or "" when there is none.
    std::string dumpLine(const std::string& path) const;
    // The value of the running level's state field `name` (a line of the script's `state`), or
    // "" when it has none.
    std::string stateField(const std::string& name) const;
    int count(const std::string& line, std::size_t from = 0) const;

  private:
    std::vector<std::string> trace_;
    std::unique_ptr<eng::Engine> engine_;
};

// A LevelTest run once per level of the level list (see levelName), that level started.
class ListedLevelTest : public LevelTest, public ::testing::WithParamInterface<level::LevelEntry> {
  protected:
    void SetUp() override { start(GetParam().createScene); }
};
