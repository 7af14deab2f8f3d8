// What a touch starts and ends: the "more" and pause buttons, a girl (the boy walks to her and
// the kiss begins), a boy who refuses; and, when the finger lifts, the walk back to the seat.
// Touches reach it through the level's listener: Touch_Began, Touch_Moved, Touch_Ended.
#pragma once

#include <span>

#include "engine/core/touch.h"
#include "levels/LevelKit.h"

namespace level {

class PupilTouches {
  public:
    explicit PupilTouches(LevelKit& kit) : kit_(kit) {}

    // The tests in order: "more" (and on), pause, the girls, the boys. Claims every touch.
    bool began(eng::Touch& touch);
    void moved(eng::Touch& touch);
    // Any claimed touch's end: a kiss ends (unless caught or complete), a boy's refusal ends.
    void ended(eng::Touch& touch);

  private:
    void girlTouched(int girl);
    void boyTouched(const Boy& boy, eng::Sprite* sprite);
    void runPath(std::span<const Move> path, int girl);

    LevelKit& kit_;
};

}  // namespace level
