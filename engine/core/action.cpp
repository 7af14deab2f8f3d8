/*
 * Changes nodes over time, counted in whole microseconds. The manager's step hands each running
 * action the frame's time; a FiniteAction turns it into a fraction of its duration, and update
 * sets the node's property from that. Sequence, Ease and RepeatForever own inner actions and call
 * their update directly, bypassing the inner step. Start must come before update, because it
 * records the values an action departs from, and stop must come before another start. A stopped
 * action's record stays in the running list, marked by a null target, until collect clears it out.
 */
#include "engine/core/action.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/core/node.h"

namespace eng {

void FiniteAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
}

// The fraction ends at exactly 1: with 295000 of 300000 elapsed, a step of 10000 is cut to 300000.
// A zero duration gives 1 at once instead of dividing 0 by 0.
void FiniteAction::step(Micros dt) {
    elapsed_ = std::min(elapsed_ + dt, duration_);
    update(duration_ == 0 ? 1.0 : static_cast<double>(elapsed_) / static_cast<double>(duration_));
}

namespace {

float lerp(float a, float b, double t) {
    return static_cast<float>(a + (b - a) * t);
}

class MoveTo final : public FiniteAction {
  public:
    MoveTo(Micros d, Vec2 to) : FiniteAction(d), to_(to) {}
    void start(Node* target) override {
        FiniteAction::start(target);
        from_ = target->position();
    }
    void update(double t) override {
        target_->setPosition(lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t));
    }

  private:
    Vec2 from_, to_;
};

class ScaleTo final : public FiniteAction {
  public:
    ScaleTo(Micros d, float sx, float sy) : FiniteAction(d), toX_(sx), toY_(sy) {}
    void start(Node* target) override {
        FiniteAction::start(target);
        fromX_ = target->scaleX();
        fromY_ = target->scaleY();
    }
    void update(double t) override {
        target_->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t));
    }

  private:
    float fromX_ = 0, fromY_ = 0, toX_, toY_;
};

// The angle is read again at each start, so repeated rounds add up: 90 degrees a round goes 0, 90,
// 180.
class RotateBy final : public FiniteAction {
  public:
    RotateBy(Micros d, float by) : FiniteAction(d), by_(by) {}
    void start(Node* target) override {
        FiniteAction::start(target);
        from_ = target->rotation();
    }
    void update(double t) override { target_->setRotation(static_cast<float>(from_ + by_ * t)); }

  private:
    float from_ = 0, by_;
};

// Interpolates the plain numbers, not the shorter way round: from 350 to 10 it turns back through
// 340 degrees.
class RotateTo final : public FiniteAction {
  public:
    RotateTo(Micros d, float to) : FiniteAction(d), to_(to) {}
    void start(Node* target) override {
        FiniteAction::start(target);
        from_ = target->rotation();
    }
    void update(double t) override { target_->setRotation(lerp(from_, to_, t)); }

  private:
    float from_ = 0, to_;
};

class Blink final : public FiniteAction {
  public:
    Blink(Micros d, int times) : FiniteAction(d), times_(std::max(1, times)) {}
    void start(Node* target) override {
        FiniteAction::start(target);
        found_ = target->isVisible();
        restored_ = false;
    }
    void update(double t) override {
        // Each of the `times_` slices starts hidden and shows from its middle on. Worked out in
        // whole microseconds, so every slice turns on the same frame of its own.
        const Micros d = duration();
        if (d <= 0) return;
        const Micros now = std::clamp<Micros>(atTime(t), 0, d);
        const Micros phase = (now * times_) % d;  // the point within the slice, times d
        // For 2 blinks in 1000000, a now of 300000 gives phase 600000, and twice that exceeds d,
        // so the node shows. At the very end phase is 0 and the node is hidden until stop restores
        // it.
        target_->setVisible(2 * phase > d);
    }
    void stop() override {
        if (target_ && !restored_) target_->setVisible(found_);
        restored_ = true;
    }

  private:
    int times_;
    bool found_ = true;
    bool restored_ = false;
};

// Needs a single update; inside a Sequence that falls on the frame where the step before it ends.
class SetVisible final : public FiniteAction {
  public:
    explicit SetVisible(bool v) : FiniteAction(0), visible_(v) {}
    void update(double) override { target_->setVisible(visible_); }

  private:
    bool visible_;
};

class Delay final : public FiniteAction {
  public:
    using FiniteAction::FiniteAction;
    void update(double) override {}
};

class Sequence final : public FiniteAction {
  public:
    static Micros total(const std::vector<ActionPtr>& steps) {
        Micros d = 0;
        for (const auto& s : steps)
            d += s->duration();
        return d;
    }
    explicit Sequence(std::vector<ActionPtr> steps)
        : FiniteAction(total(steps)), steps_(std::move(steps)) {}

    // Only rewinds. A step starts when its turn comes, so that it departs from the values the
    // earlier steps left.
    void start(Node* target) override {
        FiniteAction::start(target);
        current_ = 0;
        currentStart_ = 0;
        started_ = false;
    }
    void update(double t) override {
        if (steps_.empty()) return;
        // Whole microseconds, so a step ends on the frame its end time falls on: t * duration
        // alone can land a hair below that time.
        const Micros now = atTime(t);
        startCurrent();
        // Finish every step whose end lies at or before `now`, starting the next one.
        while (current_ + 1 < steps_.size() &&
               now >= currentStart_ + steps_[current_]->duration()) {
            // A long frame can pass several steps; each still reaches its end values before the
            // next one starts.
            steps_[current_]->update(1.0);
            steps_[current_]->stop();
            currentStart_ += steps_[current_]->duration();
            ++current_;
            started_ = false;
            startCurrent();
        }
        FiniteAction& step = *steps_[current_];
        // After a delay of 500000, a step of 500000 at now 510000 gets 10000 / 500000 = 0.02. The
        // last step stays current at the end and gets its 1 here, not in the loop.
        const double local = step.duration() == 0 ? 1.0
                                                  : static_cast<double>(now - currentStart_) /
                                                        static_cast<double>(step.duration());
        step.update(local);
    }
    void stop() override {
        if (!steps_.empty() && started_) steps_[current_]->stop();
        started_ = false;
    }

  private:
    void startCurrent() {
        if (started_) return;
        steps_[current_]->start(target_);
        started_ = true;
    }
    std::vector<ActionPtr> steps_;
    std::size_t current_ = 0;
    Micros currentStart_ = 0;
    bool started_ = false;
};

class Animate final : public FiniteAction {
  public:
    Animate(std::vector<std::string> frames, Micros frame)
        : FiniteAction(frame * static_cast<Micros>(frames.size())), frames_(std::move(frames)) {}
    void start(Node* target) override {
        FiniteAction::start(target);
        index_ = -1;
        show(0);
    }
    void update(double t) override {
        if (frames_.empty()) return;
        const auto n = static_cast<int>(frames_.size());
        const Micros frame = duration() / n;
        const Micros now = atTime(t);
        // With four frames of 100000, the index at 250000 is 2; at 400000 it is 4, which the clamp
        // turns into 3. Frames of no length go straight to the last picture.
        const Micros index = frame > 0 ? now / frame : n - 1;
        show(static_cast<int>(std::clamp<Micros>(index, 0, n - 1)));
    }

  private:
    void show(int i) {
        if (i == index_ || frames_.empty()) return;
        index_ = i;
        if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setPicture(frames_[i]);
    }
    std::vector<std::string> frames_;
    int index_ = -1;
};

// Runs the inner action on a bent clock: the duration is the same, but the fraction goes through
// the curve first.
class Ease final : public FiniteAction {
  public:
    using Curve = double (*)(double);
    Ease(ActionPtr inner, Curve curve)
        : FiniteAction(inner->duration()), inner_(std::move(inner)), curve_(curve) {}
    void start(Node* target) override {
        FiniteAction::start(target);
        inner_->start(target);
    }
    void update(double t) override { inner_->update(curve_(t)); }
    void stop() override { inner_->stop(); }

  private:
    ActionPtr inner_;
    Curve curve_;
};

double sineIn(double t) {
    return 1.0 - std::cos(t * std::numbers::pi / 2);
}
double sineOut(double t) {
    return std::sin(t * std::numbers::pi / 2);
}
// Overshoots before it settles: about 1.1 near t = 0.58, then back to 1.
double backOut(double t) {
    constexpr double s = 1.70158;
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
}

// Has no end and is no FiniteAction, so it cannot go into a sequence or an ease.
class RepeatForever final : public Action {
  public:
    explicit RepeatForever(ActionPtr inner) : inner_(std::move(inner)) {}
    void start(Node* target) override {
        Action::start(target);
        inner_->start(target);
        elapsed_ = 0;
    }
    void step(Micros dt) override {
        const Micros d = inner_->duration();
        elapsed_ += dt;
        // With d at 0 the loop below would never end.
        if (d == 0) {
            // An instant round: run it once per frame.
            inner_->update(1.0);
            inner_->stop();
            inner_->start(target_);
            elapsed_ = 0;
            return;
        }
        while (elapsed_ >= d) {
            inner_->update(1.0);
            // Stop has to precede the restart: Blink ends its round hidden, and starting it again
            // without stop would record hidden as the visibility to restore.
            inner_->stop();
            // The surplus carries into the next round, so rounds do not drift: 505000 of 500000
            // leaves 5000, a fraction of 0.01.
            elapsed_ -= d;
            inner_->start(target_);
        }
        inner_->update(static_cast<double>(elapsed_) / static_cast<double>(d));
    }
    bool isDone() const override { return false; }
    void stop() override { inner_->stop(); }

  private:
    ActionPtr inner_;
    Micros elapsed_ = 0;
};

}  // namespace

ActionPtr moveTo(double s, Vec2 to) {
    return std::make_unique<MoveTo>(toMicros(s), to);
}
ActionPtr scaleTo(double s, float scale) {
    return std::make_unique<ScaleTo>(toMicros(s), scale, scale);
}
ActionPtr scaleTo(double s, float sx, float sy) {
    return std::make_unique<ScaleTo>(toMicros(s), sx, sy);
}
ActionPtr rotateBy(double s, float deg) {
    return std::make_unique<RotateBy>(toMicros(s), deg);
}
ActionPtr rotateTo(double s, float deg) {
    return std::make_unique<RotateTo>(toMicros(s), deg);
}
ActionPtr blink(double s, int times) {
    return std::make_unique<Blink>(toMicros(s), times);
}
ActionPtr show() {
    return std::make_unique<SetVisible>(true);
}
ActionPtr hide() {
    return std::make_unique<SetVisible>(false);
}
ActionPtr delay(double s) {
    return std::make_unique<Delay>(toMicros(s));
}
ActionPtr sequence(std::vector<ActionPtr> steps) {
    return std::make_unique<Sequence>(std::move(steps));
}
// The pattern is a printf format for one int, and last is included: "a%d.png" from 1 to 3 gives
// three names. With first above last the list is empty and the duration 0.
ActionPtr animate(const std::string& pattern, int first, int last, double frameSeconds) {
    std::vector<std::string> frames;
    for (int i = first; i <= last; ++i) {
        char buf[256];
        std::snprintf(buf, sizeof buf, pattern.c_str(), i);
        frames.emplace_back(buf);
    }
    return std::make_unique<Animate>(std::move(frames), toMicros(frameSeconds));
}
ActionPtr easeSineIn(ActionPtr inner) {
    return std::make_unique<Ease>(std::move(inner), sineIn);
}
ActionPtr easeSineOut(ActionPtr inner) {
    return std::make_unique<Ease>(std::move(inner), sineOut);
}
ActionPtr easeBackOut(ActionPtr inner) {
    return std::make_unique<Ease>(std::move(inner), backOut);
}
std::unique_ptr<Action> repeatForever(ActionPtr inner) {
    return std::make_unique<RepeatForever>(std::move(inner));
}

// --- manager ---

Action* ActionManager::add(Node* target, std::unique_ptr<Action> action) {
    Action* raw = action.get();
    action->start(target);
    Running* r = nullptr;
    if (free_.empty()) {
        // Records are referred to by address in running_, byTarget_ and free_, so records_ must
        // not move its elements when it grows.
        r = &records_.emplace_back();
    } else {
        r = free_.back();
        free_.pop_back();
    }
    r->target = target;
    r->action = std::move(action);
    running_.push_back(r);
    byTarget_[target].push_back(r);
    ++live_;
    return raw;
}

// Takes the action off its node's list but only marks the record in running_, because step may be
// walking that vector by index.
void ActionManager::finish(Running* r) {
    r->action->stop();
    if (const auto entry = byTarget_.find(r->target); entry != byTarget_.end()) {
        std::erase(entry->second, r);
    }
    r->target = nullptr;
    --live_;
    ++stopped_;
}

void ActionManager::stopAll(std::vector<Running*>& mine) {
    for (Running* r : mine) {
        r->action->stop();
        r->target = nullptr;
        --live_;
        ++stopped_;
    }
    mine.clear();
    // Collected once the stopped ones are the larger part, so tearing down n nodes stays
    // linear.
    if (!stepping_ && stopped_ > running_.size() / 2) collect();
}

void ActionManager::removeAll(const Node* target) {
    if (const auto entry = byTarget_.find(target); entry != byTarget_.end()) stopAll(entry->second);
}

// Unlike removeAll, it also erases the map entry, so no key with the node's address remains. The
// list lives in that entry, so stopAll has to run first.
void ActionManager::forget(const Node* target) {
    const auto entry = byTarget_.find(target);
    if (entry == byTarget_.end()) return;
    stopAll(entry->second);
    byTarget_.erase(entry);
}

// The action must still exist, as its target is read to find the list. One that is no longer on
// that list is ignored.
void ActionManager::remove(const Action* action) {
    if (!action) return;
    // Only its node's own actions are looked at.
    const auto entry = byTarget_.find(action->target());
    if (entry == byTarget_.end()) return;
    for (Running* r : entry->second) {
        if (r->action.get() == action) {
            finish(r);  // takes it out of this list
            break;
        }
    }
    if (!stepping_ && stopped_ > running_.size() / 2) collect();
}

std::size_t ActionManager::count(const Node* target) const {
    const auto entry = byTarget_.find(target);
    return entry == byTarget_.end() ? 0 : entry->second.size();
}

void ActionManager::step(Micros dt) {
    // Holds back collect, so that a removal during the step neither shifts the indices nor
    // destroys the action being stepped.
    stepping_ = true;
    // Actions started during the step (none today: actions run no game code) wait a frame.
    const std::size_t n = running_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Running* r = running_[i];
        if (!r->target) continue;
        r->action->step(dt);
        if (r->target && r->action->isDone()) finish(r);
    }
    stepping_ = false;
    collect();
}

void ActionManager::collect() {
    if (stopped_ == 0) return;
    // Survivors keep their order, so of two actions setting one property the later added still
    // writes last. The cleared records go to free_ for add to reuse.
    std::erase_if(running_, [this](Running* r) {
        if (r->target) return false;
        r->action.reset();
        free_.push_back(r);
        return true;
    });
    stopped_ = 0;
}

}  // namespace eng
