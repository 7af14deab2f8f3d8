// The data of one classroom level: every value the shared level design reads, and the few
// switches where a level's logic differs. Each Level_N.cpp holds one constant LevelData.
#pragma once

#include <array>
#include <iterator>
#include <memory>
#include <span>

#include "engine/core/node.h"

namespace level {

// A design point (768 x 1024, origin lower left).
struct Pt {
    float x = 0;
    float y = 0;
};

enum class Ease { None, SineIn, SineOut };

// One straight move of the player's boy; `toGirl` ends it where the girl stands at the touch.
struct Move {
    Pt to;
    float seconds = 0;
    Ease ease = Ease::None;
    bool toGirl = false;
};
constexpr Move moveTo(Pt to, float seconds, Ease ease = Ease::None) {
    return {to, seconds, ease, false};
}
constexpr Move moveToGirl(float seconds, Ease ease = Ease::None) {
    return {{}, seconds, ease, true};
}

// A single decoration sprite, or a group at several points ("stars.1" ...) of one picture, or
// of one picture per sprite when `pictures` is given.
struct Decoration {
    const char* field = "";
    const char* picture = "";
    std::span<const Pt> points;
    bool group = false;
    Pt anchor{0.5f, 0.5f};
    int z = 0;
    std::span<const char* const> pictures{};
};

// An endless action on every sprite of a decoration group, each with its own delay.
enum class DecorationMotion {
    Twinkle,  // delay; scale to 0 in 0.5 s; back to the design scale in 0.5 s
    Swing,    // delay; rotate to 10 in 0.5 s; rotate to -10 in 0.5 s
};
struct DecorationAction {
    const char* group = "";
    DecorationMotion motion = DecorationMotion::Twinkle;
    std::span<const float> delays;
};

// The teacher's look while a girl is touched.
struct Look {
    float sideBeamAngle = 0;
    float probeAngle = 0;
    float probeLength = 0;  // y scale of the sight line, times designScaleY
    Pt beamGrowth{1, 1};    // the side beam's largest scale, times the design scales
    float turnBackDelay = 2;
};

enum class Stage { Green, Orange, Red };
constexpr int kStages = 3;

// How a stage of a girl's plan ends.
enum class StageRule {
    Absent,         // she has no such stage: its tick does nothing for her
    Bars,           // ends after `bars` full bars (green: greenRounds; red: redRounds)
    Endless,        // never ends
    OnePerKiss,     // each full bar stops the tick and hides the bar; the stage never ends
    EndlessHidden,  // never ends, but every full bar hides the bar
};
struct StageStep {
    StageRule rule = StageRule::Absent;
    int bars = 0;
};
constexpr StageStep bars(int n) {
    return {StageRule::Bars, n};
}
constexpr StageStep kEndless{StageRule::Endless, 0};
constexpr StageStep kAbsent{StageRule::Absent, 0};
constexpr StageStep kOnePerKiss{StageRule::OnePerKiss, 0};
constexpr StageStep kEndlessHidden{StageRule::EndlessHidden, 0};

// What a girl does at a kiss start once her plan is finished.
enum class Refusal {
    None,         // her plan never ends
    Silent,       // sounds stopped, kiss sound and ticks cancelled, bar away; hearts go on
    Spit,         // the same with a spit, and the heart bursts cancelled too
    SpitRelease,  // a spit, hearts cancelled, bar away, her release registered; ticks go on
    SpitBare,     // a spit and the hearts cancelled before the kiss start touches anything
};

// A girl's stage plan: green, orange, red, in that order.
struct StagePlan {
    std::array<StageStep, kStages> stages{kEndless, kAbsent, kAbsent};
    Refusal refusal = Refusal::None;
    // The one-shot release registered by the plan's last bar (and a SpitRelease refusal).
    const char* release = nullptr;
    // The green stage's end also hides the bar.
    bool hideOnGreenEnd = false;
};

// A release: a one-shot 5 s after it is registered, running its steps in order.
enum class ReleaseOp { SetFlag, ClearFlag, ResetRedRounds, ResetGreenRounds };
struct ReleaseStep {
    ReleaseOp op = ReleaseOp::ClearFlag;
    int girl = 0;  // 1-based
    Stage stage = Stage::Green;
};
struct Release {
    const char* name = "";
    std::span<const ReleaseStep> steps;
};

// A touched girl counts as touched at once, or by a one-shot after her mark delay.
constexpr float kAtOnce = -1;

// A girl as the build places her, with her idle animation (frames 1 and 2 of the pattern).
struct Girl {
    const char* field = "";
    const char* picture = "";
    Pt point;
    const char* idlePattern = "";
    float idleSeconds = 0;
    float markDelay = kAtOnce;
};

// The player's boy's walk to a girl and back to his seat.
struct Walk {
    std::span<const Move> approach;
    std::span<const Move> back;
};

struct Boy {
    const char* field = "";
    const char* picture = "";  // set-up picture, restored at the touch end
    Pt point;
    int pupil = 0;  // the touchedPupil value a touch on him gives
    const char* refusalPicture = "";
};

// The principal's catch at one girl.
struct PrincipalCatch {
    bool yells = true;  // "derp_yell.mp3"
    bool angry = true;  // the angry picture
    float beamRotation = 0;
    Pt beamScale{1, 1};  // the beam's final scale, times the design scales
};

// The second watcher at the classroom door: every `period` the lamp blinks for 2 s, then the
// door opens on whoever is touched.
struct Principal {
    float period = 20;
    Pt point;       // where he stands in the open door
    Pt doorPoint;   // the open door, its frame and the closed door
    Pt lightPoint;  // the lamp over the door
    Pt beamPoint;
    float beamStartAngle = 0;
    std::span<const PrincipalCatch> catches;  // one row per girl
    // The resume registers the teacher's clock before the principal's (else after it).
    bool resumeTeacherFirst = false;
};

// The build step's last calls, in the level's order.
enum class StartKind { GirlIdle, PlayerIdle, Decoration };
struct StartStep {
    StartKind kind = StartKind::GirlIdle;
    int index = 0;  // girl (0-based) or decoration action
};

// The defaults are the values most classrooms share; a level sets what differs.
struct LevelData {
    int number = 0;
    std::unique_ptr<eng::Scene> (*createScene)() = nullptr;

    // --- the classroom ---
    const char* backgroundPicture = "";
    std::span<const Decoration> decorations;
    std::span<const DecorationAction> decorationActions;
    // One row per girl in each of these, girl 1 first (each level checks its tables with
    // onePerGirl, below).
    std::span<const Girl> girls;
    std::span<const Walk> walks;
    std::span<const Pt> kissBarPoints;
    std::span<const Look> looks;
    std::span<const StagePlan> plans;  // empty: one green stage without end, one bar
    std::span<const Boy> boys;
    Pt seat;
    const char* playerIdlePattern = "Main_Charcter_boy1_%d.png";
    float playerIdleSeconds = 1.5f;
    std::span<const StartStep> startOrder;
    // The countdown and the teacher's cycle start before the "more" button (else after it).
    bool clocksBeforeMore = false;

    // --- the teacher ---
    const char* notLookingPicture = "";
    const char* lookingPicture = "";
    Pt teacherPoint;
    bool hasTeacherStand = false;
    Pt teacherStandPoint;
    Pt warningPoint{292, 757};
    Pt sideBeamPoint;
    float sideBeamStartAngle = 0;
    Pt probePoint;
    Pt probeStartScale{0.5f, 0.5f};
    Pt frontBeamPoint;
    // Door pictures built after the teacher group.
    std::span<const Decoration> door;
    // The principal at the door, in the levels that have him.
    const Principal* principal = nullptr;
    float teacherPeriod = 10;
    const char* lookSound = "cartoon_up.mp3";
    bool lookSoundFirst = true;  // the look's sound before the looking picture (else after)
    const char* catchSound = "derp_yell.mp3";
    bool catchNeedsNotCaught = false;
    bool turnBackWhileCaught = true;

    // --- bars and clocks ---
    float levelBarY = 863;
    float watchY = 915;
    int levelBarStep = 10;
    float redStagePeriod = 0;

    // --- touches and kisses ---
    float kissStartDelay = 0.7f;
    float kissSoundPeriod = 1;
    bool kissSoundRepeats = true;  // else one sound, kissSoundPeriod after the touch
    float heartBurstPeriod = 0.5f;
    bool resetProbeScaleAtTouchEnd = true;
    Pt probeResetScale{1, 1};
    bool resetGreenAtTouchEnd = false;  // level 1 clears its one bar at the touch end
    bool resetFillsAtKissStart = true;  // the later levels clear the bars at the kiss start
    bool teacherBackAtTouchEnd = true;  // re-register the cycle at teacherPeriod
    std::span<const Release> releases;

    // --- the end ---
    bool gameOverStopsHearts = false;
    bool completionStopsAllTicks = false;  // else only the green tick
    Pt completeWalkTarget;
    // The last level of the level list stores no progress and has no next button.
};

// Whether every per-girl list of a level has one row per girl of `girls`. Each level's table
// checks it where it is written, so a row too few or too many does not build:
//   static_assert(onePerGirl(kGirls, kWalks, kKissBarPoints, kLooks, kPlans));
template <class Girls, std::size_t N, class... Lists>
constexpr bool onePerGirl(const Girls (&)[N], const Lists&... lists) {
    return ((std::size(lists) == N) && ...);
}

}  // namespace level
