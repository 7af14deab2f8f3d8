#include "engine/core/scheduler.h"

#include <algorithm>

namespace eng {

namespace {
// Names up to this long are kept without a reallocation when a record is reused.
constexpr std::size_t kNameCapacity = 31;
}  // namespace

Scheduler::Timer* Scheduler::find(const void* target, std::string_view name) const {
    const auto entry = byTarget_.find(target);
    if (entry == byTarget_.end()) return nullptr;
    for (Timer* t : entry->second) {
        if (t->name == name) return t;
    }
    return nullptr;
}

void Scheduler::add(const void* target, std::string_view name, TimerCallback callback,
                    bool repeating, double seconds) {
    // NaN and negative periods are 0; a period beyond any run is capped, so the due-time sums
    // cannot overflow.
    constexpr double kLongestSeconds = 1e9;
    const double clamped = seconds > 0 ? std::min(seconds, kLongestSeconds) : 0.0;
    const Micros length = toMicros(clamped);
    if (Timer* t = find(target, name)) {
        // Already registered: only the period changes.
        t->period = length;
        if (t->repeating) {
            t->due = t->base + length;
            t->retimedLate = t->due < clock_();
        }
        return;
    }
    // An empty callback has nothing to run: it registers nothing.
    if (!callback) return;
    const Micros now = clock_();
    Timer* t = nullptr;
    if (free_.empty()) {
        records_.push_back(std::make_unique<Timer>());
        t = records_.back().get();
        t->name.reserve(kNameCapacity);
    } else {
        t = free_.back();
        free_.pop_back();
    }
    t->target = target;
    t->name.assign(name);
    t->callback = std::move(callback);
    t->repeating = repeating;
    t->period = length;
    t->base = now;
    t->due = now + length;
    t->lastRun = now;
    t->retimedLate = false;
    t->order = nextOrder_++;
    t->bornInPass = inPass_ ? pass_ : 0;
    t->alive = true;
    t->slot = live_.size();
    live_.push_back(t);
    byTarget_[target].push_back(t);
}

void Scheduler::every(const void* target, std::string_view name, TimerCallback callback,
                      double periodSeconds) {
    add(target, name, std::move(callback), true, periodSeconds);
}

void Scheduler::once(const void* target, std::string_view name, TimerCallback callback,
                     double delaySeconds) {
    add(target, name, std::move(callback), false, delaySeconds);
}

void Scheduler::unlist(Timer* t) {
    Timer* last = live_.back();
    live_[t->slot] = last;
    last->slot = t->slot;
    live_.pop_back();
}

void Scheduler::retire(Timer* t) {
    t->alive = false;
    if (inPass_) {
        // Its callback may be the one running: keep the record whole until the pass ends.
        retired_.push_back(t);
    } else {
        t->callback.reset();
        free_.push_back(t);
    }
}

void Scheduler::cancel(const void* target, std::string_view name) {
    const auto entry = byTarget_.find(target);
    if (entry == byTarget_.end()) return;
    auto& timers = entry->second;
    const auto it =
        std::find_if(timers.begin(), timers.end(), [&](const Timer* t) { return t->name == name; });
    if (it == timers.end()) return;
    Timer* t = *it;
    timers.erase(it);
    unlist(t);
    retire(t);
}

void Scheduler::cancelAll(const void* target) {
    const auto entry = byTarget_.find(target);
    if (entry == byTarget_.end()) return;
    for (Timer* t : entry->second) {
        unlist(t);
        retire(t);
    }
    byTarget_.erase(entry);
}

bool Scheduler::isScheduled(const void* target, std::string_view name) const {
    return find(target, name) != nullptr;
}

Micros Scheduler::dueTime(const void* target, std::string_view name) const {
    const Timer* t = find(target, name);
    return t ? t->due : -1;
}

void Scheduler::runPass() {
    const Micros now = clock_();
    due_.clear();
    for (Timer* t : live_) {
        if (t->due <= now && t->bornInPass != pass_) due_.push_back(t);
    }
    // The rank is unique, so the order is total.
    std::sort(due_.begin(), due_.end(), [](const Timer* a, const Timer* b) {
        return a->due != b->due ? a->due < b->due : a->order < b->order;
    });

    inPass_ = true;
    for (Timer* t : due_) {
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
            cancel(t->target, t->name);
        }
        if (dispatch_) {
            dispatch_([t, elapsed] { t->callback(elapsed); });
        } else {
            t->callback(elapsed);
        }
    }
    inPass_ = false;
    ++pass_;
    for (Timer* t : retired_) {
        t->callback.reset();
        free_.push_back(t);
    }
    retired_.clear();
}

}  // namespace eng
