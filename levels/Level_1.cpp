/*
 * Describes level 1 as constant tables and hands them to LevelScene, adding no game logic of its
 * own. Girls, walks, kiss bars and looks are matched by position, so row 0 of each table belongs
 * to girl 1. kLevel1 gathers the tables into one const LevelData, and each Level_1 scene is built
 * from that same object, so it has to be initialised before the first scene is made.
 */
#include "levels/Level_1.h"

#include "common/Screen.h"
#include "levels/ChristmasDecorations.h"

using namespace level;

namespace {

// The ways back end here and d.seat takes the same value, so the seat is moved by this line alone.
// The music stand at {371, 129} is placed separately and would stay behind.
constexpr Pt kSeat{364, 110};

// clang-format off
constexpr Pt kMusicStands[] = {{155, 396}, {639, 396}, {383, 340}, {131, 157}, {371, 129}, {657, 164}};

constexpr Decoration kDecorations[] = {
    // field          picture             points                 group  anchor
    {"treeLeft",    "tree.png",         christmas::kTreeLeft,  false},
    {"treeRight",   "tree1.png",        christmas::kTreeRight, false},
    {"stars",       "star.png",         christmas::kStars,     true},
    {"bells",       "bell.png",         christmas::kBells,     true,  {0.5f, 1}},  // hung by their top
    {"musicStands", "music_stand1.png", kMusicStands,          true},
};

// Row order sets the girl's number. A further girl needs a row at the same position in kWalks,
// kKissBarPoints and kLooks too.
constexpr Girl kGirls[] = {
    // field    picture                point       idle pattern            s/frame
    {"girl1", "Chacter_Girl1_1.png", {165, 383}, "Chacter_Girl1_%d.png", 2.0f},
    {"girl2", "Chacter_Girl2_1.png", {390, 326}, "Chacter_Girl2_%d.png", 1.8f},
    {"girl3", "Chacter_Girl3_1.png", {670, 137}, "Chacter_Girl3_%d.png", 1.5f},
};

constexpr Move kApproach12[] = {moveTo({251, 69}, 0.1f), moveTo({250, 258}, 0.3f), moveToGirl(0.5f)};
// Runs through the approach's points in reverse, but the durations keep their order: the last step
// takes 0.5 both to the girl and back to the seat.
constexpr Move kBack12[]     = {moveTo({250, 258}, 0.1f), moveTo({251, 69}, 0.3f), moveTo(kSeat, 0.5f)};
constexpr Move kApproach3[]  = {moveToGirl(0.5f, Ease::SineIn)};
constexpr Move kBack3[]      = {moveTo(kSeat, 0.5f)};
constexpr Walk kWalks[] = {
    {kApproach12, kBack12},  // girl 1
    {kApproach12, kBack12},  // girl 2
    {kApproach3,  kBack3},   // girl 3
};

// Each bar sits 10 to 20 left of its girl and 99 to 114 above her: girl 1 at {165, 383} has {145,
// 482}. Nothing derives it, so moving a girl means moving her bar by hand.
constexpr Pt kKissBarPoints[] = {{145, 482}, {380, 433}, {653, 251}};

constexpr Look kLooks[] = {
    // side beam  sight line  length  beam growth   turn back
    {  10,         40,        1.7f,   {1, 1},       2},  // girl 1
    { -25,          0,        1.7f,   {1, 1},       2},  // girl 2
    { -50,        -30,        2.0f,   {1.1f, 1.1f}, 2},  // girl 3
};

constexpr Boy kBoys[] = {
    // field   picture             point       pupil  refusal picture
    {"boy1", "Chacter_Boy1.png", {631, 371}, 4,     "Chacter_Boy1_1.png"},
    {"boy2", "Chacter_Boy2.png", {131, 134}, 5,     "Chacter_Boy2_1.png"},
};

// GirlIdle counts from 0, so index 2 is girl 3.
constexpr StartStep kStartOrder[] = {
    {StartKind::GirlIdle, 0},                        // Char1_Animation
    {StartKind::GirlIdle, 1},                        // Char2_Animation
    {StartKind::GirlIdle, 2},                        // Char3_Animation
    {StartKind::PlayerIdle, 0},                      // Char4_Animation: the player's boy
    {StartKind::Decoration, christmas::kStarAction}, // Star_Action
    {StartKind::Decoration, christmas::kBellAction}, // Bell_Action
};
// clang-format on

static_assert(onePerGirl(kGirls, kWalks, kKissBarPoints, kLooks));

const LevelData kLevel1 = [] {
    LevelData d;
    d.number = 1;
    d.createScene = &Level_1::createScene;
    d.backgroundPicture = "Level_1_BG.png";
    d.decorations = kDecorations;
    d.decorationActions = christmas::kActions;
    d.girls = kGirls;
    d.walks = kWalks;
    d.kissBarPoints = kKissBarPoints;
    d.looks = kLooks;
    d.boys = kBoys;
    d.seat = kSeat;
    d.startOrder = kStartOrder;
    d.clocksBeforeMore = true;

    d.notLookingPicture = "Teache_1_1.png";
    d.lookingPicture = "Teache_1_2.png";
    d.teacherPoint = {391, 722};
    d.hasTeacherStand = true;
    // 151 below teacherPoint; the two are set separately and have to move together.
    d.teacherStandPoint = {396, 571};
    d.sideBeamPoint = {396, 743};
    d.sideBeamStartAngle = -25;
    d.probePoint = {396, 741};
    d.probeStartScale = {0.5f, 1};
    d.frontBeamPoint = {371, 744};
    d.teacherPeriod = 11;

    d.levelBarY = 863;
    d.watchY = 915;
    d.levelBarStep = 20;

    d.kissStartDelay = 1.0f;
    d.kissSoundPeriod = 1.5f;
    d.heartBurstPeriod = 1.0f;
    d.resetGreenAtTouchEnd = true;
    d.resetFillsAtKissStart = false;
    d.teacherBackAtTouchEnd = false;

    d.completeWalkTarget = {254, 582};
    return d;
}();

}  // namespace

Level_1::Level_1() : LevelScene(kLevel1) {}

std::unique_ptr<Level_1> Level_1::create() {
    return common::create<Level_1>();
}

std::unique_ptr<eng::Scene> Level_1::createScene() {
    return common::createScene<Level_1>();
}
