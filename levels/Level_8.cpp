/*
 * Fills the table for a classroom with two watchers, the teacher and, through kPrincipal, the
 * principal. The walks, kiss bar points, looks and seat come from shared::eightAndNine, so a
 * change there also changes level 9, and the girls placed here must fit those paths. kLevel8
 * starts as shared::principalLevel(), and the assignments after it replace or add to what that
 * set. The constructor gives the finished table to LevelScene.
 */
#include "levels/Level_8.h"

#include "common/Screen.h"
#include "levels/SharedLevelData.h"

using namespace level;

namespace {

// clang-format off
constexpr Pt kLight[]      = {{80, 924}};
constexpr Pt kLeaves[]     = {{661, 950}, {661, 851}, {661, 771}, {519, 908}};
// Four names for the four points of kLeaves, the last two the same; keep both lists equally long.
constexpr const char* kLeafPictures[] = {
    "Level_8_lefe_1.png", "Level_8_lefe_2.png", "Level_8_lefe_3.png", "Level_8_lefe_3.png"};
constexpr Pt kTables[]     = {{121, 417}, {384, 362}, {644, 413}, {127, 130}, {405, 170}, {653, 141}};
// Each bell a little right of and below its table.
constexpr Pt kTableBells[] = {{151, 389}, {446, 336}, {706, 375}, {179, 106}, {459, 137}, {719, 115}};

constexpr Decoration kDecorations[] = {
    // field              picture                   points        group  anchor        z  pictures
    {"lightDecoration", "Level_8_light1.png",     kLight,       false},
    {"leaves",          "",                       kLeaves,      true,  {0.5f, 0.5f}, 0, kLeafPictures},
    {"tables",          "Level_8_table.png",      kTables,      true},
    {"tableBells",      "Level_8_table_bell.png", kTableBells,  true},
};

// Girls 1 and 3 share one picture set.
constexpr Girl kGirls[] = {
    // field    picture                point       idle pattern            s/frame  mark
    {"girl1", "Chacter_Girl3_1.png", {651, 387}, "Chacter_Girl3_%d.png", 2.0f,    kAtOnce},
    {"girl2", "Chacter_Girl2_1.png", {668, 127}, "Chacter_Girl2_%d.png", 1.8f,    kAtOnce},
    {"girl3", "Chacter_Girl3_1.png", {124, 118}, "Chacter_Girl3_%d.png", 1.5f,    kAtOnce},
    {"girl4", "Chacter_Girl1_1.png", {392, 357}, "Chacter_Girl1_%d.png", 2.0f,    kAtOnce},
};

// Row order is girl order, as in kGirls and kCatches: a plan moved to another row goes to another
// girl.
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

// PrincipalDoor::Principle_Light1 reads the row of the girl being touched as the door opens. For
// girl 2 he yells but keeps his calm picture, and the beam turns to -70 and ends at 1.2 times the
// screen scale in height.
constexpr PrincipalCatch kCatches[] = {
    // yells  angry  beam rotation  final beam scale
    {true,  true,  -90,           {1, 1}},     // girl 1
    {true,  false, -70,           {1, 1.2f}},  // girl 2
    {true,  true,  -25,           {1, 1.2f}},  // girl 3
    {true,  true,  -70,           {1, 1}},     // girl 4
};

// clang-format on

static_assert(onePerGirl(kGirls, shared::eightAndNine::kWalks, shared::eightAndNine::kKissBarPoints,
                         shared::eightAndNine::kLooks, kPlans, kCatches));

// The period runs from lamp to lamp, and the door opens 2 s after the lamp: without a pause the
// first visit lights it at 20 s and opens at 22 s.
const Principal kPrincipal = [] {
    Principal p;
    p.period = 20;
    p.point = {51, 644};
    p.doorPoint = {101, 663};
    p.lightPoint = {54, 722};
    p.beamPoint = {44, 671};
    p.beamStartAngle = -25;
    p.catches = kCatches;
    return p;
}();

const LevelData kLevel8 = [] {
    LevelData d = shared::principalLevel();
    d.number = 8;
    d.createScene = &Level_8::createScene;
    d.backgroundPicture = "Level_8_bg.png";
    d.decorations = kDecorations;
    d.girls = kGirls;
    d.walks = shared::eightAndNine::kWalks;
    d.kissBarPoints = shared::eightAndNine::kKissBarPoints;
    d.looks = shared::eightAndNine::kLooks;
    d.plans = kPlans;
    d.boys = kBoys;
    d.seat = shared::eightAndNine::kSeat;
    d.startOrder = shared::kFourGirlsStart;

    d.notLookingPicture = "Teacher3_1.png";
    d.lookingPicture = "Teacher3_2.png";
    d.teacherPoint = {370, 661};
    // The beam and probe points do not follow teacherPoint: here they lie 106 to 112 above it and
    // have to be moved along with it.
    d.sideBeamPoint = {368, 773};
    d.sideBeamStartAngle = -20;
    d.probePoint = {367, 767};
    d.frontBeamPoint = {351, 769};
    d.principal = &kPrincipal;
    d.teacherPeriod = 7;
    d.catchSound = "cartoon_voice_saying_hey_.mp3";

    d.redStagePeriod = 5;

    return d;
}();

}  // namespace

Level_8::Level_8() : LevelScene(kLevel8) {}

std::unique_ptr<Level_8> Level_8::create() {
    return common::create<Level_8>();
}

std::unique_ptr<eng::Scene> Level_8::createScene() {
    return common::createScene<Level_8>();
}
