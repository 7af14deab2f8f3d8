/*
 * Describes one classroom as constant tables and hands them to the shared scene class. Tables with
 * a row per girl are in girl order, so row 0 is girl 1, and a static_assert ties their lengths
 * together. A lambda gathers the tables and the single settings into kLevel6, which the
 * constructor passes to LevelScene.
 */
#include "levels/Level_6.h"

#include "common/Screen.h"
#include "levels/SharedLevelData.h"

using namespace level;

namespace {

constexpr Pt kSeat{659, 106};

// clang-format off
constexpr Pt kScreenCentre[]       = {{384, 512}};
constexpr Pt kDrawingBoards[]      = {{121, 390}, {660, 390}, {121, 133}, {660, 133}};
constexpr Pt kSmallDrawingBoards[] = {{410, 393}, {410, 141}};

constexpr Decoration kDecorations[] = {
    // field                 picture                      points               group
    {"treeOverlay",        "Level_6_tree.png",          kScreenCentre,       false},  // laid over the background
    {"drawingBoards",      "Level2_drawing_board1.png", kDrawingBoards,      true},
    {"smallDrawingBoards", "drawing_board11.png",       kSmallDrawingBoards, true},
};

// Girls 2 and 4 share one picture set.
constexpr Girl kGirls[] = {
    // field    picture                point       idle pattern            s/frame  mark
    {"girl1", "Chacter_Girl2_1.png", {131, 360}, "Chacter_Girl2_%d.png", 2.0f,    0.1f},
    {"girl2", "Chacter_Girl1_1.png", {677, 360}, "Chacter_Girl1_%d.png", 1.8f,    0.1f},
    {"girl3", "Chacter_Girl3_1.png", {384, 350}, "Chacter_Girl3_%d.png", 1.5f,    0.1f},
    {"girl4", "Chacter_Girl1_1.png", {382, 103}, "Chacter_Girl1_%d.png", 2.0f,    0.5f},
};

constexpr Pt kAisle{543, 161};
constexpr Move kApproach1[] = {moveTo(kAisle, 0.1f), moveTo({543, 322}, 0.2f), moveToGirl(0.5f)};
// The approach backwards: 0.1 + 0.3 + 0.4 = 0.8 s, as long as the way there.
constexpr Move kBack1[]     = {moveTo({543, 322}, 0.1f), moveTo(kAisle, 0.3f), moveTo(kSeat, 0.4f)};
// Girls 2 and 3 can share this path because moveToGirl names no point: PupilTouches::runPath fills
// in the position of the touched girl.
constexpr Move kApproach2[] = {moveTo(kAisle, 0.2f), moveToGirl(0.5f)};
constexpr Move kBack2[]     = {moveTo(kAisle, 0.1f), moveTo(kSeat, 0.2f)};
constexpr Move kApproach4[] = {moveToGirl(0.5f)};
constexpr Move kBack4[]     = {moveTo(kSeat, 0.1f)};
constexpr Walk kWalks[] = {
    {kApproach1, kBack1},  // girl 1
    {kApproach2, kBack2},  // girl 2
    {kApproach2, kBack2},  // girl 3
    {kApproach4, kBack4},  // girl 4
};

// Roughly 100 to 110 above the girl's own point and a little to its left: girl 1 at {131, 360} has
// {109, 465}. Move both together.
constexpr Pt kKissBarPoints[] = {{109, 465}, {659, 459}, {377, 460}, {368, 214}};

// In every row the sight line is the side beam angle plus 20, as with -60 and -40 for girl 2.
constexpr Look kLooks[] = {
    // side beam  sight line  length  beam growth  turn back
    {  10,         30,        1.5f,   {1, 1},      2},  // girl 1
    { -60,        -40,        1.5f,   {1, 1},      2},  // girl 2
    { -20,          0,        1.5f,   {1, 1},      2},  // girl 3
    { -20,          0,        2.0f,   {1, 1.1f},   2},  // girl 4
};

constexpr StagePlan kPlans[] = {
    shared::kGirl1Plan,
    shared::kGirl2Plan,
    shared::kGirl3Plan,
    shared::kGirl4Plan,
};

// touchedPupil holds girls and boys alike, so the boy's number must lie past the girls' 1 to 4.
constexpr Boy kBoys[] = {
    // field   picture             point       pupil  refusal picture
    {"boy1", "Chacter_Boy1.png", {106, 118}, 5,     "Chacter_Boy1_1.png"},
};

// clang-format on

static_assert(onePerGirl(kGirls, kWalks, kKissBarPoints, kLooks, kPlans));

// Starts from a plain LevelData, not from shared::principalLevel(), so the bar heights, the
// releases and the walk target at completion are set here too.
const LevelData kLevel6 = [] {
    LevelData d;
    d.number = 6;
    d.createScene = &Level_6::createScene;
    d.backgroundPicture = "Level_6_BG.png";
    d.decorations = kDecorations;
    d.girls = kGirls;
    d.walks = kWalks;
    d.kissBarPoints = kKissBarPoints;
    d.looks = kLooks;
    d.plans = kPlans;
    d.boys = kBoys;
    d.seat = kSeat;
    d.startOrder = shared::kFourGirlsStart;

    d.notLookingPicture = "Teache_1_1.png";
    d.lookingPicture = "Teache_1_2.png";
    d.teacherPoint = {396, 739};
    d.sideBeamPoint = {395, 763};
    d.sideBeamStartAngle = -20;
    d.probePoint = {398, 749};
    d.frontBeamPoint = {382, 754};
    d.teacherPeriod = 7;
    d.turnBackWhileCaught = false;

    d.levelBarY = 876;
    d.watchY = 926;
    d.redStagePeriod = 5;

    d.probeResetScale = {0.1f, 0.1f};
    d.releases = shared::kReleases;

    d.completeWalkTarget = {198, 606};
    return d;
}();

}  // namespace

Level_6::Level_6() : LevelScene(kLevel6) {}

std::unique_ptr<Level_6> Level_6::create() {
    return common::create<Level_6>();
}

std::unique_ptr<eng::Scene> Level_6::createScene() {
    return common::createScene<Level_6>();
}
