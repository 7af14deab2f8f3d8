// The particle loader on arbitrary text: a description it accepts must run and draw for a
// while, at large steps too, without a crash, a hang or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/particles.h"
#include "tests/common/counting_renderer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static eng::Engine engine([] {
        eng::EngineConfig config;
        config.echoLogToStderr = false;
        return config;
    }());
    std::string problem;
    const auto config = eng::parseParticleConfig(
        std::string_view(reinterpret_cast<const char*>(data), size), &problem);
    if (!config) return 0;
    auto effect = eng::ParticleEffect::create(*config);
    test::CountingRenderer renderer;
    for (const eng::Micros step : {10'000, 100'000, 10'000'000, 1'000'000'000}) {
        effect->advance(step);
        effect->draw(renderer, eng::Affine{});
    }
    return 0;
}
