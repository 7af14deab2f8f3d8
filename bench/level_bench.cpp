// What the game's frames cost: the title idling, a level 2 kiss (hearts, kiss sounds, bars
// filling) frame by frame, and level 2 built and played for three seconds of a kiss. Each frame
// benchmark also counts the heap allocations per frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/GameApp.h"
#include "common/Progress.h"
#include "engine/core/engine.h"
#include "levels/Level_2.h"
#include "tests/common/alloc_count.h"

namespace {

constexpr eng::Micros kFrame = 10'000;
constexpr eng::Vec2 kGirl2{396, 242};

struct Game {
    Game() {
        MUSIC = 1;
        Level = 0;
        Current_Level_Int = 1;
        eng::EngineConfig config;
        config.assetDir = MISTLETOE_ASSET_DIR;
        config.echoLogToStderr = false;
        config.traceSink = [](const std::string&) {};
        engine = std::make_unique<eng::Engine>(std::move(config));
        engine->setApplication(&app);
        app.launch();
        // The title, after its fade in.
        while (engine->now() < 14'000'000)
            engine->frame(kFrame);
    }
    // Level 2 with girl 2 kissed and held for two and a half seconds.
    void startKiss() {
        engine->scenes().replaceNow(Level_2::createScene());
        engine->frame(kFrame);
        engine->queueTouch(eng::TouchPhase::Began, 0, kGirl2);
        for (int i = 0; i < 250; ++i)
            engine->frame(kFrame);
    }
    GameApp app;
    std::unique_ptr<eng::Engine> engine;
};

void countAllocations(benchmark::State& state, std::size_t before) {
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(test::allocationsSoFar() - before), benchmark::Counter::kAvgIterations);
}

void BM_TitleFrame(benchmark::State& state) {
    Game game;
    const std::size_t before = test::allocationsSoFar();
    for (auto _ : state)
        game.engine->frame(kFrame);
    countAllocations(state, before);
}
BENCHMARK(BM_TitleFrame);

// Frames of the kiss's next three seconds; the kiss starts over (untimed) after them, before
// the teacher turns.
void BM_Level2KissFrame(benchmark::State& state) {
    Game game;
    game.startKiss();
    int frames = 0;
    std::size_t allocations = 0;
    for (auto _ : state) {
        if (++frames == 300) {
            state.PauseTiming();
            game.startKiss();
            frames = 0;
            state.ResumeTiming();
        }
        const std::size_t before = test::allocationsSoFar();
        game.engine->frame(kFrame);
        allocations += test::allocationsSoFar() - before;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Level2KissFrame);

void BM_LevelBuildAndThreeSecondsOfKiss(benchmark::State& state) {
    eng::EngineConfig config;
    config.assetDir = MISTLETOE_ASSET_DIR;
    config.echoLogToStderr = false;
    eng::Engine engine(std::move(config));
    for (auto _ : state) {
        engine.scenes().replaceNow(Level_2::createScene());
        engine.queueTouch(eng::TouchPhase::Began, 0, kGirl2);
        for (int i = 0; i < 300; ++i)
            engine.frame(kFrame);
        engine.queueTouch(eng::TouchPhase::Ended, 0, kGirl2);
        engine.frame(kFrame);
    }
}
BENCHMARK(BM_LevelBuildAndThreeSecondsOfKiss)->Unit(benchmark::kMicrosecond);

}  // namespace
