#include "engine/core/touch.h"

#include <algorithm>

#include "engine/core/node.h"

namespace eng {

void TouchDispatcher::add(std::unique_ptr<TouchListener> listener) {
    if (!listener || !listener->owner) return;  // no node to be asked through
    byOwner_[listener->owner].push_back(listener.get());
    listeners_.push_back(std::move(listener));
    ++live_;
}

void TouchDispatcher::removeAll(const Node* owner) {
    const auto entry = byOwner_.find(owner);
    if (entry == byOwner_.end()) return;
    for (TouchListener* l : entry->second) {
        l->owner = nullptr;
        --live_;
        ++removed_;
    }
    byOwner_.erase(entry);
    for (auto& c : claims_) {
        if (c.listener && !c.listener->owner) c.listener = nullptr;
    }
    if (depth_ == 0) collect();
}

void TouchDispatcher::resetClaims() {
    claims_.clear();
    fingers_.clear();
    ++resets_;
}

void TouchDispatcher::collect() {
    std::erase_if(claims_, [](const Claim& c) { return c.listener == nullptr; });
    // Once the removed ones are the larger part, so tearing down n nodes stays linear.
    if (removed_ <= listeners_.size() / 2) return;
    std::erase_if(listeners_, [](const auto& l) { return l->owner == nullptr; });
    removed_ = 0;
}

void TouchDispatcher::inDrawOrder(Node& scene, std::vector<TouchListener*>& order) {
    // Draw order: children below z 0, the node, then the rest; reversed below, so the listeners
    // of one node go in backwards to be asked in registration order. Each node's children are
    // sorted into a segment of children_, read by index since deeper nodes append after it.
    order.clear();
    children_.clear();
    auto visit = [&](auto&& self, const Node& node) -> void {
        const std::size_t begin = children_.size();
        for (const auto& c : node.children())
            children_.push_back({c->localZ(), c->arrival(), c.get()});
        const std::size_t end = children_.size();
        // Node::drawsBefore's order, sorted on copied keys so each node is read once.
        std::sort(children_.begin() + static_cast<std::ptrdiff_t>(begin), children_.end(),
                  [](const Child& a, const Child& b) {
                      return a.z != b.z ? a.z < b.z : a.arrival < b.arrival;
                  });
        std::size_t i = begin;
        for (; i < end && children_[i].z < 0; ++i)
            self(self, *children_[i].node);
        if (const auto mine = byOwner_.find(&node); mine != byOwner_.end()) {
            order.insert(order.end(), mine->second.rbegin(), mine->second.rend());
        }
        for (; i < end; ++i)
            self(self, *children_[i].node);
        children_.resize(begin);
    };
    visit(visit, scene);
    std::reverse(order.begin(), order.end());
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
    // The reused lists are taken for this dispatch; one started from inside a callback
    // starts with lists of its own.
    std::vector<TouchListener*> order = std::move(order_);
    std::vector<TouchListener*> targets = std::move(targets_);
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
        inDrawOrder(scene, order);
        for (TouchListener* l : order) {
            if (!l->owner || !l->enabled || !l->began) continue;
            // One reference captured: the call's closure fits inside std::function.
            struct Offer {
                TouchListener* listener;
                Touch touch;
                bool claimed = false;
            } offer{l, Touch{id, location, location, location}};
            const std::uint64_t resets = resets_;
            call([&offer] { offer.claimed = offer.listener->began(offer.touch); });
            // A fade asked for by this listener: from now on no listener hears the touch.
            if (resets_ != resets) break;
            if (offer.claimed && l->owner) {
                claims_.push_back({id, l});
                if (l->swallow) break;
            }
        }
    } else if (finger != fingers_.end()) {
        Touch touch = finger->touch;
        touch.previousLocation = touch.location;
        touch.location = location;
        finger->touch = touch;
        targets.clear();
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
    order_ = std::move(order);
    targets_ = std::move(targets);
    --depth_;
    if (depth_ == 0) collect();
}

void TouchDispatcher::cancelAll(Node& scene) {
    std::vector<Finger> down = fingers_;
    for (const Finger& f : down)
        dispatch(scene, TouchPhase::Cancelled, f.id, f.touch.location);
}

}  // namespace eng
