#include "common/Progress.h"

#include <algorithm>

#include "levels/LevelList.h"

int MUSIC = 1;
int Level = 0;
int Current_Level_Int = 0;

StoredProgress mendedProgress(StoredProgress stored) {
    const int level = std::clamp(stored.level, 0, level::kLevelCount - 1);
    return {level, level + 1};
}
