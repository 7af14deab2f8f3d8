// The title screen: its layout, the sound switch, play and "more", through the runner.
// The title comes in at 10.110 and its fade ends at 11.110.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "common/Progress.h"
#include "tests/game/game_support.h"

namespace {

using Lines = std::vector<std::string>;

// The tap points are the positions of soundToggle, playButton and moreButton in the layout test
// below, so moving a button there means changing them here. Each ends in a newline, which lets a
// test splice it between the "at" lines of a script.
constexpr const char* kTapSound = "tap 61 51\n";
constexpr const char* kTapPlay = "tap 319 463\n";
constexpr const char* kTapMore = "tap 325 313\n";

TEST(Title, BuildPlacesNineteenChildrenInDrawOrder) {
    // At 10.11 the title is built and no action has moved anything yet.
    const game::Run r = game::run("at 10.11\ndump\n");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto dumps = r.dumps();
    // The loop below reads dumps[0], so a wrong count has to stop the test here.
    ASSERT_EQ(dumps.size(), 1u);
    Lines placed;
    for (const std::string& line : dumps[0]) {
        std::istringstream in(line);
        std::string node, path, picture, pos;
        in >> node >> path >> picture >> pos;
        // Dropping four characters removes "pos=", so "pos=61,51" becomes "61,51". The lines stay
        // in dump order, so a child that is added, lost or drawn at another depth fails the
        // comparison.
        placed.push_back(path + " " + pos.substr(4));
    }
    EXPECT_EQ(placed,
              (Lines{
                  "background 384,512",  "starParticles 512,624", "upperCloud -100,782",
                  "lowerCloud -100,682", "hatPicture 34,873",     "titleWord1 230,822",
                  "santaFigure 508,814", "titleWord2 438,702",    "titleWord3Second 210,623",
                  "titleWord3 427,614",  "playButton 319,463",    "moreButton 325,313",
                  "titleTree 107,304",   "treeLight 107,304",     "treeGlow 107,304",
                  "beerSprite 384,105",  "soundToggle 61,51",     "boyFigure 674,299",
                  "girlFigure 488,284",
              }));
}

// One touch is held from 12 to 12.2 with two moves in between, and the first dump follows the
// lift. The tap at 12.5 is a second touch and switches back.
TEST(Title, SoundSwitchTogglesOncePerTouch) {
    const game::Run r = game::run(std::string("at 12\ndown 0 61 51\nat 12.1\nmove 0 62 52\n") +
                                  "move 0 63 53\nat 12.2\nup 0 63 53\nat 12.3\ndump\nat 12.5\n" +
                                  kTapSound + "at 12.6\ndump\n");
    ASSERT_EQ(r.code, 0) << r.err;
    // Off: the click, stopped at once with every effect; the music runs on at volume 0.
    EXPECT_EQ(r.at("12.000"),
              (Lines{"effect Otherbutton.mp3", "music-volume 0.0", "effect-stop-all"}));
    EXPECT_EQ(r.at("12.100"), (Lines{"log POSX ===62.000000,POSY====52.000000",
                                     "log POSX ===63.000000,POSY====53.000000"}));
    // The switch acts when the finger goes down. A second toggle on the lift would leave lines
    // here.
    EXPECT_EQ(r.at("12.200"), Lines{});
    // On: nothing played, the volume back.
    EXPECT_EQ(r.at("12.500"), (Lines{"music-volume 1.0"}));
    const auto dumps = r.dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(game::field(dumps[0], "soundToggle", "picture"), "mute.png");
    EXPECT_EQ(game::field(dumps[1], "soundToggle", "picture"), "sound1.png");
    EXPECT_EQ(MUSIC, 1);
}

TEST(Title, PlayFadesToTheMapWithTheClickOnlyWhileTheSoundIsOn) {
    struct Case {
        bool soundOff;
        Lines atTap;
    };
    // These lines come with either sound setting. The lists are compared in order, so the click
    // has to be put in front of them.
    const Lines toMap = {"log WIDTH==768.000000", "log HEIGHT==1024.000000", "ad admob-fullscreen",
                         "scene-fade Level_Screen 1.0"};
    Lines withClick = {"effect playbtn.mp3"};
    withClick.insert(withClick.end(), toMap.begin(), toMap.end());
    const Case cases[] = {{false, withClick}, {true, toMap}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soundOff ? "sound off" : "sound on");
        // Turning the sound off at 12 keeps its own trace lines out of 12.500, which then holds
        // the play button's alone. The fade lasts 1.0 from 12.5, so the dump at 13.6 falls just
        // after its end at 13.5.
        const game::Run r = game::run(std::string(c.soundOff ? "at 12\ntap 61 51\n" : "") +
                                      "at 12.5\n" + kTapPlay + "at 13.6\ndump\n");
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.at("12.500"), c.atTap);
        const auto dumps = r.dumps();
        ASSERT_EQ(dumps.size(), 1u);
        // The background picture tells which screen is up: Map_BG.png is the map's.
        EXPECT_EQ(game::field(dumps[0], "background", "picture"), "Map_BG.png");
    }
}

// The second tap shows that the button still answers after the first request. The sound and play
// taps show that the other two controls do as well.
TEST(Title, MoreRequestsTheAdAndTheScreenGoesOn) {
    const game::Run r = game::run(std::string("at 12\n") + kTapMore + "at 12.5\n" + kTapMore +
                                  "at 13\n" + kTapSound + "at 13.5\n" + kTapPlay + "at 13.6\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.at("12.000"), (Lines{"ad chartboost-fullscreen"}));
    EXPECT_EQ(r.at("12.500"), (Lines{"ad chartboost-fullscreen"}));
    EXPECT_EQ(r.at("13.000"),
              (Lines{"effect Otherbutton.mp3", "music-volume 0.0", "effect-stop-all"}));
    // The last line is enough to show that the map is on its way; the play test compares the whole
    // list.
    EXPECT_EQ(r.at("13.500").back(), "scene-fade Level_Screen 1.0");
}

TEST(Title, TheThreeTestsAreIndependent) {
    // A "more" picture large enough to cover the play button: one touch acts on both.
    game::TempDir assets;
    // Centred on 325,313 at full size, a picture 400 high reaches from 113 to 513, past the play
    // button's centre at 463. The folder has to outlive the run that reads from it.
    game::writePictures(assets.path(), {{"more.png", {400, 400}}});
    eng::RunnerOptions options;
    options.assetDir = assets.path().string();
    const game::Run r = game::run(std::string("at 12.5\n") + kTapPlay, options);
    ASSERT_EQ(r.code, 0) << r.err;
    // The order matters: the play button's lines come first, then the ad of "more".
    EXPECT_EQ(r.at("12.500"), (Lines{"effect playbtn.mp3", "log WIDTH==768.000000",
                                     "log HEIGHT==1024.000000", "ad admob-fullscreen",
                                     "scene-fade Level_Screen 1.0", "ad chartboost-fullscreen"}));
}

TEST(Title, ComingBackFromTheMapRequestsTheMusicAgain) {
    struct Case {
        bool soundOff;
        Lines atHome;
        const char* toggle;
    };
    // With the sound on, going home plays the click and asks for the music again. With it off,
    // there is neither click nor music-play, only volume 0 and a stop of the effects.
    const Case cases[] = {
        {false,
         {"effect Otherbutton.mp3", "log WIDTH==768.000000", "log HEIGHT==1024.000000",
          "music-volume 1.0", "music-play BG music.mp3 loop", "scene-fade Home_Screen 1.0"},
         "sound1.png"},
        {true,
         {"log WIDTH==768.000000", "log HEIGHT==1024.000000", "music-volume 0.0", "effect-stop-all",
          "scene-fade Home_Screen 1.0"},
         "mute.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soundOff ? "sound off" : "sound on");
        // Title -> map -> title -> map: each arrival at the map asks for the ad.
        const game::Run r =
            game::run(std::string(c.soundOff ? "at 12\ntap 61 51\n" : "") + "at 12.5\n" + kTapPlay +
                      "at 13.6\ntap 725 909\nat 14.7\ndump\nat 16\n" + kTapPlay);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.at("13.600"), c.atHome);
        const auto dumps = r.dumps();
        ASSERT_EQ(dumps.size(), 1u);
        // The new title shows the sound setting chosen before the trip.
        EXPECT_EQ(game::field(dumps[0], "soundToggle", "picture"), c.toggle);
        const Lines again = r.at("16.000");
        // The ad is searched for because its place in the list shifts by one when the click is
        // played.
        EXPECT_NE(std::find(again.begin(), again.end(), "ad admob-fullscreen"), again.end());
    }
}

}  // namespace
