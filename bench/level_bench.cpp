// What a classroom costs: level 2 built, then three seconds of frames with a kiss held.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "levels/Level_2.h"

namespace {

void BM_LevelBuildAndThreeSecondsOfKiss(benchmark::State& state) {
    eng::EngineConfig config;
    config.assetDir = MISTLETOE_ASSET_DIR;
    config.echoLogToStderr = false;
    eng::Engine engine(std::move(config));
    for (auto _ : state) {
        engine.director().replaceScene(Level_2::createScene());
        engine.queueTouch(eng::TouchPhase::Began, 0, {396, 242});  // girl 2, held
        for (int i = 0; i < 300; ++i)
            engine.frame(10'000);
        engine.queueTouch(eng::TouchPhase::Ended, 0, {396, 242});
        engine.frame(10'000);
    }
}
BENCHMARK(BM_LevelBuildAndThreeSecondsOfKiss)->Unit(benchmark::kMicrosecond);

}  // namespace
