// Level 10.
#pragma once

#include <memory>

#include "engine/core/node.h"

class Level_10 : public eng::Layer {
  public:
    std::string className() const override { return "Level_10"; }
    static std::unique_ptr<eng::Scene> createScene();
};
