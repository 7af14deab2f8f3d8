// The Christmas corner that several classrooms share: two trees, seven twinkling stars and
// seven swinging bells, at the same points and with the same delays.
#pragma once

#include "levels/LevelData.h"

namespace level::christmas {

// clang-format off
inline constexpr Pt kTreeLeft[]  = {{60, 693}};
inline constexpr Pt kTreeRight[] = {{698, 616}};
inline constexpr Pt kStars[]     = {{77, 776}, {98, 674}, {740, 670}, {632, 524}, {25, 626}, {701, 692}, {746, 527}};
inline constexpr Pt kBells[]     = {{61, 734}, {55, 680}, {122, 641}, {705, 530}, {721, 753}, {693, 643}, {737, 579}};

inline constexpr float kStarDelays[] = {0.5f, 0.7f, 0.9f, 0.5f, 0.6f, 0.8f, 1.0f};
inline constexpr float kBellDelays[] = {0.5f, 0.8f, 1.1f, 0.4f, 0.7f, 1.0f, 0.6f};

// The decoration actions, in this order: 0 twinkles the stars, 1 swings the bells.
inline constexpr DecorationAction kActions[] = {
    {"stars", DecorationMotion::Twinkle, kStarDelays},  // Star_Action
    {"bells", DecorationMotion::Swing,   kBellDelays},  // Bell_Action
};
// clang-format on
inline constexpr int kStarAction = 0;
inline constexpr int kBellAction = 1;

}  // namespace level::christmas
