// The principal at the classroom door, in the levels whose table has one. The build (and the
// resume) registers Principle_Light every `period`: it cancels the teacher's cycle, blinks the
// lamp and registers Principle_Light1 (2 s), which opens the door. If a girl is touched the
// principal catches the boy and registers Game_Over (1 s); if nobody is, he leaves and
// Principle_Light2 (2 s) closes the door. The pause, the game over and the completion cancel
// the visits.
#pragma once

#include "levels/LevelKit.h"

namespace level {

class PrincipalDoor {
  public:
    explicit PrincipalDoor(LevelKit& kit) : kit_(kit) {}

    // Whether the level has him at all; every call below needs him.
    bool present() const { return kit_.data.principal != nullptr; }
    void build();  // the open door, the principal, the frame, the closed door, beam and lamp
    void startVisits();
    void stopVisits();

    eng::Sprite* principal() const { return principal_; }

    // Every visit period from the build: the lamp; cancels the teacher's cycle, registers
    // Principle_Light1.
    void Principle_Light(float);
    // 2 s after the lamp: the door opens; registers Game_Over on a catch, else
    // Principle_Light2.
    void Principle_Light1(float);
    // 2 s after an opening at nobody: the door closes.
    void Principle_Light2(float);

  private:
    LevelKit& kit_;
    eng::Sprite* doorOpen_ = nullptr;
    eng::Sprite* principal_ = nullptr;
    eng::Sprite* doorFrame_ = nullptr;
    eng::Sprite* doorClosed_ = nullptr;
    eng::Sprite* principalBeam_ = nullptr;
    eng::Sprite* doorLight_ = nullptr;
};

}  // namespace level
