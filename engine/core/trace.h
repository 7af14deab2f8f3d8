// The trace: one line per observable event, "T KIND DETAIL", T the game clock in seconds.
// The game's log and the engine's own messages go through here too.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/types.h"

namespace eng {

class Trace {
  public:
    using Sink = std::function<void(const std::string& line)>;

    // Reads the game clock for each line's time stamp.
    void setClock(std::function<Micros()> clock) { clock_ = std::move(clock); }
    // Receives each finished line (without newline), valid during the call. Without a sink lines
    // are dropped.
    void setSink(Sink sink) { sink_ = std::move(sink); }
    // Also copy "log" and "engine" lines to standard error (on by default).
    void setEchoToStderr(bool on) { echo_ = on; }

    void emit(std::string_view kind, std::string_view detail);

  private:
    std::function<Micros()> clock_;
    Sink sink_;
    bool echo_ = true;
    std::string line_;  // reused by every line, so tracing allocates nothing once it has grown
    bool emitting_ = false;
};

// "%.3f" with the trailing zeros (and a bare dot) removed; -0 prints as 0.
std::string formatNumber(double v);
// Like formatNumber but keeps at least one decimal: 1.0, 0.5, 0.25.
std::string formatDecimal(double v);
// Clock reading in seconds with exactly three decimals, from integer microseconds.
std::string formatClock(Micros t);
// The same into `out` (at least 32 chars); returns its length.
std::size_t formatClock(Micros t, char* out);

}  // namespace eng
