// Timers on the virtual clock: due times, 0-s one-shots, re-registration, cancelling, the
// order within a pass, catching up, and drift over long runs.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/touch.h"
#include "tests/engine/support.h"

namespace {

using eng::Micros;

// One call of a recorded timer: the clock reading during the call and the time span passed to the
// callback. Some tests push entries by hand with zeros where only the name or the time matters.
struct TimerRun {
    std::string name;
    Micros at = 0;
    float elapsed = 0;
};

// Callbacks append to `runs`, so its order is the order of the calls. The members are public
// because the set-up functions of the order cases use them from outside the class.
class TimerTest : public test::EngineTest {
  public:
    // The scene starts before any frame, so a timer registered at the beginning of a test counts
    // from clock time 0.
    TimerTest() : layer(runScene()) {}

    // The name is copied into the closure, so a temporary string may be passed. The clock is read
    // when the timer runs and not when it is registered.
    eng::TimerCallback record(std::string name) {
        return [this, name](float elapsed) { runs.push_back({name, engine().now(), elapsed}); };
    }
    std::vector<Micros> timesOf(const std::string& name) const {
        std::vector<Micros> out;
        for (const TimerRun& r : runs) {
            if (r.name == name) out.push_back(r.at);
        }
        return out;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const TimerRun& r : runs)
            out.push_back(r.name);
        return out;
    }

    test::NamedLayer* layer;
    std::vector<TimerRun> runs;
};

// --- due times ---

struct DueCase {
    const char* label;
    bool repeating;
    double seconds;
    // The frame length. Timers run only within frames, so it sets how far after its due time a
    // call can come.
    Micros step;
    Micros until;
    std::vector<Micros> expected;
};
void PrintTo(const DueCase& c, std::ostream* os) {
    *os << c.label;
}

class TimerDue : public TimerTest, public ::testing::WithParamInterface<DueCase> {};

// Expected times are clock readings of frames and not due times. Each case registers one timer at
// time 0.
TEST_P(TimerDue, RunsInTheFirstFrameAtOrAfterItsDueTime) {
    const DueCase& c = GetParam();
    if (c.repeating) {
        layer->every("t", record("t"), c.seconds);
    } else {
        layer->once("t", record("t"), c.seconds);
    }
    runUntil(c.until, c.step);
    EXPECT_EQ(timesOf("t"), c.expected);
    // Each call is told the time since the previous one (or since the registration).
    Micros previous = 0;
    for (const TimerRun& r : runs) {
        // The expected span is taken from the recorded times, so a late call must be told its real
        // distance and not the nominal period. The tolerance allows for the float.
        EXPECT_NEAR(r.elapsed, eng::toSeconds(r.at - previous), 1e-6);
        previous = r.at;
    }
}

// With a 30 ms step and a 0.1 s period the due times 100, 200, 300 and 400 ms are met by the
// frames at 120, 210, 300 and 420 ms: a late call does not push back the next due time. 0.255 s
// falls between two frames and waits for 260 ms. The float 0.1f is slightly more than 0.1, yet
// must not slip to the frame after. A zero period gives one call per frame and not an endless loop
// within a pass.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimerDue,
    ::testing::Values(
        DueCase{"OneShotOnAFrame", false, 0.25, 10'000, 500'000, {250'000}},
        DueCase{"OneShotBetweenFrames", false, 0.255, 10'000, 500'000, {260'000}},
        DueCase{"ZeroOneShotFromTheBuild", false, 0.0, 10'000, 50'000, {10'000}},
        DueCase{"RepeatingOnA30msStep",
                true,
                0.1,
                30'000,
                480'000,
                {120'000, 210'000, 300'000, 420'000}},
        DueCase{"RepeatingFloatPeriod",
                true,
                static_cast<double>(0.1f),
                10'000,
                300'000,
                {100'000, 200'000, 300'000}},
        DueCase{"ZeroPeriodOncePerFrame", true, 0.0, 10'000, 30'000, {10'000, 20'000, 30'000}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(TimerTest, ZeroOneShotFromATouchRunsInThatFramesPass) {
    auto listener = std::make_unique<eng::TouchListener>();
    // No clock reading is negative, so -1 would show that the listener was never called.
    Micros registeredAt = -1;
    listener->began = [&](eng::Touch&) {
        registeredAt = engine().now();
        layer->once("fromTouch", record("fromTouch"), 0);
        return true;
    };
    layer->addTouchListener(std::move(listener));
    // Five frames of the default 10 ms bring the clock to 50 ms.
    frames(5);
    // The touch only waits in the queue here. The next frame delivers it while the clock still
    // reads 50 ms, then moves on to 60 ms and runs the timers.
    engine().queueTouch(eng::TouchPhase::Began, 0, {100, 100});
    engine().frame(10'000);
    // The touch came at the previous frame's time; the pass of the same frame runs it.
    EXPECT_EQ(registeredAt, 50'000);
    EXPECT_EQ(timesOf("fromTouch"), std::vector<Micros>{60'000});
}

// A timer with no delay is due at once, but one registered during a pass has to wait for the next.
// Otherwise a callback that registers such timers could keep a single pass busy without end.
TEST_F(TimerTest, ZeroTimersFromATimerCallbackRunInTheNextFramesPass) {
    layer->once(
        "outer",
        [&](float) {
            runs.push_back({"outer", engine().now(), 0});
            layer->once("once", record("once"), 0);
            layer->every("every", record("every"), 0);
        },
        0.05);
    runUntil(50'000);
    // The clock stands at 50 ms, the time of the outer run. Anything more in the list would have
    // run in the same pass.
    EXPECT_EQ(names(), std::vector<std::string>{"outer"});
    // The frames at 60 and 70 ms tell the two apart: the one-shot runs in the first only, the
    // repeating timer in both.
    frames(2);
    EXPECT_EQ(timesOf("once"), std::vector<Micros>{60'000});
    EXPECT_EQ(timesOf("every"), (std::vector<Micros>{60'000, 70'000}));
}

// --- re-registration ---

struct ReCase {
    const char* label;
    bool repeating;
    // The period or delay of the first registration, made at time 0.
    double first;
    Micros againAt;  // the second registration, between two frames
    double second;
    Micros until;
    std::vector<Micros> expected;
};
void PrintTo(const ReCase& c, std::ostream* os) {
    *os << c.label;
}

class TimerReRegistration : public TimerTest, public ::testing::WithParamInterface<ReCase> {};

// Registering a name again does not start a new count. A repeating timer gets the new period,
// counted from its last base, and a pending one-shot keeps its due time whatever the new delay is.
TEST_P(TimerReRegistration, ChangesOnlyThePeriod) {
    const ReCase& c = GetParam();
    auto registerIt = [&](double seconds) {
        if (c.repeating) {
            layer->every("t", record("t"), seconds);
        } else {
            layer->once("t", record("t"), seconds);
        }
    };
    registerIt(c.first);
    runUntil(c.againAt);
    registerIt(c.second);
    runUntil(c.until);
    EXPECT_EQ(timesOf("t"), c.expected);
}

// For 0.8 s set at 0.5 s the base is still 0, so the timer runs at 0.8 and 1.6 s and not at 1.3.
// With 0.2 s the last run was at 400 ms; the change to 0.5 s at 450 ms makes it due at 900 and
// then 1400 ms. The one-shots stay at 1.0 and 0.3 s, although the second delay would have made one
// earlier and the other later.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimerReRegistration,
    ::testing::Values(
        // Registered at 0 with 1 s; at 0.5 s the period becomes 0.3 s: due 0.3, already past,
        // so it runs at the next pass and counts its next period from there.
        ReCase{"ShorterPeriodAlreadyPastRunsAtTheNextPass",
               true,
               1.0,
               500'000,
               0.3,
               1'200'000,
               {510'000, 810'000, 1'110'000}},
        ReCase{"LongerPeriodKeepsTheElapsedTime",
               true,
               1.0,
               500'000,
               0.8,
               2'000'000,
               {800'000, 1'600'000}},
        ReCase{"AfterARunCountsFromTheLastDueTime",
               true,
               0.2,
               450'000,
               0.5,
               1'500'000,
               {200'000, 400'000, 900'000, 1'400'000}},
        ReCase{"PendingOneShotKeepsItsDueTime", false, 1.0, 500'000, 0.2, 2'000'000, {1'000'000}},
        ReCase{"PendingOneShotIsNotPostponed", false, 0.3, 100'000, 1.0, 2'000'000, {300'000}}),
    [](const auto& info) { return std::string(info.param.label); });

// The run in progress is already the base when its callback sets 0.3 s: after 100 ms come 400, 700
// and 1000 ms. Each run sets the same period again, which must not move the due time any further.
TEST_F(TimerTest, ReRegisteredFromItsOwnCallbackCountsFromThatRun) {
    layer->every(
        "t",
        [&](float) {
            runs.push_back({"t", engine().now(), 0});
            // Only the period is taken over. The first callback stays in place, and the one passed
            // here must never be called.
            layer->every("t", record("unused"), 0.3);
        },
        0.1);
    runUntil(1'000'000);
    EXPECT_EQ(timesOf("t"), (std::vector<Micros>{100'000, 400'000, 700'000, 1'000'000}));
    EXPECT_TRUE(timesOf("unused").empty());
}

// Runs at 8.0; re-timed to 6 s at 14.9 (due 14.0, already past) it runs at 14.91; set back to
// 8 s at 15.2 it is next due 8 s after that late run, at 22.91.
TEST_F(TimerTest, LateRunFromARetimeIsTheBaseOfLaterRetimes) {
    layer->every("t", record("t"), 8.0);
    runUntil(14'900'000);
    // The last run was at 8.0 s, so six seconds put the due time in the past and the next frame
    // runs the timer.
    layer->every("t", record("t"), 6.0);
    runUntil(15'200'000);
    // Counting from the nominal due time of 14.0 s would give 22.0 s here; the base is the actual
    // run at 14.91 s.
    layer->every("t", record("t"), 8.0);
    EXPECT_EQ(engine().scheduler().dueTime(layer, "t"), 22'910'000);
    runUntil(31'000'000);
    EXPECT_EQ(timesOf("t"), (std::vector<Micros>{8'000'000, 14'910'000, 22'910'000, 30'910'000}));
}

// --- cancelling ---

TEST_F(TimerTest, CancelFromInsideItsOwnCallback) {
    int calls = 0;
    layer->every(
        "t",
        [&](float) {
            // Cancelling during the third call must prevent the fourth. The clock goes on to 1 s,
            // long enough for several more calls to show.
            if (++calls == 3) layer->cancel("t");
        },
        0.1);
    // A one-shot is no longer registered while it runs: cancelling it there does nothing.
    layer->once(
        "once",
        [&](float) {
            runs.push_back({"once", engine().now(), 0});
            layer->cancel("once");
            layer->cancel("never-registered");
        },
        0.05);
    runUntil(1'000'000);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(layer->isScheduled("t"));
    EXPECT_EQ(timesOf("once"), std::vector<Micros>{50'000});
    // Neither the cancelled timer nor the finished one-shot may leave an entry behind.
    EXPECT_EQ(engine().scheduler().size(), 0u);
}

// Cancelling first makes the difference to a plain re-registration: the old entry is gone, and the
// new one brings its own callback and counts from now. Registered at 100 ms with 0.25 s, it runs
// at 350 and 600 ms.
TEST_F(TimerTest, CancelledAndRegisteredAgainInItsCallbackStartsAfresh) {
    int calls = 0;
    // The closure refers to itself by reference in order to register itself again, so this
    // variable must live until the last frame has run.
    std::function<void(float)> tick = [&](float) {
        runs.push_back({"t", engine().now(), 0});
        // Only the first call replaces the timer; doing it in each call would hide whether the new
        // one repeats by itself.
        if (++calls == 1) {
            layer->cancel("t");
            layer->every("t", tick, 0.25);
        }
    };
    layer->every("t", tick, 0.1);
    runUntil(700'000);
    EXPECT_EQ(timesOf("t"), (std::vector<Micros>{100'000, 350'000, 600'000}));
}

// All three timers fall due in one pass. The first destroys the node of the second, whose entry
// must be dropped although it was already due.
TEST_F(TimerTest, ATimerOfANodeDestroyedEarlierInThePassDoesNotRun) {
    auto* doomed = layer->addChild(std::make_unique<eng::Node>());
    layer->once(
        "first",
        [&](float) {
            runs.push_back({"first", engine().now(), 0});
            doomed->removeFromParent();
        },
        0.05);
    // Same due time as "first" but registered later, so its turn comes after its node is gone.
    doomed->every("second", record("second"), 0.05);
    // A node that removes itself from its own timer.
    auto* selfRemoving = layer->addChild(std::make_unique<eng::Node>());
    selfRemoving->every(
        "third",
        [&, selfRemoving](float) {
            runs.push_back({"third", engine().now(), 0});
            selfRemoving->removeFromParent();
        },
        0.05);
    // One long frame passes the due time of 50 ms for all of them at once.
    engine().frame(100'000);
    // "third" repeats, so these frames would show further calls if its timer had outlived its
    // node.
    frames(10);
    EXPECT_EQ(names(), (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(engine().scheduler().size(), 0u);
}

// A callback is called where it is stored: it keeps its captures while it cancels its timer,
// registers another under the same name and destroys its own node. Both closure sizes: one kept
// inside the record and one too big for it.
class TimerCallbackStorage : public TimerTest, public ::testing::WithParamInterface<bool> {};

// The callback pulls away everything it stands on and then still uses its captures. That works
// only if the closure is kept until the call returns, even though its timer and its node are gone.
TEST_P(TimerCallbackStorage, KeepsItsCapturesWhileItCancelsReplacesAndDestroysItsTimer) {
    const bool big = GetParam();
    auto* owner = layer->addChild(std::make_unique<eng::Node>());
    // A string of this length keeps its text on the heap, so a closure destroyed too early is more
    // likely to show when the label is read at the end.
    const std::string label = "a label too long for the short string buffer";
    std::array<char, 64> padding{};  // captured only by the big closure
    auto body = [this, owner, label](float) {
        owner->cancel("t");
        owner->once("t", record("replacement"), 0);
        owner->every("other", record("other"), 0.01);
        // Destroying the node also removes the two timers registered just above, so neither of
        // them may ever run.
        owner->removeFromParent();
        // The captured label, and the fixture through the captured `this`, are used after the node
        // has been destroyed; this is the access the test is about.
        runs.push_back({label, engine().now(), 0});
    };
    if (big) {
        // Reading padding[0] makes the big closure really use the array. The value is zero, so the
        // argument is unchanged.
        owner->every(
            "t", [body, padding](float dt) { body(dt + static_cast<float>(padding[0])); }, 0.1);
    } else {
        owner->every("t", body, 0.1);
    }
    runUntil(500'000);
    // A single entry: the timer did not repeat, and the replacement and "other" went with the
    // node.
    EXPECT_EQ(names(), std::vector<std::string>{label});
    EXPECT_EQ(engine().scheduler().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Closures, TimerCallbackStorage, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Big" : "Small"; });

// --- order within a pass ---

struct OrderCase {
    const char* label;
    // Registers timers on the layer at time 0; all of them fall due within the first 0.1 s.
    std::function<void(TimerTest&, test::NamedLayer&)> setUp;
    std::vector<std::string> expected;  // run order in the pass of one 0.1 s frame
};
void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.label;
}

class TimerOrder : public TimerTest, public ::testing::WithParamInterface<OrderCase> {};

// The timers of a case are handled in one pass, sorted by due time and, where that is equal, by
// the order in which the names were first registered.
TEST_P(TimerOrder, DueTimeThenFirstRegistration) {
    GetParam().setUp(*this, *layer);
    // A single long frame, so the recorded order comes from one pass and not from several frames.
    engine().frame(100'000);
    EXPECT_EQ(names(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimerOrder,
                         ::testing::Values(OrderCase{"EarlierDueTimeFirst",
                                                     [](TimerTest& t, test::NamedLayer& l) {
                                                         // Registered first but due at 50 ms, after the 30 ms
                                                         // of the other, so the due time outranks the order
                                                         // of registration.
                                                         l.once("late", t.record("late"), 0.05);
                                                         l.every("early", t.record("early"), 0.03);
                                                     },
                                                     {"early", "late"}},
                                           OrderCase{"EqualDueTimesByRegistration",
                                                     [](TimerTest& t, test::NamedLayer& l) {
                                                         auto& o = t;
                                                         // The names are not in alphabetical order, so a pass
                                                         // sorted by name would give a, b, c and fail.
                                                         // One-shots and repeating timers share the same
                                                         // order.
                                                         l.once("c", o.record("c"), 0.05);
                                                         l.once("a", o.record("a"), 0.05);
                                                         l.every("b", o.record("b"), 0.05);
                                                     },
                                                     {"c", "a", "b"}},
                                           OrderCase{"ReRegistrationKeepsItsPlace",
                                                     [](TimerTest& t, test::NamedLayer& l) {
                                                         auto& o = t;
                                                         l.every("a", o.record("a"), 0.05);
                                                         l.every("b", o.record("b"), 0.05);
                                                         // The period is the same as before, so both due
                                                         // times stay equal and only the place in the order
                                                         // is tested.
                                                         l.every("a", o.record("a"), 0.05);
                                                     },
                                                     {"a", "b"}},
                                           OrderCase{"CancelledThenRegisteredGoesToTheEnd",
                                                     [](TimerTest& t, test::NamedLayer& l) {
                                                         auto& o = t;
                                                         l.every("a", o.record("a"), 0.05);
                                                         l.every("b", o.record("b"), 0.05);
                                                         // Cancelling gives up the place: the registration
                                                         // that follows counts as new and comes after "b".
                                                         l.cancel("a");
                                                         l.every("a", o.record("a"), 0.05);
                                                     },
                                                     {"b", "a"}},
                                           OrderCase{"CancelledEarlierInThePassDoesNotRun",
                                                     [](TimerTest& t, test::NamedLayer& l) {
                                                         auto& o = t;
                                                         l.once(
                                                             "a",
                                                             [&o, &l](float) {
                                                                 o.runs.push_back({"a", 0, 0});
                                                                 // "b" is due in this same pass, so the pass must
                                                                 // check again, after each callback, whether a timer
                                                                 // is still registered.
                                                                 l.cancel("b");
                                                             },
                                                             0.05);
                                                         l.every("b", o.record("b"), 0.05);
                                                     },
                                                     {"a"}},
                                           OrderCase{"PostponedEarlierInThePassDoesNotRun",
                                                     [](TimerTest& t, test::NamedLayer& l) {
                                                         auto& o = t;
                                                         l.once(
                                                             "a",
                                                             [&o, &l](float) {
                                                                 o.runs.push_back({"a", 0, 0});
                                                                 // "b" has not run yet and counts from 0, so its due
                                                                 // time moves from 50 to 500 ms, beyond the 100 ms
                                                                 // that this pass covers.
                                                                 l.every("b", o.record("b"), 0.5);
                                                             },
                                                             0.05);
                                                         l.every("b", o.record("b"), 0.05);
                                                     },
                                                     {"a"}},
                                           OrderCase{"RegisteredInThePassWaitsForTheNext",
                                                     [](TimerTest& t, test::NamedLayer& l) {
                                                         auto& o = t;
                                                         l.once(
                                                             "a",
                                                             [&o, &l](float) {
                                                                 o.runs.push_back({"a", 0, 0});
                                                                 // "c" has no delay and would be due before "b" is
                                                                 // reached, but it was registered during the pass and
                                                                 // is left for the next one.
                                                                 l.once("c", o.record("c"), 0);
                                                             },
                                                             0.05);
                                                         l.once("b", o.record("b"), 0.06);
                                                     },
                                                     {"a", "b"}}),
                         [](const auto& info) { return std::string(info.param.label); });

// Periods a caller may compute wrongly: none may make a timer run every frame or overflow the
// clock, and an empty callback is never called.
TEST_F(TimerTest, OddPeriodsAndEmptyCallbacks) {
    // 1e30 seconds are 1e36 microseconds, far more than a 64-bit count can hold. Neither this
    // period nor infinity may wrap round to an early due time.
    layer->every("huge", record("huge"), 1e30);
    layer->every("inf", record("inf"), std::numeric_limits<double>::infinity());
    layer->every("nan", record("nan"), std::numeric_limits<double>::quiet_NaN());
    // An empty callback is refused at registration, so no entry is left that a pass would have to
    // skip.
    layer->once("empty", eng::TimerCallback{}, 0);
    EXPECT_FALSE(layer->isScheduled("empty"));
    runUntil(50'000);
    EXPECT_TRUE(timesOf("huge").empty());
    EXPECT_TRUE(timesOf("inf").empty());
    // NaN acts as a period of zero: one call in each of the five frames.
    EXPECT_EQ(timesOf("nan"), (std::vector<eng::Micros>{10'000, 20'000, 30'000, 40'000, 50'000}));
}

// A timer is identified by its target together with its name. Cancelling "t" on the child must
// leave the layer's "t" alone, and the child's new registration then comes second although it was
// first before.
TEST_F(TimerTest, SameNameOnTwoTargetsAreTwoTimers) {
    auto* other = layer->addChild(std::make_unique<eng::Node>());
    other->every("t", record("other"), 0.05);
    layer->every("t", record("layer"), 0.05);
    other->cancel("t");
    other->every("t", record("other"), 0.05);
    engine().frame(100'000);
    EXPECT_EQ(names(), (std::vector<std::string>{"layer", "other"}));
    EXPECT_TRUE(layer->isScheduled("t"));
}

// --- catching up and drift ---

TEST_F(TimerTest, RunsAtMostOncePerPassAndCatchesUpOneCallAtATime) {
    layer->every("t", record("t"), 0.03);
    engine().frame(100'000);  // a long frame: three periods have passed
    frames(8);
    EXPECT_EQ(timesOf("t"),
              (std::vector<Micros>{100'000, 110'000, 120'000, 130'000, 150'000, 180'000}));
    std::vector<float> elapsed;
    for (const TimerRun& r : runs)
        elapsed.push_back(r.elapsed);
    // The spans are real distances between calls, not periods: 10 ms while catching up, 20 ms from
    // 130 to 150 ms, and 30 ms once the timer is on time again.
    EXPECT_NEAR(elapsed[0], 0.1f, 1e-6);
    EXPECT_NEAR(elapsed[1], 0.01f, 1e-6);
    EXPECT_NEAR(elapsed[4], 0.02f, 1e-6);
    EXPECT_NEAR(elapsed[5], 0.03f, 1e-6);
}

class TimerDrift : public TimerTest, public ::testing::WithParamInterface<Micros> {};

// Runs 100 s of virtual time. An error carried from one period to the next would add up until
// calls land in the wrong frame.
TEST_P(TimerDrift, ThousandTicksLandOnTheirDueTimes) {
    const Micros step = GetParam();
    constexpr Micros kPeriod = 100'000;
    // 0.1f is about 0.1000000015, which over 1000 periods would add up to about 1.5 microseconds
    // if the period were not brought to whole microseconds first.
    layer->every("tick", record("tick"), 0.1f);  // the game passes floats
    runUntil(1000 * kPeriod, step);
    const std::vector<Micros> at = timesOf("tick");
    ASSERT_EQ(at.size(), 1000u);
    int late = 0;
    for (std::size_t k = 0; k < at.size(); ++k) {
        const Micros due = static_cast<Micros>(k + 1) * kPeriod;
        // A call is on time when its frame is the first at or after the due time. With 33 ms steps
        // the first due time, 100 ms, belongs to the frame at 132 ms, because the one at 99 ms is
        // too early.
        if (at[k] < due || at[k] - step >= due) ++late;
    }
    EXPECT_EQ(late, 0);
    // The exact multiple shows that the due times themselves did not drift, which the frame times
    // alone could hide.
    EXPECT_EQ(engine().scheduler().dueTime(layer, "tick"), 1001 * kPeriod);
}

// 10 ms divides the period evenly, while 16 and 33 ms do not, so most of their due times fall
// between two frames.
INSTANTIATE_TEST_SUITE_P(Steps, TimerDrift, ::testing::Values(10'000, 16'000, 33'000),
                         [](const auto& info) { return std::to_string(info.param / 1000) + "ms"; });

}  // namespace
