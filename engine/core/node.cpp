/*
 * Keeps a tree of nodes in which each parent owns its children, converts between their coordinate
 * spaces and draws them. Actions, timers and touch listeners are held by the current Engine: the
 * methods here register them under the node, and the destructor withdraws them by the same node
 * pointer. Drawing passes a matrix down from parent to child, while nodeToWorld() climbs the
 * parent links to build the same product.
 */
#include "engine/core/node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/engine.h"
#include "engine/core/renderer.h"

namespace eng {

namespace {
std::uint64_t nextArrival() {
    static std::uint64_t counter = 0;
    return ++counter;
}
}  // namespace

Node::Node() : arrival_(nextArrival()) {}

Node::~Node() {
    // Children first, so a subtree goes bottom-up; then what the engine holds for this node.
    children_.clear();
    // A node may outlive the engine, and then there is nothing to withdraw from. Otherwise the
    // engine that holds its timers and actions must be current, which ~Engine() arranges before it
    // ends the scenes.
    if (Engine::exists()) {
        Engine& e = Engine::current();
        e.scheduler().cancelAll(this);
        e.actions().forget(this);
        e.touches().removeAll(this);
    }
}

void Node::addChildNode(std::unique_ptr<Node> child, int z) {
    child->parent_ = this;
    child->localZ_ = z;
    child->arrival_ = nextArrival();
    children_.push_back(std::move(child));
}

void Node::removeFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const auto& c) { return c.get() == this; });
    if (it == siblings.end()) return;
    // Ownership leaves the list before the node dies, so its destructor runs with the sibling list
    // already whole. After reset() no member may be touched, and callers must drop their pointers
    // too.
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    self.reset();  // destroys this node
}

std::vector<Node*> Node::sortedChildren() const {
    std::vector<Node*> v;
    v.reserve(children_.size());
    for (const auto& c : children_)
        v.push_back(c.get());
    std::sort(v.begin(), v.end(), &Node::drawsBefore);
    return v;
}

Node* Node::root() {
    Node* n = this;
    while (n->parent_)
        n = n->parent_;
    return n;
}

// Looks at direct children only; of several with one name, the earliest added wins.
Node* Node::findChild(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
    }
    return nullptr;
}

// Takes a new arrival number even when z is unchanged, so the node counts as the latest among its
// siblings.
void Node::setLocalZ(int z) {
    localZ_ = z;
    arrival_ = nextArrival();
}

Affine Node::nodeToParent() const {
    // translate(position) * rotate(clockwise) * scale * translate(-anchor in points)
    const double r = -rotation_ * std::numbers::pi / 180.0;  // clockwise in a y-up space
    const auto cs = static_cast<float>(std::cos(r));
    const auto sn = static_cast<float>(std::sin(r));
    const Vec2 ap = ignoreAnchor_
                        ? Vec2{}
                        : Vec2{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    // The translation puts the anchor point on position_. With position (100, 50), size 40x20,
    // anchor (0.5, 0.5), scale 2 and no rotation, ap is (20, 10) and the node's origin lands at
    // (60, 30).
    Affine t;
    t.a = cs * scaleX_;
    t.b = sn * scaleX_;
    t.c = -sn * scaleY_;
    t.d = cs * scaleY_;
    t.tx = position_.x - (t.a * ap.x + t.c * ap.y);
    t.ty = position_.y - (t.b * ap.x + t.d * ap.y);
    return t;
}

Affine Node::nodeToWorld() const {
    Affine t = nodeToParent();
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->nodeToParent() * t;
    return t;
}

Vec2 Node::toNodeSpace(Vec2 world) const {
    return nodeToWorld().inverse().apply(world);
}

Rect Node::boundingBox() const {
    const Affine t = nodeToParent();
    const float w = contentSize_.width, h = contentSize_.height;
    // Rotation can make any corner the outermost, so all four are taken: an unscaled 40x20 node
    // turned by 90 degrees gives a box 20 wide and 40 high, in the parent's space.
    const Vec2 corners[4] = {t.apply({0, 0}), t.apply({w, 0}), t.apply({0, h}), t.apply({w, h})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

Action* Node::runAction(std::unique_ptr<Action> action) {
    return Engine::current().actions().add(this, std::move(action));
}

void Node::stopAllActions() {
    Engine::current().actions().removeAll(this);
}

void Node::stopAction(Action* action) {
    Engine::current().actions().remove(action);
}

std::size_t Node::runningActions() const {
    return Engine::current().actions().count(this);
}

void Node::every(std::string_view name, TimerCallback callback, double periodSeconds) {
    Engine::current().scheduler().every(this, name, std::move(callback), periodSeconds);
}

void Node::once(std::string_view name, TimerCallback callback, double delaySeconds) {
    Engine::current().scheduler().once(this, name, std::move(callback), delaySeconds);
}

void Node::cancel(std::string_view name) {
    Engine::current().scheduler().cancel(this, name);
}

bool Node::isScheduled(std::string_view name) const {
    return Engine::current().scheduler().isScheduled(this, name);
}

TouchListener* Node::addTouchListener(std::unique_ptr<TouchListener> listener) {
    listener->owner = this;
    TouchListener* raw = listener.get();
    Engine::current().touches().add(std::move(listener));
    return raw;
}

namespace {
// The draw order of every parent on the path being visited, end to end, kept between frames:
// once it has grown, drawing a scene allocates nothing.
std::vector<const Node*>& drawOrder() {
    static thread_local std::vector<const Node*> order;
    return order;
}
}  // namespace

void Node::visit(Renderer& renderer, const Affine& parentToWorld) const {
    if (!visible_) return;
    const Affine world = parentToWorld * nodeToParent();
    auto& order = drawOrder();
    const std::size_t begin = order.size();
    for (const auto& c : children_)
        order.push_back(c.get());
    // Sorts just this node's part: the ranges of its ancestors lie before begin and are still
    // being walked.
    std::sort(order.begin() + static_cast<std::ptrdiff_t>(begin), order.end(), &Node::drawsBefore);
    const std::size_t end = order.size();
    // By index: the children's visits grow the list behind this range.
    std::size_t i = begin;
    // Stops at the first z of 0 or more, so it relies on drawsBefore putting negative z first.
    // With children at -1, 0 and 2, the first is drawn behind this node and the others over it.
    for (; i < end && order[i]->localZ() < 0; ++i)
        order[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < end; ++i)
        order[i]->visit(renderer, world);
    // Gives the tail back, so the caller's own range is the last one again.
    order.resize(begin);
}

Layer::Layer() {
    setIgnoreAnchorForPosition(true);
    setAnchor({0, 0});
    if (Engine::exists()) {
        const Size s = Engine::current().scenes().visibleSize();
        setContentSize(s);
    }
}

Scene::Scene() {
    setIgnoreAnchorForPosition(true);
    setAnchor({0, 0});
    if (Engine::exists()) setContentSize(Engine::current().scenes().visibleSize());
}

std::string Scene::className() const {
    // The first direct child that is a Layer lends the scene its name, in order of adding, not of
    // drawing.
    for (const auto& c : children()) {
        if (dynamic_cast<const Layer*>(c.get())) return c->className();
    }
    return "Scene";
}

std::unique_ptr<Sprite> Sprite::create(std::string_view picture) {
    auto s = std::make_unique<Sprite>();
    s->setPicture(picture);
    return s;
}

void Sprite::setPicture(std::string_view picture) {
    picture_.assign(picture);  // keeps its room: a frame animation allocates nothing
    // Replaces any size set before, so the anchor offset and boundingBox() follow the new picture.
    setContentSize(Engine::current().resources().pictureSize(picture));
}

void Sprite::draw(Renderer& renderer, const Affine& world) const {
    // Scale and rotation arrive through world, so the size passed on is the unscaled one.
    const Size s = contentSize();
    renderer.drawPicture(picture_, world, s, {0, 0, s.width, s.height}, opacity());
}

}  // namespace eng
