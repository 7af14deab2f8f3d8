// Level 8: four girls and one boy among tables with bells under holly leaves, and the principal
// at the door every 20 s.
#pragma once

#include <memory>

#include "levels/LevelScene.h"

class Level_8 : public LevelScene {
  public:
    Level_8();
    std::string className() const override { return "Level_8"; }
    static std::unique_ptr<Level_8> create();
    static std::unique_ptr<eng::Scene> createScene();
};
