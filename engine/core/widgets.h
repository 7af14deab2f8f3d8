// Node kinds beyond the plain sprite: menus of image items, progress indicators, text labels.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/node.h"

namespace eng {

// An image item: shows its normal picture, or its selected one while pressed.
class ImageItem : public Node {
  public:
    using Callback = std::function<void(ImageItem*)>;
    static std::unique_ptr<ImageItem> create(std::string_view normal, std::string_view selected,
                                             Callback callback = {});

    void setNormalPicture(std::string_view picture);
    void setSelectedPicture(std::string_view picture);
    const std::string& normalPicture() const { return normal_; }
    const std::string& selectedPicture() const { return selected_; }
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    bool isSelected() const { return selected_state_; }
    void setSelected(bool on) { selected_state_ = on; }
    // Runs the callback, if any.
    void activate();

    void draw(Renderer& renderer, const Affine& world) const override;
    std::string pictureName() const override;

  private:
    std::string normal_;
    std::string selected_;
    Callback callback_;
    bool selected_state_ = false;
};

// A menu of items. It claims a touch that begins inside an item's box and swallows it; the
// item's callback runs when the touch ends inside the same item. A hidden menu takes nothing.
class Menu : public Node {
  public:
    static std::unique_ptr<Menu> create(std::unique_ptr<ImageItem> item);
    std::string className() const override { return "Menu"; }
    ImageItem* item(std::size_t i = 0) const;

  private:
    ImageItem* itemAt(Vec2 world) const;
    bool visibleInTree() const;
    ImageItem* pressed_ = nullptr;
};

enum class ProgressType { Bar, Radial };

// A picture shown in part: cropped from the bar's midpoint along its change rate, or swept
// clockwise from 12 o'clock. The percentage keeps the value set; it is drawn clamped to 0-100.
class ProgressIndicator : public Node {
  public:
    static std::unique_ptr<ProgressIndicator> create(std::string_view picture, ProgressType type);

    ProgressType type() const { return type_; }
    float percentage() const { return percentage_; }
    void setPercentage(float p) { percentage_ = p; }
    float shownPercentage() const;
    Vec2 midpoint() const { return midpoint_; }
    void setMidpoint(Vec2 m) { midpoint_ = m; }
    Vec2 barChangeRate() const { return changeRate_; }
    void setBarChangeRate(Vec2 r) { changeRate_ = r; }
    const std::string& picture() const { return picture_; }
    // The part of the picture a bar shows, in its own pixels (origin lower left).
    Rect barCrop() const;

    void draw(Renderer& renderer, const Affine& world) const override;
    std::string pictureName() const override { return picture_; }
    std::string dumpExtra() const override;

  private:
    std::string picture_;
    ProgressType type_ = ProgressType::Bar;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 changeRate_{1, 1};
};

// A line of text in a TrueType font from the resource folder.
class Label : public Node {
  public:
    static std::unique_ptr<Label> create(std::string_view text, std::string_view font,
                                         float fontSize);
    const std::string& text() const { return text_; }
    void setText(std::string_view text);
    const std::string& font() const { return font_; }
    float fontSize() const { return fontSize_; }

    void draw(Renderer& renderer, const Affine& world) const override;
    std::string dumpExtra() const override;

  private:
    std::string text_;
    std::string font_;
    float fontSize_ = 12;
};

}  // namespace eng
