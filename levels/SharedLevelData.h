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
