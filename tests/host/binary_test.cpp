// The game's binary run as a player runs it, in a child process: what it prints and its exit
// status when it cannot start, the script files it refuses, a fifo named as a picture, a save
// beyond the file size limit, a modder's picture too large for SDL's software triangles in one
// piece, and its help and version.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/headless/runner.h"
#include "tests/common/png_file.h"
#include "tests/common/temp_dir.h"

namespace {

struct GameRun {
    int status = -1;   // -1: killed
    int killedBy = 0;  // the signal
    std::string out, err;
};

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the game with `env` (assignments and -u NAME, for env(1)) and `args`; a guard stops a
// game that would wrongly open its window and wait. Standard output goes to a file read back
// into `out`, or where the shell redirection `toOut` sends it.
GameRun runGame(const std::string& env, const std::string& args, const std::string& toOut = {}) {
    static test::TempDir scratch;
    const std::string out = scratch.file("out"), err = scratch.file("err");
    std::filesystem::remove(out);
    const std::string command = "env " + env + " timeout 60 '" MISTLETOE_BINARY "' " + args +
                                (toOut.empty() ? " >'" + out + "'" : " " + toOut) + " 2>'" + err +
                                "' </dev/null";
    GameRun r;
    const int raw = std::system(command.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

// Runs the game with `args` in a child of this process, its output read back through pipes (a
// file would count against `fileSizeLimit`, set in the child before exec when not 0). The child
// is killed after `guardSeconds`, so a game that hangs fails the test instead of stopping it.
GameRun runChild(const std::vector<std::string>& args, int guardSeconds, rlim_t fileSizeLimit = 0) {
    std::vector<char*> argv{const_cast<char*>(MISTLETOE_BINARY)};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return {};
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(devNull, 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        if (fileSizeLimit > 0) {
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(devNull);
    ::close(out[1]);
    ::close(err[1]);
    GameRun r;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(guardSeconds);
    bool killed = false;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&r.out, &r.err};
    while (pid > 0 && (fds[0].fd >= 0 || fds[1].fd >= 0)) {
        if (!killed && std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            killed = true;
        }
        if (::poll(fds, 2, 100) < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
            }
        }
    }
    for (const pollfd& f : fds) {
        if (f.fd >= 0) ::close(f.fd);
    }
    int raw = 0;
    if (pid > 0 && ::waitpid(pid, &raw, 0) == pid) {
        if (WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
        if (WIFSIGNALED(raw)) r.killedBy = WTERMSIG(raw);
    }
    return r;
}

std::string lastLine(const std::string& text) {
    const std::size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos) return {};
    const std::size_t newline = text.rfind('\n', end);
    const std::size_t start = newline == std::string::npos ? 0 : newline + 1;
    return text.substr(start, end + 1 - start);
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

// The help and the version are checked written, as any tool's output: lost to a full device or a
// closed descriptor, they fail with the reason on standard error.
TEST(Binary, HelpAndVersionThatCannotBeWrittenFail) {
    struct Case {
        const char* toOut;  // shell redirection of standard output; "" for a file
        int status;
        const char* err;
    };
    const Case cases[] = {
        {"", 0, ""},
        {">/dev/full", 1, "mistletoe: write error: No space left on device\n"},
        {">&-", 1, "mistletoe: write error: Bad file descriptor\n"},
    };
    for (const char* option : {"--help", "--version"}) {
        for (const Case& c : cases) {
            const GameRun r = runGame("", option, c.toOut);
            EXPECT_EQ(r.status, c.status) << option << " " << c.toOut;
            EXPECT_EQ(r.err, c.err) << option << " " << c.toOut;
            EXPECT_EQ(r.out.empty(), *c.toOut != '\0') << option << " " << c.toOut;
        }
    }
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

// What the runner refuses to read as its script, each in one line before anything starts: a
// fifo is not waited on, a device not read without end.
struct ScriptFileCase {
    const char* name;
    std::function<std::string(const test::TempDir&)> make;  // the script's path
    const char* says;                                       // after the path
};

void PrintTo(const ScriptFileCase& c, std::ostream* os) {
    *os << c.name;
}

const ScriptFileCase kScriptFiles[] = {
    {"AFifo",
     [](const test::TempDir& dir) {
         const std::string path = dir.file("script.fifo");
         EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
         return path;
     },
     " is not a regular file"},
    {"ADevice", [](const test::TempDir&) { return std::string("/dev/zero"); },
     " is not a regular file"},
    {"AFolder", [](const test::TempDir& dir) { return dir.path().string(); },
     " is a folder, not a script"},
    {"Missing", [](const test::TempDir& dir) { return dir.file("none.txt"); },
     " cannot be opened: No such file or directory"},
    {"LargerThanTheCap",
     [](const test::TempDir& dir) {
         const std::string path = dir.file("large.txt");
         std::ofstream(path) << std::string(eng::kMaxScriptBytes, '\n') << "end\n";
         return path;
     },
     " is larger than 4 MiB, the most a script may hold"},
    {"Unreadable",
     [](const test::TempDir& dir) {
         const std::string path = dir.file("locked.txt");
         std::ofstream(path) << "end\n";
         std::filesystem::permissions(path, std::filesystem::perms::none);
         return path;
     },
     " cannot be opened: Permission denied"},
};

class ScriptFile : public ::testing::TestWithParam<ScriptFileCase> {};

TEST_P(ScriptFile, IsRefusedInOneLineWithStatusTwo) {
    if (std::string(GetParam().name) == "Unreadable" && ::geteuid() == 0) {
        GTEST_SKIP() << "root reads any file";
    }
    test::TempDir dir;
    const std::string path = GetParam().make(dir);
    const GameRun r =
        runChild({"--headless", "--assets", MISTLETOE_ASSET_DIR, "--script", path}, 10);
    EXPECT_EQ(r.status, 2) << r.err << "signal " << r.killedBy;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "mistletoe: " + path + GetParam().says + "\n");
}

INSTANTIATE_TEST_SUITE_P(Table, ScriptFile, ::testing::ValuesIn(kScriptFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Binary, AScriptAsLargeAsTheCapPlays) {
    test::TempDir dir;
    const std::string path = dir.file("padded.txt");
    std::ofstream(path) << std::string(eng::kMaxScriptBytes - 4, '\n') << "end\n";
    ASSERT_EQ(std::filesystem::file_size(path), eng::kMaxScriptBytes);
    const GameRun r =
        runChild({"--headless", "--assets", MISTLETOE_ASSET_DIR, "--script", path}, 60);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("scene-run LoadingScreen"), std::string::npos);
}

// A fifo named as a picture (a reader opening it would wait for a writer for ever) is reported in
// one line and drawn as the stand-in; the title is built and dumped as from the real folder.
TEST(Binary, AFifoNamedAsAPictureIsReportedAndTheTitleGoesOn) {
    test::TempDir dir;
    const std::filesystem::path assets = dir.path() / "assets";
    std::filesystem::copy(MISTLETOE_ASSET_DIR, assets, std::filesystem::copy_options::recursive);
    const std::filesystem::path cloud = assets / "Main_cloud.png";
    ASSERT_TRUE(std::filesystem::remove(cloud));
    ASSERT_EQ(::mkfifo(cloud.c_str(), 0600), 0);
    const std::string script = dir.file("title.txt");
    std::ofstream(script) << "at 12\ndump\nend\n";  // the title is built at 10.1

    const GameRun real =
        runChild({"--headless", "--assets", MISTLETOE_ASSET_DIR, "--script", script}, 30);
    ASSERT_EQ(real.status, 0) << real.err;
    ASSERT_NE(real.out.find("\nnode upperCloud picture=Main_cloud.png "), std::string::npos);
    const GameRun r = runChild({"--headless", "--assets", assets.string(), "--script", script}, 30);
    EXPECT_EQ(r.status, 0) << r.err << "signal " << r.killedBy;
    std::istringstream lines(r.out);
    std::vector<std::string> about;
    std::string others;
    for (std::string l; std::getline(lines, l);) {
        if (l.find("Main_cloud.png") != std::string::npos && l.find("node ") != 0) {
            about.push_back(l);
        } else {
            others += l + "\n";
        }
    }
    EXPECT_EQ(about, (std::vector<std::string>{
                         "10.110 engine picture Main_cloud.png is not a regular file: drawn as a "
                         "64x64 stand-in"}));
    EXPECT_EQ(others, real.out);
}

// Under `ulimit -f` a save that would grow a file past the limit fails like any other write,
// reported in the trace; the game goes on and the file it had stays whole.
TEST(Binary, ASaveBeyondTheFileSizeLimitFailsAndTheGameGoesOn) {
    test::TempDir dir;
    const std::string settings = dir.file("settings.xml");
    const std::vector<std::string> args = {
        "--headless", "--assets", MISTLETOE_ASSET_DIR,          "--settings",
        settings,     "--script", MISTLETOE_SCRIPTS "/tour.txt"};
    const GameRun first = runChild(args, 60);
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string saved = slurp(settings);
    ASSERT_FALSE(saved.empty());

    // A value the file does not hold yet, so that the launch has something to write.
    std::vector<std::string> more = args;
    more.insert(more.end(), {"--set", "Sound_Off=false"});
    const GameRun limited = runChild(more, 60, saved.size() / 2);
    EXPECT_EQ(limited.status, 0) << limited.err << "signal " << limited.killedBy;
    std::istringstream lines(limited.out);
    int failedSaves = 0;
    for (std::string l; std::getline(lines, l);) {
        failedSaves += l.find(" engine settings file ") != std::string::npos &&
                       l.find("File too large") != std::string::npos;
    }
    EXPECT_GT(failedSaves, 0) << limited.out;
    // The whole script played: its last line, a dump of the title screen, is the same.
    EXPECT_EQ(lastLine(limited.out), lastLine(first.out));
    EXPECT_EQ(slurp(settings), saved);
}

// A trace that cannot be written whole (here a full device) is a failure, not a success.
TEST(Binary, ATraceThatCannotBeWrittenFailsTheRun) {
    test::TempDir dir;
    const std::string err = dir.file("err");
    const std::string command = "timeout 60 '" MISTLETOE_BINARY "' --headless --assets " + kAssets +
                                " --script " + kScript + " >/dev/full 2>'" + err + "' </dev/null";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_EQ(lastLine(slurp(err)),
              "mistletoe: the trace could not be written whole to its output");
}

// A watch fill of 1025 x 1025 pixels in a copy of the resource folder: a quarter of its sweep
// once wrapped SDL's software triangle blitter, and the screenshot in level 1 crashed the run.
TEST(Binary, ALargeWatchPictureIsDrawnInALevelScreenshot) {
    test::TempDir dir;
    const std::string assets = dir.file("assets");
    std::filesystem::copy(MISTLETOE_ASSET_DIR, assets, std::filesystem::copy_options::recursive);
    test::writePng(assets + "/Level_watch_progrssfill.png", 1025, 1025);
    const std::string shot = dir.file("level1.png"), script = dir.file("level1.txt");
    std::ofstream(script) << "at 12.5\ntap 319 463\nat 14.0\ntap 169 60\nat 17.0\nscreenshot "
                          << shot << "\nend\n";
    const GameRun r = runChild({"--headless", "--assets", assets, "--script", script}, 60);
    EXPECT_EQ(r.status, 0) << r.err << "signal " << r.killedBy;
    EXPECT_NE(r.out.find("scene-fade Level_1"), std::string::npos);
    // Drawn as itself, not as the stand-in of a picture it could not read.
    EXPECT_EQ(r.out.find("picture Level_watch_progrssfill.png"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("could not be saved"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(shot));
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
