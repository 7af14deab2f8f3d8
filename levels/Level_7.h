// Level 7.
#pragma once

#include <memory>

#include "engine/core/node.h"

class Level_7 : public eng::Layer {
  public:
    std::string className() const override { return "Level_7"; }
    static std::unique_ptr<eng::Scene> createScene();
};
