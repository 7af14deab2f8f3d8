#include "engine/core/touch.h"

#include <algorithm>

#include "engine/core/node.h"

namespace eng {

void TouchDispatcher::add(std::unique_ptr<TouchListener> listener) {
    listeners_.push_back(std::move(listener));
}

void TouchDispatcher::removeAll(const Node* owner) {
    for (auto& l : listeners_) {
        if (l->owner == owner) l->owner = nullptr;
    }
    for (auto& c : claims_) {
        if (c.listener && !c.listener->owner) c.listener = nullptr;
    }
    if (depth_ == 0) collect();
}

void TouchDispatcher::resetClaims() {
    claims_.clear();
    fingers_.clear();
}

std::size_t TouchDispatcher::size() const {
    return static_cast<std::size_t>(std::count_if(
        listeners_.begin(), listeners_.end(), [](const auto& l) { return l->owner != nullptr; }));
}

void TouchDispatcher::collect() {
    std::erase_if(claims_, [](const Claim& c) { return c.listener == nullptr; });
    std::erase_if(listeners_, [](const auto& l) { return l->owner == nullptr; });
}

std::vector<TouchListener*> TouchDispatcher::inDrawOrder(Node& scene) const {
    // Draw order: children below z 0, the node, then the rest; reversed below, so the listeners
    // of one node go in backwards to be asked in registration order.
    std::vector<TouchListener*> order;
    auto visit = [&](auto&& self, const Node& node) -> void {
        const auto kids = node.sortedChildren();
        auto it = kids.begin();
        for (; it != kids.end() && (*it)->localZ() < 0; ++it)
            self(self, **it);
        for (auto l = listeners_.rbegin(); l != listeners_.rend(); ++l) {
            if ((*l)->owner == &node) order.push_back(l->get());
        }
        for (; it != kids.end(); ++it)
            self(self, **it);
    };
    visit(visit, scene);
    std::reverse(order.begin(), order.end());
    return order;
}

void TouchDispatcher::dispatch(Node& scene, TouchPhase phase, int id, Vec2 location) {
    auto call = [&](const std::function<void()>& fn) {
        if (dispatch_) {
            dispatch_(fn);
        } else {
            fn();
        }
    };
    ++depth_;
    auto finger =
        std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; });
    if (phase == TouchPhase::Began) {
        if (finger != fingers_.end()) {
            // A finger that comes down again without having been lifted: start afresh.
            std::erase_if(claims_, [&](const Claim& c) { return c.id == id; });
            fingers_.erase(finger);
        }
        Finger f;
        f.id = id;
        f.touch = Touch{id, location, location, location};
        fingers_.push_back(f);
        const auto order = inDrawOrder(scene);
        for (TouchListener* l : order) {
            if (!l->owner || !l->enabled || !l->began) continue;
            Touch touch{id, location, location, location};
            bool claimed = false;
            call([&] { claimed = l->began(touch); });
            if (claimed && l->owner) {
                claims_.push_back({id, l});
                if (l->swallow) break;
            }
        }
    } else if (finger != fingers_.end()) {
        Touch touch = finger->touch;
        touch.previousLocation = touch.location;
        touch.location = location;
        finger->touch = touch;
        std::vector<TouchListener*> targets;
        for (const Claim& c : claims_) {
            if (c.id == id && c.listener) targets.push_back(c.listener);
        }
        if (phase != TouchPhase::Moved) {
            std::erase_if(claims_, [&](const Claim& c) { return c.id == id; });
            std::erase_if(fingers_, [&](const Finger& f) { return f.id == id; });
        }
        for (TouchListener* l : targets) {
            if (!l->owner) continue;  // removed by an earlier callback of this touch
            Touch t = touch;
            const auto& fn = phase == TouchPhase::Moved   ? l->moved
                             : phase == TouchPhase::Ended ? l->ended
                                                          : l->cancelled;
            if (fn) call([&] { fn(t); });
        }
    }
    --depth_;
    if (depth_ == 0) collect();
}

void TouchDispatcher::cancelAll(Node& scene) {
    std::vector<Finger> down = fingers_;
    for (const Finger& f : down)
        dispatch(scene, TouchPhase::Cancelled, f.id, f.touch.location);
}

}  // namespace eng
