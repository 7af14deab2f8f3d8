// Level 1.
#pragma once

#include <memory>

#include "engine/core/node.h"

class Level_1 : public eng::Layer {
public:
    std::string className() const override { return "Level_1"; }
    static std::unique_ptr<eng::Scene> createScene();
};
