#include "common/Progress.h"

#include <algorithm>

int MUSIC = 1;
int Level = 0;
int Current_Level_Int = 0;

StoredProgress mendedProgress(StoredProgress stored, int levelCount, bool levelLost) {
    // The next level's int may be INT_MIN: one below it is taken in a wider type.
    const long long completed = levelLost ? stored.currentLevel - 1LL : stored.level;
    const int level =
        static_cast<int>(std::clamp<long long>(completed, 0, std::max(levelCount, 1) - 1));
    return {level, level + 1};
}
