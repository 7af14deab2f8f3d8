#include "levels/Level_9.h"

// The classroom is built by the level design; until then the scene holds an empty layer.
std::unique_ptr<eng::Scene> Level_9::createScene() {
    auto scene = std::make_unique<eng::Scene>();
    scene->addChild(std::make_unique<Level_9>());
    return scene;
}
