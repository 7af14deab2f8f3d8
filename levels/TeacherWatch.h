// The teacher's watch. The build (and the resume, and a touch end in most levels) registers
// Teacher_Light1 every `teacherPeriod`, every `redStagePeriod` during a red stage. Each cycle
// shows the warning and registers Teacher_Light2 (warning off, 1 s) and Teacher_Light (the
// look, 2 s). The look at nobody sweeps the front beam; the look at a girl sweeps the side beam
// and turns the sight line on her: if it crosses the player's boy he is caught and Game_Over
// is registered. Teache_Change_Image turns the teacher back. The principal's visits, the
// catch, the pause, the game over and the completion cancel the cycle.
#pragma once

#include "levels/LevelKit.h"

namespace level {

class TeacherWatch {
  public:
    explicit TeacherWatch(LevelKit& kit) : kit_(kit) {}

    void build();  // teacher, stand, warning, the two beams and the sight line
    // The cycle at the teacher's period; an already registered cycle keeps its elapsed time.
    void startCycle();
    // The cycle at the red stage's period.
    void toRed();
    void stopCycle();
    // The touch end: the sight line straightened and (by level) narrowed; the cycle back at
    // the teacher's period where the level says so.
    void touchEnded();

    eng::Sprite* teacher() const { return teacher_; }
    eng::Sprite* warningSign() const { return warningSign_; }
    eng::Sprite* sightLine() const { return lightProbe_; }

    // Every teacher (or red-stage) period from the build: the warning; registers
    // Teacher_Light2 and Teacher_Light.
    void Teacher_Light1(float);
    // 1 s after Teacher_Light1: the warning off.
    void Teacher_Light2(float);
    // 2 s after Teacher_Light1: the look; registers Teache_Change_Image, and Game_Over on a
    // catch.
    void Teacher_Light(float);
    // After the look: the teacher turns back (not while caught, in some levels).
    void Teache_Change_Image(float);

  private:
    void lookAtGirl(int girl);
    void catchPlayer();

    LevelKit& kit_;
    eng::Sprite* teacher_ = nullptr;
    eng::Sprite* teacherStand_ = nullptr;
    eng::Sprite* warningSign_ = nullptr;
    eng::Sprite* sideBeam_ = nullptr;
    eng::Sprite* lightProbe_ = nullptr;  // the sight line: never seen, only its box matters
    eng::Sprite* frontBeam_ = nullptr;
};

}  // namespace level
