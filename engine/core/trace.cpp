/*
 * Builds each trace line in one reused string, echoes it if its kind asks for that, then lends it
 * to the sink. The formatting helpers turn numbers and clock readings into text.
 */
#include "engine/core/trace.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace eng {

void Trace::emit(std::string_view kind, std::string_view detail) {
    // A line traced from inside the sink gets a string of its own.
    std::string nested;
    // The sink still holds a reference to line_, so a nested emit writing there would change the
    // text under it.
    std::string& line = emitting_ ? nested : line_;
    const Micros now = clock_ ? clock_() : 0;
    char stamp[32];
    line.assign(stamp, formatClock(now, stamp));
    line += ' ';
    line += kind;
    if (!detail.empty()) {
        line += ' ';
        line += detail;
    }
    if (echo_ && (kind == "log" || kind == "engine")) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    if (!sink_) return;
    // Only the outermost call clears the flag; a nested one leaves it set, since the outer sink
    // call is still running.
    const bool outer = !emitting_;
    emitting_ = true;
    sink_(line);
    if (outer) emitting_ = false;
}

std::string formatNumber(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    std::string s = buf;
    if (s.find('.') != std::string::npos) {
        // 2.500 becomes 2.5 and 3.000 becomes 3; inf and nan have no dot and skip this.
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    // A small negative such as -0.0004 prints as -0.000 and is trimmed to -0.
    if (s == "-0") s = "0";
    return s;
}

std::string formatDecimal(double v) {
    std::string s = formatNumber(v);
    if (s.find('.') == std::string::npos) s += ".0";
    return s;
}

std::size_t formatClock(Micros t, char* out) {
    const char* sign = t < 0 ? "-" : "";
    // Cuts to whole milliseconds without rounding: 1234567 gives 1.234.
    const std::int64_t ms = std::llabs(t) / 1000;
    const int n = std::snprintf(out, 32, "%s%" PRId64 ".%03" PRId64, sign, ms / 1000, ms % 1000);
    return static_cast<std::size_t>(n);
}

std::string formatClock(Micros t) {
    char buf[32];
    return std::string(buf, formatClock(t, buf));
}

}  // namespace eng
