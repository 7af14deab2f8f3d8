// A rendered frame allocates nothing once the pictures and labels it draws are loaded: the
// renderer reuses its buffers (those of triangles cut into pieces too), its label textures and
// its draw-order lists. Its own binary, since counting replaces the global operator new.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/sdl/canvas.h"
#include "engine/sdl/fonts.h"
#include "engine/sdl/renderer.h"
#include "engine/sdl/sdl_libraries.h"
#include "levels/Level_2.h"
#include "screens/Home_Screen.h"
#include "tests/common/alloc_count.h"

namespace {

// A backdrop turned, its corner in the lower left of the screen: its two triangles are too
// large for SDL's software blitter in one piece and are cut every frame, most pieces left out.
std::unique_ptr<eng::Scene> turnedBackdrop() {
    auto scene = std::make_unique<eng::Scene>();
    eng::Layer* layer = scene->addChild(std::make_unique<eng::Layer>());
    auto turned = eng::Sprite::create("Level_1_BG.png");
    turned->setPosition(-150, -250);
    turned->setRotation(30);
    layer->addChild(std::move(turned));
    return scene;
}

struct Scene {
    const char* name;
    std::unique_ptr<eng::Scene> (*create)();
    bool kiss;  // girl 2 of level 2 held down: hearts and kiss sounds
};

const Scene kScenes[] = {
    {"TitleIdle", &Home_Screen::createScene, false},
    {"LevelTwoKissWithHearts", &Level_2::createScene, true},
    {"TurnedBackdropCutIntoPieces", &turnedBackdrop, false},
};

void PrintTo(const Scene& s, std::ostream* out) {
    *out << s.name;
}

class RenderedFrame : public ::testing::TestWithParam<Scene> {};

TEST_P(RenderedFrame, AllocatesNothingAfterAWarmUp) {
    eng::SdlLibraries libraries(0);
    eng::FontCache fonts;
    eng::EngineConfig config;
    config.assetDir = MISTLETOE_ASSET_DIR;
    config.echoLogToStderr = false;
    eng::Engine engine(std::move(config));
    engine.scenes().runFirstScene(GetParam().create());
    if (GetParam().kiss) engine.queueTouch(eng::TouchPhase::Began, 0, {396, 242});
    eng::Canvas canvas(768, 1024);
    ASSERT_TRUE(canvas.ok());
    eng::SdlRenderer renderer(canvas.renderer(), engine.resources(), fonts);

    // After a warm-up (every frame of the title's animations, releases of unused pictures,
    // heart bursts at their peak), a frame that loads no picture or label allocates nothing.
    std::size_t allocations = 0, steadyFrames = 0;
    for (int frame = 0; frame < 1200; ++frame) {
        engine.frame(10'000);
        const std::uint64_t loads = renderer.loads();
        test::AllocationScope scope;
        renderer.renderFrame(engine.scenes());
        if (frame < 400 || renderer.loads() != loads) continue;
        allocations += scope.allocations();
        ++steadyFrames;
    }
    EXPECT_GT(steadyFrames, 700u);
    EXPECT_EQ(allocations, 0u);
}

INSTANTIATE_TEST_SUITE_P(Scenes, RenderedFrame, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
