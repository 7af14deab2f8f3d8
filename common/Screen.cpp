/*
 * Gives screens their scales, named sprites, hit test and press effect. The scales from
 * measureScreen are meant to be passed on to pressEffect, which returns a button to them.
 */
#include "common/Screen.h"

#include "engine/core/action.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace common {

std::string indexedName(std::string_view field, int index) {
    return std::string(field) + "." + std::to_string(index);
}

eng::Sprite* addSprite(eng::Node& parent, std::string name, std::string_view picture,
                       eng::Vec2 position, float sx, float sy) {
    auto sprite = eng::Sprite::create(picture);
    sprite->setName(std::move(name));
    sprite->setPosition(position);
    sprite->setScale(sx, sy);
    return parent.addChild(std::move(sprite), 0);
}

bool hits(const eng::Node& node, eng::Vec2 location) {
    // Nothing is converted here, so location must already be in the space of the box.
    return node.boundingBox().contains(location);
}

ScreenScales measureScreen() {
    ScreenScales s;
    s.visibleSize = eng::Engine::current().scenes().visibleSize();
    // A visible width of 960 gives 960 / 768 = 1.25.
    s.designScaleX = s.visibleSize.width / 768;
    s.designScaleY = s.visibleSize.height / 1024;
    eng::log("WIDTH==%f", s.visibleSize.width);
    eng::log("HEIGHT==%f", s.visibleSize.height);
    return s;
}

void logTouchMove(const eng::Node& layer, const eng::Touch& touch) {
    const eng::Vec2 p = layer.toNodeSpace(touch.location);
    eng::log("POSX ===%f,POSY====%f", p.x, p.y);
}

void pressEffect(eng::Node& button, float designScaleX, float designScaleY) {
    // Both targets are absolute: at a design scale of 1.25 the button goes to 1.125, then 1.25,
    // whatever scale it started from.
    button.runAction(eng::sequence(eng::scaleTo(0.1, 0.9f * designScaleX, 0.9f * designScaleY),
                                   eng::scaleTo(0.2, designScaleX, designScaleY)));
}

}  // namespace common
