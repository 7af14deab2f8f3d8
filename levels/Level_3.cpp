#include "levels/Level_3.h"

#include "common/Screen.h"
#include "levels/SharedLevelData.h"

using namespace level;

namespace {

constexpr Pt kSeat{634, 106};

// clang-format off
constexpr Pt kChristmasDecoration[] = {{593, 713}};
// Each flower bell stands on the bench of its index.
constexpr Pt kBenches[] = {{122, 435}, {379, 512}, {663, 441}, {399, 276}, {122, 135}, {637, 121}};

constexpr Decoration kDecorations[] = {
    // field                  picture                                             points                group
    {"christmasDecoration", "Transparent_Christmas_Decoration_PNG_Picture.png", kChristmasDecoration, false},
    {"benches",             "Level_3_banch.png",                                kBenches,             true},
    {"flowerBells",         "flawer_bell.png",                                  kBenches,             true},
};

constexpr Girl kGirls[] = {
    // field    picture                point       idle pattern            s/frame  mark
    {"girl1", "Chacter_Girl1_1.png", {385, 495}, "Chacter_Girl1_%d.png", 2.0f,    0.3f},
    {"girl2", "Chacter_Girl2_1.png", {127, 112}, "Chacter_Girl2_%d.png", 1.8f,    0.1f},
    {"girl3", "Chacter_Girl3_1.png", {408, 267}, "Chacter_Girl3_%d.png", 1.5f,    0.3f},
    {"girl4", "Chacter_Girl2_1.png", {667, 433}, "Chacter_Girl2_%d.png", 2.0f,    0.3f},  // girl 2's frames
};

constexpr Move kApproach1[] = {moveTo({421, 100}, 0.1f), moveTo({230, 265}, 0.2f), moveToGirl(0.5f)};
constexpr Move kBack1[]     = {moveTo({230, 265}, 0.1f), moveTo({421, 100}, 0.2f), moveTo(kSeat, 0.5f)};
constexpr Move kApproach2[] = {moveToGirl(0.5f)};
constexpr Move kBack2[]     = {moveTo(kSeat, 0.5f)};
constexpr Move kApproach3[] = {moveTo({421, 100}, 0.1f), moveToGirl(0.5f)};
constexpr Move kBack3[]     = {moveTo({421, 100}, 0.2f), moveTo(kSeat, 0.5f)};
constexpr Move kApproach4[] = {moveTo({421, 100}, 0.1f), moveTo({413, 165}, 0.2f), moveTo({680, 241}, 0.3f),
                               moveToGirl(0.5f)};
constexpr Move kBack4[]     = {moveTo({680, 241}, 0.1f), moveTo({413, 165}, 0.2f), moveTo({421, 100}, 0.3f),
                               moveTo(kSeat, 0.5f)};
constexpr Walk kWalks[] = {
    {kApproach1, kBack1},  // girl 1
    {kApproach2, kBack2},  // girl 2
    {kApproach3, kBack3},  // girl 3
    {kApproach4, kBack4},  // girl 4
};

constexpr Pt kKissBarPoints[] = {{383, 586}, {123, 207}, {393, 363}, {654, 527}};

constexpr Look kLooks[] = {
    // side beam  sight line  length  beam growth   turn back
    { -20,          0,        1.5f,   {1, 1},       2},  // girl 1
    {   0,         30,        2.0f,   {1, 1},       2},  // girl 2
    { -20,          0,        1.7f,   {1, 1},       2},  // girl 3
    { -60,        -40,        1.5f,   {1.1f, 1.1f}, 2},  // girl 4
};

constexpr StagePlan kPlans[] = {
    // green    orange   red        refusal                release at the plan's end
    {{bars(2), kAbsent, kAbsent},  Refusal::SpitBare,     "Relese_Charcter4"},  // girl 1
    {{bars(2), bars(1), kEndless}, Refusal::None},                              // girl 2
    {{bars(2), bars(1), bars(1)},  Refusal::Spit},                              // girl 3
    {{bars(2), bars(1), bars(2)},  Refusal::SpitRelease,  "Relese_Charcter4"},  // girl 4
};

// Girl 1's and girl 4's plan ends, and each refusal of girl 4, reopen girl 4's orange stage
// 5 s later, with her green stage counted as done.
constexpr ReleaseStep kRelease4[] = {
    {ReleaseOp::ClearFlag, 4, Stage::Orange},
    {ReleaseOp::SetFlag,   4, Stage::Green},
    {ReleaseOp::ResetRedRounds},
};
constexpr Release kReleases[] = {{"Relese_Charcter4", kRelease4}};

constexpr Boy kBoys[] = {
    // field   picture             point       pupil  refusal picture
    {"boy1", "Chacter_Boy1.png", {128, 424}, 5,     "Chacter_Boy1_1.png"},
};

// clang-format on

static_assert(onePerGirl(kGirls, kWalks, kKissBarPoints, kLooks, kPlans));

const LevelData kLevel3 = [] {
    LevelData d;
    d.number = 3;
    d.createScene = &Level_3::createScene;
    d.backgroundPicture = "Level_3_bg.png";
    d.decorations = kDecorations;
    d.girls = kGirls;
    d.walks = kWalks;
    d.kissBarPoints = kKissBarPoints;
    d.looks = kLooks;
    d.plans = kPlans;
    d.boys = kBoys;
    d.seat = kSeat;
    d.startOrder = shared::kFourGirlsStart;

    d.notLookingPicture = "Teacher2_1.png";
    d.lookingPicture = "Teacher2_2.png";
    d.lookSoundFirst = true;
    d.teacherPoint = {391, 722};
    d.sideBeamPoint = {395, 763};
    d.sideBeamStartAngle = -20;
    d.probePoint = {398, 749};
    d.frontBeamPoint = {382, 754};
    d.teacherPeriod = 8;

    d.levelBarY = 874;
    d.watchY = 926;
    d.redStagePeriod = 6;

    d.releases = kReleases;

    d.gameOverStopsHearts = true;
    d.completeWalkTarget = {578, 624};
    return d;
}();

}  // namespace

Level_3::Level_3() : LevelScene(kLevel3) {}

std::unique_ptr<Level_3> Level_3::create() {
    return common::create<Level_3>();
}

std::unique_ptr<eng::Scene> Level_3::createScene() {
    return common::createScene<Level_3>();
}
