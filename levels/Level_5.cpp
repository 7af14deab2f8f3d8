/*
 * Describes level 5 as tables and passes them to LevelScene through kLevel5. It combines two
 * shared sources: the Christmas header supplies trees, stars, bells and their actions, and the
 * shared level data supplies stage plans and releases. Row position ties the per-girl tables
 * together. The boys field is left at its default, as this level has no table for it.
 */
#include "levels/Level_5.h"

#include "common/Screen.h"
#include "levels/ChristmasDecorations.h"
#include "levels/SharedLevelData.h"

using namespace level;

namespace {

constexpr Pt kSeat{401, 148};

// clang-format off
constexpr Pt kGifts[]       = {{68, 580}};
// One stand for each girl and one for the seat, 4 to 8 sideways and 11 to 23 higher: the seat at
// {401, 148} has {397, 171}.
constexpr Pt kMusicStands[] = {{233, 367}, {545, 361}, {156, 171}, {397, 171}, {670, 171}};

constexpr Decoration kDecorations[] = {
    // field          picture              points                 group  anchor
    {"treeLeft",    "tree.png",          christmas::kTreeLeft,  false},
    {"treeRight",   "tree1.png",         christmas::kTreeRight, false},
    {"stars",       "star.png",          christmas::kStars,     true},
    {"bells",       "bell.png",          christmas::kBells,     true,  {0.5f, 1}},  // hung by their top
    {"giftsSprite", "Level_5_gifts.png", kGifts,                false},
    {"musicStands", "music_stand1.png",  kMusicStands,          true},
};

// The girls' numbers are not their picture numbers; girls 2 and 4 share one picture set.
constexpr Girl kGirls[] = {
    // field    picture                point       idle pattern            s/frame  mark
    {"girl1", "Chacter_Girl3_1.png", {553, 342}, "Chacter_Girl3_%d.png", 2.0f,    0},
    {"girl2", "Chacter_Girl2_1.png", {678, 160}, "Chacter_Girl2_%d.png", 1.8f,    0},
    {"girl3", "Chacter_Girl1_1.png", {164, 154}, "Chacter_Girl1_%d.png", 1.5f,    0},
    {"girl4", "Chacter_Girl2_1.png", {226, 351}, "Chacter_Girl2_%d.png", 2.0f,    0},
};

// Takes 0.2 + 0.3 = 0.5, while the way back takes 0.1 + 0.3 = 0.4.
constexpr Move kApproach1[] = {moveTo({546, 113}, 0.2f), moveToGirl(0.3f)};
constexpr Move kBack1[]     = {moveTo({546, 113}, 0.1f), moveTo(kSeat, 0.3f)};
// Serves girls 2 and 3, who sit on opposite sides of the seat at x 678 and x 164. That works
// because moveToGirl carries no coordinates; a fixed waypoint added here would send both visits
// the same way.
constexpr Move kApproach2[] = {moveToGirl(0.5f)};
constexpr Move kBack2[]     = {moveTo(kSeat, 0.1f)};
constexpr Move kApproach4[] = {moveTo({277, 100}, 0.1f), moveToGirl(0.5f)};
constexpr Move kBack4[]     = {moveTo({277, 100}, 0.1f), moveTo(kSeat, 0.2f)};
constexpr Walk kWalks[] = {
    {kApproach1, kBack1},  // girl 1
    {kApproach2, kBack2},  // girl 2
    {kApproach2, kBack2},  // girl 3
    {kApproach4, kBack4},  // girl 4
};

// Bars sit 105 to 110 above the girls. Girl 4's is 26 to the right of her, the others 9 to 19 to
// the left.
constexpr Pt kKissBarPoints[] = {{534, 452}, {669, 268}, {153, 259}, {252, 460}};

// Girls 3 and 4 have equal angles and differ in length and growth: girl 3, lower down at y 154,
// gets 2.0, and girl 4 at y 351 gets 1.5.
constexpr Look kLooks[] = {
    // side beam  sight line  length  beam growth  turn back
    { -45,        -30,        1.5f,   {1, 1},      2},  // girl 1
    { -50,        -30,        2.0f,   {1, 1.1f},   2},  // girl 2
    {   0,         20,        2.0f,   {1, 1.1f},   2},  // girl 3
    {   0,         20,        1.5f,   {1, 1},      2},  // girl 4
};

// Plans go by girl number, not by picture: girl 1 wears the Girl3 pictures but follows kGirl1Plan.
constexpr StagePlan kPlans[] = {
    shared::kGirl1Plan,
    shared::kGirl2Plan,
    shared::kGirl3Plan,
    shared::kGirl4Plan,
};

// The first two steps depend on d.decorationActions being set from the same Christmas header. The
// girls' indexes count from 0, so 3 is girl 4.
constexpr StartStep kStartOrder[] = {
    {StartKind::Decoration, christmas::kStarAction}, // Star_Action
    {StartKind::Decoration, christmas::kBellAction}, // Bell_Action
    {StartKind::GirlIdle, 0},                        // Char1_Animation
    {StartKind::GirlIdle, 1},                        // Char2_Animation
    {StartKind::GirlIdle, 2},                        // Char3_Animation
    {StartKind::GirlIdle, 3},                        // Char4_Animation
    {StartKind::PlayerIdle, 0},                      // Char5_Animation: the player's boy
};
// clang-format on

static_assert(onePerGirl(kGirls, kWalks, kKissBarPoints, kLooks, kPlans));

const LevelData kLevel5 = [] {
    LevelData d;
    d.number = 5;
    d.createScene = &Level_5::createScene;
    d.backgroundPicture = "Level_5_BG.png";
    d.decorations = kDecorations;
    d.decorationActions = christmas::kActions;
    d.girls = kGirls;
    d.walks = kWalks;
    d.kissBarPoints = kKissBarPoints;
    d.looks = kLooks;
    d.plans = kPlans;
    d.seat = kSeat;
    d.startOrder = kStartOrder;

    d.notLookingPicture = "Teache_1_1.png";
    d.lookingPicture = "Teache_1_2.png";
    d.teacherPoint = {396, 690};
    d.hasTeacherStand = true;
    // 149 below teacherPoint, so the stand has to be shifted whenever the teacher is.
    d.teacherStandPoint = {399, 541};
    d.sideBeamPoint = {402, 708};
    d.sideBeamStartAngle = -25;
    d.probePoint = {398, 711};
    d.frontBeamPoint = {376, 708};
    d.teacherPeriod = 8;
    d.turnBackWhileCaught = false;

    d.levelBarY = 850;
    d.watchY = 895;
    d.redStagePeriod = 6;

    // Goes with the shared plans above, which may refer to these releases by name.
    d.releases = shared::kReleases;

    d.completeWalkTarget = {382, 465};
    return d;
}();

}  // namespace

Level_5::Level_5() : LevelScene(kLevel5) {}

std::unique_ptr<Level_5> Level_5::create() {
    return common::create<Level_5>();
}

std::unique_ptr<eng::Scene> Level_5::createScene() {
    return common::createScene<Level_5>();
}
