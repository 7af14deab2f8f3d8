// The scene graph: nodes own their children; everything else holds plain pointers.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/scheduler.h"
#include "engine/core/types.h"

namespace eng {

class Action;
class Renderer;
struct TouchListener;

using StateFields = std::vector<std::pair<std::string, std::string>>;

class Node {
  public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Name used by `dump` paths; game nodes are named after their fields.
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // The class name traced for scenes and layers ("Level_3"); "Node" by default.
    virtual std::string className() const { return "Node"; }

    // --- tree ---
    // Adds a child at local z; children of equal z draw in the order they were added.
    template <class T>
    T* addChild(std::unique_ptr<T> child, int z = 0) {
        T* raw = child.get();
        addChildNode(std::unique_ptr<Node>(std::move(child)), z);
        return raw;
    }
    // Destroys this node and its subtree (with their timers, actions and listeners).
    void removeFromParent();
    Node* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    // The draw order of siblings: by z, then by arrival (unique, so the order is total).
    static bool drawsBefore(const Node* a, const Node* b) {
        return a->localZ_ != b->localZ_ ? a->localZ_ < b->localZ_ : a->arrival_ < b->arrival_;
    }
    // Children in draw order.
    std::vector<Node*> sortedChildren() const;
    Node* root();
    Node* findChild(std::string_view name) const;

    // --- placement ---
    Vec2 position() const { return position_; }
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    Vec2 anchor() const { return anchor_; }
    void setAnchor(Vec2 a) { anchor_ = a; }
    Size contentSize() const { return contentSize_; }
    void setContentSize(Size s) { contentSize_ = s; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx, scaleY_ = sy; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    // Degrees, positive turns clockwise about the anchor.
    float rotation() const { return rotation_; }
    void setRotation(float degrees) { rotation_ = degrees; }
    std::uint8_t opacity() const { return opacity_; }
    void setOpacity(std::uint8_t o) { opacity_ = o; }
    bool isVisible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    int localZ() const { return localZ_; }
    // A new z also gives the node a fresh arrival rank: it draws after the others at that z.
    void setLocalZ(int z);
    std::uint64_t arrival() const { return arrival_; }
    // Scenes and layers place their lower left corner at the position, whatever the anchor.
    bool ignoresAnchorForPosition() const { return ignoreAnchor_; }
    void setIgnoreAnchorForPosition(bool on) { ignoreAnchor_ = on; }

    Affine nodeToParent() const;
    Affine nodeToWorld() const;
    Vec2 toNodeSpace(Vec2 world) const;
    // The axis-aligned box, in the parent's coordinates, around the content as placed,
    // anchored, scaled and turned.
    Rect boundingBox() const;

    // --- actions (stepped by the engine each frame, in the order they were started) ---
    Action* runAction(std::unique_ptr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    std::size_t runningActions() const;

    // --- timers (identified by this node and the name) ---
    void every(std::string_view name, TimerCallback callback, double periodSeconds);
    void once(std::string_view name, TimerCallback callback, double delaySeconds);
    void cancel(std::string_view name);
    bool isScheduled(std::string_view name) const;

    // --- touches ---
    // Registers a listener on this node; it is asked in scene-graph order (top first).
    TouchListener* addTouchListener(std::unique_ptr<TouchListener> listener);

    // --- drawing and inspection ---
    void visit(Renderer& renderer, const Affine& parentToWorld) const;
    virtual void draw(Renderer&, const Affine&) const {}
    // The picture shown, for `dump` ("-" when none).
    virtual std::string pictureName() const { return "-"; }
    // Extra `dump` fields, such as " percent=40".
    virtual std::string dumpExtra() const { return {}; }
    // Fields printed by the runner's `state` command.
    virtual void describeState(StateFields&) const {}

  private:
    void addChildNode(std::unique_ptr<Node> child, int z);

    std::string name_;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    Vec2 position_;
    Vec2 anchor_{0.5f, 0.5f};
    Size contentSize_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float rotation_ = 0;
    std::uint8_t opacity_ = 255;
    bool visible_ = true;
    bool ignoreAnchor_ = false;
    int localZ_ = 0;
    std::uint64_t arrival_ = 0;
};

// A node that places its lower left corner at its position and fills the visible size.
class Layer : public Node {
  public:
    Layer();
    std::string className() const override { return "Layer"; }
};

// The root of a running screen; its class name is that of its first layer.
class Scene : public Node {
  public:
    Scene();
    std::string className() const override;
};

// A picture from the resource folder; its content size is the picture's size.
class Sprite : public Node {
  public:
    static std::unique_ptr<Sprite> create(std::string_view picture);

    const std::string& picture() const { return picture_; }
    // Swaps the picture (and takes the new picture's size).
    void setPicture(std::string_view picture);

    void draw(Renderer& renderer, const Affine& world) const override;
    std::string pictureName() const override { return picture_; }

  private:
    std::string picture_;
};

}  // namespace eng
