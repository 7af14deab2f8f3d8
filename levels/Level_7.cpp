#include "levels/Level_7.h"

#include "common/Screen.h"
#include "levels/SharedLevelData.h"

using namespace level;

namespace {

constexpr Pt kSeat{241, 106};

// clang-format off
constexpr Pt kLight[]       = {{180, 739}};
constexpr Pt kMusicStands[] = {{90, 427}, {652, 394}, {94, 234}, {397, 171}, {664, 219}, {385, 365}, {247, 121}};

constexpr Decoration kDecorations[] = {
    // field              picture               points         group
    {"lightDecoration", "Level7_light_1.png", kLight,        false},
    {"musicStands",     "music_stand1.png",   kMusicStands,  true},
};

// Girls 1 and 5 share one picture set, and so do girls 2 and 4.
constexpr Girl kGirls[] = {
    // field    picture                point       idle pattern            s/frame  mark
    {"girl1", "Chacter_Girl2_1.png", {671, 203}, "Chacter_Girl2_%d.png", 2.0f,    0},
    {"girl2", "Chacter_Girl1_1.png", {93, 213},  "Chacter_Girl1_%d.png", 1.8f,    0},
    {"girl3", "Chacter_Girl3_1.png", {397, 169}, "Chacter_Girl3_%d.png", 1.5f,    0},
    {"girl4", "Chacter_Girl1_1.png", {392, 357}, "Chacter_Girl1_%d.png", 2.0f,    0.1f},
    {"girl5", "Chacter_Girl2_1.png", {99, 416},  "Chacter_Girl2_%d.png", 2.0f,    kAtOnce},
};

// Girls 4 and 5 sit behind the same aisle.
constexpr Move kApproach1[] = {moveTo({471, 102}, 0.1f), moveToGirl(0.3f)};
constexpr Move kBack1[]     = {moveTo({471, 102}, 0.1f), moveTo(kSeat, 0.3f)};
constexpr Move kApproach2[] = {moveToGirl(0.5f)};
constexpr Move kBack2[]     = {moveTo(kSeat, 0.1f)};
constexpr Move kApproach4[] = {moveTo({134, 116}, 0.1f), moveTo({221, 305}, 0.3f), moveToGirl(0.5f)};
constexpr Move kBack4[]     = {moveTo({221, 305}, 0.1f), moveTo({134, 116}, 0.2f), moveTo(kSeat, 0.3f)};
constexpr Walk kWalks[] = {
    {kApproach1, kBack1},  // girl 1
    {kApproach2, kBack2},  // girl 2
    {kApproach2, kBack2},  // girl 3
    {kApproach4, kBack4},  // girl 4
    {kApproach4, kBack4},  // girl 5
};

constexpr Pt kKissBarPoints[] = {{661, 308}, {87, 319}, {385, 262}, {381, 450}, {85, 510}};

constexpr Look kLooks[] = {
    // side beam  sight line  length  beam growth  turn back
    { -40,        -20,        2.0f,   {1, 1.1f},   2},     // girl 1
    {  20,         40,        2.0f,   {1, 1.1f},   2},     // girl 2
    { -10,         10,        2.0f,   {1, 1.1f},   2},     // girl 3
    { -10,         15,        1.5f,   {1, 1},      1.5f},  // girl 4
    {  30,         50,        1.5f,   {1, 1},      1.5f},  // girl 5
};

constexpr StagePlan kPlans[] = {
    shared::kGirl1Plan,
    shared::kGirl2Plan,
    shared::kGirl3Plan,
    shared::kGirl4Plan,
    {{bars(2), kAbsent, kOnePerKiss},  Refusal::None},                          // girl 5: a red bar per kiss
};

constexpr Boy kBoys[] = {
    // field   picture             point       pupil  refusal picture
    {"boy1", "Chacter_Boy1.png", {636, 410}, 6,     "Chacter_Boy1_1.png"},
};

constexpr PrincipalCatch kCatches[] = {
    // yells  angry  beam rotation  final beam scale
    {true,  true,  -80,           {1, 1.1f}},  // girl 1
    {true,  false, -20,           {1, 1}},     // girl 2
    {false, true,  -50,           {1, 1.2f}},  // girl 3: a silent catch
    {true,  true,  -70,           {1, 1}},     // girl 4
    {true,  true,  -25,           {1, 0.8f}},  // girl 5
};

// clang-format on

static_assert(onePerGirl(kGirls, kWalks, kKissBarPoints, kLooks, kPlans, kCatches));

const Principal kPrincipal = [] {
    Principal p;
    p.period = 20;
    p.point = {51, 644};
    p.doorPoint = {101, 653};
    p.lightPoint = {54, 722};
    p.beamPoint = {83, 677};
    p.beamStartAngle = -20;
    p.catches = kCatches;
    p.resumeTeacherFirst = true;
    return p;
}();

const LevelData kLevel7 = [] {
    LevelData d = shared::principalLevel();
    d.number = 7;
    d.createScene = &Level_7::createScene;
    d.backgroundPicture = "Level_7_bg.png";
    d.decorations = kDecorations;
    d.girls = kGirls;
    d.walks = kWalks;
    d.kissBarPoints = kKissBarPoints;
    d.looks = kLooks;
    d.plans = kPlans;
    d.boys = kBoys;
    d.seat = kSeat;
    d.startOrder = shared::kFiveGirlsStart;

    d.notLookingPicture = "Teacher4_1.png";
    d.lookingPicture = "Teacher4_2.png";
    d.teacherPoint = {508, 635};
    d.sideBeamPoint = {527, 667};
    d.sideBeamStartAngle = -20;
    d.probePoint = {527, 667};
    d.frontBeamPoint = {501, 670};
    d.principal = &kPrincipal;
    d.teacherPeriod = 7;
    d.catchSound = "cartoon_voice_saying_hey_.mp3";

    d.redStagePeriod = 5;

    d.kissSoundRepeats = false;  // one kiss sound per touch

    return d;
}();

}  // namespace

Level_7::Level_7() : LevelScene(kLevel7) {}

std::unique_ptr<Level_7> Level_7::create() {
    return common::create<Level_7>();
}

std::unique_ptr<eng::Scene> Level_7::createScene() {
    return common::createScene<Level_7>();
}
