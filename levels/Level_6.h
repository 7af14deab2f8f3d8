// Level 6: four girls and one boy among drawing boards, the quickest teacher of the four-girl
// classrooms, and a sight line that every touch end narrows.
#pragma once

#include <memory>

#include "levels/LevelScene.h"

class Level_6 : public LevelScene {
  public:
    Level_6();
    std::string className() const override { return "Level_6"; }
    static std::unique_ptr<Level_6> create();
    static std::unique_ptr<eng::Scene> createScene();
};
