// Timers on a target: repeating and one-shot, identified by (target, name).
//
// Rules:
// - The due time is the clock at registration plus the delay (one-shot) or period (repeating).
//   After a repeating timer runs, its next due time is its last due time plus its period.
//   A negative or NaN period is 0; one beyond 1e9 s is capped there. An empty callback
//   registers nothing.
// - A timer never runs in the callback or the pass in which it was registered.
// - Registering a registered timer changes only its period: a repeating timer's next due time
//   becomes its last due time (or registration time) plus the new period. If that time has
//   already passed, it runs at the next pass and its next period counts from that late run.
//   A pending one-shot keeps its due time. Cancelling an unregistered timer does nothing.
// - Within a pass, due timers run by due time, then by first registration. A timer cancelled
//   earlier in the pass does not run; a repeating timer runs at most once per pass.
//
// Storage: timers are listed per target, so a lookup walks only that target's timers and a
// target's teardown touches only its own. Records are reused, and a callback is called where it
// is stored: a record cancelled or run out during a pass is reused only after the pass, so a
// callback may cancel or register its own timer. Steady play allocates nothing here once each
// target has registered its first timer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/types.h"

namespace eng {

using TimerCallback = InlineFunction<void(float elapsedSeconds)>;

class Scheduler {
  public:
    // Wraps each callback (the scene manager uses it to apply scene changes after the callback).
    using Dispatch = std::function<void(const std::function<void()>&)>;

    explicit Scheduler(std::function<Micros()> clock) : clock_(std::move(clock)) {}

    void setDispatch(Dispatch dispatch) { dispatch_ = std::move(dispatch); }

    void every(const void* target, std::string_view name, TimerCallback callback,
               double periodSeconds);
    void once(const void* target, std::string_view name, TimerCallback callback,
              double delaySeconds);
    void cancel(const void* target, std::string_view name);
    // Cancels every timer of `target` and forgets the target (its teardown).
    void cancelAll(const void* target);
    bool isScheduled(const void* target, std::string_view name) const;
    // Due time of a registered timer, or -1.
    Micros dueTime(const void* target, std::string_view name) const;

    // Runs every timer due at the clock's current reading.
    void runPass();

    std::size_t size() const { return live_.size(); }

  private:
    struct Timer {
        const void* target = nullptr;
        std::string name;
        TimerCallback callback;
        bool repeating = false;
        Micros period = 0;
        Micros base = 0;  // registration time, then the last due time it ran at
        Micros due = 0;
        Micros lastRun = 0;
        bool retimedLate = false;      // re-registered to a due time already past
        std::uint64_t order = 0;       // first registration rank
        std::uint64_t bornInPass = 0;  // pass counter at registration
        bool alive = true;
        std::size_t slot = 0;  // index in live_
    };

    Timer* find(const void* target, std::string_view name) const;
    void add(const void* target, std::string_view name, TimerCallback callback, bool repeating,
             double seconds);
    // Takes a timer out of live_ (not out of its target's list).
    void unlist(Timer* t);
    // A timer that left the registry: reused now, or after the pass that is running.
    void retire(Timer* t);

    std::function<Micros()> clock_;
    Dispatch dispatch_;
    std::vector<std::unique_ptr<Timer>> records_;  // every record made; they are reused
    std::vector<Timer*> free_;
    std::vector<Timer*> retired_;  // left the registry during the running pass
    std::vector<Timer*> live_;     // every registered timer, in no particular order
    std::unordered_map<const void*, std::vector<Timer*>> byTarget_;  // in registration order
    std::vector<Timer*> due_;                                        // the running pass's list
    std::uint64_t nextOrder_ = 0;
    std::uint64_t pass_ = 1;  // 0 is never a pass; registrations outside passes use pass_ too
    bool inPass_ = false;
};

}  // namespace eng
