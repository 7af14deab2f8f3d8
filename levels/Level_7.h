// Level 7: five girls and one boy among music stands, and the principal who looks in at the
// door every 20 s; girls 1 to 4 count as touched a moment after the touch, and each touch
// gives one kiss sound.
#pragma once

#include <memory>

#include "levels/LevelScene.h"

class Level_7 : public LevelScene {
  public:
    Level_7();
    std::string className() const override { return "Level_7"; }
    static std::unique_ptr<Level_7> create();
    static std::unique_ptr<eng::Scene> createScene();
};
