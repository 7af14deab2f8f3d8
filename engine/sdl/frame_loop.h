// The desktop frame loop's clock: measured steps, capped, and started afresh whenever the frame
// loop restarts, so nothing fires in a burst after a stop.
#pragma once

#include "engine/core/types.h"

namespace eng {

class Engine;

class FrameClock {
  public:
    // The longest step one frame may take (a stall plays on as a slower frame).
    static constexpr Micros kMaxStep = 100'000;

    // The wall time since the previous step, at most kMaxStep; 0 for the first step after a
    // restart.
    Micros step(Micros wallNow);
    void restart() { started_ = false; }

  private:
    bool started_ = false;
    Micros last_ = 0;
};

// One turn of the desktop loop at wall time `wallNow`: delivers the queued input and, while the
// frame loop runs, one frame of the measured step. A frame loop that restarts here starts its
// clock afresh. Returns whether a frame ran (then it should be drawn).
bool runFrame(Engine& engine, FrameClock& clock, Micros wallNow);

}  // namespace eng
