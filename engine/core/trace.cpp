#include "engine/core/trace.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace eng {

void Trace::emit(std::string_view kind, std::string_view detail) {
    const Micros now = clock_ ? clock_() : 0;
    std::string line = formatClock(now);
    line += ' ';
    line += kind;
    if (!detail.empty()) {
        line += ' ';
        line += detail;
    }
    if (echo_ && (kind == "log" || kind == "engine")) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    if (sink_) sink_(line);
}

std::string formatNumber(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    std::string s = buf;
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}

std::string formatDecimal(double v) {
    std::string s = formatNumber(v);
    if (s.find('.') == std::string::npos) s += ".0";
    return s;
}

std::string formatClock(Micros t) {
    const char* sign = t < 0 ? "-" : "";
    const std::int64_t ms = std::llabs(t) / 1000;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%" PRId64 ".%03" PRId64, sign, ms / 1000, ms % 1000);
    return buf;
}

}  // namespace eng
