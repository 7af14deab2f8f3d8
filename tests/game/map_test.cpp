// The level map: the lock rule, the touch order and the exits, through the runner.
// The map is reached by the title's play button at 12.5; its fade ends at 13.5.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/Progress.h"
#include "engine/core/engine.h"
#include "levels/LevelList.h"
#include "screens/Level_Screen.h"
#include "tests/game/game_support.h"

namespace {

using Lines = std::vector<std::string>;

// Design points of the level buttons, level 1 first: the test's own copy of the map's table, so
// that a moved button shows here.
constexpr eng::Vec2 kButtons[] = {{169, 60},  {192, 355}, {184, 680}, {380, 847}, {375, 527},
                                  {316, 260}, {635, 90},  {584, 399}, {547, 559}, {686, 790}};
static_assert(std::size(kButtons) == level::kLevelCount,
              "map_test.cpp: one button point in kButtons per level of the level list");
constexpr int kLast = level::kLevelCount;

// Buttons count from 1 and the array from 0, so n must be 1 to 10. The points are whole numbers
// and the casts lose nothing: button 1 gives "tap 169 60".
std::string tapButton(int n) {
    const eng::Vec2 p = kButtons[n - 1];
    return "tap " + std::to_string(static_cast<int>(p.x)) + " " +
           std::to_string(static_cast<int>(p.y)) + "\n";
}

TEST(Map, LockRuleOpensButtonsFromTheStoredLevel) {
    struct Case {
        int level;
        int open;  // buttons 1 to `open` are open
    };
    // Stored levels out of range are read as the nearest the game writes: all but the last won
    // opens every button (the last level stores nothing).
    const Case cases[] = {{-1, 1}, {0, 1}, {1, 2}, {5, 6}, {kLast - 1, kLast}, {kLast, kLast}};
    for (const Case& c : cases) {
        SCOPED_TRACE("Level " + std::to_string(c.level));
        // Tap the first locked button (nothing happens), then the highest open one.
        std::string script = "at 12.5\ntap 319 463\nat 13.6\ndump\n";
        if (c.open < kLast) script += "at 13.7\n" + tapButton(c.open + 1);
        script += "at 13.9\n" + tapButton(c.open) + "at 14\n";
        const game::Run r = game::run(
            script, game::withStore({{"isRunMoreThanOnce", "true"},
                                     {"Get_Level", std::to_string(c.level)},
                                     {"Get_Current_Level", std::to_string(c.level + 1)}}));
        ASSERT_EQ(r.code, 0) << r.err;

        const auto dumps = r.dumps();
        ASSERT_EQ(dumps.size(), 1u);
        for (int n = 1; n <= kLast; ++n) {
            EXPECT_EQ(game::field(dumps[0], "levelButtons." + std::to_string(n), "opacity"),
                      n <= c.open ? "255" : "100")
                << "button " << n;
        }
        EXPECT_EQ(r.at("13.700"), Lines{});
        const Lines atTap = r.at("13.900");
        ASSERT_FALSE(atTap.empty());
        EXPECT_EQ(atTap.front(), "effect Otherbutton.mp3");
        const std::string fade = "scene-fade Level_" + std::to_string(c.open) + " 1.0";
        EXPECT_EQ(std::count(atTap.begin(), atTap.end(), fade), 1);
    }
}

TEST(Map, TouchesOutsideOpenButtonsOnlyLogTheirMoves) {
    // First run: only level 1 is open.
    const game::Run r = game::run(
        "at 12.5\ntap 319 463\nat 13.6\ndown 0 192 355\nat 13.7\nmove 0 184 680\n"
        "at 13.8\nup 0 184 680\nat 14\n" +
        tapButton(kLast) + "tap 20 500\nat 14.5\n");
    ASSERT_EQ(r.code, 0) << r.err;
    Lines afterArrival;
    for (const std::string& line : r.trace()) {
        if (std::stod(line) > 13.5) afterArrival.push_back(line);
    }
    EXPECT_EQ(afterArrival, (Lines{"13.700 log POSX ===184.000000,POSY====680.000000"}));
}

TEST(Map, LevelButtonWithTheSoundOffFadesSilently) {
    const game::Run r =
        game::run("at 12\ntap 61 51\nat 12.5\ntap 319 463\nat 13.6\n" + tapButton(1) + "at 13.7\n");
    ASSERT_EQ(r.code, 0) << r.err;
    const Lines atTap = r.at("13.600");
    // The sound was switched off on the title, and the choice must still hold on the map: the
    // effect is left out, the fade is not.
    EXPECT_EQ(std::count(atTap.begin(), atTap.end(), "effect Otherbutton.mp3"), 0);
    EXPECT_EQ(std::count(atTap.begin(), atTap.end(), "scene-fade Level_1 1.0"), 1);
}

// The press effect runs on the map while it fades away, so it is watched on the leaving scene.
TEST(Map, PressEffectRunsOnTheButtonDuringTheFade) {
    struct Case {
        const char* button;
        eng::Vec2 at;
        const char* next;
    };
    const Case cases[] = {{"homeButton", {725, 909}, "Home_Screen"},
                          {"levelButtons.1", kButtons[0], "Level_1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // game::run is not used here, so the globals are set by hand. Level 0 leaves button 1
        // open, which the second case presses.
        MUSIC = 1;
        Level = 0;
        std::vector<std::string> trace;
        eng::EngineConfig config;
        config.assetDir = MISTLETOE_ASSET_DIR;
        config.echoLogToStderr = false;
        // The sink holds a reference to the vector, which is declared before the engine and so
        // outlives it.
        config.traceSink = [&trace](const std::string& line) { trace.push_back(line); };
        eng::Engine engine(std::move(config));
        engine.scenes().runFirstScene(Level_Screen::createScene());

        engine.queueTouch(eng::TouchPhase::Began, 0, c.at);
        // Frame lengths are in microseconds: 10'000 is 0.01 s.
        engine.frame(10'000);
        engine.queueTouch(eng::TouchPhase::Ended, 0, c.at);
        ASSERT_NE(engine.scenes().leavingScene(), nullptr);
        // The map is the first child of its scene. A cast to a reference throws if that child is
        // of another type.
        const auto& map =
            dynamic_cast<const Level_Screen&>(*engine.scenes().leavingScene()->children()[0]);
        // The button belongs to the leaving scene, so this pointer is good only as long as that
        // scene is kept.
        const eng::Node* button = map.findChild(c.button);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(engine.scenes().runningScene()->className(), c.next);

        // Down to 0.9 in 0.1 s, back to 1 in 0.2 s more.
        float atTenth = 0;
        // Half a second is longer than the 0.3 s effect and shorter than the 1.0 s fade to the
        // level.
        while (engine.now() < 500'000) {
            engine.frame(10'000);
            // The clock moves in whole steps of 10'000, so it meets 100'000 exactly. Were it
            // missed, atTenth would stay 0 and the check below would fail.
            if (engine.now() == 100'000) atTenth = button->scaleY();
        }
        EXPECT_NEAR(atTenth, 0.9f, 1e-4f);
        EXPECT_FLOAT_EQ(button->scaleX(), 1.0f);
        EXPECT_NE(std::find(trace.begin(), trace.end(), "0.000 effect Otherbutton.mp3"),
                  trace.end());
    }
}

}  // namespace
