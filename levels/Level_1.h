// Level 1: three girls, two boys who refuse, the teacher behind a music stand, one green bar.
#pragma once

#include <memory>

#include "levels/LevelScene.h"

class Level_1 : public LevelScene {
  public:
    Level_1();
    std::string className() const override { return "Level_1"; }
    static std::unique_ptr<Level_1> create();
    static std::unique_ptr<eng::Scene> createScene();
};
