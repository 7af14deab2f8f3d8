// The game's levels in play order. The map's buttons and its opening rule, and the last
// level's ending (no progress stored, no next button), are read from this list.
#pragma once

#include <span>

#include "common/Scenes.h"

namespace level {

struct LevelEntry {
    int number = 0;  // 1-based, its row in the list
    common::SceneFactory createScene = nullptr;
};

// The number of rows in levels(); a compile-time check in LevelList.cpp keeps them equal. The
// scripts and the test build read the number from this line (tools/compare-traces.sh,
// tests/levels/CMakeLists.txt), so it stays one line of this form.
inline constexpr int kLevelCount = 10;

std::span<const LevelEntry> levels();
bool isLastLevel(int number);

}  // namespace level
