#include "common/Progress.h"

#include <algorithm>

int MUSIC = 1;
int Level = 0;
int Current_Level_Int = 0;

StoredProgress mendedProgress(StoredProgress stored, int levelCount) {
    const int level = std::clamp(stored.level, 0, std::max(levelCount, 1) - 1);
    return {level, level + 1};
}
