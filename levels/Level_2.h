// Level 2.
#pragma once

#include <memory>

#include "engine/core/node.h"

class Level_2 : public eng::Layer {
public:
    std::string className() const override { return "Level_2"; }
    static std::unique_ptr<eng::Scene> createScene();
};
