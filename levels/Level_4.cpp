/*
 * Describes level 4 as tables and passes them to LevelScene through kLevel4. Positions, walks and
 * looks are its own, while stage plans, releases and start order come from the shared level data,
 * so an edit there reaches this level too. Per-girl tables are matched by row, and the
 * static_assert stops the build if onePerGirl rejects them.
 */
#include "levels/Level_4.h"

#include "common/Screen.h"
#include "levels/SharedLevelData.h"

using namespace level;

namespace {

// Ways back end here, and kLevel4 passes the same point as d.seat.
constexpr Pt kSeat{137, 130};

// clang-format off
constexpr Pt kGifts[]       = {{668, 623}};
constexpr Pt kBoardBell[]   = {{311, 758}};
constexpr Pt kBenches[]     = {{103, 405}, {639, 259}, {151, 120}, {472, 119}};
constexpr Pt kSmallBenches[] = {{590, 410}, {197, 265}};
constexpr Pt kGiftBenches[] = {{50, 427}, {423, 435}, {636, 435}, {154, 287}, {593, 286}, {203, 146}, {426, 141}};

constexpr Decoration kDecorations[] = {
    // field          picture                   points          group
    {"giftsSprite",  "Level_4_gifts.png",      kGifts,         false},
    {"boardBell",    "Level_4_board_bell.png", kBoardBell,     false},
    {"benches",      "bench.png",              kBenches,       true},
    {"smallBenches", "bench1.png",             kSmallBenches,  true},
    {"giftBenches",  "bench_gift.png",         kGiftBenches,   true},
};

// The classroom door and its lamp: pictures only, nobody comes through.
constexpr Pt kDoorClosed[] = {{101, 663}};
constexpr Pt kDoorLight[]  = {{54, 722}};
// Uses the Decoration type but stays apart from kDecorations, because LevelData takes it through
// its own field, d.door.
constexpr Decoration kDoor[] = {
    // field         picture            points       group
    {"doorClosed", "close.png",       kDoorClosed, false},
    {"doorLight",  "door_light1.png", kDoorLight,  false},
};

constexpr Girl kGirls[] = {
    // field    picture                point       idle pattern            s/frame  mark
    {"girl1", "Chacter_Girl1_1.png", {688, 249}, "Chacter_Girl1_%d.png", 2.0f,    kAtOnce},
    {"girl2", "Chacter_Girl2_1.png", {158, 409}, "Chacter_Girl2_%d.png", 1.8f,    kAtOnce},
    {"girl3", "Chacter_Girl3_1.png", {506, 113}, "Chacter_Girl3_%d.png", 1.5f,    kAtOnce},
    {"girl4", "Chacter_Girl3_1.png", {494, 420}, "Chacter_Girl3_%d.png", 2.0f,    kAtOnce},  // girl 3's frames
};

// {312, 149} is the first stop for girls 1, 2 and 4. It is written out in each approach and each
// way back, so shifting it means editing six lists.
constexpr Move kApproach1[] = {moveTo({312, 149}, 0.1f), moveTo({315, 248}, 0.2f), moveToGirl(0.5f)};
constexpr Move kBack1[]     = {moveTo({315, 248}, 0.1f), moveTo({312, 149}, 0.2f), moveTo(kSeat, 0.5f)};
constexpr Move kApproach2[] = {moveTo({312, 149}, 0.1f), moveTo({468, 301}, 0.2f), moveTo({431, 394}, 0.2f),
                               moveToGirl(0.5f)};
// The points are girl 2's approach reversed. The stretch between {468, 301} and {312, 149} takes
// 0.1 here and 0.2 on the way out, yet both directions total 1.0.
constexpr Move kBack2[]     = {moveTo({431, 394}, 0.2f), moveTo({468, 301}, 0.2f), moveTo({312, 149}, 0.1f),
                               moveTo(kSeat, 0.5f)};
constexpr Move kApproach3[] = {moveToGirl(0.5f)};
constexpr Move kBack3[]     = {moveTo(kSeat, 0.5f)};
constexpr Move kApproach4[] = {moveTo({312, 149}, 0.1f), moveTo({317, 252}, 0.2f), moveTo({470, 300}, 0.3f),
                               moveToGirl(0.5f)};
constexpr Move kBack4[]     = {moveTo({470, 300}, 0.1f), moveTo({317, 252}, 0.2f), moveTo({312, 149}, 0.3f),
                               moveTo(kSeat, 0.5f)};
// Each pair takes equally long out and back: 0.8 for girl 1, 1.0 for girl 2, 0.5 for girl 3 and
// 1.1 for girl 4. Changing one duration breaks that balance unless its partner list changes as
// well.
constexpr Walk kWalks[] = {
    {kApproach1, kBack1},  // girl 1
    {kApproach2, kBack2},  // girl 2
    {kApproach3, kBack3},  // girl 3
    {kApproach4, kBack4},  // girl 4
};

// Bars sit 90 to 119 above their girls. Girls 1 to 3 have them 14 to 30 to the left, but girl 4's
// is 15 to the right: x 509 against her 494.
constexpr Pt kKissBarPoints[] = {{674, 339}, {138, 508}, {476, 232}, {509, 512}};

// Length follows distance from the teacher at y 689: girls 1 and 3, at y 249 and 113, get 2.0,
// while girls 2 and 4, at y 409 and 420, get 1.5. A girl moved up or down may need another length.
constexpr Look kLooks[] = {
    // side beam  sight line  length  beam growth  turn back
    { -50,        -40,        2.0f,   {1, 1.1f},   2},     // girl 1
    {  10,         40,        1.5f,   {1, 1},      2},     // girl 2
    { -30,        -10,        2.0f,   {1, 1.1f},   2},     // girl 3
    { -40,        -20,        1.5f,   {1, 1},      1.5f},  // girl 4
};

// These plans and d.releases come from the same shared header. Replace them together, or a plan
// may name a release that the level does not list.
constexpr StagePlan kPlans[] = {
    shared::kGirl1Plan,
    shared::kGirl2Plan,
    shared::kGirl3Plan,
    shared::kGirl4Plan,
};

constexpr Boy kBoys[] = {
    // field   picture             point       pupil  refusal picture
    {"boy1", "Chacter_Boy1.png", {686, 430}, 5,     "Chacter_Boy1_1.png"},
    {"boy2", "Chacter_Boy2.png", {250, 273}, 6,     "Chacter_Boy2_1.png"},
};

// clang-format on

static_assert(onePerGirl(kGirls, kWalks, kKissBarPoints, kLooks, kPlans));

const LevelData kLevel4 = [] {
    LevelData d;
    d.number = 4;
    d.createScene = &Level_4::createScene;
    d.backgroundPicture = "Level_4_BG.png";
    d.decorations = kDecorations;
    d.girls = kGirls;
    d.walks = kWalks;
    d.kissBarPoints = kKissBarPoints;
    d.looks = kLooks;
    d.plans = kPlans;
    d.boys = kBoys;
    d.seat = kSeat;
    d.startOrder = shared::kFourGirlsStart;

    d.notLookingPicture = "Teacher3_1.png";
    d.lookingPicture = "Teacher3_2.png";
    d.lookSoundFirst = true;
    d.teacherPoint = {393, 689};
    d.sideBeamPoint = {395, 797};
    d.sideBeamStartAngle = -25;
    d.probePoint = {391, 794};
    d.frontBeamPoint = {369, 798};
    d.door = kDoor;
    d.teacherPeriod = 8;
    d.catchSound = "cartoon_voice_saying_hey_.mp3";

    // The watch is placed 53 above the level bar; move both by the same amount to keep the gap.
    d.levelBarY = 871;
    d.watchY = 924;
    d.redStagePeriod = 6;

    // The touch end turns the sight line back but leaves its scale as the last look left it.
    d.resetProbeScaleAtTouchEnd = false;
    d.releases = shared::kReleases;

    d.completeWalkTarget = {382, 465};
    return d;
}();

}  // namespace

Level_4::Level_4() : LevelScene(kLevel4) {}

std::unique_ptr<Level_4> Level_4::create() {
    return common::create<Level_4>();
}

std::unique_ptr<eng::Scene> Level_4::createScene() {
    return common::createScene<Level_4>();
}
