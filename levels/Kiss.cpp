/*
 * Runs a kiss as a set of named timers that share one State. The kiss start picks the girl's first
 * open stage and starts its tick; ticks fill that stage's bar, and a full bar advances first her
 * plan and then the level bar. Callbacks read the touched pupil when they fire, not when they were
 * registered. The level's tables decide the delays, the stages, and how a finished girl refuses
 * and is later released. Timers are cancelled by the name they were registered under, so the two
 * strings must stay equal.
 */
#include "levels/Kiss.h"

#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/particles.h"
#include "levels/Classroom.h"
#include "levels/LevelClock.h"
#include "levels/TeacherWatch.h"

namespace level {

namespace {

// Indexed by the value of Stage, like the method table in startTick; the orders must agree.
constexpr const char* kStageTick[kStages] = {"Green_Progress_update", "Orange_Progress_update",
                                             "Red_Progress_update"};
// Must divide 100 evenly, because fillTick looks for exactly 100. At 5 per 0.1 s tick, a bar takes
// 20 ticks, or 2 s.
constexpr int kFillStep = 5;
constexpr double kTickSeconds = 0.1;

}  // namespace

// The per-girl lists get one entry for each girl of the table and are indexed by LevelKit::slot,
// so they must be sized before a kiss can start.
Kiss::Kiss(LevelKit& kit) : kit_(kit) {
    const std::size_t girls = kit.data.girls.size();
    state_.greenRounds.assign(girls, 0);
    state_.orangeRounds.assign(girls, 0);
    state_.stageDone.assign(girls, {});
}

// --- build ---

eng::ProgressIndicator* Kiss::addBar(eng::Node* frame, const char* name, const char* picture) {
    // Grows from its left edge; its anchor point sits on the frame's lower left corner.
    auto bar = eng::ProgressIndicator::create(picture, eng::ProgressType::Bar);
    bar->setName(name);
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setAnchor({0, 0.1f});
    bar->setPercentage(0);
    return frame->addChild(std::move(bar));
}

// The bars are children of the frame, so moving or parking the frame carries them all. In a level
// without stages the orange and red bars stay null.
void Kiss::buildKissBar() {
    kissBarFrame_ = kit_.addSprite("kissBarFrame", "Level_back.png", kOffScreen);
    greenBar_ = addBar(kissBarFrame_, "greenBar", "Level_green.png");
    if (kit_.hasStages()) {
        orangeBar_ = addBar(kissBarFrame_, "orangeBar", "Level_orange.png");
        redBar_ = addBar(kissBarFrame_, "redBar", "Level_red.png");
    }
}

void Kiss::buildLevelBar() {
    levelBarFrame_ =
        kit_.addSprite("levelBarFrame", "Main_back.png", {kScreenCentre.x, kit_.data.levelBarY});
    levelBar_ = addBar(levelBarFrame_, "levelBar", "Main_fill.png");
}

// --- the kiss ---

void Kiss::startKiss() {
    const LevelData& d = kit_.data;
    kit_.after("Progrss_Load", d.kissStartDelay, this, &Kiss::Progrss_Load);
    if (d.kissSoundRepeats) {
        kit_.every("Kiss_Sound", d.kissSoundPeriod, this, &Kiss::Kiss_Sound);
    } else {
        kit_.after("Kiss_Sound", d.kissSoundPeriod, this, &Kiss::Kiss_Sound);
    }
}

// Stops the sound and hides the bar, but leaves the ticks and hearts to stopTicksAndHearts.
// Without resetGreenAtTouchEnd, a half-filled green bar keeps its value for the next kiss, unless
// the kiss start resets the fills.
void Kiss::endKiss() {
    if (kit_.data.resetGreenAtTouchEnd) {
        state_.greenFill = 0;
        greenBar_->setPercentage(0);
    }
    eng::Engine::current().audio().stopAllEffects();
    kit_.cancel("Kiss_Sound");
    parkBar();
}

void Kiss::parkBar() {
    moveBar(kOffScreen);
}

void Kiss::moveBar(Pt to) {
    kissBarFrame_->setPosition(kit_.place(to));
}

void Kiss::stopHearts() {
    kit_.cancel("Heart_Particls");
}

void Kiss::stopTicksAndHearts() {
    stopTicks();
    stopHearts();
}

int& Kiss::fill(Stage stage) {
    switch (stage) {
        case Stage::Green:
            return state_.greenFill;
        case Stage::Orange:
            return state_.orangeFill;
        case Stage::Red:
            break;
    }
    return state_.redFill;
}

// May return null for orange and red, so code that walks over all the stages must check.
eng::ProgressIndicator* Kiss::bar(Stage stage) const {
    switch (stage) {
        case Stage::Green:
            return greenBar_;
        case Stage::Orange:
            return orangeBar_;
        case Stage::Red:
            break;
    }
    return redBar_;
}

void Kiss::startTick(Stage stage) {
    constexpr void (Kiss::*kTick[kStages])(float) = {
        &Kiss::Green_Progress_update, &Kiss::Orange_Progress_update, &Kiss::Red_Progress_update};
    const auto i = static_cast<std::size_t>(stage);
    kit_.every(kStageTick[i], kTickSeconds, this, kTick[i]);
}

void Kiss::stopTick(Stage stage) {
    kit_.cancel(kStageTick[static_cast<int>(stage)]);
}

void Kiss::stopTicks() {
    for (Stage s : {Stage::Green, Stage::Orange, Stage::Red})
        stopTick(s);
}

// Null means that no plan applies, either because the level has no stages or because the pupil is
// not a girl.
const StagePlan* Kiss::planOf(int girl) const {
    if (!kit_.hasStages() || !kit_.isGirl(girl)) return nullptr;
    return &kit_.data.plans[LevelKit::slot(girl)];
}

// Without a plan the answer is Green, so levels without stages fill just that bar. Otherwise
// absent and finished stages are passed over: with green done and orange absent, the result is
// Red.
std::optional<Stage> Kiss::openStage(int girl) const {
    const StagePlan* plan = planOf(girl);
    if (!plan) return Stage::Green;
    const auto& done = state_.stageDone[LevelKit::slot(girl)];
    for (int s = 0; s < kStages; ++s) {
        const auto i = static_cast<std::size_t>(s);
        if (plan->stages[i].rule != StageRule::Absent && !done[i]) return Stage{s};
    }
    return std::nullopt;
}

void Kiss::Progrss_Load(float) {
    const int girl = kit_.round.touchedPupil;
    if (!kit_.isGirl(girl)) return;
    // No open stage implies that a plan exists, since openStage answers Green without one. That is
    // why `plan` can be dereferenced below without a check.
    const std::optional<Stage> open = openStage(girl);
    const StagePlan* plan = planOf(girl);
    // A bare refusal leaves the bars, the hearts and the bar frame as they are.
    if (!open && plan->refusal == Refusal::SpitBare) {
        refuse(girl);
        return;
    }
    if (kit_.data.resetFillsAtKissStart) {
        for (Stage s : {Stage::Green, Stage::Orange, Stage::Red}) {
            fill(s) = 0;
            if (bar(s)) bar(s)->setPercentage(0);
        }
    }
    // Hearts and bar frame are set up before the second refusal test, so refuse() has to take back
    // what its kind does not show; with Refusal::None both remain.
    kit_.every("Heart_Particls", kit_.data.heartBurstPeriod, this, &Kiss::Heart_Particls);
    moveBar(kit_.data.kissBarPoints[LevelKit::slot(girl)]);
    if (!open) {
        refuse(girl);
        return;
    }
    // The watch is told before the red tick is registered, here and in stageBarDone.
    if (*open == Stage::Red) kit_.watch->toRed();
    startTick(*open);
}

// Needs a girl with a plan. None changes nothing; each other kind cuts the kiss sound. Each of
// those but Silent also plays the spit and stops the hearts. SpitBare ends there, while the rest
// go on to park the bar, after either registering the release or stopping the ticks.
void Kiss::refuse(int girl) {
    const StagePlan& plan = *planOf(girl);
    if (plan.refusal == Refusal::None) return;
    // Must come before the spit effect, which it would otherwise cut off as well.
    eng::Engine::current().audio().stopAllEffects();
    kit_.cancel("Kiss_Sound");
    if (plan.refusal != Refusal::Silent) {
        LevelKit::effect("person_spit_003.mp3");
        stopHearts();
    }
    if (plan.refusal == Refusal::SpitBare) return;
    if (plan.refusal == Refusal::SpitRelease) {
        registerRelease(plan.release);
    } else {
        stopTicks();
    }
    parkBar();
}

void Kiss::Green_Progress_update(float) {
    fillTick(Stage::Green);
}
void Kiss::Orange_Progress_update(float) {
    fillTick(Stage::Orange);
}
void Kiss::Red_Progress_update(float) {
    fillTick(Stage::Red);
}

void Kiss::fillTick(Stage stage) {
    const int girl = kit_.round.touchedPupil;
    if (!kit_.isGirl(girl)) return;
    const StagePlan* plan = planOf(girl);
    const auto si = static_cast<std::size_t>(stage);
    // A tick does nothing for a girl whose plan lacks its stage.
    if (plan && plan->stages[si].rule == StageRule::Absent) return;
    int& value = fill(stage);
    value += kFillStep;
    bar(stage)->setPercentage(static_cast<float>(value));
    // An exact match works because the fill starts at 0 and grows by 5. The fill is cleared before
    // the steps below run, so the next bar begins empty.
    if (value != 100) return;

    value = 0;
    bar(stage)->setPercentage(0);
    // The plan's step never holds back the level bar: fullBar runs after it whichever way it
    // returns.
    if (plan) stageBarDone(stage, girl, *plan);
    fullBar(stage);
}

// Decides what a full bar means under the stage's rule. Endless changes nothing, and EndlessHidden
// only hides the bar while the tick runs on. OnePerKiss stops the tick without marking the stage
// done, so her next kiss can fill it again. Only Bars counts towards an end.
void Kiss::stageBarDone(Stage stage, int girl, const StagePlan& plan) {
    const auto g = LevelKit::slot(girl);
    const auto si = static_cast<std::size_t>(stage);
    const StageStep step = plan.stages[si];
    switch (step.rule) {
        case StageRule::Absent:
        case StageRule::Endless:
            return;
        case StageRule::OnePerKiss:
            stopTick(stage);
            parkBar();
            return;
        case StageRule::EndlessHidden:
            parkBar();
            return;
        case StageRule::Bars:
            break;
    }
    // Green and orange bars are counted per girl, but red has a single counter, so red bars of
    // different girls add up. With bars = 3, the first two return below and the third ends the
    // stage. With bars of 1 or less, the counter is not touched and the first bar ends it.
    int& rounds = stage == Stage::Green ? state_.greenRounds[g]
                  : stage == Stage::Red ? state_.redRounds
                                        : state_.orangeRounds[g];
    // The stage ends at the bar that brings her count to exactly its number; a tick that
    // runs on for her once it has ended only gives bars.
    if (step.bars > 1 && ++rounds != step.bars) return;

    // The stage ends: the next one of her plan starts, or the plan is over.
    state_.stageDone[g][si] = true;
    stopTick(stage);
    // Looks only at later stages and ignores their done flags: after green with orange absent, red
    // comes next.
    std::optional<Stage> next;
    for (int s = static_cast<int>(stage) + 1; s < kStages && !next; ++s) {
        if (plan.stages[static_cast<std::size_t>(s)].rule != StageRule::Absent) next = Stage{s};
    }
    // Her plan is over, so a later kiss is refused until the release, if the plan names one,
    // clears a flag.
    if (!next) {
        parkBar();
        registerRelease(plan.release);
        return;
    }
    if (stage == Stage::Green && plan.hideOnGreenEnd) parkBar();
    if (*next == Stage::Red) kit_.watch->toRed();
    startTick(*next);
}

// Completion needs a sum of exactly 100, so levelBarStep must divide it: a step of 25 completes on
// the fourth bar. After a catch or game over the bar still grows, but nothing is completed.
void Kiss::fullBar(Stage stage) {
    state_.levelProgress += kit_.data.levelBarStep;
    levelBar_->setPercentage(static_cast<float>(state_.levelProgress));
    const Round& round = kit_.round;
    if (state_.levelProgress != 100 || round.isCaught || round.isGameOver) return;
    kit_.round.isLevelComplete = true;
    parkBar();
    stopTick(stage);
    kit_.clock->completeSoon();
}

void Kiss::registerRelease(const char* name) {
    // A plan without a release passes null, and its finished stages then stay finished.
    if (!name) return;
    for (const Release& r : kit_.data.releases) {
        if (std::string_view(r.name) == name) {
            // The callback fires 5 s later and keeps a pointer into the release table, so the
            // table must outlive the timer.
            const Release* release = &r;
            kit_.layer.once(
                r.name, [this, release](float) { runRelease(*release); }, 5.0);
        }
    }
}

// Applies the steps in table order. Clearing a flag lets openStage offer that stage again, but a
// stage of several bars also needs its counter reset: left at 3 of 3, the next bar would make it 4
// and the stage would never end.
void Kiss::runRelease(const Release& r) {
    for (const ReleaseStep& step : r.steps) {
        const auto g = LevelKit::slot(step.girl);
        switch (step.op) {
            case ReleaseOp::SetFlag:
                state_.stageDone[g][static_cast<std::size_t>(step.stage)] = true;
                break;
            case ReleaseOp::ClearFlag:
                state_.stageDone[g][static_cast<std::size_t>(step.stage)] = false;
                break;
            case ReleaseOp::ResetRedRounds:
                state_.redRounds = 0;
                break;
            case ReleaseOp::ResetGreenRounds:
                state_.greenRounds[g] = 0;
                break;
        }
    }
}

// --- hearts and the kiss sound ---

void Kiss::Heart_Particls(float) {
    // Bursts that have finished show nothing: one is started again in place of a new node and
    // the others go, so a kiss that runs on for the life of the scene neither grows it nor
    // allocates.
    const int pupil = kit_.round.touchedPupil;
    eng::ParticleEffect* burst = eng::ParticleEffect::startBurst(kit_.layer, "Heart.plist", 6);
    burst->setName("heartParticles");
    burst->setScale(kit_.sx, kit_.sy);
    // The pupil is checked at every burst because the touch may have changed since the timer
    // began; without a girl the burst goes to the origin instead of indexing the list.
    burst->setPosition(kit_.isGirl(pupil) ? kit_.room->girl(pupil)->position() : eng::Vec2{});
}

void Kiss::Kiss_Sound(float) {
    LevelKit::effect("comedy_kiss_003.mp3");
}

}  // namespace level
