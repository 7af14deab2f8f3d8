// How long one frame step takes on a scene the size of a level.
#include <benchmark/benchmark.h>

#include "engine/core/action.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"

namespace {

void BM_FrameStep(benchmark::State& state) {
    eng::Engine engine;
    auto scene = std::make_unique<eng::Scene>();
    auto* layer = scene->addChild(std::make_unique<eng::Layer>());
    for (int i = 0; i < 100; ++i) {
        auto* node = layer->addChild(std::make_unique<eng::Node>());
        node->runAction(eng::repeatForever(
            eng::sequence(eng::delay(0.5), eng::rotateBy(0.5, 180), eng::scaleTo(0.2, 0.9f))));
        if (i % 10 == 0)
            node->schedule(
                "tick", [](float) {}, 0.1);
    }
    engine.director().runWithScene(std::move(scene));
    for (auto _ : state)
        engine.frame(10'000);
}
BENCHMARK(BM_FrameStep);

}  // namespace

BENCHMARK_MAIN();
