// What the menu screens and the levels share: the screen-class factory and scene builder,
// named sprites, the hit test, the touch listener, the move log and the press effect.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/node.h"
#include "engine/core/touch.h"

namespace common {

// The factory of a screen class: a new T whose build step (`Scene_Setup`) has run, or nothing
// (the object freed) when the build step failed.
template <class T>
std::unique_ptr<T> create() {
    auto layer = std::make_unique<T>();
    if (!layer->Scene_Setup()) return nullptr;
    return layer;
}

// A new scene holding one T from its factory at z 0; without a layer when the factory gave
// nothing.
template <class T>
std::unique_ptr<eng::Scene> createScene() {
    auto scene = std::make_unique<eng::Scene>();
    if (std::unique_ptr<T> layer = T::create()) scene->addChild(std::move(layer), 0);
    return scene;
}

// The name of an array entry in `dump` paths: "levelButtons.3".
std::string indexedName(std::string_view field, int index);

// A sprite named `name`, centred at `position` (layer coordinates), scaled (sx, sy), added
// to `parent` at z 0 after the children already there.
eng::Sprite* addSprite(eng::Node& parent, std::string name, std::string_view picture,
                       eng::Vec2 position, float sx, float sy);

// Whether a touch at `location` (layer coordinates) hits `node`: inside its bounding box or on
// its edge.
bool hits(const eng::Node& node, eng::Vec2 location);

// The visible size and the design scales a build step works with.
struct ScreenScales {
    eng::Size visibleSize;
    float designScaleX = 1;  // visible width / 768
    float designScaleY = 1;  // visible height / 1024
};
// Reads them from the scene manager and logs "WIDTH==%f" and "HEIGHT==%f".
ScreenScales measureScreen();

// Logs where a moving touch is, in `layer`'s coordinates: "POSX ===%f,POSY====%f".
void logTouchMove(const eng::Node& layer, const eng::Touch& touch);

// The press effect on a button sprite: scale to 0.9 of the design scale in 0.1 s, then back
// to the design scale in 0.2 s.
void pressEffect(eng::Node& button, float designScaleX, float designScaleY);

// Registers on `layer` a listener that reports each touch by itself to the layer's
// Touch_Began, Touch_Moved and Touch_Ended, and to Touch_Cancelled when the class has one.
template <class T>
void listenToTouches(T& layer, bool swallow) {
    auto listener = std::make_unique<eng::TouchListener>();
    listener->began = [&layer](eng::Touch& t) { return layer.Touch_Began(t); };
    listener->moved = [&layer](eng::Touch& t) { layer.Touch_Moved(t); };
    listener->ended = [&layer](eng::Touch& t) { layer.Touch_Ended(t); };
    if constexpr (requires(eng::Touch & t) { layer.Touch_Cancelled(t); }) {
        listener->cancelled = [&layer](eng::Touch& t) { layer.Touch_Cancelled(t); };
    }
    listener->swallow = swallow;
    layer.addTouchListener(std::move(listener));
}

}  // namespace common
