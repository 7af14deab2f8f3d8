// Timed actions: they move, scale, turn, show, hide and animate nodes, and never call game code.
//
// Interval actions capture their start values when they start (inside a sequence: when their
// step starts) and carry leftover time into the next step and the next round of a repeat.
#pragma once

#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/types.h"

namespace eng {

class Node;

class Action {
  public:
    virtual ~Action() = default;
    // Binds the action to its node and captures the start values.
    virtual void start(Node* target) { target_ = target; }
    // Advances by dt of game time.
    virtual void step(Micros dt) = 0;
    virtual bool isDone() const = 0;
    // Called once when the action finishes or is stopped.
    virtual void stop() {}
    Node* target() const { return target_; }

  protected:
    Node* target_ = nullptr;
};

// An action with a fixed duration, driven by its progress t (0 at the start, 1 at the end;
// an easing may pass values outside that range).
class FiniteAction : public Action {
  public:
    explicit FiniteAction(Micros duration) : duration_(duration) {}
    Micros duration() const { return duration_; }
    void start(Node* target) override;
    void step(Micros dt) override;
    bool isDone() const override { return elapsed_ >= duration_; }
    virtual void update(double t) = 0;

  protected:
    // The time into the action at progress t, in whole microseconds.
    Micros atTime(double t) const {
        return static_cast<Micros>(std::llround(t * static_cast<double>(duration_)));
    }

  private:
    Micros duration_ = 0;
    Micros elapsed_ = 0;
};

using ActionPtr = std::unique_ptr<FiniteAction>;

// Builders (seconds as the game writes them).
ActionPtr moveTo(double seconds, Vec2 to);
ActionPtr scaleTo(double seconds, float scale);
ActionPtr scaleTo(double seconds, float sx, float sy);
ActionPtr rotateBy(double seconds, float degrees);
ActionPtr rotateTo(double seconds, float degrees);
ActionPtr blink(double seconds, int times);
ActionPtr show();
ActionPtr hide();
ActionPtr delay(double seconds);
ActionPtr sequence(std::vector<ActionPtr> steps);
// Frame animation: pictures made from a "%d" pattern for frames first..last, `frameSeconds`
// each. The first frame shows when it starts; the picture is written only on a frame change.
ActionPtr animate(const std::string& pattern, int first, int last, double frameSeconds);
ActionPtr easeSineIn(ActionPtr inner);
ActionPtr easeSineOut(ActionPtr inner);
ActionPtr easeBackOut(ActionPtr inner);
std::unique_ptr<Action> repeatForever(ActionPtr inner);

template <class... A>
ActionPtr sequence(A&&... steps) {
    std::vector<ActionPtr> v;
    (v.push_back(std::forward<A>(steps)), ...);
    return sequence(std::move(v));
}

// Runs every started action, in the order they were started. Each node's actions are also
// listed by node, so stopping or tearing down one node costs only its own actions.
class ActionManager {
  public:
    Action* add(Node* target, std::unique_ptr<Action> action);
    // Stops every action of `target`.
    void removeAll(const Node* target);
    // Stops them and drops the target's list (its teardown).
    void forget(const Node* target);
    void remove(const Action* action);
    std::size_t count(const Node* target) const;
    std::size_t size() const { return live_; }
    void step(Micros dt);

  private:
    struct Running {
        Node* target = nullptr;  // null once stopped or finished
        std::unique_ptr<Action> action;
    };
    // Stops a running action and takes it off its node's list.
    void finish(Running* r);
    // Stops every action of one node's list and empties it.
    void stopAll(std::vector<Running*>& mine);
    // Drops stopped actions from the start order and reuses their records.
    void collect();

    std::deque<Running> records_;  // every record made, side by side; they are reused
    std::vector<Running*> free_;
    std::vector<Running*> running_;  // in start order; stopped ones until collected
    std::unordered_map<const Node*, std::vector<Running*>> byTarget_;
    std::size_t live_ = 0;
    std::size_t stopped_ = 0;  // in running_, not yet collected
    bool stepping_ = false;
};

}  // namespace eng
