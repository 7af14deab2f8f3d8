// What the classrooms from level 4 on share: girl 1 to girl 4 kiss by the same plans, the same
// two releases reopen them, the idle animations start in one order; and the rules that every
// level with the principal at the door follows.
#pragma once

#include "levels/LevelData.h"

namespace level::shared {

// clang-format off
inline constexpr StagePlan kGirl1Plan{{bars(2), bars(1), bars(2)},  Refusal::Spit,     "Relese_Charcter1"};
inline constexpr StagePlan kGirl2Plan{{bars(1), bars(1), kEndless}, Refusal::None};
inline constexpr StagePlan kGirl3Plan{{bars(2), bars(1), bars(1)},  Refusal::Spit};
// Girl 4 rests 5 s after her two green bars.
inline constexpr StagePlan kGirl4Plan{{bars(2), kAbsent, kAbsent},  Refusal::SpitBare, "Relese_Charcter4"};

// Girl 1's last bar closes girl 4 and reopens girl 2's orange stage; girl 4's own release
// opens her green stage again.
inline constexpr ReleaseStep kRelease1[] = {
    {ReleaseOp::SetFlag,   4, Stage::Green},
    {ReleaseOp::ClearFlag, 2, Stage::Orange},
    {ReleaseOp::ResetRedRounds},
};
inline constexpr ReleaseStep kRelease4[] = {
    {ReleaseOp::ClearFlag,        4, Stage::Green},
    {ReleaseOp::ResetGreenRounds, 4},
};
inline constexpr Release kReleases[] = {
    {"Relese_Charcter1", kRelease1},
    {"Relese_Charcter4", kRelease4},
};

// The idle animations of four girls and the player's boy, started in this order.
inline constexpr StartStep kFourGirlsStart[] = {
    {StartKind::GirlIdle, 0},    // Char1_Animation
    {StartKind::GirlIdle, 1},    // Char2_Animation
    {StartKind::GirlIdle, 2},    // Char3_Animation
    {StartKind::GirlIdle, 3},    // Char4_Animation
    {StartKind::PlayerIdle, 0},  // Char5_Animation: the player's boy
};
// The same with a fifth girl last.
inline constexpr StartStep kFiveGirlsStart[] = {
    {StartKind::GirlIdle, 0},    // Char1_Animation
    {StartKind::GirlIdle, 1},    // Char2_Animation
    {StartKind::GirlIdle, 2},    // Char3_Animation
    {StartKind::GirlIdle, 3},    // Char4_Animation
    {StartKind::PlayerIdle, 0},  // Char5_Animation: the player's boy
    {StartKind::GirlIdle, 4},    // Char6_Animation: girl 5
};
// Levels 8 and 9 seat the player's boy and their four girls alike: one seat, the same walks,
// kiss-bar points and looks.
namespace eightAndNine {
inline constexpr Pt kSeat{387, 161};
inline constexpr Move kApproach1[] = {moveTo({523, 83}, 0.1f), moveToGirl(0.3f)};
inline constexpr Move kBack1[]     = {moveTo({523, 83}, 0.1f), moveTo(kSeat, 0.3f)};
inline constexpr Move kApproach2[] = {moveToGirl(0.5f)};
inline constexpr Move kBack2[]     = {moveTo(kSeat, 0.1f)};
inline constexpr Move kApproach4[] = {moveTo({271, 95}, 0.1f), moveTo({245, 253}, 0.3f), moveToGirl(0.5f)};
inline constexpr Move kBack4[]     = {moveTo({245, 253}, 0.1f), moveTo({271, 95}, 0.2f), moveTo(kSeat, 0.3f)};
inline constexpr Walk kWalks[] = {
    {kApproach1, kBack1},  // girl 1
    {kApproach2, kBack2},  // girl 2
    {kApproach2, kBack2},  // girl 3
    {kApproach4, kBack4},  // girl 4
};

inline constexpr Pt kKissBarPoints[] = {{630, 492}, {660, 220}, {111, 214}, {392, 450}};

inline constexpr Look kLooks[] = {
    // side beam  sight line  length  beam growth  turn back
    { -60,        -40,        2.0f,   {1, 1.1f},   2},     // girl 1
    { -50,        -30,        2.0f,   {1, 1.1f},   2},     // girl 2
    {   0,         20,        2.0f,   {1, 1.1f},   2},     // girl 3
    { -20,        -10,        1.5f,   {1, 1},      1.5f},  // girl 4
};
}  // namespace eightAndNine
// clang-format on

// The table of a level with the principal, before its own values: the sight line narrows at
// every touch end, the teacher stays turned after a catch, the game over stops the hearts and
// the completion every tick, and the bars and the watch sit lower.
inline LevelData principalLevel() {
    LevelData d;
    d.releases = kReleases;
    d.probeResetScale = {0.1f, 0.1f};
    d.turnBackWhileCaught = false;
    d.levelBarY = 850;
    d.watchY = 895;
    d.gameOverStopsHearts = true;
    d.completionStopsAllTicks = true;
    d.completeWalkTarget = {198, 606};
    return d;
}

}  // namespace level::shared
