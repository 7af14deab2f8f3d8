// The launch step, the stored progress (and how what the game never writes is read) and the
// life-cycle steps, through the runner.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "common/Progress.h"
#include "engine/core/engine.h"
#include "levels/LevelList.h"
#include "tests/game/game_support.h"

namespace {

using Lines = std::vector<std::string>;

// Puts lines into the form that trace() returns, stamp first: "12.500" and "music-pause" give
// "12.500 music-pause". Lists compared with at() go without this, since at() strips the stamp.
Lines stamped(const std::string& time, const Lines& lines) {
    Lines out;
    for (const std::string& line : lines)
        out.push_back(time + " " + line);
    return out;
}

TEST(Launch, FirstLaunchTraceOnAnEmptyStore) {
    // The script ends one frame after the fade at 10.110, so the title's lines are in the trace
    // and nothing later is.
    const game::Run r = game::run("at 10.12\n");
    ASSERT_EQ(r.code, 0) << r.err;
    Lines expected =
        stamped("0.000", {
                             "log 768",
                             "ad banner 1",
                             "store-get-bool isRunMoreThanOnce false",
                             "store-set-bool isRunMoreThanOnce true",
                             "store-set-int Get_Level 0",
                             "store-set-int Get_Current_Level 1",
                             "store-flush",
                             "store-get-int Get_Level 0",
                             "log Get_Level============================================0",
                             "store-get-int Get_Current_Level 1",
                             "log Current_Level_Int========================================1",
                             "store-flush",
                             "scene-run LoadingScreen",
                         });
    // The title's build runs at the request, so its lines come before the fade's.
    for (const std::string& line : stamped("10.110", {
                                                         "log WIDTH==768.000000",
                                                         "log HEIGHT==1024.000000",
                                                         "music-volume 1.0",
                                                         "music-play BG music.mp3 loop",
                                                         "scene-fade Home_Screen 1.0",
                                                     })) {
        // Appended after the 0.000 lines, because the comparison below covers the whole trace in
        // order: an extra, missing or swapped line fails it.
        expected.push_back(line);
    }
    EXPECT_EQ(r.trace(), expected);
    // Level and Current_Level_Int are globals that keep their values after the run returns, so
    // they show what the launch left in memory, next to what the trace says was stored.
    EXPECT_EQ(Level, 0);
    EXPECT_EQ(Current_Level_Int, 1);
}

// What the launch step writes and reads, by what the store holds.
TEST(Launch, StoredProgressByStoreContents) {
    // One store content with the trace, the globals and the engine's message it must lead to.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> store;
        Lines storeLines;  // between the banner request and the run of the loading scene
        int level;
        int currentLevel;
        std::string mended = "";  // the engine's line, when what was stored is mended
    };
    // The get and log lines show the raw stored values; mending comes after them. With the flag
    // set and 3, 3 stored, the trace logs 3 and 3, then saves 3 and 4. Without the flag, the
    // defaults are saved before the reads, so a stored 5, 6 is already 0, 1 when it is read back.
    const Case cases[] = {
        {"first run",
         {},
         {"store-get-bool isRunMoreThanOnce false", "store-set-bool isRunMoreThanOnce true",
          "store-set-int Get_Level 0", "store-set-int Get_Current_Level 1", "store-flush",
          "store-get-int Get_Level 0", "log Get_Level============================================0",
          "store-get-int Get_Current_Level 1",
          "log Current_Level_Int========================================1", "store-flush"},
         0,
         1},
        {"level 3 completed",
         {{"isRunMoreThanOnce", "true"}, {"Get_Level", "3"}, {"Get_Current_Level", "4"}},
         {"store-get-bool isRunMoreThanOnce true", "store-get-int Get_Level 3",
          "log Get_Level============================================3",
          "store-get-int Get_Current_Level 4",
          "log Current_Level_Int========================================4", "store-flush"},
         3,
         4},
        {"flag without the levels: read as a first run and saved so",
         {{"isRunMoreThanOnce", "true"}},
         {"store-get-bool isRunMoreThanOnce true", "store-get-int Get_Level 0",
          "log Get_Level============================================0",
          "store-get-int Get_Current_Level 0",
          "log Current_Level_Int========================================0",
          "store-set-int Get_Level 0", "store-set-int Get_Current_Level 1", "store-flush"},
         0,
         1,
         "stored progress Get_Level 0, Get_Current_Level 0 is read as 0 levels completed, level 1 "
         "next"},
        {"killed between a completion's saves: read as the level completed",
         {{"isRunMoreThanOnce", "true"}, {"Get_Level", "3"}, {"Get_Current_Level", "3"}},
         {"store-get-bool isRunMoreThanOnce true", "store-get-int Get_Level 3",
          "log Get_Level============================================3",
          "store-get-int Get_Current_Level 3",
          "log Current_Level_Int========================================3",
          "store-set-int Get_Level 3", "store-set-int Get_Current_Level 4", "store-flush"},
         3,
         4,
         "stored progress Get_Level 3, Get_Current_Level 3 is read as 3 levels completed, level 4 "
         "next"},
        {"levels without the flag: the first-run values are written again",
         {{"Get_Level", "5"}, {"Get_Current_Level", "6"}},
         {"store-get-bool isRunMoreThanOnce false", "store-set-bool isRunMoreThanOnce true",
          "store-set-int Get_Level 0", "store-set-int Get_Current_Level 1", "store-flush",
          "store-get-int Get_Level 0", "log Get_Level============================================0",
          "store-get-int Get_Current_Level 1",
          "log Current_Level_Int========================================1", "store-flush"},
         0,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The launch step is stamped 0.000 as a whole, so a script of one hundredth of a second is
        // long enough.
        const game::Run r = game::run("at 0.01\n", game::withStore(c.store));
        ASSERT_EQ(r.code, 0) << r.err;
        // These two lines and the final scene-run are the same for every row; only the store lines
        // between them vary.
        Lines expected = {"log 768", "ad banner 1"};
        expected.insert(expected.end(), c.storeLines.begin(), c.storeLines.end());
        expected.push_back("scene-run LoadingScreen");
        EXPECT_EQ(r.at("0.000"), expected);
        EXPECT_EQ(Level, c.level);
        EXPECT_EQ(Current_Level_Int, c.currentLevel);
        Lines engineLines;
        // at() and trace() leave out the engine's own lines, so the message about mended progress
        // has to be picked from the raw output. The 13 characters cut off are the length of "0.000
        // engine ".
        for (const std::string& line : r.out) {
            if (line.rfind("0.000 engine ", 0) == 0) engineLines.push_back(line.substr(13));
        }
        // Rows that name no message expect no engine line at 0.000, so mending a pair that was
        // already good would fail here.
        EXPECT_EQ(engineLines, c.mended.empty() ? Lines{} : Lines{c.mended});
    }
}

// Stored progress the game never writes is read as the pair it does write.
TEST(Launch, StoredProgressIsReadAsTheGameWritesIt) {
    // The most levels the store can count as completed, one below the level count, since winning
    // the last level stores nothing. With ten levels this is 9, and the highest pair is 9, 10.
    constexpr int kLast = level::kLevelCount - 1;
    struct Case {
        StoredProgress stored, read;
        bool levelLost = false;  // "Get_Level" could not be read: read as 0
    };
    // The result is a pair n, n + 1 with n held between 0 and kLast. Normally n comes from the
    // completed level, so 0, 999 reads as 0, 1. When that level was lost, n is the next level less
    // one, so the same 0, 999 reads as 9, 10 with ten levels. The INT_MIN and INT_MAX rows cover
    // the ends of the range, where adding or subtracting one before limiting the value would
    // overflow.
    const Case cases[] = {
        // What the game writes: read as it is.
        {{0, 1}, {0, 1}},
        {{4, 5}, {4, 5}},
        {{kLast, kLast + 1}, {kLast, kLast + 1}},
        // A kill between a completion's two saves: that level completed.
        {{1, 1}, {1, 2}},
        {{kLast, kLast}, {kLast, kLast + 1}},
        // The flag without the pair, and pairs no completion writes.
        {{0, 0}, {0, 1}},
        {{0, 999}, {0, 1}},
        {{5, 1}, {5, 6}},
        {{-5, 1}, {0, 1}},
        {{kLast + 1, kLast + 2}, {kLast, kLast + 1}},
        {{INT_MIN, INT_MAX}, {0, 1}},
        // The levels completed lost: one below the next level.
        {{0, 5}, {4, 5}, true},
        {{0, 1}, {0, 1}, true},
        {{0, kLast + 1}, {kLast, kLast + 1}, true},
        {{0, 999}, {kLast, kLast + 1}, true},
        {{0, 0}, {0, 1}, true},
        {{0, INT_MIN}, {0, 1}, true},
    };
    for (const Case& c : cases) {
        // Calls the mending rule directly, without runner or store, so a failure here points at
        // the rule and not at how the values are read.
        const StoredProgress read = mendedProgress(c.stored, level::kLevelCount, c.levelLost);
        EXPECT_EQ(read, c.read) << c.stored.level << ", " << c.stored.currentLevel
                                << (c.levelLost ? " (level lost)" : "") << " read as " << read.level
                                << ", " << read.currentLevel;
    }
}

// A kill between "Get_Level" and "Get_Current_Level" at a completion leaves (n, n): the next
// launch opens level n + 1, and winning it stores the win.
TEST(Launch, AfterAKillBetweenACompletionsSavesTheNextLevelOpensAndItsWinIsStored) {
    // One kill to recover from: the script must win the level after `n`, and the win is looked up
    // by its exact time stamp.
    struct Case {
        int n;
        std::string plan;        // from the map, wins level n + 1
        std::string completion;  // when its completion stores the win
    };
    // Both wins come while the finger is still down: 26.500 is before the lift at 28.0, and 43.700
    // before the last one at 45.5. A change in the timing of the kiss or the teacher therefore
    // moves these stamps and needs new scripts.
    const Case cases[] = {
        {0, "at 14.0\ntap 169 60\nat 15.0\ndown 0 165 383\nat 28.0\nup 0 165 383\n", "26.500"},
        // Girl 2 of level 2, lifted before each of the teacher's looks.
        {1,
         "at 14.0\ntap 192 355\nat 15.0\ndown 0 396 242\nat 21.75\nup 0 396 242\n"
         "at 22.5\ndown 0 396 242\nat 27.5\nup 0 396 242\nat 28.5\ndown 0 396 242\n"
         "at 33.5\nup 0 396 242\nat 34.5\ndown 0 396 242\nat 39.5\nup 0 396 242\n"
         "at 40.5\ndown 0 396 242\nat 45.5\nup 0 396 242\n",
         "43.700"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("killed after completing level " + std::to_string(c.n));
        const std::string n = std::to_string(c.n);
        // The play button is tapped at 12.5 and the map's fade ends at 13.5, so the dump at 13.6
        // shows the settled map before the plan's first tap at 14.0.
        const game::Run r = game::run(
            "at 12.5\ntap 319 463\nat 13.6\ndump\n" + c.plan,
            game::withStore(
                {{"isRunMoreThanOnce", "true"}, {"Get_Level", n}, {"Get_Current_Level", n}}));
        ASSERT_EQ(r.code, 0) << r.err;
        // Must stop the test on failure, because the checks below index the first dump.
        ASSERT_EQ(r.dumps().size(), 1u);
        // For n = 1 the next level is 2 and the one after is 3: button 2 must be open (opacity
        // 255), button 3 still locked (100).
        const std::string next = std::to_string(c.n + 1), after = std::to_string(c.n + 2);
        EXPECT_EQ(game::field(r.dumps()[0], "levelButtons." + next, "opacity"), "255");
        EXPECT_EQ(game::field(r.dumps()[0], "levelButtons." + after, "opacity"), "100");
        const Lines won = r.at(c.completion);
        // Counts exact lines, so the win must be stored once at this moment; a missing or repeated
        // save fails.
        EXPECT_EQ(std::count(won.begin(), won.end(), "store-set-int Get_Level " + next), 1)
            << ::testing::PrintToString(won);
        EXPECT_EQ(std::count(won.begin(), won.end(), "store-set-int Get_Current_Level " + after),
                  1);
        // The win moves the pair on by one from its mended value: stored 1, 1 is read as 1, 2 and
        // ends as 2, 3.
        EXPECT_EQ(Level, c.n + 1);
        EXPECT_EQ(Current_Level_Int, c.n + 2);
    }
}

TEST(Launch, FirstRunDefaultsPersistInTheSettingsFile) {
    // Declared outside both runs so that the settings file written by the first is still there for
    // the second.
    game::TempDir dir;
    eng::RunnerOptions options;
    options.settingsPath = (dir.path() / "settings.xml").string();

    // This run only has to leave the first-run defaults in the file; the checks are made on the
    // run after it.
    ASSERT_EQ(game::run("at 0.01\n", options).code, 0);
    const game::Run second = game::run("at 0.01\n", options);
    ASSERT_EQ(second.code, 0) << second.err;
    const Lines launch = second.at("0.000");
    EXPECT_EQ(std::count(launch.begin(), launch.end(), "store-get-bool isRunMoreThanOnce true"), 1);
    // A launch that finds a good pair has nothing to write, so any store-set line would mean the
    // defaults were not kept. rfind with position 0 matches only at the start of the line.
    for (const std::string& line : launch)
        EXPECT_EQ(line.rfind("store-set", 0), std::string::npos) << line;
    EXPECT_EQ(Level, 0);
    EXPECT_EQ(Current_Level_Int, 1);
}

// One damaged entry in the settings file costs that entry alone, the first-run flag's too: the
// progress stored beside it stays, and the next launch reads it whole.
TEST(Launch, ADamagedEntryCostsThatEntryAloneAndTheProgressStays) {
    // The three values are text, not bool and int, so that a row can put something unreadable into
    // the file.
    struct Case {
        const char* what;
        const char* flag;
        const char* level;
        const char* currentLevel;
    };
    // All rows must end at 5, 6. A lost next level is rebuilt as 5 + 1, a lost completed level as
    // 6 - 1. A damaged flag differs from an absent one: with levels beside it, it must not cause a
    // first run, which would reset the pair to 0, 1.
    const Case cases[] = {
        {"the flag", "yes", "5", "6"},
        {"the next level", "true", "5", "abc"},
        {"the levels completed", "true", "x", "6"},
        {"the flag and the levels completed", "maybe", "", "6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::TempDir dir;
        eng::RunnerOptions options;
        options.settingsPath = (dir.path() / "settings.xml").string();
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the first run opens it.
        std::ofstream(options.settingsPath)
            << "<?xml version=\"1.0\"?>\n<settings>\n  <bool key=\"isRunMoreThanOnce\" value=\""
            << c.flag << "\" />\n  <int key=\"Get_Current_Level\" value=\"" << c.currentLevel
            << "\" />\n  <int key=\"Get_Level\" value=\"" << c.level << "\" />\n</settings>\n";

        const game::Run first = game::run("at 0.01\n", options);
        ASSERT_EQ(first.code, 0) << first.err;
        EXPECT_EQ(Level, 5);
        EXPECT_EQ(Current_Level_Int, 6);
        // Run on the file the first launch left behind. Its trace reads true, 5 and 6 and has no
        // store-set line, which shows that the first launch saved the repaired entries and did not
        // just use them in memory.
        const game::Run second = game::run("at 0.01\n", options);
        ASSERT_EQ(second.code, 0) << second.err;
        EXPECT_EQ(second.at("0.000"),
                  (Lines{"log 768", "ad banner 1", "store-get-bool isRunMoreThanOnce true",
                         "store-get-int Get_Level 5",
                         "log Get_Level============================================5",
                         "store-get-int Get_Current_Level 6",
                         "log Current_Level_Int========================================6",
                         "store-flush", "scene-run LoadingScreen"}));
    }
}

// The tap at 12 switches the sound off, so coming back must resume the music without restoring the
// volume. All four life-cycle lines carry 12.500, although the script waits 3 seconds between
// them, because the clock stands still while the frame loop is stopped.
TEST(Launch, BackgroundWithTheSoundOffResumesTheMusicSilently) {
    // Sound off on the title, then away and back.
    const game::Run r =
        game::run("at 12\ntap 61 51\nat 12.5\nbackground\nwait 3\nforeground\nat 13\ndump\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.at("12.000"),
              (Lines{"effect Otherbutton.mp3", "music-volume 0.0", "effect-stop-all"}));
    // Nothing else happens after the switch: no volume change, the music only paused and resumed.
    const Lines trace = r.trace();
    // If the stop line is missing, find returns the end and the list below is empty, so the
    // comparison fails cleanly.
    const auto after = std::find(trace.begin(), trace.end(), "12.500 frame-loop stop");
    EXPECT_EQ(Lines(after, trace.end()), stamped("12.500", {"frame-loop stop", "music-pause",
                                                            "frame-loop start", "music-resume"}));
    // Switching the sound off sets this global to 0, and the trip to the background must leave it
    // so.
    EXPECT_EQ(MUSIC, 0);
    ASSERT_EQ(r.dumps().size(), 1u);
    EXPECT_EQ(game::field(r.dumps()[0], "soundToggle", "picture"), "mute.png");
}

// The view: made by the launch step only where the host made none.
TEST(Launch, ViewDesignResolutionAndSurface) {
    // With no host view, the launch must make one with its own title and size; with one, the
    // host's title and frame size must survive.
    struct Case {
        const char* hostView;  // nullptr: the host made no view
        const char* title;
        eng::Size frame;
    };
    const Case cases[] = {{nullptr, "My Game", {768, 1024}},
                          {"Mistletoe", "Mistletoe", {1080, 1920}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Drives the engine directly, without the runner, because the test has to set a host view
        // before the launch and inspect the scene manager after it.
        eng::EngineConfig config;
        config.echoLogToStderr = false;
        eng::Engine engine(std::move(config));
        eng::SceneManager& scenes = engine.scenes();
        if (c.hostView) scenes.setView(std::make_unique<eng::View>(c.hostView, c.frame));
        // The overlay and the surface attributes start at values opposite to the expected ones, so
        // the checks below pass only if the application really changed them.
        scenes.setFrameRateOverlay(true);
        scenes.setSurfaceAttributes({0, 0, 0, 0, 0, 0});

        GameApp app;
        engine.setApplication(&app);
        app.setSurfaceAttributes();
        scenes.dispatch([&] { EXPECT_TRUE(app.launch()); });

        // Asserted, not just expected, because the next lines dereference the view.
        ASSERT_NE(scenes.view(), nullptr);
        EXPECT_EQ(scenes.view()->title(), c.title);
        EXPECT_EQ(scenes.view()->frameSize(), c.frame);
        // The design size is the same in both rows: a host frame of 1080 by 1920 still gets a 768
        // by 1024 design.
        EXPECT_EQ(scenes.view()->designSize(), (eng::Size{768, 1024}));
        EXPECT_FALSE(scenes.frameRateOverlay());
        const eng::SurfaceAttributes s = scenes.surfaceAttributes();
        EXPECT_EQ((std::vector<int>{s.red, s.green, s.blue, s.alpha, s.depth, s.stencil}),
                  (std::vector<int>{8, 8, 8, 8, 24, 8}));
        ASSERT_NE(scenes.runningScene(), nullptr);
        EXPECT_EQ(scenes.runningScene()->className(), "LoadingScreen");
    }
}

}  // namespace
