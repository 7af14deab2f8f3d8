// The game's binary run as a player runs it, in a child process: what it prints and its exit
// status when it cannot start, and its help and version.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/common/temp_dir.h"

namespace {

struct GameRun {
    int status = -1;
    std::string out, err;
};

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the game with `env` (assignments and -u NAME, for env(1)) and `args`; a guard stops a
// game that would wrongly open its window and wait.
GameRun runGame(const std::string& env, const std::string& args) {
    static test::TempDir scratch;
    const std::string out = scratch.file("out"), err = scratch.file("err");
    const std::string command = "env " + env + " timeout 60 '" MISTLETOE_BINARY "' " + args +
                                " >'" + out + "' 2>'" + err + "' </dev/null";
    GameRun r;
    const int raw = std::system(command.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

void expectOneLine(const std::string& text, const std::string& says) {
    EXPECT_NE(text.find(says), std::string::npos) << text;
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line: " << text;
}

const std::string kAssets = "'" MISTLETOE_ASSET_DIR "'";
const std::string kScript = "'" MISTLETOE_SCRIPTS "/tour.txt'";

TEST(Binary, HelpAndVersionGoToStandardOutput) {
    const GameRun help = runGame("", "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");
    const GameRun version = runGame("", "--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("mistletoe ", 0), 0u) << version.out;
    EXPECT_EQ(version.err, "");
}

TEST(Binary, AFolderWithoutTheGamesFilesIsRefused) {
    test::TempDir empty;
    for (const std::string& mode : {std::string(), "--headless --script " + kScript}) {
        const GameRun r = runGame("", mode + " --assets '" + empty.path().string() + "'");
        EXPECT_EQ(r.status, 2) << mode;
        EXPECT_EQ(r.out, "") << mode;
        expectOneLine(r.err, "is not the game's resource folder (no loading_portrait.png)");
    }
    // The real folder plays.
    const GameRun ok = runGame("", "--headless --script " + kScript + " --assets " + kAssets);
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_NE(ok.out.find("scene-run LoadingScreen"), std::string::npos);
}

TEST(Binary, WithoutHomeTheWindowGameAsksForASettingsFile) {
    const GameRun r = runGame("-u HOME -u XDG_DATA_HOME", "--assets " + kAssets);
    EXPECT_EQ(r.status, 2);
    expectOneLine(r.err, "--settings FILE");
    // The runner keeps its store in memory and needs no home.
    const GameRun runner = runGame("-u HOME -u XDG_DATA_HOME",
                                   "--headless --script " + kScript + " --assets " + kAssets);
    EXPECT_EQ(runner.status, 0) << runner.err;
}

TEST(Binary, WithoutADisplayTheWindowGameSaysSoAndStops) {
    test::TempDir home;
    // As in a login without a desktop: a runtime folder, but no display of any kind.
    const GameRun r = runGame(
        "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "
        "HOME='" +
            home.path().string() + "' XDG_RUNTIME_DIR='" + home.path().string() + "'",
        "--assets " + kAssets);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.status, -1) << "the game did not stop by itself";
    expectOneLine(r.err, "--headless --script FILE");
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
}

}  // namespace
