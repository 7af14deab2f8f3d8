// Level 9.
#pragma once

#include <memory>

#include "engine/core/node.h"

class Level_9 : public eng::Layer {
  public:
    std::string className() const override { return "Level_9"; }
    static std::unique_ptr<eng::Scene> createScene();
};
