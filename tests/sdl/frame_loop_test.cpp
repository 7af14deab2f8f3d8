// The desktop frame loop: measured steps capped at 100 ms; minimising stops the loop and the
// game clock, restoring starts them again with nothing fired in a burst.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/sdl/frame_loop.h"
#include "engine/sdl/input.h"
#include "tests/sdl/sdl_support.h"

namespace {

using eng::Micros;

TEST(FrameClock, MeasuresCapsAndStartsAfreshAfterARestart) {
    struct Step {
        Micros wall;
        bool restartBefore;
        Micros dt;
    };
    const Step steps[] = {
        {5'000'000, false, 0},        // the first step has nothing to measure
        {5'016'000, false, 16'000},   // measured
        {5'049'000, false, 33'000},   // a slow frame
        {7'000'000, false, 100'000},  // a stall plays on as one capped step
        {9'000'000, true, 0},         // the loop restarted: no catching up
        {9'017'000, false, 17'000},
        {9'010'000, false, 0},  // a clock that went back gives no negative step
    };
    eng::FrameClock clock;
    for (const Step& s : steps) {
        if (s.restartBefore) clock.restart();
        EXPECT_EQ(clock.step(s.wall), s.dt) << "at wall " << s.wall;
    }
}

// Stops and starts the frame loop as the game's app does.
class LoopApp : public eng::Application {
  public:
    bool launch() override { return true; }
    void toBackground() override { eng::Engine::current().scenes().stopFrameLoop(); }
    void toForeground() override { eng::Engine::current().scenes().startFrameLoop(); }
};

TEST(FrameLoop, MinimisingStopsTheClockAndRestoringRestartsItWithoutABurst) {
    sdltest::EngineWithTrace env("");
    eng::Engine& engine = *env.engine;
    LoopApp app;
    engine.setApplication(&app);
    auto scene = std::make_unique<eng::Scene>();
    int ticks = 0;
    scene->every(
        "tick", [&ticks](float) { ++ticks; }, 0.1);
    engine.scenes().runFirstScene(std::move(scene));

    eng::SdlInput input;
    eng::FrameClock clock;
    Micros wall = 1'000'000'000;
    auto run = [&](Micros length) {
        for (const Micros end = wall + length; wall < end;) {
            wall += 16'000;
            eng::runFrame(engine, clock, wall);
        }
    };
    auto windowEvent = [&](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        input.handle(e, engine);
    };

    run(1'008'000);  // 63 frames: the first measures nothing, 62 of 16 ms
    EXPECT_EQ(engine.now(), 62 * 16'000);
    EXPECT_EQ(ticks, 9);

    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    run(30'000'000);
    EXPECT_FALSE(engine.scenes().isAnimating());
    EXPECT_EQ(engine.now(), 62 * 16'000);
    EXPECT_EQ(ticks, 9);

    windowEvent(SDL_WINDOWEVENT_RESTORED);
    const Micros before = engine.now();
    run(32'000);  // the restart frame measures nothing, the next one 16 ms
    EXPECT_TRUE(engine.scenes().isAnimating());
    EXPECT_EQ(engine.now() - before, 16'000);
    EXPECT_EQ(ticks, 10);  // the tick due at 1.0 s, once

    const auto loop = env.lines("frame-loop");
    EXPECT_EQ(loop, (std::vector<std::string>{"stop", "start"}));
}

}  // namespace
