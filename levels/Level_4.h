// Level 4.
#pragma once

#include <memory>

#include "engine/core/node.h"

class Level_4 : public eng::Layer {
  public:
    std::string className() const override { return "Level_4"; }
    static std::unique_ptr<eng::Scene> createScene();
};
