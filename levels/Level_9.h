// Level 9: four girls and a boy among computer desks and gifts, a teacher whose look yells,
// and the principal at the door every 20 s.
#pragma once

#include <memory>

#include "levels/LevelScene.h"

class Level_9 : public LevelScene {
  public:
    Level_9();
    std::string className() const override { return "Level_9"; }
    static std::unique_ptr<Level_9> create();
    static std::unique_ptr<eng::Scene> createScene();
};
