// The player's progress and the sound flag: globals that outlive every scene, and the settings
// keys that keep the progress between runs. Only the frame loop's thread touches them.
#pragma once

// 1 = sound on, 0 = sound off. Never stored: every run starts with the sound on.
extern int MUSIC;
// Levels completed (0 to 9); mirrored in "Get_Level".
extern int Level;
// The highest open level, the next one to play (1 to 10); mirrored in "Get_Current_Level".
extern int Current_Level_Int;

// First-run values of "Get_Level" and "Get_Current_Level".
inline constexpr int Default_Level = 0;
inline constexpr int Current_Level = 1;

// Settings keys.
inline constexpr const char* kRunMoreThanOnceKey = "isRunMoreThanOnce";  // bool
inline constexpr const char* kGetLevelKey = "Get_Level";                 // int
inline constexpr const char* kGetCurrentLevelKey = "Get_Current_Level";  // int

// Stored progress: "Get_Level" and "Get_Current_Level".
struct StoredProgress {
    int level = 0;
    int currentLevel = 0;
    bool operator==(const StoredProgress&) const = default;
};

// What the launch reads stored progress as, for a game of `levelCount` levels: the pair the game
// itself writes, levels completed from 0 to the last but one and the next level one above. A
// consistent pair is kept as it is. Any other is read from its levels completed, clamped: a kill
// between the two saves of a completion leaves (n, n), which reads as level n completed; a store
// holding the first-run flag without the pair, (0, 0), reads as a first run. With `levelLost`
// ("Get_Level" held a value the store could not read) the levels completed are read from the next
// level instead, one below it.
StoredProgress mendedProgress(StoredProgress stored, int levelCount, bool levelLost = false);
