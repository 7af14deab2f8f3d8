#include "engine/core/scheduler.h"

#include <algorithm>

namespace eng {

Scheduler::Timer* Scheduler::find(const void* target, std::string_view name) const {
    for (const auto& t : timers_) {
        if (t->alive && t->target == target && t->name == name) return t.get();
    }
    return nullptr;
}

void Scheduler::add(const void* target, std::string_view name, TimerCallback callback,
                    bool repeating, double seconds) {
    const Micros length = std::max<Micros>(0, toMicros(seconds));
    if (Timer* t = find(target, name)) {
        // Already registered: only the period changes.
        t->period = length;
        if (t->repeating) {
            t->due = t->base + length;
            t->retimedLate = t->due < clock_();
        }
        return;
    }
    const Micros now = clock_();
    auto t = std::make_unique<Timer>();
    t->target = target;
    t->name = std::string(name);
    t->callback = std::move(callback);
    t->repeating = repeating;
    t->period = length;
    t->base = now;
    t->due = now + length;
    t->lastRun = now;
    t->order = nextOrder_++;
    t->bornInPass = inPass_ ? pass_ : 0;
    timers_.push_back(std::move(t));
}

void Scheduler::schedule(const void* target, std::string_view name, TimerCallback callback,
                         double periodSeconds) {
    add(target, name, std::move(callback), true, periodSeconds);
}

void Scheduler::scheduleOnce(const void* target, std::string_view name, TimerCallback callback,
                             double delaySeconds) {
    add(target, name, std::move(callback), false, delaySeconds);
}

void Scheduler::unschedule(const void* target, std::string_view name) {
    if (Timer* t = find(target, name)) t->alive = false;
    if (!inPass_) collectDead();
}

void Scheduler::unscheduleAll(const void* target) {
    for (auto& t : timers_) {
        if (t->target == target) t->alive = false;
    }
    if (!inPass_) collectDead();
}

bool Scheduler::isScheduled(const void* target, std::string_view name) const {
    return find(target, name) != nullptr;
}

Micros Scheduler::dueTime(const void* target, std::string_view name) const {
    const Timer* t = find(target, name);
    return t ? t->due : -1;
}

std::size_t Scheduler::size() const {
    return static_cast<std::size_t>(
        std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->alive; }));
}

void Scheduler::collectDead() {
    std::erase_if(timers_, [](const auto& t) { return !t->alive; });
}

void Scheduler::runPass() {
    const Micros now = clock_();
    std::vector<Timer*> due;
    for (const auto& t : timers_) {
        if (t->alive && t->due <= now && t->bornInPass != pass_) due.push_back(t.get());
    }
    std::stable_sort(due.begin(), due.end(), [](const Timer* a, const Timer* b) {
        return a->due != b->due ? a->due < b->due : a->order < b->order;
    });

    inPass_ = true;
    for (Timer* t : due) {
        // Cancelled or re-timed by an earlier callback of this pass.
        if (!t->alive || t->due > now) continue;
        const float elapsed = static_cast<float>(toSeconds(now - t->lastRun));
        t->lastRun = now;
        if (t->repeating) {
            // On time or behind after a long frame: no drift. Late from a re-registration: the
            // period restarts at this run.
            t->base = t->retimedLate ? now : t->due;
            t->retimedLate = false;
            t->due = t->base + t->period;
        } else {
            t->alive = false;
        }
        // The record stays allocated until the pass ends, so a callback that cancels or
        // re-registers its own timer is safe; copy the callback in case it is replaced.
        TimerCallback callback = t->callback;
        if (dispatch_) {
            dispatch_([&] { callback(elapsed); });
        } else {
            callback(elapsed);
        }
    }
    inPass_ = false;
    ++pass_;
    collectDead();
}

}  // namespace eng
