/*
 * Implements the nodes that draw pictures and text, and the menu that turns touches into item
 * callbacks. Setting a normal picture or a label's text also sets the node's content size, which
 * drawing and hit tests then rely on. A menu remembers the pressed item from the start of a touch
 * to its end or cancellation, and its touch listener drives that item's selected state.
 */
#include "engine/core/widgets.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/renderer.h"
#include "engine/core/touch.h"
#include "engine/core/trace.h"

namespace eng {

// --- menu items ---

std::unique_ptr<ImageItem> ImageItem::create(std::string_view normal, std::string_view selected,
                                             Callback callback) {
    auto item = std::make_unique<ImageItem>();
    item->setNormalPicture(normal);
    item->setSelectedPicture(selected);
    item->callback_ = std::move(callback);
    return item;
}

void ImageItem::setNormalPicture(std::string_view picture) {
    normal_ = std::string(picture);
    setContentSize(Engine::current().resources().pictureSize(picture));
}

void ImageItem::setSelectedPicture(std::string_view picture) {
    selected_ = std::string(picture);
    // The size is looked up but not applied: the item keeps the normal picture's size, so its box
    // does not change while pressed. An empty name means there is no selected picture.
    if (!selected_.empty()) Engine::current().resources().pictureSize(picture);
}

void ImageItem::activate() {
    if (callback_) callback_(this);
}

std::string ImageItem::pictureName() const {
    return selected_state_ && !selected_.empty() ? selected_ : normal_;
}

void ImageItem::draw(Renderer& renderer, const Affine& world) const {
    const Size s = contentSize();
    // The same choice as pictureName(): without a selected picture, a pressed item goes on showing
    // the normal one.
    const std::string& shown = selected_state_ && !selected_.empty() ? selected_ : normal_;
    renderer.drawPicture(shown, world, s, {0, 0, s.width, s.height}, opacity());
}

// --- menus ---

std::unique_ptr<Menu> Menu::create(std::unique_ptr<ImageItem> item) {
    auto menu = std::make_unique<Menu>();
    menu->setIgnoreAnchorForPosition(true);
    menu->setAnchor({0, 0});
    // A null item gives an empty menu, which claims no touch.
    if (item) menu->addChild(std::move(item));

    auto listener = std::make_unique<TouchListener>();
    listener->swallow = true;
    // The callbacks hold a plain pointer to the menu, so they may run only while it lives.
    Menu* self = menu.get();
    listener->began = [self](Touch& t) {
        // The dispatcher asks listeners without regard to visibility, so the menu checks it here.
        // Returning false leaves the touch to the listeners below.
        if (!self->visibleInTree()) return false;
        self->pressed_ = self->itemAt(t.location);
        if (!self->pressed_) return false;
        self->pressed_->setSelected(true);
        return true;
    };
    listener->moved = [self](Touch& t) {
        // Sliding off the item deselects it and sliding back selects it again; pressed_ stays the
        // same, so another item the finger crosses is never selected.
        if (self->pressed_) self->pressed_->setSelected(self->itemAt(t.location) == self->pressed_);
    };
    listener->ended = [self](Touch& t) {
        ImageItem* item = self->pressed_;
        // Cleared before the callback runs, so the menu is already idle by then. activate() comes
        // last, and nothing here uses the menu or the item after it.
        self->pressed_ = nullptr;
        if (!item) return;
        item->setSelected(false);
        if (self->itemAt(t.location) == item) item->activate();
    };
    listener->cancelled = [self](Touch&) {
        if (self->pressed_) self->pressed_->setSelected(false);
        self->pressed_ = nullptr;
    };
    menu->addTouchListener(std::move(listener));
    return menu;
}

// Counts only the image items among the children, so a child of another kind does not shift the
// index. Past the last one the result is null.
ImageItem* Menu::item(std::size_t i) const {
    std::size_t k = 0;
    for (const auto& c : children()) {
        if (auto* it = dynamic_cast<ImageItem*>(c.get())) {
            if (k++ == i) return it;
        }
    }
    return nullptr;
}

ImageItem* Menu::itemAt(Vec2 world) const {
    // Item boxes are compared in the menu's own space, so the touch is converted first.
    const Vec2 local = toNodeSpace(world);
    const auto kids = sortedChildren();
    // Walks the sorted children backwards, so where boxes overlap the last in that order wins.
    // Hidden items are passed over and cannot block one beneath them.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<ImageItem*>(*it);
        if (item && item->isVisible() && item->boundingBox().contains(local)) return item;
    }
    return nullptr;
}

bool Menu::visibleInTree() const {
    // One hidden ancestor is enough to hide the menu, whatever its own flag says.
    for (const Node* n = this; n; n = n->parent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

// --- progress indicators ---

std::unique_ptr<ProgressIndicator> ProgressIndicator::create(std::string_view picture,
                                                             ProgressType type) {
    auto p = std::make_unique<ProgressIndicator>();
    p->picture_ = std::string(picture);
    p->type_ = type;
    p->setContentSize(Engine::current().resources().pictureSize(picture));
    return p;
}

float ProgressIndicator::shownPercentage() const {
    return std::clamp(percentage_, 0.0f, 100.0f);
}

Rect ProgressIndicator::barCrop() const {
    const Size s = contentSize();
    const float f = shownPercentage() / 100.0f;
    // Along each axis the shown share grows from the midpoint; a zero rate shows it whole.
    auto span = [&](float length, float mid, float rate, float& start, float& extent) {
        // With length 200, 25 percent and rate 1, the share is 0.25 and the extent 50. Midpoint 0
        // then starts at 0, midpoint 0.5 at 75 and midpoint 1 at 150, which fixes the left end,
        // the centre or the right end.
        const float share = 1.0f - rate * (1.0f - f);
        extent = length * share;
        start = (length - extent) * mid;
    };
    Rect r;
    span(s.width, midpoint_.x, changeRate_.x, r.x, r.width);
    span(s.height, midpoint_.y, changeRate_.y, r.y, r.height);
    return r;
}

void ProgressIndicator::draw(Renderer& renderer, const Affine& world) const {
    if (type_ == ProgressType::Bar) {
        renderer.drawPicture(picture_, world, contentSize(), barCrop(), opacity());
    } else {
        renderer.drawRadial(picture_, world, contentSize(), shownPercentage(), opacity());
    }
}

std::string ProgressIndicator::dumpExtra() const {
    // Reports the percentage as set, so a value outside the drawn range still shows up in the
    // dump.
    return " percent=" + formatNumber(percentage_);
}

// --- labels ---

std::unique_ptr<Label> Label::create(std::string_view text, std::string_view font, float fontSize) {
    auto l = std::make_unique<Label>();
    l->font_ = std::string(font);
    l->fontSize_ = fontSize;
    Engine::current().resources().existingPath(font);
    // Comes after the font and size are stored, because setText() measures with both.
    l->setText(text);
    return l;
}

void Label::setText(std::string_view text) {
    text_ = std::string(text);
    setContentSize(Engine::current().measureText(font_, fontSize_, text_));
}

void Label::draw(Renderer& renderer, const Affine& world) const {
    renderer.drawText(font_, fontSize_, text_, world, contentSize(), opacity());
}

std::string Label::dumpExtra() const {
    std::string escaped;
    for (char c : text_) {
        // Quotes and backslashes get a backslash in front, so the closing quote stays unambiguous:
        // a"b is written as a\"b.
        if (c == '"' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return " text=\"" + escaped + "\"";
}

}  // namespace eng
