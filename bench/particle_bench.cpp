// What one heart burst costs, as a held kiss starts one every 0.5 s: a finished burst restarted
// (or a new one made) at z 6, the other finished ones swept. Only the burst is timed; the frames
// between bursts are not. The counter "allocs" is the heap allocations made per burst.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/particles.h"
#include "tests/common/alloc_count.h"

namespace {

void heartBurst(eng::Node& layer) {
    eng::Node* burst = eng::ParticleEffect::startBurst(layer, "Heart.plist", 6);
    burst->setName("heartParticles");
    burst->setPosition(165, 383);
}

void BM_HeartBurst(benchmark::State& state) {
    eng::EngineConfig config;
    config.assetDir = MISTLETOE_ASSET_DIR;
    config.echoLogToStderr = false;
    eng::Engine engine(std::move(config));
    auto scene = std::make_unique<eng::Scene>();
    auto* layer = scene->addChild(std::make_unique<eng::Layer>());
    engine.scenes().runFirstScene(std::move(scene));
    for (int i = 0; i < 10; ++i) {  // warm: the bursts a held kiss keeps alive exist
        for (int f = 0; f < 50; ++f)
            engine.frame(10'000);
        heartBurst(*layer);
    }
    std::size_t allocations = 0;
    for (auto _ : state) {
        for (int i = 0; i < 50; ++i)
            engine.frame(10'000);
        const test::AllocationScope scope;
        const auto start = std::chrono::steady_clock::now();
        heartBurst(*layer);
        const auto stop = std::chrono::steady_clock::now();
        allocations += scope.allocations();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HeartBurst)->UseManualTime()->Iterations(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
