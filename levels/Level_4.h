// Level 4: four girls and two boys who refuse, benches and gift benches, a closed door with
// its lamp, the teacher of picture set 3; girl 4 rests 5 s after each green stage.
#pragma once

#include <memory>

#include "levels/LevelScene.h"

class Level_4 : public LevelScene {
  public:
    Level_4();
    std::string className() const override { return "Level_4"; }
    static std::unique_ptr<Level_4> create();
    static std::unique_ptr<eng::Scene> createScene();
};
