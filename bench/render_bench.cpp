// What drawing costs on the desktop backend's software renderer, 768 x 1024 offscreen: the
// busiest classroom frame (level 2 during a kiss, hearts flying), the same pictures drawn by a
// bare SDL2 loop that blends every one (the ratio of the two is the figure), one screenshot, and
// the worst particle effect a description may still ask for (within one frame, 16.7 ms).
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/particles.h"
#include "engine/core/renderer.h"
#include "engine/sdl/canvas.h"
#include "engine/sdl/fonts.h"
#include "engine/sdl/renderer.h"
#include "engine/sdl/sdl_libraries.h"
#include "levels/Level_2.h"

namespace {

// The pictures one frame draws, in draw order, as the destination rectangles of a 768 x 1024
// output (rows top down).
struct Drawn {
    std::string picture;
    SDL_FRect dst;
};

class Recorder final : public eng::Renderer {
  public:
    std::vector<Drawn> drawn;

    void drawPicture(const std::string& picture, const eng::Affine& world, eng::Size,
                     eng::Rect crop, std::uint8_t) override {
        const eng::Vec2 a = world.apply({crop.minX(), crop.maxY()});
        const eng::Vec2 b = world.apply({crop.maxX(), crop.minY()});
        drawn.push_back({picture,
                         {std::min(a.x, b.x), 1024 - std::max(a.y, b.y), std::abs(b.x - a.x),
                          std::abs(b.y - a.y)}});
    }
    void drawRadial(const std::string&, const eng::Affine&, eng::Size, float,
                    std::uint8_t) override {}
    void drawText(const std::string&, float, const std::string&, const eng::Affine&, eng::Size,
                  std::uint8_t) override {}
    void drawParticles(const std::string&, const eng::Affine&,
                       const std::vector<eng::ParticleQuad>&) override {}
    void drawVeil(float) override {}
};

// Level 2 with girl 2 kissed for 1.2 s: every sprite of the classroom plus a heart burst.
struct KissFrame {
    KissFrame() {
        eng::EngineConfig config;
        config.assetDir = MISTLETOE_ASSET_DIR;
        config.echoLogToStderr = false;
        engine = std::make_unique<eng::Engine>(std::move(config));
        engine->scenes().runFirstScene(Level_2::createScene());
        engine->frame(10'000);
        engine->queueTouch(eng::TouchPhase::Began, 0, {396, 242});
        for (int i = 0; i < 120; ++i)
            engine->frame(10'000);
    }

    eng::SdlLibraries libraries{0};
    eng::FontCache fonts;
    std::unique_ptr<eng::Engine> engine;
};

void BM_RenderLevelKissFrame(benchmark::State& state) {
    KissFrame kiss;
    eng::Canvas canvas(768, 1024);
    eng::SdlRenderer renderer(canvas.renderer(), kiss.engine->resources(), kiss.fonts);
    renderer.renderFrame(kiss.engine->scenes());
    for (auto _ : state) {
        renderer.renderFrame(kiss.engine->scenes());
        benchmark::DoNotOptimize(canvas.pixel(0, 0));  // waits for the drawing
    }
}
BENCHMARK(BM_RenderLevelKissFrame)->Unit(benchmark::kMillisecond);

void BM_BareSdlLoopOfTheSameSprites(benchmark::State& state) {
    KissFrame kiss;
    Recorder recorder;
    kiss.engine->scenes().render(recorder);
    eng::Canvas canvas(768, 1024);
    std::vector<std::pair<SDL_Texture*, SDL_FRect>> sprites;
    std::vector<SDL_Texture*> textures;
    for (const Drawn& d : recorder.drawn) {
        const std::string path = std::string(MISTLETOE_ASSET_DIR) + "/" + d.picture;
        SDL_Texture* t = IMG_LoadTexture(canvas.renderer(), path.c_str());
        if (!t) continue;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        textures.push_back(t);
        sprites.emplace_back(t, d.dst);
    }
    state.counters["sprites"] = static_cast<double>(sprites.size());
    for (auto _ : state) {
        SDL_SetRenderDrawColor(canvas.renderer(), 0, 0, 0, 255);
        SDL_RenderClear(canvas.renderer());
        for (const auto& [texture, dst] : sprites)
            SDL_RenderCopyF(canvas.renderer(), texture, nullptr, &dst);
        benchmark::DoNotOptimize(canvas.pixel(0, 0));
    }
    for (SDL_Texture* t : textures)
        SDL_DestroyTexture(t);
}
BENCHMARK(BM_BareSdlLoopOfTheSameSprites)->Unit(benchmark::kMillisecond);

// Successive shots of one scene, as the runner takes them: one camera for the run.
void BM_Screenshot(benchmark::State& state) {
    KissFrame kiss;
    const std::string file =
        (std::filesystem::temp_directory_path() / "mistletoe_bench_shot.png").string();
    eng::ScreenshotCamera camera(kiss.fonts);
    camera.save(*kiss.engine, file);
    for (auto _ : state)
        camera.save(*kiss.engine, file);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
    std::filesystem::remove(file);
}
BENCHMARK(BM_Screenshot)->Unit(benchmark::kMillisecond);

// A shot with a camera of its own: every picture decoded again.
void BM_ScreenshotWithAFreshCamera(benchmark::State& state) {
    KissFrame kiss;
    const std::string file =
        (std::filesystem::temp_directory_path() / "mistletoe_bench_fresh_shot.png").string();
    for (auto _ : state)
        eng::saveScreenshot(*kiss.engine, kiss.fonts, file);
    std::filesystem::remove(file);
}
BENCHMARK(BM_ScreenshotWithAFreshCamera)->Unit(benchmark::kMillisecond);

// The worst description still accepted: as many particles as an effect may hold, each of the
// size that makes their squares cover the whole budget, all alive, blended and spread over the
// screen.
void BM_RenderWorstAcceptedParticles(benchmark::State& state) {
    eng::SdlLibraries libraries{0};
    eng::FontCache fonts;
    eng::EngineConfig config;
    config.assetDir = MISTLETOE_ASSET_DIR;
    config.echoLogToStderr = false;
    eng::Engine engine(std::move(config));
    eng::ParticleConfig worst;
    worst.texture = "particle_sparkle.png";
    worst.maxParticles = eng::kMaxParticlesPerEffect;
    worst.emissionRate = 100000;
    worst.duration = -1;
    worst.lifespan = 10000;
    worst.positionVarianceX = 384;
    worst.positionVarianceY = 512;
    // Cut to hundredths, so the float stays on the budget's side.
    worst.startSize = worst.endSize = static_cast<float>(
        std::floor(std::sqrt(eng::kMaxParticleCoverage / eng::kMaxParticlesPerEffect) * 100) / 100);
    if (eng::particleConfigProblem(worst)) {
        state.SkipWithError("the description is over the budget");
        return;
    }
    auto scene = std::make_unique<eng::Scene>();
    auto* layer = scene->addChild(std::make_unique<eng::Layer>());
    auto* effect = layer->addChild(eng::ParticleEffect::create(worst));
    effect->setPosition(384, 512);
    engine.scenes().runFirstScene(std::move(scene));
    while (effect->liveParticles() < static_cast<std::size_t>(worst.maxParticles))
        engine.frame(10'000);
    eng::Canvas canvas(768, 1024);
    eng::SdlRenderer renderer(canvas.renderer(), engine.resources(), fonts);
    renderer.renderFrame(engine.scenes());
    for (auto _ : state) {
        renderer.renderFrame(engine.scenes());
        benchmark::DoNotOptimize(canvas.pixel(0, 0));
    }
    state.counters["particles"] = static_cast<double>(effect->liveParticles());
    state.counters["side"] = worst.startSize;
}
BENCHMARK(BM_RenderWorstAcceptedParticles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
