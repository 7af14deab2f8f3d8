// The scripted runner, driven end to end with a small test app: exact trace, `dump` and `state`
// lines, script errors with their line numbers, `--set` presets, `--settings` files, and the
// same trace for the same script. Also the number formats of the trace.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/widgets.h"
#include "engine/headless/runner.h"
#include "tests/engine/support.h"

namespace {

// The screen after the title: it logs the visible size when built.
class Next_Screen : public eng::Layer {
  public:
    // Runs while the play callback is still building the scene, so WIDTH== comes before the
    // scene-fade line in the trace. The %f prints six decimals, which is why the trace shows
    // 768.000000 and not 768.
    Next_Screen() {
        const eng::Size s = eng::Engine::current().scenes().visibleSize();
        eng::log("WIDTH==%f", s.width);
        // The interval counts from the moment this layer is built, not from the end of the fade:
        // built at 0.510, it beats at 1.010 and 1.510, and the next beat would fall after the
        // script has ended.
        every(
            "beat", [](float) { eng::log("beat"); }, 0.5);
    }
    std::string className() const override { return "Next_Screen"; }
    void describeState(eng::StateFields& f) const override { f.emplace_back("screen", "next"); }
};

// The first screen: a hero, a bar in its frame, a title, two buttons in an array, a play
// button that fades to Next_Screen, and the music starting at 0.5 s.
class Test_Screen : public eng::Layer {
  public:
    // Insertion order and z order differ on purpose: the hero is added first with z 2 yet is
    // dumped last. Changing a name, position, z value or the order of the children changes the
    // expected `dump` lines.
    Test_Screen() {
        auto* hero = addChild(eng::Sprite::create("hero.png"), 2);
        hero->setName("mainCharacter");
        hero->setPosition(100, 200.25f);
        // One third has no short decimal form, so the dump must round it to 0.333; likewise the
        // rotation 12.3456 becomes 12.346, while 200.25 keeps both its decimals.
        hero->setScale(0.5f, 1.0f / 3);
        hero->setRotation(12.3456f);
        auto* frame = addChild(eng::Sprite::create("frame.png"));
        frame->setName("kissBarFrame");
        frame->setPosition(384, 900);
        auto* bar =
            frame->addChild(eng::ProgressIndicator::create("bar.png", eng::ProgressType::Bar));
        bar->setName("greenBar");
        bar->setPercentage(140.5f);  // kept as set, shown clamped
        auto* title = addChild(eng::Label::create("Say \"hi\"", "font.ttf", 20));
        title->setName("title");
        title->setPosition(384, 1000);
        // With z -1 both sprites come before the frame and the title in the dump, in the order
        // they were added. The second sits at x = 50 + 100 * 1 = 150 and is hidden, which shows
        // that `dump` lists invisible nodes too, with visible=0.
        for (int i = 0; i < 2; ++i) {
            auto* b = addChild(eng::Sprite::create("hero.png"), -1);
            b->setName("levelButtons." + std::to_string(i));
            b->setPosition(50.0f + 100 * i, 50);
            b->setOpacity(128);
            b->setVisible(i == 0);
        }
        // The order of the steps is the order of the trace: the effect first, then WIDTH== from
        // the constructor of Next_Screen, then scene-fade. Building the new scene before the
        // effect is played would swap the first two lines.
        auto item = eng::ImageItem::create("play.png", "play_on.png", [this](auto*) {
            ++taps_;
            auto& e = eng::Engine::current();
            e.audio().playEffect("playbtn.mp3", false, 1, 0, 1);
            auto scene = std::make_unique<eng::Scene>();
            scene->addChild(std::make_unique<Next_Screen>());
            e.scenes().replaceWithFade(std::move(scene), 1.0);
        });
        item->setName("play");
        // The script taps exactly this point, so moving the item means changing `tap 250 325` in
        // kScript as well.
        item->setPosition(250, 325);
        auto* menu = addChild(eng::Menu::create(std::move(item)), 1);
        menu->setName("playMenu");
        // Due at 0.5 s, the same moment as the script's first `at`. Both music lines stand before
        // the dump in the expected trace, so a timer due at the target time has fired before the
        // next script line is carried out.
        once(
            "music",
            [](float) {
                auto& audio = eng::Engine::current().audio();
                audio.setMusicVolume(1.0f);
                audio.playMusic("BG music.mp3", true);
            },
            0.5);
    }
    std::string className() const override { return "Test_Screen"; }
    // Each pair becomes one `state` line, in the order it is added here.
    void describeState(eng::StateFields& f) const override {
        f.emplace_back("taps", std::to_string(taps_));
        f.emplace_back("screen", "title");
    }

  private:
    // Still 0 in the expected trace, because the first `state` runs before the tap and the second
    // one describes Next_Screen.
    int taps_ = 0;
};

class TestApp : public eng::Application {
  public:
    // Every call here leaves a line at 0.000, and the tests compare those lines exactly or by
    // index. A call added or moved here shifts the positions that the settings tests read.
    bool launch() override {
        auto& e = eng::Engine::current();
        eng::log("%d", 768);
        AdsService::showBanner(1);
        auto& store = e.store();
        // An empty store answers false, so a first run writes both keys. When a preset or a
        // settings file already holds true, the whole block is skipped and the trace has no set or
        // flush lines.
        if (!store.getBool("isRunMoreThanOnce")) {
            store.setBool("isRunMoreThanOnce", true);
            store.setInt("Get_Level", 0);
            // Puts the two values into the settings file when one is configured; the later runs of
            // TwoRunsShareProgressThroughASettingsFile read them back from there.
            store.flush();
        }
        // The argument is evaluated before the log call, so store-get-int comes before the log
        // line that shows its value.
        eng::log("Get_Level====%d", store.getInt("Get_Level"));
        auto scene = std::make_unique<eng::Scene>();
        scene->addChild(std::make_unique<Test_Screen>());
        e.scenes().runFirstScene(std::move(scene));
        return true;
    }
    // Stops the clock first, then the music, which gives frame-loop stop before music-pause at the
    // same reading.
    void toBackground() override {
        eng::Engine::current().scenes().stopFrameLoop();
        eng::Engine::current().audio().pauseMusic();
    }
    void toForeground() override {
        eng::Engine::current().scenes().startFrameLoop();
        eng::Engine::current().audio().resumeMusic();
    }
};

// Code is 0 after a complete run and 2 when the script or a preset is refused. The trace is split
// into lines without their newlines, while err stays one string with its newline kept.
struct RunResult {
    int code = 0;
    std::vector<std::string> out;
    std::string err;
    std::string echoed;  // standard error
};

// Tests change `options` before they call run(). The changes last for the later runs of the same
// test, but each test starts with a new fixture.
class RunnerTest : public ::testing::Test {
  protected:
    // Gives the names used by Test_Screen real files. The pictures are 100 by 50; the font is
    // plain text under a font's name.
    RunnerTest() {
        for (const char* p : {"hero.png", "frame.png", "bar.png", "play.png", "play_on.png"})
            test::writePng(assets.file(p), 100, 50);
        test::writeText(assets.file("font.ttf"), "a font");
        options.assetDir = assets.path().string();
    }

    // Makes a new app and new streams for each call, so two runs in one test share nothing here
    // but `options` and the files it points to. The name "test.script" is what error messages
    // carry before the line number.
    RunResult run(const std::string& script) {
        TestApp app;
        std::istringstream in(script);
        std::ostringstream out, err;
        RunResult r;
        ::testing::internal::CaptureStderr();  // log and engine lines are echoed there
        r.code = eng::runScript(app, in, "test.script", options, out, err);
        // Has to follow every capture: it ends the redirection as well as returning the text, and
        // a second capture cannot start while one is active.
        r.echoed = ::testing::internal::GetCapturedStderr();
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);)
            r.out.push_back(line);
        r.err = err.str();
        return r;
    }

    test::TempDir assets;
    eng::RunnerOptions options;
};

// Times add up like this: the tap takes 0.01 s from 0.500 to 0.510, `wait 0.5` leads to 1.010,
// `wait 3` adds nothing while the loop is stopped, and `at 2` is an absolute time, so it runs the
// remaining 0.99 s. The comments at the ends of lines also test that they are stripped.
constexpr const char* kScript = R"(# the title screen, then a tap on play
at 0.5
dump
state
tap 250 325     # on the play item
wait 0.5
background
wait 3          # stopped: the clock stands still
foreground
at 2
state
screenshot shot.png
end
jump            # after the end: never read
)";

TEST_F(RunnerTest, PlaysAScriptAndPrintsTheExactTrace) {
    const RunResult r = run(kScript);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Trace lines start with the clock; `node` and `state` lines have none. Nodes are listed by z,
    // then in the order they were added, with the parent's name before a slash. A progress bar
    // adds percent= and a label adds text= with its quotes escaped.
    const std::vector<std::string> expected = {
        "0.000 log 768",
        "0.000 ad banner 1",
        "0.000 store-get-bool isRunMoreThanOnce false",
        "0.000 store-set-bool isRunMoreThanOnce true",
        "0.000 store-set-int Get_Level 0",
        "0.000 store-flush",
        "0.000 store-get-int Get_Level 0",
        "0.000 log Get_Level====0",
        "0.000 scene-run Test_Screen",
        "0.500 music-volume 1.0",
        "0.500 music-play BG music.mp3 loop",
        "node levelButtons.0 picture=hero.png pos=50,50 scale=1,1 rot=0 opacity=128 visible=1 z=-1",
        "node levelButtons.1 picture=hero.png pos=150,50 scale=1,1 rot=0 opacity=128 visible=0 "
        "z=-1",
        "node kissBarFrame picture=frame.png pos=384,900 scale=1,1 rot=0 opacity=255 visible=1 z=0",
        "node kissBarFrame/greenBar picture=bar.png pos=0,0 scale=1,1 rot=0 opacity=255 visible=1 "
        "z=0 percent=140.5",
        "node title picture=- pos=384,1000 scale=1,1 rot=0 opacity=255 visible=1 z=0 "
        "text=\"Say \\\"hi\\\"\"",
        "node playMenu picture=- pos=0,0 scale=1,1 rot=0 opacity=255 visible=1 z=1",
        "node playMenu/play picture=play.png pos=250,325 scale=1,1 rot=0 opacity=255 visible=1 z=0",
        "node mainCharacter picture=hero.png pos=100,200.25 scale=0.5,0.333 rot=12.346 "
        "opacity=255 visible=1 z=2",
        "state taps 0",
        "state screen title",
        // The tap ends at 0.51 s: the callback runs then.
        "0.510 effect playbtn.mp3",
        "0.510 log WIDTH==768.000000",
        "0.510 scene-fade Next_Screen 1.0",
        "1.010 log beat",
        "1.010 frame-loop stop",
        "1.010 music-pause",
        "1.010 frame-loop start",
        "1.010 music-resume",
        "1.510 log beat",
        "state screen next",
        "2.000 engine screenshot shot.png skipped: it needs the desktop backend's renderer",
    };
    EXPECT_EQ(r.out, expected);
    // Log and engine lines also go to standard error.
    EXPECT_EQ(r.echoed,
              "0.000 log 768\n0.000 log Get_Level====0\n0.510 log WIDTH==768.000000\n"
              "1.010 log beat\n1.510 log beat\n2.000 engine screenshot shot.png skipped: it "
              "needs the desktop backend's renderer\n");
}

TEST_F(RunnerTest, TheSameScriptGivesTheSameTraceTwice) {
    const RunResult first = run(kScript);
    const RunResult second = run(kScript);
    EXPECT_EQ(first.out, second.out);
    // Two empty traces would also be equal, so this makes sure that the runs really played the
    // script.
    EXPECT_GT(first.out.size(), 20u);
}

TEST_F(RunnerTest, TheFrameStepSetsTheClockReadings) {
    // Frames of 16,000 microseconds never land on 0.5 s: 31 frames reach 0.496 and 32 reach 0.512.
    // The timer fires on the first frame at or past its due time and is stamped with that frame's
    // clock.
    options.frameStep = 16'000;
    const RunResult r = run("at 0.5\n");
    // Keeps size() - 2 from wrapping around on a short trace. The last two lines are the volume
    // and the start of the music, so the index picks the volume.
    ASSERT_GE(r.out.size(), 2u);
    EXPECT_EQ(r.out[r.out.size() - 2], "0.512 music-volume 1.0");
}

struct BadScript {
    const char* label;
    std::string script;
    std::string message;
};
// Found by googletest through the parameter's namespace; without it a failing case would be
// printed as raw bytes instead of its label.
void PrintTo(const BadScript& c, std::ostream* os) {
    *os << c.label;
}

class RunnerScriptError : public RunnerTest, public ::testing::WithParamInterface<BadScript> {};

// The cases place `at 1` or another long wait around the bad line, so a runner that went on
// regardless would reach 0.5 s and trace music-play.
TEST_P(RunnerScriptError, StopsTheRunNamingTheLine) {
    const RunResult r = run(GetParam().script);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, GetParam().message + "\n");
    // Nothing after the bad line ran: the music timer (0.5 s) never fired.
    for (const std::string& line : r.out)
        EXPECT_EQ(line.find("music-play"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunnerScriptError,
    ::testing::Values(
        BadScript{"UnknownLine", "at 0.1\n\n# fine\njump 3\nat 1\n",
                  "test.script:4: unknown script line 'jump 3'"},
        BadScript{"WrongArgumentCount", "tap 10\nat 1\n",
                  "test.script:1: unknown script line 'tap 10'"},
        BadScript{"BadTime", "wait 0.1\nat soon\nat 1\n", "test.script:2: bad time 'soon'"},
        BadScript{"NegativeTime", "wait -1\nat 1\n", "test.script:1: bad time '-1'"},
        BadScript{"BadTouch", "down one 1 2\nat 1\n", "test.script:1: bad touch 'down one 1 2'"},
        BadScript{"AtWhileStopped", "background\nwait 0.1\nat 0.3\nforeground\nat 1\n",
                  "test.script:3: 'at' while the frame loop is stopped"},
        // Times beyond a day of game time would overflow the clock or run for ever.
        BadScript{"WaitPastTheClock", "wait 9223372036854.774\nat 1\n",
                  "test.script:1: time '9223372036854.774' is above the longest a script may "
                  "name (86400 s)"},
        BadScript{"HugeWait", "wait 1e300\nat 1\n",
                  "test.script:1: time '1e300' is above the longest a script may name (86400 s)"},
        BadScript{"HugeAt", "at 1e300\n",
                  "test.script:1: time '1e300' is above the longest a script may name (86400 s)"},
        BadScript{"WaitForEver", "wait 1e9\n",
                  "test.script:1: time '1e9' is above the longest a script may name (86400 s)"},
        BadScript{"InfiniteTime", "at 1\nwait inf\n", "test.script:2: bad time 'inf'"},
        BadScript{"NanTime", "wait nan\n", "test.script:1: bad time 'nan'"},
        BadScript{"TrailingText", "wait 0.5s\n", "test.script:1: bad time '0.5s'"},
        BadScript{"HexTime", "wait 0x10\n", "test.script:1: bad time '0x10'"},
        BadScript{"InfiniteCoordinate", "tap 10 inf\n", "test.script:1: bad tap 'tap 10 inf'"},
        BadScript{"CoordinateBeyondAFloat", "down 0 1e39 2\n",
                  "test.script:1: bad touch 'down 0 1e39 2'"},
        BadScript{"FingerBeyondAnInt", "up 4294967296 1 2\n",
                  "test.script:1: bad touch 'up 4294967296 1 2'"},
        // A bad line anywhere stops the run before the launch.
        BadScript{"BadLineLate", "at 1\nwait 0.5\ntap 1 2 3\n",
                  "test.script:3: unknown script line 'tap 1 2 3'"},
        // A long or binary line is quoted by its short, printable start.
        BadScript{"TenMegabyteLine", "at 1\njump " + std::string(10'000'000, 'x') + "\n",
                  "test.script:2: unknown script line 'jump " + std::string(35, 'x') + "...'"},
        BadScript{"BinaryLine", std::string("\x1b[2J\x7f\0\xff\n", 8),
                  "test.script:1: unknown script line '\\x1b[2J\\x7f\\x00\\xff'"},
        BadScript{"LongBadTime", "wait 1" + std::string(5'000, 's') + "\n",
                  "test.script:1: bad time '1" + std::string(39, 's') + "...'"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ScriptExcerpt, QuotesAShortPrintableStart) {
    struct Case {
        std::string text;
        std::string quoted;
    };
    const std::string forty(40, 'a');
    const Case cases[] = {
        {"", ""},
        {"tap 1 2 3", "tap 1 2 3"},
        {forty, forty},
        {forty + "b", forty + "..."},
        {std::string(10'000'000, 'z'), std::string(40, 'z') + "..."},
        {"a\tb\rc", "a\\x09b\\x0dc"},
        {std::string("\0\x1b\x7f\x80\xff", 5), "\\x00\\x1b\\x7f\\x80\\xff"},
        {"caf\xc3\xa9 'x' \\", "caf\\xc3\\xa9 'x' \\"},
        // Cut after 40 bytes of the text, however long their escapes.
        {std::string(41, '\x01'),
         [] {
             std::string s;
             for (int i = 0; i < 40; ++i)
                 s += "\\x01";
             return s + "...";
         }()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::excerpt(c.text), c.quoted) << c.text.substr(0, 60);
    }
}

// Covers the accepted side of the limits: negative and fractional coordinates, an exponent, a wait
// of zero, and a time of exactly 86400 s.
TEST_F(RunnerTest, ALongestTimeAndNegativeCoordinatesAreValid) {
    const RunResult r = run("tap -5 -0.5\ndown 2 -100 1e2\nwait 0\nat 1.5\nend\n");
    EXPECT_EQ(r.code, 0) << r.err;
    std::vector<eng::ScriptCommand> commands;
    std::string error;
    // Parses without running, since playing two days of frames would take far too long. The second
    // line ends in a carriage return, which must not become part of the number.
    ASSERT_TRUE(eng::parseScript("at 86400\nwait 86400\r\n", commands, error)) << error;
    ASSERT_EQ(commands.size(), 2u);
    // Times are held in microseconds: 86400 * 1,000,000 = 86,400,000,000, too large for a 32-bit
    // integer.
    EXPECT_EQ(commands[0].time, 86'400'000'000);
    EXPECT_EQ(commands[1].kind, eng::ScriptCommand::Kind::Wait);
    EXPECT_EQ(commands[1].time, 86'400'000'000);
}

TEST_F(RunnerTest, AScriptThatCannotBeReadStopsBeforeTheLaunch) {
    // A directory opens as a stream but does not read.
    std::ifstream dir(assets.path());
    // Makes sure that the failure tested is the read and not the open; the runner has to tell an
    // unreadable script from an empty one, which would be valid.
    ASSERT_TRUE(dir.is_open());
    TestApp app;
    std::ostringstream out, err;
    ::testing::internal::CaptureStderr();
    const int code = eng::runScript(app, dir, "scripts/", options, out, err);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2);
    // An empty trace proves that launch() was not called, since its first act is to log 768.
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "scripts/: cannot read the script: Is a directory\n");
}

TEST(RunnerPresets, ValuesAreReadStrictly) {
    struct Case {
        const char* text;
        bool ok;
        bool isBool;
        int value;
    };
    // A bool comes back as 1 or 0 with isBool set. Spaces, trailing letters, fractions, capitals
    // and empty text are refused, and so is 99999999999, which is above the int limit of
    // 2147483647.
    const Case cases[] = {
        {"true", true, true, 1},          {"false", true, true, 0}, {"4", true, false, 4},
        {"-12", true, false, -12},        {" 4", false, false, 0},  {"4 ", false, false, 0},
        {"4x", false, false, 0},          {"", false, false, 0},    {"True", false, false, 0},
        {"99999999999", false, false, 0}, {"1.5", false, false, 0},
    };
    for (const Case& c : cases) {
        bool isBool = false;
        int value = 0;
        EXPECT_EQ(eng::parsePreset(c.text, isBool, value), c.ok) << '"' << c.text << '"';
        // The outputs are compared for accepted text alone; for refused text the test leaves them
        // open.
        if (!c.ok) continue;
        EXPECT_EQ(isBool, c.isBool) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST_F(RunnerTest, PresetsReachTheStoreBeforeLaunchUntraced) {
    // The true value makes launch() skip its first-run block, which would otherwise set Get_Level
    // back to 0 and hide the preset.
    options.presets = {{"isRunMoreThanOnce", "true"}, {"Get_Level", "4"}};
    const RunResult r = run("end\n");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out,
              (std::vector<std::string>{
                  "0.000 log 768", "0.000 ad banner 1",
                  "0.000 store-get-bool isRunMoreThanOnce true", "0.000 store-get-int Get_Level 4",
                  "0.000 log Get_Level====4", "0.000 scene-run Test_Screen"}));
}

TEST_F(RunnerTest, ABadPresetStopsBeforeLaunch) {
    options.presets = {{"Get_Level", "four"}};
    const RunResult r = run("end\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("Get_Level=four"), std::string::npos) << r.err;
}

TEST_F(RunnerTest, TwoRunsShareProgressThroughASettingsFile) {
    test::TempDir dir;
    options.settingsPath = dir.file("settings.xml");
    run("end\n");
    // The first run left isRunMoreThanOnce true in the file, so this second launch neither writes
    // nor flushes, and the 6 lives in that run's store alone.
    options.presets = {{"Get_Level", "6"}};
    run("end\n");
    options.presets.clear();
    const RunResult third = run("end\n");
    // Index 2 is the first store line, after the log of 768 and the ad banner.
    EXPECT_EQ(third.out[2], "0.000 store-get-bool isRunMoreThanOnce true");
    // A preset is put into the store, not flushed: the file still holds the launch's values.
    EXPECT_EQ(third.out[3], "0.000 store-get-int Get_Level 0");
}

TEST_F(RunnerTest, AnUnreadableSettingsFileIsReportedInTheTrace) {
    test::TempDir dir;
    options.settingsPath = dir.file("settings.xml");
    // Cut off in the middle of an attribute, so the file exists but cannot be parsed. The run
    // still goes on, and the presets are put into the store as usual.
    test::writeText(options.settingsPath, "<settings><int key=");
    options.presets = {{"isRunMoreThanOnce", "true"}, {"Get_Level", "2"}};
    const RunResult r = run("end\n");
    ASSERT_GE(r.out.size(), 5u);
    EXPECT_EQ(r.out[0].rfind("0.000 engine settings file " + options.settingsPath, 0), 0u)
        << r.out[0];
    // The engine's report takes index 0 and moves each launch line down by one, so the store lines
    // are at 3 and 4 instead of 2 and 3.
    EXPECT_EQ(r.out[3], "0.000 store-get-bool isRunMoreThanOnce true");
    EXPECT_EQ(r.out[4], "0.000 store-get-int Get_Level 2");
}

TEST(TraceFormat, NumbersAndClockReadings) {
    struct Case {
        double v;
        const char* number;
        const char* decimal;
    };
    // Both formats round to three decimals and drop trailing zeros, but formatDecimal keeps at
    // least one decimal: 100 gives "100" and "100.0". A tiny negative value such as -0.0004 rounds
    // to zero and must lose its minus sign.
    const Case cases[] = {
        {0, "0", "0.0"},
        {1, "1", "1.0"},
        {0.5, "0.5", "0.5"},
        {2.25, "2.25", "2.25"},
        {1.0 / 3, "0.333", "0.333"},
        {0.1f, "0.1", "0.1"},
        {-0.0004, "0", "0.0"},
        {-2.5, "-2.5", "-2.5"},
        {100, "100", "100.0"},
        {12.3456, "12.346", "12.346"},
        {768, "768", "768.0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::formatNumber(c.v), c.number) << c.v;
        EXPECT_EQ(eng::formatDecimal(c.v), c.decimal) << c.v;
    }
    EXPECT_EQ(eng::formatClock(0), "0.000");
    EXPECT_EQ(eng::formatClock(10'110'000), "10.110");
    EXPECT_EQ(eng::formatClock(5'000), "0.005");
    // The clock is cut to milliseconds, not rounded: 123,456,789 microseconds would round to
    // 123.457.
    EXPECT_EQ(eng::formatClock(123'456'789), "123.456");
}

TEST(ShortenedPath, KeepsTheStartAndTheEndOfALongPath) {
    auto times = [](const std::string& piece, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += piece;
        return out;
    };
    const std::string e = "\xc3\xa9";  // two bytes
    struct Case {
        std::string path, shown;
    };
    const Case cases[] = {
        {"", ""},
        {"/home/u/.local/share/mistletoe/settings.xml",
         "/home/u/.local/share/mistletoe/settings.xml"},
        {times("p", 200), times("p", 200)},
        // A third of what is kept for the start, the rest for the end: the file's name.
        {times("a", 100) + times("b", 101),
         times("a", 65) + "..." + times("a", 31) + times("b", 101)},
        {"/" + times("d", 3900) + "/settings.xml",
         "/" + times("d", 64) + "..." + times("d", 119) + "/settings.xml"},
        // Never inside a character.
        {times(e, 150), times(e, 32) + "..." + times(e, 66)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.size());
        EXPECT_EQ(eng::shortenedPath(c.path), c.shown);
        EXPECT_LE(eng::shortenedPath(c.path).size(), eng::kShortPathBytes);
    }
}

// Lines share one buffer; a line traced from inside the sink (an echo of the line it was given,
// long enough to need the heap) leaves the outer line whole.
TEST(TraceLines, ALineTracedFromTheSinkKeepsBothWhole) {
    eng::Trace trace;
    eng::Micros now = 1'500'000;
    // Captures `now` by reference, so the assignment further down changes the reading of the next
    // line.
    trace.setClock([&] { return now; });
    trace.setEchoToStderr(false);
    std::vector<std::string> lines;
    trace.setSink([&](const std::string& line) {
        // The inner line does not contain " outer ", so the sink calls emit() once more and the
        // recursion ends there.
        if (line.find(" outer ") != std::string::npos) {
            trace.emit("inner", "a detail that is long enough not to fit inline");
        }
        // Runs after the nested emit() has returned, so the inner line is stored before the outer
        // one. If the nested call had overwritten the shared buffer, `line` would now hold the
        // wrong text.
        lines.push_back(line);
    });
    trace.emit("log", "first");
    trace.emit("outer", "second, also too long for a short string");
    // A negative reading below one second must keep its sign even though its whole seconds are 0:
    // -2,000 gives -0.002. The empty detail that follows must leave no space after the tag.
    now = -2'000;
    trace.emit("engine", "");
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "1.500 log first",
                         "1.500 inner a detail that is long enough not to fit inline",
                         "1.500 outer second, also too long for a short string",
                         "-0.002 engine",
                     }));
}

}  // namespace
