/*
 * Builds the table of the second classroom that walks the shared::eightAndNine paths, with its own
 * decorations, pupils and watchers around them. Edits to those shared tables reach level 8 as
 * well, while the static_assert checks that they still match the number of girls here. kLevel9
 * takes shared::principalLevel() as its base, points to kPrincipal, and goes to LevelScene through
 * the constructor.
 */
#include "levels/Level_9.h"

#include "common/Screen.h"
#include "levels/SharedLevelData.h"

using namespace level;

namespace {

// clang-format off
constexpr Pt kGifts[]   = {{62, 638}};
// The same six points as kTables in level 8. Both levels use the same walks and seat, so compare
// the two layouts before moving a desk.
constexpr Pt kPcs[]     = {{121, 417}, {384, 362}, {644, 413}, {127, 130}, {405, 170}, {653, 141}};
// Together with kPcGifts1 this puts one gift to the right of and below each desk: the desk at
// {121, 417} has the one at {208, 343}. There are two lists because the two groups show different
// pictures.
constexpr Pt kPcGifts[] = {{208, 343}, {742, 348}, {491, 97}};
constexpr Pt kPcGifts1[] = {{483, 303}, {226, 69}, {755, 77}};

constexpr Decoration kDecorations[] = {
    // field          picture                  points      group
    {"giftsSprite", "Level_9_gifts.png",     kGifts,     false},
    {"pcs",         "Level_9_pc.png",        kPcs,       true},
    {"pcGifts",     "Level_9_pc_gift.png",   kPcGifts,   true},
    {"pcGifts1",    "Level_9_pc_gift1.png",  kPcGifts1,  true},
};

// Girls 1 and 3 share one picture set.
constexpr Girl kGirls[] = {
    // field    picture                point       idle pattern            s/frame  mark
    {"girl1", "Chacter_Girl2_1.png", {651, 387}, "Chacter_Girl2_%d.png", 2.0f,    kAtOnce},
    {"girl2", "Chacter_Girl1_1.png", {668, 127}, "Chacter_Girl1_%d.png", 1.8f,    kAtOnce},
    {"girl3", "Chacter_Girl2_1.png", {124, 118}, "Chacter_Girl2_%d.png", 1.5f,    kAtOnce},
    {"girl4", "Chacter_Girl3_1.png", {392, 357}, "Chacter_Girl3_%d.png", 2.0f,    kAtOnce},
};

constexpr StagePlan kPlans[] = {
    shared::kGirl1Plan,
    shared::kGirl2Plan,
    shared::kGirl3Plan,
    shared::kGirl4Plan,
};

constexpr Boy kBoys[] = {
    // field   picture             point      pupil  refusal picture
    {"boy2", "Chacter_Boy2.png", {90, 408}, 5,     "Chacter_Boy2_1.png"},
};

// The rotation replaces beamStartAngle at the catch, and the scale is the last of three growth
// steps: girl 2's beam passes 0.2 and 0.3 and ends at {1, 1.5}, times the screen scale.
constexpr PrincipalCatch kCatches[] = {
    // yells  angry  beam rotation  beam scale
    {true,  true,  -80,           {1, 1}},     // girl 1
    {true,  false, -60,           {1, 1.5f}},  // girl 2
    {true,  true,  -25,           {1, 1.2f}},  // girl 3
    {true,  true,  -60,           {1, 1}},     // girl 4
};

// clang-format on

static_assert(onePerGirl(kGirls, shared::eightAndNine::kWalks, shared::eightAndNine::kKissBarPoints,
                         shared::eightAndNine::kLooks, kPlans, kCatches));

const Principal kPrincipal = [] {
    Principal p;
    p.period = 20;
    p.point = {51, 798};
    // Places the open door, the frame and the closed door together; the principal, lamp and beam
    // have points of their own that must move with it.
    p.doorPoint = {105, 806};
    p.lightPoint = {59, 847};
    p.beamPoint = {83, 830};
    p.beamStartAngle = -20;
    p.catches = kCatches;
    return p;
}();

const LevelData kLevel9 = [] {
    LevelData d = shared::principalLevel();
    d.number = 9;
    d.createScene = &Level_9::createScene;
    d.backgroundPicture = "Level_9_BG.png";
    d.decorations = kDecorations;
    d.girls = kGirls;
    d.walks = shared::eightAndNine::kWalks;
    d.kissBarPoints = shared::eightAndNine::kKissBarPoints;
    d.looks = shared::eightAndNine::kLooks;
    d.plans = kPlans;
    d.boys = kBoys;
    d.seat = shared::eightAndNine::kSeat;
    d.startOrder = shared::kFourGirlsStart;

    d.notLookingPicture = "Teacher4_1.png";
    d.lookingPicture = "Teacher4_2.png";
    d.teacherPoint = {370, 661};
    d.warningPoint = {209, 712};
    // The teacher stands where level 8 has its own, but the pictures differ, so the beam and probe
    // points are only 28 to 32 above teacherPoint.
    d.sideBeamPoint = {384, 693};
    d.sideBeamStartAngle = -25;
    d.probePoint = {383, 689};
    d.frontBeamPoint = {362, 693};
    d.principal = &kPrincipal;
    // Shorter than in level 8, 6 against 7, as is redStagePeriod, 4 against 5.
    d.teacherPeriod = 6;
    d.lookSound = "derp_yell.mp3";
    d.catchSound = "cartoon_voice_saying_hey_.mp3";

    d.redStagePeriod = 4;

    return d;
}();

}  // namespace

Level_9::Level_9() : LevelScene(kLevel9) {}

std::unique_ptr<Level_9> Level_9::create() {
    return common::create<Level_9>();
}

std::unique_ptr<eng::Scene> Level_9::createScene() {
    return common::createScene<Level_9>();
}
