/*
 * Shows the level map and turns a touch on an open button into a fade to that level's scene.
 * Scene_Setup dims the buttons from 2 on, then raises the opacity of those that the stored Level
 * opens; Touch_Began reads that opacity back before it lets a button act. Home and level buttons
 * leave by the same path, leaveFor, and differ only in the scene builder they hand it.
 */
#include "screens/Level_Screen.h"

#include <iterator>

#include "common/Progress.h"
#include "common/Screen.h"
#include "common/Sound.h"
#include "engine/core/engine.h"
#include "engine/core/services.h"
#include "screens/Home_Screen.h"

namespace {

// Both points are in design units; at() scales them to the screen when the sprites are placed.
struct MapEntry {
    eng::Vec2 decoration;  // where "Map_<n>.png" stands
    eng::Vec2 button;      // where "Map_Level_<n>.png" stands
};

// Row n - 1 is level n.
const MapEntry kMap[] = {
    {{70, 138}, {169, 60}},   {{111, 436}, {192, 355}}, {{82, 774}, {184, 680}},
    {{301, 830}, {380, 847}}, {{290, 596}, {375, 527}}, {{349, 340}, {316, 260}},
    {{519, 83}, {635, 90}},   {{679, 349}, {584, 399}}, {{603, 607}, {547, 559}},
    {{543, 836}, {686, 790}},
};
// The array takes its size from its rows, so a missing row would otherwise compile and the loops
// in Scene_Setup would read past its end.
static_assert(std::size(kMap) == Level_Screen::kLevels, "one map row per level of the list");

constexpr eng::Vec2 kHomeButton{725, 909};

std::string numbered(const char* prefix, int n) {
    return prefix + std::to_string(n) + ".png";
}

}  // namespace

std::unique_ptr<Level_Screen> Level_Screen::create() {
    return common::create<Level_Screen>();
}

std::unique_ptr<eng::Scene> Level_Screen::createScene() {
    return common::createScene<Level_Screen>();
}

bool Level_Screen::Scene_Setup() {
    const common::ScreenScales scales = common::measureScreen();
    visibleSize = scales.visibleSize;
    designScaleX = scales.designScaleX;
    designScaleY = scales.designScaleY;
    const float W = visibleSize.width;
    const float H = visibleSize.height;

    AdsService::showAdMobFullscreen();

    common::listenToTouches(*this, /*swallow=*/false);

    background = common::addSprite(*this, "background", "Map_BG.png", {W / 2, H / 2}, designScaleX,
                                   designScaleY);

    for (int i = 1; i <= kLevels; ++i)
        decorationPositions[i] = kMap[i - 1].decoration;
    for (int i = 1; i <= kLevels; ++i) {
        mapDecorations[i] =
            common::addSprite(*this, common::indexedName("mapDecorations", i), numbered("Map_", i),
                              at(decorationPositions[i]), designScaleX, designScaleY);
    }

    for (int n = 1; n <= kLevels; ++n) {
        levelButtons[n] = common::addSprite(*this, common::indexedName("levelButtons", n),
                                            numbered("Map_Level_", n), at(kMap[n - 1].button),
                                            designScaleX, designScaleY);
        if (n >= 2) levelButtons[n]->setOpacity(lockedOpacity);
    }

    homeButton = common::addSprite(*this, "homeButton", "Map_home.png", at(kHomeButton),
                                   designScaleX, designScaleY);

    // Level 1 is always open; k completed levels open buttons 2 to k + 1. Any other value (none
    // completed, or more than there are levels before the last) leaves button 1 the only one.
    if (Level >= 1 && Level <= kLevels - 1) {
        // With Level at 3, buttons 2, 3 and 4 open. At kLevels - 1, the highest value let in, n
        // ends at kLevels, the last entry of the array.
        for (int n = 2; n <= Level + 1; ++n)
            levelButtons[n]->setOpacity(openOpacity);
    }
    return true;
}

void Level_Screen::scale_Effects(eng::Node* sprite) {
    common::pressEffect(*sprite, designScaleX, designScaleY);
}

// Takes a function rather than a finished scene, so that the target is built only once its button
// is pressed.
void Level_Screen::leaveFor(eng::Sprite* button, std::unique_ptr<eng::Scene> (*build)()) {
    playEffect("Otherbutton.mp3");
    scale_Effects(button);
    eng::Engine::current().scenes().replaceWithFade(build(), 1.0);
}

bool Level_Screen::Touch_Began(eng::Touch& touch) {
    const eng::Vec2 p = toNodeSpace(touch.location);
    // Each hit returns at once, so one touch starts at most one scene change even where boxes
    // overlap; home wins over the levels.
    if (common::hits(*homeButton, p)) {
        leaveFor(homeButton, &Home_Screen::createScene);
        return true;
    }
    if (common::hits(*levelButtons[1], p)) {
        leaveFor(levelButtons[1], level::levels()[0].createScene);
        return true;
    }
    for (int n = 2; n <= kLevels; ++n) {
        eng::Sprite* button = levelButtons[n];
        // The test is for exactly openOpacity: an effect that left a button at 254 would close it.
        if (common::hits(*button, p) && button->opacity() == openOpacity) {
            // Buttons count from 1 and the level list from 0, so button 4 takes entry 3.
            leaveFor(button, level::levels()[static_cast<std::size_t>(n - 1)].createScene);
            return true;
        }
    }
    // A touch on a locked button or on the bare map is claimed too, but does nothing.
    return true;
}

void Level_Screen::Touch_Moved(eng::Touch& touch) {
    common::logTouchMove(*this, touch);
}

void Level_Screen::Touch_Ended(eng::Touch&) {}

void Level_Screen::Touch_Cancelled(eng::Touch&) {}
