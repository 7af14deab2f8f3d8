// Level 10, the last level: five girls and no boy among drawing boards, the principal at the
// door every 15 s, twenty bars to win, and nothing stored at the end.
#pragma once

#include <memory>

#include "levels/LevelScene.h"

class Level_10 : public LevelScene {
  public:
    Level_10();
    std::string className() const override { return "Level_10"; }
    static std::unique_ptr<Level_10> create();
    static std::unique_ptr<eng::Scene> createScene();
};
