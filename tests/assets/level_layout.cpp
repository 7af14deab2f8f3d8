// Prints, from the game itself, what tests/assets/check_layout.py checks the picture sizes
// against: for every level of the level list its sight line and its pupils as its table places
// them, and the map's level buttons. Design units, origin lower left, y up; angles in degrees,
// positive = clockwise. One line each:
//
//   probe LEVEL X Y WIDTH...                    the sight line's point, every x scale it can have
//   pupil LEVEL NAME PICTURE X Y [ANGLE LENGTH] a girl with her look's angle and length; a boy
//   button LEVEL X Y                            the level's button on the map
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "levels/LevelList.h"
#include "levels/LevelScene.h"
#include "screens/Level_Screen.h"

namespace {

std::unique_ptr<eng::Engine> quietEngine() {
    eng::EngineConfig config;
    config.assetDir = MISTLETOE_ASSET_DIR;
    config.echoLogToStderr = false;
    return std::make_unique<eng::Engine>(std::move(config));
}

template <typename Layer>
const Layer* firstLayer(eng::Engine& engine) {
    const eng::Scene* scene = engine.scenes().runningScene();
    if (!scene || scene->children().empty()) return nullptr;
    return dynamic_cast<const Layer*>(scene->children().front().get());
}

}  // namespace

int main() {
    for (const level::LevelEntry& entry : level::levels()) {
        const auto engine = quietEngine();
        engine->scenes().runFirstScene(entry.createScene());
        const LevelScene* scene = firstLayer<LevelScene>(*engine);
        if (!scene) {
            std::fprintf(stderr, "level_layout: level %d does not build\n", entry.number);
            return 1;
        }
        const level::LevelData& d = scene->data();
        const int n = entry.number;
        std::printf("probe %d %g %g %g", n, d.probePoint.x, d.probePoint.y, d.probeStartScale.x);
        if (d.resetProbeScaleAtTouchEnd) std::printf(" %g", d.probeResetScale.x);
        std::printf("\n");
        for (std::size_t k = 0; k < d.girls.size(); ++k) {
            const level::Girl& g = d.girls[k];
            std::printf("pupil %d %s %s %g %g %g %g\n", n, g.field, g.picture, g.point.x, g.point.y,
                        d.looks[k].probeAngle, d.looks[k].probeLength);
        }
        for (const level::Boy& b : d.boys)
            std::printf("pupil %d %s %s %g %g\n", n, b.field, b.picture, b.point.x, b.point.y);
    }

    const auto engine = quietEngine();
    engine->scenes().runFirstScene(Level_Screen::createScene());
    const Level_Screen* map = firstLayer<Level_Screen>(*engine);
    if (!map) {
        std::fprintf(stderr, "level_layout: the map does not build\n");
        return 1;
    }
    for (int n = 1; n <= Level_Screen::kLevels; ++n) {
        const eng::Vec2 p = map->levelButtons[static_cast<std::size_t>(n)]->position();
        std::printf("button %d %g %g\n", n, p.x / map->designScaleX, p.y / map->designScaleY);
    }
    return 0;
}
