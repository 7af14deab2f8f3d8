/*
 * Describes level 10 as data: it takes the settings from shared::principalLevel(), overwrites what
 * is particular to this level and gives the result to LevelScene. Six tables run in girl order, so
 * a girl is added, removed or moved in all of them together. The shared call has to stay first in
 * kLevel10, since it assigns the whole object and would wipe any field set before it.
 */
#include "levels/Level_10.h"

#include "common/Screen.h"
#include "levels/SharedLevelData.h"

using namespace level;

namespace {

constexpr Pt kSeat{130, 146};

// clang-format off
constexpr Pt kDrawingBoards[] = {{109, 503}, {635, 500}, {260, 349}, {531, 349}, {128, 167}, {629, 167}};

// The six boards match the five girls and the seat: each stands at most 8 sideways from its person
// and 21 to 34 higher. Girl 1 at {640, 473} has the board at {635, 500}.
constexpr Decoration kDecorations[] = {
    // field            picture                      points          group
    {"drawingBoards", "Level2_drawing_board1.png", kDrawingBoards, true},
};

// Girls 1 and 3 share one picture set, and so do girls 2 and 5.
constexpr Girl kGirls[] = {
    // field    picture                point       idle pattern            s/frame  mark
    {"girl1", "Chacter_Girl2_1.png", {640, 473}, "Chacter_Girl2_%d.png", 2.0f,    kAtOnce},
    {"girl2", "Chacter_Girl1_1.png", {108, 469}, "Chacter_Girl1_%d.png", 1.8f,    kAtOnce},
    {"girl3", "Chacter_Girl2_1.png", {263, 321}, "Chacter_Girl2_%d.png", 1.5f,    kAtOnce},
    {"girl4", "Chacter_Girl3_1.png", {539, 320}, "Chacter_Girl3_%d.png", 2.0f,    kAtOnce},
    {"girl5", "Chacter_Girl1_1.png", {633, 136}, "Chacter_Girl1_%d.png", 2.0f,    kAtOnce},
};

// The middle aisle runs up from (390, 93); the back row turns off it at y 215.
constexpr Pt kAisle{390, 93};
constexpr Pt kBackRow{390, 215};
constexpr Move kApproach1[] = {moveTo(kAisle, 0.1f), moveTo(kBackRow, 0.2f), moveTo({671, 215}, 0.3f),
                               moveToGirl(0.4f)};
constexpr Move kBack1[]     = {moveTo({671, 215}, 0.1f), moveTo(kBackRow, 0.2f), moveTo(kAisle, 0.3f),
                               moveTo(kSeat, 0.4f)};
// The turn to the left rises on the way, from y 215 to y 265, while girl 1's turn to the right
// stays level at 215.
constexpr Move kApproach2[] = {moveTo(kAisle, 0.1f), moveTo(kBackRow, 0.2f), moveTo({79, 265}, 0.3f),
                               moveToGirl(0.4f)};
constexpr Move kBack2[]     = {moveTo({79, 265}, 0.1f), moveTo(kBackRow, 0.2f), moveTo(kAisle, 0.3f),
                               moveTo(kSeat, 0.4f)};
constexpr Move kApproach3[] = {moveTo(kAisle, 0.1f), moveToGirl(0.5f)};
// The way back is quicker than the approach: 0.1 + 0.2 = 0.3 against 0.1 + 0.5 = 0.6.
constexpr Move kBack3[]     = {moveTo(kAisle, 0.1f), moveTo(kSeat, 0.2f)};
constexpr Move kApproach5[] = {moveToGirl(0.5f)};
constexpr Move kBack5[]     = {moveTo(kSeat, 0.2f)};
// Girls 3 and 4 can share one walk because moveToGirl names no point; the last step depends on
// which girl is being visited.
constexpr Walk kWalks[] = {
    {kApproach1, kBack1},  // girl 1
    {kApproach2, kBack2},  // girl 2
    {kApproach3, kBack3},  // girl 3
    {kApproach3, kBack3},  // girl 4
    {kApproach5, kBack5},  // girl 5
};

constexpr Pt kKissBarPoints[] = {{628, 567}, {101, 571}, {251, 416}, {525, 418}, {627, 233}};

constexpr Look kLooks[] = {
    // side beam  sight line  length  beam growth  turn back
    { -70,        -50,        1.5f,   {1, 1},      2},     // girl 1
    {  20,         50,        1.5f,   {1, 1},      2},     // girl 2
    { -10,         10,        1.1f,   {1, 1},      2},     // girl 3
    { -50,        -30,        1.5f,   {1, 1},      1.5f},  // girl 4
    { -50,        -30,        2.0f,   {1, 1.5f},   1.5f},  // girl 5
};

// Only girl 5's plan is written out here: one green bar, no orange stage, then a red stage without
// an end. Levels 4 and 5 use the other four plans as well, so an edit to those in the shared
// header changes several levels.
constexpr StagePlan kPlans[] = {
    shared::kGirl1Plan,
    shared::kGirl2Plan,
    shared::kGirl3Plan,
    shared::kGirl4Plan,
    {{bars(1), kAbsent, kEndlessHidden}, Refusal::None,     nullptr,             true},  // girl 5: red unseen
};

// Girl 2 is the one row where the principal yells without being angry. Her beam rotation of -20
// also equals the beamStartAngle in kPrincipal.
constexpr PrincipalCatch kCatches[] = {
    // yells  angry  beam rotation  beam scale
    {true,  true,  -85,           {1, 1}},     // girl 1
    {true,  false, -20,           {1, 1}},     // girl 2
    {true,  true,  -40,           {1, 1}},     // girl 3
    {true,  true,  -70,           {1, 1.2f}},  // girl 4
    {true,  true,  -55,           {1, 1.5f}},  // girl 5
};

// clang-format on

static_assert(onePerGirl(kGirls, kWalks, kKissBarPoints, kLooks, kPlans, kCatches));

// kLevel10 stores the address of this object, so it has to remain at namespace scope; a local
// inside the lambda would leave that pointer dangling once the lambda returned.
const Principal kPrincipal = [] {
    Principal p;
    p.period = 15;
    p.point = {50, 766};
    p.doorPoint = {101, 764};
    p.lightPoint = {54, 816};
    p.beamPoint = {83, 802};
    p.beamStartAngle = -20;
    p.catches = kCatches;
    return p;
}();

const LevelData kLevel10 = [] {
    LevelData d = shared::principalLevel();
    d.number = 10;
    d.createScene = &Level_10::createScene;
    d.backgroundPicture = "Level_10_BG.png";
    d.decorations = kDecorations;
    d.girls = kGirls;
    d.walks = kWalks;
    d.kissBarPoints = kKissBarPoints;
    d.looks = kLooks;
    d.plans = kPlans;
    d.seat = kSeat;
    d.startOrder = shared::kFiveGirlsStart;

    d.notLookingPicture = "Teacher2_1.png";
    d.lookingPicture = "Teacher2_2.png";
    d.teacherPoint = {370, 661};
    d.warningPoint = {209, 712};
    d.sideBeamPoint = {371, 741};
    d.sideBeamStartAngle = -20;
    d.probePoint = {364, 729};
    d.frontBeamPoint = {363, 729};
    d.principal = &kPrincipal;
    d.teacherPeriod = 6;

    // With 5 for each bar, the twenty bars needed to win add up to 100.
    d.levelBarStep = 5;
    d.redStagePeriod = 4;

    return d;
}();

}  // namespace

Level_10::Level_10() : LevelScene(kLevel10) {}

std::unique_ptr<Level_10> Level_10::create() {
    return common::create<Level_10>();
}

std::unique_ptr<eng::Scene> Level_10::createScene() {
    return common::createScene<Level_10>();
}
