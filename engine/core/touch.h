// Touches: each finger reported by itself to listeners asked in scene-graph order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/types.h"

namespace eng {

class Node;

struct Touch {
    int id = 0;
    Vec2 location;       // design space (the running scene's coordinates)
    Vec2 startLocation;  // where the finger came down
    Vec2 previousLocation;
};

struct TouchListener {
    std::function<bool(Touch&)> began;  // true claims the touch
    std::function<void(Touch&)> moved;
    std::function<void(Touch&)> ended;
    std::function<void(Touch&)> cancelled;  // optional
    bool swallow = false;                   // a claimed touch is not offered to lower listeners
    bool enabled = true;
    Node* owner = nullptr;  // set when registered
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// Routes touches of the running scene to its listeners; the top-drawn node is asked first.
// Listeners are kept by node, so a dispatch walks the tree once and a node's teardown costs
// only its own listeners; the lists a dispatch builds keep their room for the next one.
class TouchDispatcher {
  public:
    using Dispatch = std::function<void(const std::function<void()>&)>;
    // Wraps each callback (the scene manager applies scene changes after it returns).
    void setDispatch(Dispatch dispatch) { dispatch_ = std::move(dispatch); }
    void add(std::unique_ptr<TouchListener> listener);
    // Removes every listener of `owner` (its teardown).
    void removeAll(const Node* owner);
    // Forget every claimed touch (a fade began, the scene changed).
    void resetClaims();
    void dispatch(Node& scene, TouchPhase phase, int id, Vec2 location);
    // Cancels every finger still down, at its last location, in the order they came down.
    void cancelAll(Node& scene);
    std::size_t size() const { return live_; }

  private:
    struct Claim {
        int id = 0;
        TouchListener* listener = nullptr;
    };
    struct Finger {
        int id = 0;
        Touch touch;
    };
    // The listeners of `scene`'s tree, top-drawn first, into `order`.
    void inDrawOrder(Node& scene, std::vector<TouchListener*>& order);
    void collect();

    std::vector<std::unique_ptr<TouchListener>> listeners_;  // removed ones until collected
    std::unordered_map<const Node*, std::vector<TouchListener*>> byOwner_;  // registration order
    std::size_t live_ = 0;
    std::size_t removed_ = 0;
    std::vector<Claim> claims_;
    std::vector<Finger> fingers_;
    // Reused by each dispatch: the listeners asked, a touch's claimants, the tree walk's
    // children in draw order.
    std::vector<TouchListener*> order_;
    std::vector<TouchListener*> targets_;
    struct Child {
        int z = 0;
        std::uint64_t arrival = 0;
        Node* node = nullptr;
    };
    std::vector<Child> children_;
    Dispatch dispatch_;
    int depth_ = 0;
    std::uint64_t resets_ = 0;  // counts resetClaims(): a fade asked for during a dispatch
};

}  // namespace eng
