// Level 8.
#pragma once

#include <memory>

#include "engine/core/node.h"

class Level_8 : public eng::Layer {
  public:
    std::string className() const override { return "Level_8"; }
    static std::unique_ptr<eng::Scene> createScene();
};
