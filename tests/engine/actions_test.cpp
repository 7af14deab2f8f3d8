// Actions on the virtual clock: values at chosen times, sequences and repeats carrying their
// leftover time, easings (also around a whole sequence), blink, frame animation, and stopping.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/action.h"
#include "tests/engine/support.h"

namespace {

using eng::Micros;

// Runs actions on one node under a fresh scene, moves the virtual clock to a chosen time and reads
// the node's properties there. The parameterised suites do this from tables of cases, one for
// values and one for blinks that must restore visibility, while the single tests cover order,
// stopping and destruction. AnimateTest adds a sprite and numbered pictures to the same setup. The
// clock moves in whole frames, so the times tested are multiples of the frame step, and most
// boundaries are checked on their exact frame.
class ActionTest : public test::EngineTest {
  protected:
    ActionTest() : layer(runScene()), node(layer->addChild(std::make_unique<eng::Node>())) {}

    // Has to stay above node: members are initialised in the order they are declared, and node's
    // initialiser adds a child to this layer. The scene tree owns the node, so both pointers just
    // refer to it.
    test::NamedLayer* layer;
    eng::Node* node;
};

// --- values at chosen times ---

enum class Prop { X, Y, Rotation, ScaleX, ScaleY };

// One row of the value table. It holds a factory because a running action is used up: runAction
// takes ownership, so each run needs a new one.
struct ValueCase {
    const char* label;
    std::function<std::unique_ptr<eng::Action>()> make;
    Micros step;
    Micros at;
    Prop prop;
    float expected;
    float startRotation = 0;
};
// Found by GoogleTest through the argument's type, so a failing case prints its label and not its
// raw bytes.
void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << c.label;
}

class ActionValue : public ActionTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ActionValue, AtTheChosenTime) {
    const ValueCase& c = GetParam();
    // Set before the action starts, because turns are measured from the angle the node has then.
    node->setRotation(c.startRotation);
    node->runAction(c.make());
    runUntil(c.at, c.step);
    // Checks the row itself: the time must be a whole number of steps, as 510'000 is 17 steps of
    // 30'000. Otherwise the clock would stand on another frame and the expected value wouldn't
    // apply.
    ASSERT_EQ(engine().now(), c.at);
    const float value = c.prop == Prop::X          ? node->position().x
                        : c.prop == Prop::Y        ? node->position().y
                        : c.prop == Prop::Rotation ? node->rotation()
                        : c.prop == Prop::ScaleX   ? node->scaleX()
                                                   : node->scaleY();
    // The eased values in the table are rounded to four decimals, so the comparison needs a
    // tolerance.
    EXPECT_NEAR(value, c.expected, 1e-3);
}

// Right, then up, so X and Y tell which step has run. Eased as a whole, half time falls elsewhere
// in the sequence: sine-in gives 0.2929 s, 0.5858 of the first move, so X is 58.58. Back-out gives
// 1.0877 s, past the end, so the last move goes on to Y 117.54.
eng::ActionPtr twoMoves() {
    return eng::sequence(eng::moveTo(0.5, {100, 0}), eng::moveTo(0.5, {100, 100}));
}
// A round lasts 1.2 s. The first turn starts from 0 in the first round but from -10 in later ones:
// at 1.55 s the second round is 0.15 s into that turn, so the angle is -10 + 20 * 0.3 = -4.
eng::ActionPtr swing() {  // the bells' swing
    return eng::sequence(eng::delay(0.2), eng::rotateTo(0.5, 10), eng::rotateTo(0.5, -10));
}

// Unless a row says otherwise, the node starts at the origin with scale 1 and angle 0. Relative
// turns add up over rounds: 2.5 rounds of 90 degrees make 225. With rounds of 4 ms a 10 ms frame
// holds two and a half of them, and after 100 ms all 25 must have counted.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActionValue,
    ::testing::Values(
        ValueCase{"MoveTo",
                  [] {
                      return eng::moveTo(1, {100, 0});
                  },
                  10'000, 250'000, Prop::X, 25},
        ValueCase{"ScaleToPerAxisX", [] { return eng::scaleTo(1, 3, 0.5f); }, 10'000, 500'000,
                  Prop::ScaleX, 2},
        ValueCase{"ScaleToPerAxisY", [] { return eng::scaleTo(1, 3, 0.5f); }, 10'000, 500'000,
                  Prop::ScaleY, 0.75f},
        ValueCase{"ScaleToUniform", [] { return eng::scaleTo(1, 2); }, 10'000, 250'000,
                  Prop::ScaleY, 1.25f},
        ValueCase{"RotateByFromTheCurrentAngle", [] { return eng::rotateBy(1, 90); }, 10'000,
                  500'000, Prop::Rotation, 75, 30},
        ValueCase{"RotateToAnAbsoluteAngle", [] { return eng::rotateTo(0.5, -10); }, 10'000,
                  250'000, Prop::Rotation, 10, 30},
        ValueCase{"RotateToEnds", [] { return eng::rotateTo(0.5, -10); }, 10'000, 600'000,
                  Prop::Rotation, -10, 30},
        // 17 frames of 30 ms: the first move ended at 0.5 s, 10 ms went into the second one,
        // which starts from where the first one left the node.
        ValueCase{"SequenceCarryOverX", twoMoves, 30'000, 510'000, Prop::X, 100},
        ValueCase{"SequenceCarryOverY", twoMoves, 30'000, 510'000, Prop::Y, 2},
        ValueCase{"RepeatForeverSecondRound",
                  [] {
                      // A round lasts 0.6 s, so 630 ms is 30 ms into the second one: a tenth of
                      // the way to 30, which is 3.
                      return eng::repeatForever(
                          eng::sequence(eng::moveTo(0.3, {30, 0}), eng::moveTo(0.3, {0, 0})));
                  },
                  30'000, 630'000, Prop::X, 3},
        ValueCase{"RepeatForeverLaterInTheRound",
                  [] {
                      // 840 ms is 240 ms into the second round, or 0.8 of the first move: 24.
                      return eng::repeatForever(
                          eng::sequence(eng::moveTo(0.3, {30, 0}), eng::moveTo(0.3, {0, 0})));
                  },
                  30'000, 840'000, Prop::X, 24},
        ValueCase{"RepeatForeverRoundsAccumulate",
                  [] { return eng::repeatForever(eng::rotateBy(1, 90)); }, 10'000, 2'500'000,
                  Prop::Rotation, 225},
        ValueCase{"RepeatForeverRoundShorterThanAFrame",
                  [] { return eng::repeatForever(eng::rotateBy(0.004, 1)); }, 10'000, 100'000,
                  Prop::Rotation, 25},
        ValueCase{"BellSwingFirstRound", [] { return eng::repeatForever(swing()); }, 10'000,
                  450'000, Prop::Rotation, 5},
        ValueCase{"BellSwingBackToZero", [] { return eng::repeatForever(swing()); }, 10'000,
                  950'000, Prop::Rotation, 0},
        ValueCase{"BellSwingSecondRound", [] { return eng::repeatForever(swing()); }, 10'000,
                  1'550'000, Prop::Rotation, -4},
        ValueCase{"SineIn",
                  [] {
                      // Sine-in is 1 - cos(t * pi / 2), which is 0.2929 at half time; sine-out is
                      // sin(t * pi / 2), 0.7071 there.
                      return eng::easeSineIn(eng::moveTo(1, {100, 0}));
                  },
                  10'000, 500'000, Prop::X, 29.2893f},
        ValueCase{"SineOut",
                  [] {
                      return eng::easeSineOut(eng::moveTo(1, {100, 0}));
                  },
                  10'000, 500'000, Prop::X, 70.7107f},
        ValueCase{"BackOutEarly",
                  [] {
                      return eng::easeBackOut(eng::moveTo(1, {100, 0}));
                  },
                  10'000, 250'000, Prop::X, 81.7410f},
        // Back-out's eased time passes 1 and is not clamped: the move overshoots.
        ValueCase{"BackOutOvershoots",
                  [] {
                      return eng::easeBackOut(eng::moveTo(1, {100, 0}));
                  },
                  10'000, 500'000, Prop::X, 108.7698f},
        ValueCase{"BackOutStillOver",
                  [] {
                      return eng::easeBackOut(eng::moveTo(1, {100, 0}));
                  },
                  10'000, 700'000, Prop::X, 108.0200f},
        ValueCase{"BackOutEndsOnTarget",
                  [] {
                      return eng::easeBackOut(eng::moveTo(1, {100, 0}));
                  },
                  10'000, 1'000'000, Prop::X, 100},
        ValueCase{"BackOutRotation", [] { return eng::easeBackOut(eng::rotateBy(1, 10)); }, 10'000,
                  500'000, Prop::Rotation, 10.8770f},
        ValueCase{"SineInAroundASequence", [] { return eng::easeSineIn(twoMoves()); }, 10'000,
                  500'000, Prop::X, 58.5786f},
        ValueCase{"BackOutAroundASequenceOvershootsTheLastStep",
                  [] { return eng::easeBackOut(twoMoves()); }, 10'000, 500'000, Prop::Y, 117.5395f},
        ValueCase{"BackOutAroundASequenceEndsOnTarget", [] { return eng::easeBackOut(twoMoves()); },
                  10'000, 1'000'000, Prop::Y, 100}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ActionTest, EachSequenceStepCapturesItsStartWhenItStarts) {
    node->runAction(eng::sequence(eng::delay(0.1), eng::moveTo(0.1, {100, 0})));
    runUntil(50'000);
    node->setPosition(50, 0);  // moved by hand while the delay runs
    runUntil(150'000);
    // Halfway from 50 to 100. Had the move taken its start when the sequence began, at 0, this
    // would be 50.
    EXPECT_FLOAT_EQ(node->position().x, 75);
}

TEST_F(ActionTest, InstantStepsOfASequenceHappenOnTheirFrame) {
    // Step boundaries at 0.1 s and 0.3 s of a 0.3 s sequence.
    node->runAction(eng::sequence(eng::delay(0.1), eng::hide(), eng::delay(0.2), eng::show()));
    std::vector<std::pair<Micros, bool>> seen;
    // Each boundary is looked at one frame early and on its own frame, so a step that comes too
    // soon shows up as well as one that comes late.
    for (Micros t : {90'000, 100'000, 290'000, 300'000}) {
        runUntil(t);
        seen.emplace_back(t, node->isVisible());
    }
    EXPECT_EQ(seen, (std::vector<std::pair<Micros, bool>>{
                        {90'000, true}, {100'000, false}, {290'000, false}, {300'000, true}}));
}

TEST_F(ActionTest, SequenceStepsEndOnTheirFrameWhateverTheFractions) {
    // Pairs of step lengths whose boundary, as a share of the whole, does not come back exact
    // from floating point: the instant step must still happen on the boundary's frame.
    const std::vector<std::pair<double, double>> pairs = {{0.03, 0.08}, {0.06, 0.05}, {0.11, 0.04},
                                                          {0.13, 0.04}, {0.25, 0.04}, {0.1, 0.2}};
    for (const auto& [first, second] : pairs) {
        // A new node for each pair, since the one before ends hidden.
        auto* n = layer->addChild(std::make_unique<eng::Node>());
        const Micros start = engine().now();
        n->runAction(eng::sequence(eng::delay(first), eng::hide(), eng::delay(second)));
        // The clock isn't reset between pairs, so times count from this pair's start: for 0.03 and
        // 0.08 the node must be visible at 20 ms and hidden at 30 ms.
        runUntil(start + eng::toMicros(first) - 10'000);
        EXPECT_TRUE(n->isVisible()) << first << " then " << second;
        runUntil(start + eng::toMicros(first));
        EXPECT_FALSE(n->isVisible()) << first << " then " << second;
    }
}

TEST_F(ActionTest, SeveralActionsAtOnceRunInTheOrderTheyStarted) {
    auto* other = layer->addChild(std::make_unique<eng::Node>());
    other->runAction(eng::moveTo(1, {100, 0}));
    other->runAction(eng::rotateBy(1, 90));
    other->runAction(eng::scaleTo(1, 3));
    // Two moves on one node: the later one writes last.
    node->runAction(eng::moveTo(1, {100, 0}));
    node->runAction(eng::moveTo(1, {0, 100}));
    runUntil(500'000);
    EXPECT_FLOAT_EQ(other->position().x, 50);
    EXPECT_FLOAT_EQ(other->rotation(), 45);
    EXPECT_FLOAT_EQ(other->scaleX(), 2);
    // Both moves start from the origin and write the whole position. In the other order the node
    // would stand at {50, 0}.
    EXPECT_EQ(node->position(), (eng::Vec2{0, 50}));
    EXPECT_EQ(other->runningActions(), 3u);
}

// Actions of destroyed nodes are dropped in batches; the rest keep their start order and a
// stopped node can start again.
TEST_F(ActionTest, DestroyingMostNodesKeepsTheOthersInStartOrder) {
    std::vector<eng::Node*> doomed;
    auto addDoomed = [&] {
        doomed.push_back(layer->addChild(std::make_unique<eng::Node>()));
        doomed.back()->runAction(eng::repeatForever(eng::rotateBy(1, 90)));
    };
    // The doomed actions stand both before and between the ones that stay, so dropping them leaves
    // gaps on either side of the first move.
    for (int i = 0; i < 5; ++i)
        addDoomed();
    node->runAction(eng::moveTo(1, {100, 0}));
    for (int i = 0; i < 5; ++i)
        addDoomed();
    node->runAction(eng::moveTo(1, {0, 100}));  // started later: writes last
    auto* keeper = layer->addChild(std::make_unique<eng::Node>());
    keeper->runAction(eng::rotateBy(1, 90));
    frames(10);
    for (eng::Node* n : doomed)
        n->removeFromParent();
    // Thirteen actions were started and ten belonged to removed nodes. The count must be right at
    // once, before another frame runs.
    EXPECT_EQ(engine().actions().size(), 3u);
    runUntil(500'000);
    EXPECT_EQ(node->position(), (eng::Vec2{0, 50}));
    EXPECT_FLOAT_EQ(keeper->rotation(), 45);

    keeper->stopAllActions();
    keeper->runAction(eng::rotateBy(0.5, 90));
    runUntil(1'000'000);
    // The first turn was stopped halfway at 45 degrees, and the new one adds its full 90 to that.
    // Both moves end at the same moment, so nothing is left to run.
    EXPECT_FLOAT_EQ(keeper->rotation(), 135);
    EXPECT_EQ(engine().actions().size(), 0u);
}

TEST_F(ActionTest, StopAllActionsLeavesPropertiesWhereTheyStand) {
    node->runAction(eng::moveTo(1, {100, 0}));
    node->runAction(eng::easeBackOut(eng::rotateBy(1, 90)));
    // Without the stop this would never end, so the empty manager at the end of the test can't
    // come from actions running out.
    node->runAction(eng::repeatForever(eng::scaleTo(0.4, 2)));
    runUntil(500'000);
    const eng::Vec2 position = node->position();
    const float rotation = node->rotation(), scale = node->scaleX();
    node->stopAllActions();
    EXPECT_EQ(node->runningActions(), 0u);
    // Well past the end of the one-second actions: any of them still alive would have changed its
    // property by now.
    runUntil(2'000'000);
    EXPECT_EQ(node->position(), position);
    EXPECT_EQ(node->rotation(), rotation);
    EXPECT_EQ(node->scaleX(), scale);
    // Compared with a number as well, to show that the actions had run before the stop.
    EXPECT_FLOAT_EQ(position.x, 50);
    EXPECT_EQ(engine().actions().size(), 0u);
}

TEST_F(ActionTest, FinishedActionsLeaveTheManager) {
    node->runAction(eng::sequence(eng::moveTo(0.1, {1, 1}), eng::hide()));
    node->runAction(eng::show());
    // One frame is enough for the instant action to finish and leave, while the sequence still has
    // most of its move to go.
    frames(1);
    EXPECT_EQ(node->runningActions(), 1u);
    runUntil(100'000);
    EXPECT_EQ(node->runningActions(), 0u);
    // The hide is the sequence's last step, so it has to run on the frame where the sequence ends,
    // before the action is dropped.
    EXPECT_FALSE(node->isVisible());
}

TEST_F(ActionTest, DestroyingANodeEndsItsActions) {
    auto* doomed = layer->addChild(std::make_unique<eng::Node>());
    doomed->runAction(eng::repeatForever(eng::blink(0.2, 2)));
    doomed->runAction(eng::moveTo(1, {5, 5}));
    frames(3);
    doomed->removeFromParent();
    EXPECT_EQ(engine().actions().size(), 0u);
    // An action that still pointed to the destroyed node would touch it in these frames.
    frames(3);
}

// --- blink ---

TEST_F(ActionTest, BlinkTogglesWithinEachSlice) {
    node->runAction(eng::blink(1, 5));  // slices of 0.2 s: hidden, then shown
    std::vector<bool> seen;
    // The middle of each half slice, away from the switching points: 50 ms lies in the hidden half
    // of the first slice and 150 ms in its shown half.
    for (Micros t : {50'000, 150'000, 250'000, 350'000, 850'000, 950'000}) {
        runUntil(t);
        seen.push_back(node->isVisible());
    }
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true, false, true}));
}

TEST_F(ActionTest, BlinkLooksTheSameAtTheSamePointOfEverySlice) {
    // Each slice starts hidden and shows from its middle on; rounding must not turn one slice
    // start or middle differently from the others.
    struct Case {
        double seconds;
        int times;
    };
    for (const Case c : {Case{1, 5}, Case{2, 10}, Case{0.6, 3}, Case{3, 5}, Case{0.4, 2}}) {
        auto* n = layer->addChild(std::make_unique<eng::Node>());
        const Micros start = engine().now();
        const Micros length = eng::toMicros(c.seconds);
        n->runAction(eng::blink(c.seconds, c.times));
        std::vector<int> wrong;
        for (int k = 0; k < 2 * c.times; ++k) {
            // Multiplying before dividing keeps the time exact in whole microseconds. For 5 blinks
            // in 1 s, k = 1 is the first middle at 100 ms and k = 2 the second slice's start at
            // 200 ms.
            const Micros at = start + length * k / (2 * c.times);  // a slice's start or middle
            if (at == start) continue;
            runUntil(at);
            // On the boundary frame itself the node must be hidden in both cases; one frame later
            // it is shown after a middle and still hidden after a start. A wrong boundary is noted
            // as k and a wrong frame after it as -k, so the failure tells which.
            if (n->isVisible() != false) wrong.push_back(k);
            runUntil(at + 10'000);
            if (n->isVisible() != (k % 2 == 1)) wrong.push_back(-k);
        }
        EXPECT_EQ(wrong, std::vector<int>{}) << c.times << " blinks in " << c.seconds << " s";
        // Lets this blink finish, so that the next case starts with no other action running.
        runUntil(start + length);
    }
}

struct BlinkCase {
    const char* label;
    bool startVisible;
    std::function<std::unique_ptr<eng::Action>()> make;
    Micros stopAt;  // stopAllActions at this time; -1: let it finish
    Micros checkAt;
};
void PrintTo(const BlinkCase& c, std::ostream* os) {
    *os << c.label;
}

class BlinkRestore : public ActionTest, public ::testing::WithParamInterface<BlinkCase> {};

TEST_P(BlinkRestore, RestoresTheVisibilityItFound) {
    const BlinkCase& c = GetParam();
    // Has to come before the blink starts, as this is the visibility it must put back. Rows that
    // start hidden show that the blink doesn't simply end by showing the node.
    node->setVisible(c.startVisible);
    node->runAction(c.make());
    if (c.stopAt >= 0) {
        runUntil(c.stopAt);
        node->stopAllActions();
    }
    // In the stopped rows this is one more frame, in which a blink that was still alive would
    // write its own visibility again.
    runUntil(c.checkAt);
    EXPECT_EQ(node->isVisible(), c.startVisible);
}

// The stopped rows stop in the half slice that differs from the start. The repeat is stopped at
// 250 ms, 50 ms into its second round of 200 ms, so that round too must have kept the right
// visibility. The sequence is stopped 50 ms into its blink, after the delay. In
// "FinishedInsideASequence" the blink ends at 0.4 s and is checked while the delay still runs, so
// restoring can't wait for the sequence's end.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlinkRestore,
    ::testing::Values(
        BlinkCase{"StoppedWhileHidden", true, [] { return eng::blink(1, 5); }, 50'000, 60'000},
        BlinkCase{"StoppedWhileShownOnAHiddenNode", false, [] { return eng::blink(1, 5); }, 150'000,
                  160'000},
        BlinkCase{"Finished", true, [] { return eng::blink(1, 5); }, -1, 1'000'000},
        BlinkCase{"FinishedOnAHiddenNode", false, [] { return eng::blink(1, 5); }, -1, 1'000'000},
        BlinkCase{"FinishedInsideASequence", true,
                  [] { return eng::sequence(eng::blink(0.4, 2), eng::delay(1)); }, -1, 450'000},
        BlinkCase{"StoppedInsideASequence", true,
                  [] { return eng::sequence(eng::delay(0.1), eng::blink(1, 5)); }, 150'000,
                  160'000},
        BlinkCase{"StoppedInsideARepeat", true,
                  [] { return eng::repeatForever(eng::blink(0.2, 1)); }, 250'000, 260'000},
        BlinkCase{"StoppedInsideAnEasing", true, [] { return eng::easeSineOut(eng::blink(1, 5)); },
                  50'000, 60'000}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ActionTest, StoppingOneBlinkRestoresItsNode) {
    auto* blinking = node->runAction(eng::blink(1, 5));
    runUntil(50'000);
    // Without this the check after the stop could pass on a blink that had never hidden the node.
    ASSERT_FALSE(node->isVisible());
    node->stopAction(blinking);
    // No frame runs in between: the stop itself must restore the visibility.
    EXPECT_TRUE(node->isVisible());
}

// --- frame animation ---

class AnimateTest : public ActionTest {
  protected:
    // All pictures are 20 by 30, so the sprite's size stays the same whichever one it shows.
    AnimateTest() {
        writePicture("idle.png", 20, 30);
        for (int i = 1; i <= 7; ++i)
            writePicture("walk" + std::to_string(i) + ".png", 20, 30);
        sprite = layer->addChild(eng::Sprite::create("idle.png"));
    }
    eng::Sprite* sprite;
};

TEST_F(AnimateTest, ShowsTheFirstFrameAtOnceAndWritesOnlyOnAFrameChange) {
    sprite->runAction(eng::animate("walk%d.png", 1, 3, 0.1));
    // Read before any frame runs, so starting the action must already set the picture.
    EXPECT_EQ(sprite->picture(), "walk1.png");
    runUntil(50'000);
    sprite->setPicture("idle.png");  // the frame index has not changed since
    // The picture set by hand lasts until 100 ms, where the index moves on to the second picture.
    runUntil(90'000);
    EXPECT_EQ(sprite->picture(), "idle.png");
    runUntil(100'000);
    EXPECT_EQ(sprite->picture(), "walk2.png");
    // The animation ended at 300 ms; its last picture stays and the action is gone.
    runUntil(500'000);
    EXPECT_EQ(sprite->picture(), "walk3.png");
    EXPECT_EQ(sprite->runningActions(), 0u);
    EXPECT_EQ(sprite->contentSize(), (eng::Size{20, 30}));
}

TEST_F(AnimateTest, EachFrameStartsOnItsOwnFrameBoundary) {
    // The fixture made pictures 1 to 7; these cover the longest animation below.
    for (int i = 8; i <= 26; ++i)
        writePicture("walk" + std::to_string(i) + ".png", 20, 30);
    for (int count : {7, 22, 23, 26}) {
        const Micros start = engine().now();
        sprite->runAction(eng::animate("walk%d.png", 1, count, 0.1));
        for (int k = 1; k < count; ++k) {
            // For k = 1 this is 90 ms, still the first picture; the second must appear at 100 ms,
            // neither a frame early nor a frame late.
            runUntil(start + k * 100'000 - 10'000);
            EXPECT_EQ(sprite->picture(), "walk" + std::to_string(k) + ".png")
                << count << " frames, before " << k;
            runUntil(start + k * 100'000);
            EXPECT_EQ(sprite->picture(), "walk" + std::to_string(k + 1) + ".png")
                << count << " frames, at " << k;
        }
        // Runs the animation to its end, or it would still be writing to the sprite when the next
        // one starts.
        runUntil(start + count * 100'000);
    }
}

TEST_F(AnimateTest, RepeatedAnimationStartsOverWithTheFirstFrame) {
    sprite->runAction(eng::repeatForever(eng::animate("walk%d.png", 1, 3, 0.1)));
    runUntil(250'000);
    EXPECT_EQ(sprite->picture(), "walk3.png");
    // The end of one round is the start of the next: at exactly 300 ms the first picture must
    // show, not the third for one more frame. At 410 ms the second round is 110 ms old, so its
    // second picture shows.
    runUntil(300'000);
    EXPECT_EQ(sprite->picture(), "walk1.png");
    runUntil(410'000);
    EXPECT_EQ(sprite->picture(), "walk2.png");
}

}  // namespace
