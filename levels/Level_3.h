// Level 3: four girls and one boy who refuses, six benches with a flower bell on each, the
// teacher of picture set 2; girl 1's finished plan and girl 4's reopen girl 4's orange stage.
#pragma once

#include <memory>

#include "levels/LevelScene.h"

class Level_3 : public LevelScene {
  public:
    Level_3();
    std::string className() const override { return "Level_3"; }
    static std::unique_ptr<Level_3> create();
    static std::unique_ptr<eng::Scene> createScene();
};
