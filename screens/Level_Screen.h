// The level map: a button and a decoration per level of the level list, the buttons opened from
// the stored progress, and a home button. Every build requests a full-screen ad.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/core/touch.h"
#include "levels/LevelList.h"

class Level_Screen : public eng::Layer {
  public:
    static constexpr int kLevels = level::kLevelCount;
    // A level button's opacity is its lock state.
    static constexpr std::uint8_t lockedOpacity = 100;
    static constexpr std::uint8_t openOpacity = 255;

    ~Level_Screen() override = default;
    std::string className() const override { return "Level_Screen"; }

    static std::unique_ptr<Level_Screen> create();
    static std::unique_ptr<eng::Scene> createScene();

    bool Scene_Setup();
    // The press effect on a map button.
    void scale_Effects(eng::Node* sprite);

    // The first button that passes acts: home, level 1, then the open buttons 2 on.
    bool Touch_Began(eng::Touch& touch);
    void Touch_Moved(eng::Touch& touch);
    void Touch_Ended(eng::Touch& touch);
    void Touch_Cancelled(eng::Touch& touch);

    eng::Size visibleSize;
    std::array<eng::Vec2, kLevels + 1> decorationPositions{};  // entries 1 to kLevels used
    float designScaleX = 1;
    float designScaleY = 1;
    eng::Sprite* background = nullptr;
    std::array<eng::Sprite*, kLevels + 1> levelButtons{};  // entries 1 to kLevels used
    eng::Sprite* homeButton = nullptr;
    std::array<eng::Sprite*, kLevels + 1> mapDecorations{};  // entries 1 to kLevels used

  private:
    eng::Vec2 at(eng::Vec2 design) const {
        return {design.x * designScaleX, design.y * designScaleY};
    }
    // The click, the press effect on `button`, then a 1-second fade to the scene `build` makes.
    void leaveFor(eng::Sprite* button, std::unique_ptr<eng::Scene> (*build)());
};
