// The loading screen: the counting bar and its label, the dots, the hand-over to the title,
// touches and the background, through the runner.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/game/game_support.h"

namespace {

using Lines = std::vector<std::string>;

std::string dotsShown(const std::vector<std::string>& dump) {
    std::string shown;
    for (int i = 0; i < 3; ++i)
        shown += game::field(dump, "loadingDots." + std::to_string(i), "visible");
    return shown;
}

TEST(Loading, LabelBarAndDotsOverTime) {
    struct Moment {
        const char* at;
        const char* label;
        const char* percent;
        const char* dots;  // visible flags of the three dots; "" = not checked
    };
    const Moment moments[] = {
        {"0", "0  %", "0", ""},  // before the first frame: the build's text
        {"0.05", "0  %", "0", "000"},    {"0.1", "0 %", "1", "000"},
        {"0.55", "4 %", "5", "100"},     {"0.85", "7 %", "8", "110"},
        {"1.05", "9 %", "10", "111"},    {"1.55", "14 %", "15", "000"},
        {"10.05", "99 %", "100", "111"},  // full for the last 0.1 s
        {"10.1", "99 %", "100", "111"},   // the 101st call ends the loading; 100 never shows
    };
    std::string script;
    for (const Moment& m : moments)
        script += std::string("at ") + m.at + "\ndump\n";
    script += "at 10.2\n";
    const game::Run r = game::run(script);
    ASSERT_EQ(r.code, 0) << r.err;

    const auto dumps = r.dumps();
    ASSERT_EQ(dumps.size(), std::size(moments));
    for (std::size_t i = 0; i < dumps.size(); ++i) {
        const Moment& m = moments[i];
        SCOPED_TRACE(std::string("at ") + m.at);
        EXPECT_EQ(game::field(dumps[i], "percentLabel", "text"), m.label);
        EXPECT_EQ(game::field(dumps[i], "progressBar", "percent"), m.percent);
        if (*m.dots) {
            EXPECT_EQ(dotsShown(dumps[i]), m.dots);
        }
    }

    // One scene change only, the fade to the title one frame after the 101st call.
    Lines changes;
    for (const std::string& line : r.trace()) {
        if (line.find(" scene-") != std::string::npos) changes.push_back(line);
    }
    EXPECT_EQ(changes,
              (Lines{"0.000 scene-run LoadingScreen", "10.110 scene-fade Home_Screen 1.0"}));
}

TEST(Loading, BuildPlacesEveryChildInDrawOrder) {
    const game::Run r = game::run("dump\n");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto dumps = r.dumps();
    ASSERT_EQ(dumps.size(), 1u);
    Lines placed;
    for (const std::string& line : dumps[0]) {
        // "node PATH picture=P pos=X,Y ..." -> "PATH P X,Y"
        std::istringstream in(line);
        std::string node, path, picture, pos;
        in >> node >> path >> picture >> pos;
        placed.push_back(path + " " + picture.substr(8) + " " + pos.substr(4));
    }
    EXPECT_EQ(placed, (Lines{
                          "background Main_BG.png 384,512",
                          "loadingPicture loading_portrait.png 384,512",
                          "loadingDots.0 Loadinddot.png 568,615",
                          "loadingDots.1 Loadinddot.png 588,615",
                          "loadingDots.2 Loadinddot.png 610,615",
                          "percentLabel - 392,540",
                          "barFrame Loadindbar_1.png 392,455",
                          "progressBar Loadindbar_2.png 396,455",
                      }));
}

TEST(Loading, TouchesOnlyLogTheirMoves) {
    const game::Run r = game::run(
        "at 2\ndown 0 100.4 200.6\nat 2.1\nmove 0 300.4 399.6\nat 2.2\nup 0 300 400\n"
        "at 3\ntap 392 455\nat 10.2\n");
    ASSERT_EQ(r.code, 0) << r.err;
    Lines between;
    for (const std::string& line : r.trace()) {
        const double t = std::stod(line);
        if (t > 0 && t < 10.11) between.push_back(line);
    }
    EXPECT_EQ(between, (Lines{"2.100 log 300 400"}));
    EXPECT_EQ(r.at("10.110").back(), "scene-fade Home_Screen 1.0");
}

TEST(Loading, BackgroundHoldsTheBarWhereItStood) {
    const game::Run r =
        game::run("at 3.05\nbackground\nwait 5\ndump\nforeground\nat 3.15\ndump\nat 10.2\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.at("3.050"),
              (Lines{"frame-loop stop", "music-pause", "frame-loop start", "music-resume"}));
    const auto dumps = r.dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(game::field(dumps[0], "percentLabel", "text"), "29 %");
    EXPECT_EQ(game::field(dumps[0], "progressBar", "percent"), "30");
    EXPECT_EQ(game::field(dumps[1], "percentLabel", "text"), "30 %");
    EXPECT_EQ(game::field(dumps[1], "progressBar", "percent"), "31");
    // The clock stood still while away: the fade comes when it would have.
    EXPECT_EQ(r.at("10.110").back(), "scene-fade Home_Screen 1.0");
}

}  // namespace
