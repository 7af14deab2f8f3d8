// Level 6.
#pragma once

#include <memory>

#include "engine/core/node.h"

class Level_6 : public eng::Layer {
  public:
    std::string className() const override { return "Level_6"; }
    static std::unique_ptr<eng::Scene> createScene();
};
