// What every part of a level works with: the level's layer and table, the round's shared
// state, the design scales, the other parts, and the few helpers they all use.
#pragma once

#include <string>

#include "engine/core/node.h"
#include "engine/core/widgets.h"
#include "levels/LevelData.h"

struct LevelInspector;  // the tests' view of the parts' state

namespace level {

class Classroom;
class Kiss;
class TeacherWatch;
class PrincipalDoor;
class LevelClock;
class PauseMenu;

// The round's outcome, read by every part.
struct Round {
    int touchedPupil = 0;  // 0: nobody; girls 1 to N; a boy: the pupil value of his row
    bool isCaught = false;
    bool isLevelComplete = false;
    // The level is lost: set by the game over. A level ends lost or won, never both.
    bool isGameOver = false;
};

// A panel item and the one-item menu that holds it.
struct PanelEntry {
    eng::ImageItem* item = nullptr;
    eng::Menu* menu = nullptr;
};

// Where the kiss-bar frame is parked out of sight.
inline constexpr Pt kOffScreen{-1000, 850};
// The centre of the visible screen, in design units.
inline constexpr Pt kScreenCentre{384, 512};

class LevelKit {
  public:
    LevelKit(eng::Layer& layer, const LevelData& data, Round& round)
        : layer(layer), data(data), round(round) {}

    eng::Layer& layer;
    const LevelData& data;
    Round& round;
    eng::Size visibleSize;
    float sx = 1;  // the design scales
    float sy = 1;

    Classroom* room = nullptr;
    Kiss* kiss = nullptr;
    TeacherWatch* watch = nullptr;
    PrincipalDoor* door = nullptr;
    LevelClock* clock = nullptr;
    PauseMenu* pause = nullptr;

    eng::Vec2 place(Pt p) const { return {p.x * sx, p.y * sy}; }
    // A sprite added to the layer at `at` (design units), scaled by the design scales.
    eng::Sprite* addSprite(const char* name, const char* picture, Pt at, int z = 0);
    // A one-item menu holding a picture item, added to the layer at `at`.
    PanelEntry addPanelItem(const std::string& name, const char* picture,
                            eng::ImageItem::Callback callback, Pt at, int z);

    // Timers on the layer, named after the family they run.
    template <class Part>
    void every(const char* name, double period, Part* part, void (Part::*fn)(float)) {
        layer.every(
            name, [part, fn](float dt) { (part->*fn)(dt); }, period);
    }
    template <class Part>
    void after(const char* name, double delay, Part* part, void (Part::*fn)(float)) {
        layer.once(
            name, [part, fn](float dt) { (part->*fn)(dt); }, delay);
    }
    void cancel(const char* name) { layer.cancel(name); }

    // Girls are 1 to N.
    bool isGirl(int pupil) const {
        return pupil >= 1 && pupil <= static_cast<int>(data.girls.size());
    }
    // The row index of girl 1 to N.
    static std::size_t slot(int girl) { return static_cast<std::size_t>(girl - 1); }
    // Levels with stage plans have the orange and red bars, the flags and the counters.
    bool hasStages() const { return !data.plans.empty(); }

    // Plays a sound effect as every level does (only while the sound is on).
    static void effect(const char* file);
};

}  // namespace level
