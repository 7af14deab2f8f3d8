// Level 5: four girls and no boy, the Christmas corner, the teacher behind a music stand who
// keeps looking after a catch.
#pragma once

#include <memory>

#include "levels/LevelScene.h"

class Level_5 : public LevelScene {
  public:
    Level_5();
    std::string className() const override { return "Level_5"; }
    static std::unique_ptr<Level_5> create();
    static std::unique_ptr<eng::Scene> createScene();
};
