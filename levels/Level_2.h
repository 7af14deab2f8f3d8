// Level 2: three girls with stage plans, one boy who refuses, green, orange and red bars.
#pragma once

#include <memory>

#include "levels/LevelScene.h"

class Level_2 : public LevelScene {
  public:
    Level_2();
    std::string className() const override { return "Level_2"; }
    static std::unique_ptr<Level_2> create();
    static std::unique_ptr<eng::Scene> createScene();
};
