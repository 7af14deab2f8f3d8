// Level 3.
#pragma once

#include <memory>

#include "engine/core/node.h"

class Level_3 : public eng::Layer {
  public:
    std::string className() const override { return "Level_3"; }
    static std::unique_ptr<eng::Scene> createScene();
};
