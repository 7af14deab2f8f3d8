// The particle loader on arbitrary text: a description it accepts must run and draw for a
// while, at large steps too, without a crash, a hang or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/particles.h"
#include "engine/core/renderer.h"

namespace {

class NullRenderer : public eng::Renderer {
  public:
    void drawPicture(const std::string&, const eng::Affine&, eng::Size, eng::Rect,
                     std::uint8_t) override {}
    void drawRadial(const std::string&, const eng::Affine&, eng::Size, float,
                    std::uint8_t) override {}
    void drawText(const std::string&, float, const std::string&, const eng::Affine&, eng::Size,
                  std::uint8_t) override {}
    void drawParticles(const std::string&, const eng::Affine&,
                       const std::vector<eng::ParticleQuad>& quads) override {
        for (const eng::ParticleQuad& q : quads)
            sink += q.color.a + q.color.r;
    }
    void drawVeil(float) override {}
    unsigned sink = 0;
};

}  // namespace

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
    NullRenderer renderer;
    for (const eng::Micros step : {10'000, 100'000, 10'000'000, 1'000'000'000}) {
        effect->advance(step);
        effect->draw(renderer, eng::Affine{});
    }
    return 0;
}
