// Level 5.
#pragma once

#include <memory>

#include "engine/core/node.h"

class Level_5 : public eng::Layer {
  public:
    std::string className() const override { return "Level_5"; }
    static std::unique_ptr<eng::Scene> createScene();
};
