// Touches and the background through the runner: input is delivered in the order it came, a
// touch that comes while the frame loop is stopped is dropped, and a touch held when the loop
// stops is cancelled, so its later end does nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/game/game_support.h"

namespace {

using Lines = std::vector<std::string>;

constexpr const char* kToLevel1 = "at 12.5\ntap 319 463\nat 14.0\ntap 169 60\n";  // play, level 1
constexpr const char* kKissGirl1 = "at 15.0\ndown 0 165 383\n";

struct Case {
    const char* label;
    std::string script;
    const char* stamp;  // the trace at the background
    Lines atStamp;
    const char* printed;  // a line the script prints (dump or state), by its start
};
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.label;
}

const Lines kAwayAndBack = {"frame-loop stop", "music-pause", "frame-loop start", "music-resume"};

const Case kCases[] = {
    // A tap on the title's sound switch between background and foreground: nothing.
    {"TapWhileStoppedIsDropped",
     "at 12\nbackground\ntap 61 51\nwait 1\nforeground\nat 12.5\ndump\n", "12.000", kAwayAndBack,
     "node soundToggle picture=sound1.png "},
    // Foreground, then a tap in the same batch: the loop runs again, the tap is delivered.
    {"TapAfterTheForegroundIsDelivered",
     "at 12\nbackground\nwait 1\nforeground\ntap 61 51\nat 12.5\ndump\n",
     "12.000",
     {"frame-loop stop", "music-pause", "frame-loop start", "music-resume",
      "effect Otherbutton.mp3", "music-volume 0.0", "effect-stop-all"},
     "node soundToggle picture=mute.png "},
    // The finger lifted from a kissed girl while stopped: the kiss goes on.
    {"UpWhileStoppedKeepsTheKiss",
     std::string(kToLevel1) + kKissGirl1 +
         "at 17\nbackground\nup 0 165 383\nwait 1\nforeground\nat 17.5\nstate\n",
     "17.000", kAwayAndBack, "state touchedPupil 1"},
    // The finger held over the background was cancelled there: lifting it later ends nothing.
    {"TouchHeldAtTheBackgroundIsCancelled",
     std::string(kToLevel1) + kKissGirl1 +
         "at 17\nbackground\nwait 1\nforeground\nup 0 165 383\nat 17.5\nstate\n",
     "17.000", kAwayAndBack, "state touchedPupil 1"},
};

class BackgroundTouches : public ::testing::TestWithParam<Case> {};

TEST_P(BackgroundTouches, FollowTheFrameLoop) {
    const Case& c = GetParam();
    const game::Run r = game::run(c.script);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.at(c.stamp), c.atStamp);
    const bool printed = std::any_of(r.out.begin(), r.out.end(), [&](const std::string& line) {
        return line.rfind(c.printed, 0) == 0;
    });
    EXPECT_TRUE(printed) << c.printed;
}

INSTANTIATE_TEST_SUITE_P(Runner, BackgroundTouches, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
