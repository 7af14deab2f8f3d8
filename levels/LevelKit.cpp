/*
 * Builds a level's sprites and one-item menus, turning design points into layer positions with the
 * design scales, and forwards sound effects.
 */
#include "levels/LevelKit.h"

#include "common/Screen.h"
#include "common/Sound.h"

namespace level {

eng::Sprite* LevelKit::addSprite(const char* name, const char* picture, Pt at, int z) {
    eng::Sprite* sprite = common::addSprite(layer, name, picture, place(at), sx, sy);
    if (z != 0) sprite->setLocalZ(z);
    return sprite;
}

PanelEntry LevelKit::addPanelItem(const std::string& name, const char* picture,
                                  eng::ImageItem::Callback callback, Pt at, int z) {
    auto item = eng::ImageItem::create(picture, picture, std::move(callback));
    item->setName("item");
    item->setScale(sx, sy);
    PanelEntry entry;
    // The raw pointer is taken before the move, which leaves `item` empty; the menu then owns the
    // item, and the layer the menu.
    entry.item = item.get();
    auto menu = eng::Menu::create(std::move(item));
    menu->setName(name);
    menu->setPosition(place(at));
    entry.menu = layer.addChild(std::move(menu), z);
    return entry;
}

void LevelKit::effect(const char* file) {
    playEffect(file);
}

}  // namespace level
