// The engine core's costs: one frame step on a scene the size of a level, and how tearing a
// scene down and dispatching a touch grow with the number of nodes.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/action.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/touch.h"
#include "tests/common/alloc_count.h"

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
            node->every(
                "tick", [](float) {}, 0.1);
    }
    engine.scenes().runFirstScene(std::move(scene));
    for (auto _ : state)
        engine.frame(10'000);
}
BENCHMARK(BM_FrameStep);

// A scene of n nodes under one layer, each with a repeating timer, a running action and a touch
// listener that declines every touch.
std::unique_ptr<eng::Scene> busyScene(int n) {
    auto scene = std::make_unique<eng::Scene>();
    auto* layer = scene->addChild(std::make_unique<eng::Layer>());
    for (int i = 0; i < n; ++i) {
        auto* node = layer->addChild(std::make_unique<eng::Node>(), i % 3 - 1);
        node->every(
            "tick", [](float) {}, 0.5);
        node->runAction(eng::repeatForever(eng::rotateBy(1, 90)));
        auto listener = std::make_unique<eng::TouchListener>();
        listener->began = [](eng::Touch&) { return false; };
        node->addTouchListener(std::move(listener));
    }
    return scene;
}

// Destroying a scene of n such nodes.
void BM_Teardown(benchmark::State& state) {
    eng::Engine engine;
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = busyScene(n);
        state.ResumeTiming();
        scene.reset();
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_Teardown)
    ->RangeMultiplier(10)
    ->Range(10, 10'000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

// A touch-down offered to every one of n listening nodes (none claims it).
void BM_TouchDown(benchmark::State& state) {
    eng::Engine engine;
    const int n = static_cast<int>(state.range(0));
    engine.scenes().runFirstScene(busyScene(n));
    eng::Scene& scene = *engine.scenes().runningScene();
    engine.touches().dispatch(scene, eng::TouchPhase::Began, 0, {10, 10});  // warm-up
    const std::size_t before = test::allocationsSoFar();
    for (auto _ : state)
        engine.touches().dispatch(scene, eng::TouchPhase::Began, 0, {10, 10});
    state.counters["allocs/touch"] = benchmark::Counter(
        static_cast<double>(test::allocationsSoFar() - before), benchmark::Counter::kAvgIterations);
    state.SetComplexityN(n);
}
BENCHMARK(BM_TouchDown)
    ->RangeMultiplier(10)
    ->Range(10, 10'000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
