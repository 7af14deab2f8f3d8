/*
 * Describes level 2 as tables and passes them to LevelScene through kLevel2, the one LevelData
 * that its scenes are built from. Besides position, walks and looks, each girl has a stage plan
 * here, and the plans are linked to each other: finishing girl 1's plan triggers a named release
 * that acts on girl 2. Per-girl tables are matched by row, while releases are matched by name.
 */
#include "levels/Level_2.h"

#include "common/Screen.h"
#include "levels/ChristmasDecorations.h"

using namespace level;

namespace {

// The stone at {676, 152} goes with this seat; the other four stones go with the three girls and
// the boy.
constexpr Pt kSeat{675, 121};

// clang-format off
constexpr Pt kStones[] = {{109, 417}, {662, 418}, {123, 152}, {676, 152}, {385, 277}};

constexpr Decoration kDecorations[] = {
    // field        picture            points                 group  anchor
    {"treeLeft",  "tree.png",        christmas::kTreeLeft,  false},
    {"treeRight", "tree1.png",       christmas::kTreeRight, false},
    {"stars",     "star.png",        christmas::kStars,     true},
    {"bells",     "bell.png",        christmas::kBells,     true,  {0.5f, 1}},  // hung by their top
    {"stones",    "Level7_ston.png", kStones,               true},
};

constexpr Girl kGirls[] = {
    // field    picture                point       idle pattern            s/frame  mark
    {"girl1", "Chacter_Girl1_1.png", {108, 397}, "Chacter_Girl1_%d.png", 2.0f,    0.2f},
    {"girl2", "Chacter_Girl2_1.png", {396, 242}, "Chacter_Girl2_%d.png", 1.8f,    0.2f},
    {"girl3", "Chacter_Girl3_1.png", {129, 127}, "Chacter_Girl3_%d.png", 1.5f,    0.2f},
};

constexpr Move kApproach1[] = {moveTo({264, 90}, 0.1f), moveTo({218, 264}, 0.2f), moveToGirl(0.5f)};
constexpr Move kBack1[]     = {moveTo({218, 264}, 0.1f), moveTo({264, 90}, 0.2f), moveTo(kSeat, 0.5f)};
constexpr Move kApproach2[] = {moveTo({401, 92}, 0.1f), moveToGirl(0.5f)};
// Same single waypoint as the approach, but the step to it takes 0.2 here instead of 0.1.
constexpr Move kBack2[]     = {moveTo({401, 92}, 0.2f), moveTo(kSeat, 0.5f)};
constexpr Move kApproach3[] = {moveToGirl(0.5f)};
// Crosses the full width, from x 129 to x 675, in 0.1, although the approach takes 0.5 for the
// same distance.
constexpr Move kBack3[]     = {moveTo(kSeat, 0.1f)};
constexpr Walk kWalks[] = {
    {kApproach1, kBack1},  // girl 1
    {kApproach2, kBack2},  // girl 2
    {kApproach3, kBack3},  // girl 3
};

constexpr Pt kKissBarPoints[] = {{84, 497}, {374, 347}, {107, 227}};

constexpr Look kLooks[] = {
    // side beam  sight line  length  beam growth  turn back
    {  20,         40,        1.5f,   {1, 1},      2},  // girl 1
    { -25,          0,        1.5f,   {1, 1},      2},  // girl 2
    {   0,         20,        2.0f,   {1, 1.1f},   2},  // girl 3
};

// Bars are counted per stage, so girl 1's plan ends after 2 + 1 + 2 = 5 bars and girl 3's after 2
// + 1 + 1 = 4. Girl 2's red stage is endless, so her plan never reaches an end and a release name
// in her row would have nothing to trigger it.
constexpr StagePlan kPlans[] = {
    // green    orange   red        refusal           release at the plan's end
    {{bars(2), bars(1), bars(2)},  Refusal::Silent,  "Relese_Charcter1"},  // girl 1
    {{bars(1), bars(1), kEndless}, Refusal::None},                         // girl 2
    {{bars(2), bars(1), bars(1)},  Refusal::Spit},                         // girl 3
};

// Girl 1's last bar reopens girl 2's orange stage 5 s later.
constexpr ReleaseStep kRelease1[] = {
    {ReleaseOp::ClearFlag, 2, Stage::Orange},
    {ReleaseOp::ResetRedRounds},
};
// The name has to be spelled exactly as in girl 1's plan. It ends in 1 after the girl who triggers
// it, while the step inside acts on girl 2. Girl numbers in release steps count from 1, unlike the
// indexes in kStartOrder.
constexpr Release kReleases[] = {{"Relese_Charcter1", kRelease1}};

// The field is called boy2, like his picture, although he is the only row and so has index 0.
constexpr Boy kBoys[] = {
    // field   picture             point       pupil  refusal picture
    {"boy2", "Chacter_Boy2.png", {650, 395}, 5,     "Chacter_Boy2_1.png"},
};

// The stars and bells start before the girls here, whereas level 1 starts them last. Their two
// constants come from the same header as d.decorationActions and have to be changed along with it.
constexpr StartStep kStartOrder[] = {
    {StartKind::Decoration, christmas::kStarAction}, // Star_Action
    {StartKind::Decoration, christmas::kBellAction}, // Bell_Action
    {StartKind::GirlIdle, 0},                        // Char1_Animation
    {StartKind::GirlIdle, 1},                        // Char2_Animation
    {StartKind::GirlIdle, 2},                        // Char3_Animation
    {StartKind::PlayerIdle, 0},                      // Char5_Animation: the player's boy
};
// clang-format on

static_assert(onePerGirl(kGirls, kWalks, kKissBarPoints, kLooks, kPlans));

const LevelData kLevel2 = [] {
    LevelData d;
    d.number = 2;
    d.createScene = &Level_2::createScene;
    d.backgroundPicture = "Level_2_bg.png";
    d.decorations = kDecorations;
    d.decorationActions = christmas::kActions;
    d.girls = kGirls;
    d.walks = kWalks;
    d.kissBarPoints = kKissBarPoints;
    d.looks = kLooks;
    d.plans = kPlans;
    d.boys = kBoys;
    d.seat = kSeat;
    d.startOrder = kStartOrder;

    d.notLookingPicture = "Teacher2_1.png";
    d.lookingPicture = "Teacher2_2.png";
    d.lookSoundFirst = false;
    d.teacherPoint = {399, 661};
    d.sideBeamPoint = {400, 741};
    d.sideBeamStartAngle = -25;
    d.probePoint = {397, 731};
    d.frontBeamPoint = {371, 734};
    d.teacherPeriod = 10;
    d.catchNeedsNotCaught = true;

    d.levelBarY = 863;
    d.watchY = 915;
    d.redStagePeriod = 6;

    d.releases = kReleases;

    d.completeWalkTarget = {384, 512};
    return d;
}();

}  // namespace

Level_2::Level_2() : LevelScene(kLevel2) {}

std::unique_ptr<Level_2> Level_2::create() {
    return common::create<Level_2>();
}

std::unique_ptr<eng::Scene> Level_2::createScene() {
    return common::createScene<Level_2>();
}
