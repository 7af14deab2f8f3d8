#include "screens/Level_Screen.h"

#include "app/Progress.h"
#include "app/Sound.h"
#include "engine/core/engine.h"
#include "engine/core/services.h"
#include "levels/Level_1.h"
#include "levels/Level_10.h"
#include "levels/Level_2.h"
#include "levels/Level_3.h"
#include "levels/Level_4.h"
#include "levels/Level_5.h"
#include "levels/Level_6.h"
#include "levels/Level_7.h"
#include "levels/Level_8.h"
#include "levels/Level_9.h"
#include "screens/Home_Screen.h"
#include "screens/Screen.h"

namespace {

struct MapEntry {
    eng::Vec2 decoration;  // where "Map_<n>.png" stands
    eng::Vec2 button;      // where "Map_Level_<n>.png" stands
    std::unique_ptr<eng::Scene> (*createScene)();
};

// Row n - 1 is level n.
const MapEntry kMap[Level_Screen::kLevels] = {
    {{70, 138}, {169, 60}, &Level_1::createScene},
    {{111, 436}, {192, 355}, &Level_2::createScene},
    {{82, 774}, {184, 680}, &Level_3::createScene},
    {{301, 830}, {380, 847}, &Level_4::createScene},
    {{290, 596}, {375, 527}, &Level_5::createScene},
    {{349, 340}, {316, 260}, &Level_6::createScene},
    {{519, 83}, {635, 90}, &Level_7::createScene},
    {{679, 349}, {584, 399}, &Level_8::createScene},
    {{603, 607}, {547, 559}, &Level_9::createScene},
    {{543, 836}, {686, 790}, &Level_10::createScene},
};

constexpr eng::Vec2 kHomeButton{725, 909};

std::string numbered(const char* prefix, int n) {
    return prefix + std::to_string(n) + ".png";
}

}  // namespace

std::unique_ptr<Level_Screen> Level_Screen::create() {
    return screens::create<Level_Screen>();
}

std::unique_ptr<eng::Scene> Level_Screen::createScene() {
    return screens::createScene<Level_Screen>();
}

bool Level_Screen::Scene_Setup() {
    const screens::ScreenScales scales = screens::measureScreen();
    visibleSize = scales.visibleSize;
    designScaleX = scales.designScaleX;
    designScaleY = scales.designScaleY;
    const float W = visibleSize.width;
    const float H = visibleSize.height;

    AdsService::showAdMobFullscreen();

    screens::listenToTouches(*this, /*swallow=*/false);

    background = screens::addSprite(*this, "background", "Map_BG.png", {W / 2, H / 2}, designScaleX,
                                    designScaleY);

    for (int i = 1; i <= kLevels; ++i)
        decorationPositions[i] = kMap[i - 1].decoration;
    for (int i = 1; i <= kLevels; ++i) {
        mapDecorations[i] = screens::addSprite(*this, screens::indexedName("mapDecorations", i),
                                               numbered("Map_", i), at(decorationPositions[i]),
                                               designScaleX, designScaleY);
    }

    for (int n = 1; n <= kLevels; ++n) {
        levelButtons[n] = screens::addSprite(*this, screens::indexedName("levelButtons", n),
                                             numbered("Map_Level_", n), at(kMap[n - 1].button),
                                             designScaleX, designScaleY);
        if (n >= 2) levelButtons[n]->setOpacity(lockedOpacity);
    }

    homeButton = screens::addSprite(*this, "homeButton", "Map_home.png", at(kHomeButton),
                                    designScaleX, designScaleY);

    // Level 1 is always open; k completed levels open buttons 2 to k + 1. Any value outside
    // 1 to 9 leaves button 1 the only open one.
    if (Level >= 1 && Level <= 9) {
        for (int n = 2; n <= Level + 1; ++n)
            levelButtons[n]->setOpacity(openOpacity);
    }
    return true;
}

void Level_Screen::scale_Effects(eng::Node* sprite) {
    screens::pressEffect(*sprite, designScaleX, designScaleY);
}

void Level_Screen::leaveFor(eng::Sprite* button, std::unique_ptr<eng::Scene> (*build)()) {
    playEffect("Otherbutton.mp3");
    scale_Effects(button);
    eng::Engine::current().director().replaceSceneWithFade(build(), 1.0);
}

bool Level_Screen::Touch_Began(eng::Touch& touch) {
    const eng::Vec2 p = toNodeSpace(touch.location);
    if (screens::hits(*homeButton, p)) {
        leaveFor(homeButton, &Home_Screen::createScene);
        return true;
    }
    if (screens::hits(*levelButtons[1], p)) {
        leaveFor(levelButtons[1], kMap[0].createScene);
        return true;
    }
    for (int n = 2; n <= kLevels; ++n) {
        eng::Sprite* button = levelButtons[n];
        if (screens::hits(*button, p) && button->opacity() == openOpacity) {
            leaveFor(button, kMap[n - 1].createScene);
            return true;
        }
    }
    return true;
}

void Level_Screen::Touch_Moved(eng::Touch& touch) {
    screens::logTouchMove(*this, touch);
}

void Level_Screen::Touch_Ended(eng::Touch&) {}

void Level_Screen::Touch_Cancelled(eng::Touch&) {}
