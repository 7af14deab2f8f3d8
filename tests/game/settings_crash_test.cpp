// Stored progress survives a killed game, and one game at a time keeps it: the built runner, in
// child processes, saves progress into one settings file and is killed (SIGKILL) at seeded random
// instants of its run, alone and while a second game tries the file. After every kill the file
// must hold one complete version, old or new, that the store reads back; a run that is not killed
// must save without a fault, or, while another game holds the file, be refused at once and write
// nothing; a killed holder leaves the file to the next game.
#include <gtest/gtest.h>

#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/settings_store.h"
#include "tests/common/temp_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Every save writes this many keys, all holding the run's mark, so a torn or mixed file shows.
constexpr int kKeys = 60;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class SettingsCrashTest : public ::testing::Test {
  protected:
    SettingsCrashTest() {
        std::ofstream(script()) << "end\n";
        std::ofstream(longScript()) << "at 86400\n";
    }

    std::string settings() const { return dir.file("data/settings.xml"); }
    std::string script() const { return dir.file("script.txt"); }
    // A script that plays for a day of game time: a game that holds the file until it is killed.
    std::string longScript() const { return dir.file("long.txt"); }

    // Starts the game saving `mark` into every key (the runner, or with `window` the window game,
    // with no display to show it on); its trace and its errors go to files of their own.
    // Without `presets` it launches on the file as it stands.
    pid_t start(int mark, const std::string& scriptFile = {}, bool window = false,
                bool presets = true) {
        std::vector<std::string> args = {MISTLETOE_BINARY, "--settings", settings(), "--assets",
                                         MISTLETOE_ASSET_DIR};
        if (!window) {
            args.insert(args.end(),
                        {"--headless", "--script", scriptFile.empty() ? script() : scriptFile});
        }
        // Progress as the game writes it, so that the launch mends nothing.
        if (presets) {
            args.insert(args.end(), {"--set", "isRunMoreThanOnce=true", "--set", "Get_Level=0",
                                     "--set", "Get_Current_Level=1"});
        }
        for (int k = 0; k < kKeys && presets; ++k)
            args.insert(args.end(),
                        {"--set", "key" + std::to_string(k) + "=" + std::to_string(mark)});
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string_view var = *e;
            if (!var.starts_with("DISPLAY=") && !var.starts_with("WAYLAND_DISPLAY=") &&
                !var.starts_with("SDL_VIDEODRIVER=")) {
                env.emplace_back(var);
            }
        }
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, tracePath(mark).c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, errorPath(mark).c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = -1;
        const int error =
            posix_spawn(&pid, MISTLETOE_BINARY, &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(error, 0) << "could not start " << MISTLETOE_BINARY;
        return error == 0 ? pid : -1;
    }

    std::string tracePath(int mark) const { return dir.file("trace-" + std::to_string(mark)); }
    std::string errorPath(int mark) const { return dir.file("errors-" + std::to_string(mark)); }

    enum class End { Saved, Refused, Killed, Other };

    // Waits for the run to end: exit code 0, 1 (refused: the file is in use), or killed. A run
    // that has not stopped by itself after a minute (a game waiting on the lock) is killed and
    // counted as neither.
    static End ending(pid_t pid) {
        int status = 0;
        for (int waited = 0; ::waitpid(pid, &status, WNOHANG) != pid; ++waited) {
            if (waited == 60'000) {
                ADD_FAILURE() << "the game did not stop by itself";
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                return End::Other;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return End::Killed;
        if (!WIFEXITED(status)) return End::Other;
        return WEXITSTATUS(status) == 0   ? End::Saved
               : WEXITSTATUS(status) == 1 ? End::Refused
                                          : End::Other;
    }
    static bool finished(pid_t pid) { return ending(pid) == End::Saved; }

    // Waits until the game `pid` holds the settings file's lock, as the kernel lists it; false
    // when the game ended first.
    bool holdsTheLock(pid_t pid) const {
        for (;;) {
            struct stat lock {};
            if (::stat((settings() + ".lock").c_str(), &lock) == 0) {
                std::ifstream locks("/proc/locks");
                for (std::string line; std::getline(locks, line);) {
                    // "1: FLOCK  ADVISORY  WRITE PID MAJOR:MINOR:INODE 0 EOF"
                    std::istringstream words(line);
                    std::string id, kind, advisory, mode, file;
                    pid_t holder = 0;
                    words >> id >> kind >> advisory >> mode >> holder >> file;
                    if (kind == "FLOCK" && holder == pid &&
                        file.substr(file.rfind(':') + 1) == std::to_string(lock.st_ino)) {
                        return true;
                    }
                }
            }
            if (int status = 0; ::waitpid(pid, &status, WNOHANG) == pid) {
                ADD_FAILURE() << "the game ended before it held the file";
                return false;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    // A refused game said so in one line naming the file, and printed no trace.
    void expectRefused(int mark) {
        EXPECT_EQ(readFile(errorPath(mark)),
                  "mistletoe: " + settings() + " is in use by another running game\n");
        EXPECT_EQ(readFile(tracePath(mark)), "");
    }

    static void killAfter(pid_t pid, Clock::duration delay) {
        std::this_thread::sleep_for(delay);
        ::kill(pid, SIGKILL);
    }

    // Runs the runner to its end and measures how long after its start the file was replaced.
    Clock::duration timeToSaveOnce(int mark) {
        struct stat before {};
        ::stat(settings().c_str(), &before);
        const Clock::time_point begin = Clock::now();
        const pid_t pid = start(mark);
        Clock::duration saved = Clock::duration::zero();
        for (int status = 0; ::waitpid(pid, &status, WNOHANG) == 0;) {
            struct stat now {};
            if (saved == Clock::duration::zero() && ::stat(settings().c_str(), &now) == 0 &&
                now.st_ino != before.st_ino) {
                saved = Clock::now() - begin;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        EXPECT_EQ(markInFile(), mark);
        return saved == Clock::duration::zero() ? Clock::now() - begin : saved;
    }

    // The middle of three measures (runs marked `mark`), so one slow start does not skew the kills.
    Clock::duration timeToSave(int mark) {
        std::vector<Clock::duration> times;
        for (int i = 0; i < 3; ++i)
            times.push_back(timeToSaveOnce(mark));
        std::sort(times.begin(), times.end());
        return times[1];
    }

    std::vector<std::string> filesBesideSettings() const {
        return test::namesIn(fs::path(settings()).parent_path());
    }

    // The mark of the version in the file; fails the test when there is none (missing, torn, mixed
    // marks, or not read back by the store).
    std::optional<int> markInFile() {
        const std::string text = readFile(settings());
        eng::SettingsMap values;
        std::vector<std::string> unknown;
        if (eng::parseSettings(text, values, unknown) != eng::SettingsRead::Whole) {
            ADD_FAILURE() << "the settings file does not parse:\n" << text;
            return std::nullopt;
        }
        eng::FileStore store(settings());
        const int mark = store.getInt("key0");
        for (int k = 0; k < kKeys; ++k) {
            const std::string key = "key" + std::to_string(k);
            if (values.count(key) == 0 || store.getInt(key) != mark) {
                ADD_FAILURE() << "the settings file mixes versions at " << key << ":\n" << text;
                return std::nullopt;
            }
        }
        EXPECT_TRUE(fs::exists(settings()));  // read back, not moved aside
        return mark;
    }

    // A run that was not killed saved without a reported fault.
    void expectCleanSave(int mark) {
        const std::string trace = readFile(tracePath(mark));
        EXPECT_EQ(trace.find(" engine "), std::string::npos) << trace;
    }

    test::TempDir dir;
    std::mt19937 random{20261227};
};

TEST_F(SettingsCrashTest, AKilledSaveLeavesTheOldOrTheNewVersion) {
    ASSERT_TRUE(finished(start(1)));
    expectCleanSave(1);
    std::optional<int> old = markInFile();
    ASSERT_EQ(old, 1);
    const Clock::duration save = timeToSave(2);

    // Kills from well before the save to just after it: some before the temporary file exists,
    // some while it is written (it stays behind), some after the rename.
    std::uniform_real_distribution<double> instant(0.6, 1.1);
    int keptOld = 0;
    int midSave = 0;
    int gotNew = 0;
    old = 2;
    for (int mark = 3; mark < 27; ++mark) {
        const pid_t pid = start(mark);
        ASSERT_GT(pid, 0);
        killAfter(pid, std::chrono::duration_cast<Clock::duration>(save * instant(random)));
        // The game killed before it was refused the file: the kernel dropped its lock.
        const End end = ending(pid);
        ASSERT_TRUE(end == End::Saved || end == End::Killed) << "run " << mark;
        if (end == End::Saved) expectCleanSave(mark);
        const std::optional<int> now = markInFile();
        ASSERT_TRUE(now);
        ASSERT_TRUE(now == old || now == mark) << "run " << mark << " left version " << *now;
        if (now == mark) {
            ++gotNew;
        } else if (filesBesideSettings().size() > 2) {
            ++midSave;
        } else {
            ++keptOld;
        }
        old = now;
    }
    std::printf("kills before the save: %d, during it: %d, after it: %d\n", keptOld, midSave,
                gotNew);

    // The next save clears what the killed ones left: only the file and its lock stay.
    ASSERT_TRUE(finished(start(100)));
    EXPECT_EQ(markInFile(), 100);
    EXPECT_EQ(filesBesideSettings(),
              (std::vector<std::string>{"settings.xml", "settings.xml.lock"}));
}

// A file with one bad entry beside progress 5 is set aside at the launch and then replaced by the
// launch's save: a kill at any instant of it leaves that file or the saved one at the path, never
// none, and the next launch reads the progress.
TEST_F(SettingsCrashTest, AKillWhileAFileIsSetAsideLeavesAWholeFile) {
    const std::string bad =
        "<?xml version=\"1.0\"?>\n<settings>\n  <bool key=\"isRunMoreThanOnce\" value=\"true\" />\n"
        "  <int key=\"Get_Bonus\" value=\"abc\" />\n  <int key=\"Get_Current_Level\" value=\"6\" "
        "/>\n  <int key=\"Get_Level\" value=\"5\" />\n</settings>\n";
    // When the copy set aside appears and when the file is replaced, from the game's start.
    const auto measure = [&](Clock::duration& asideAt, Clock::duration& savedAt) {
        fs::remove_all(fs::path(settings()).parent_path());
        fs::create_directories(fs::path(settings()).parent_path());
        std::ofstream(settings()) << bad;
        struct stat before {};
        ::stat(settings().c_str(), &before);
        const Clock::time_point begin = Clock::now();
        const pid_t pid = start(0, {}, false, false);
        asideAt = savedAt = Clock::duration::zero();
        for (int status = 0; ::waitpid(pid, &status, WNOHANG) == 0;) {
            struct stat now {};
            if (asideAt == Clock::duration::zero() && fs::exists(settings() + ".unreadable-1"))
                asideAt = Clock::now() - begin;
            if (savedAt == Clock::duration::zero() && ::stat(settings().c_str(), &now) == 0 &&
                now.st_ino != before.st_ino) {
                savedAt = Clock::now() - begin;
            }
        }
    };
    std::vector<Clock::duration> asides, saves;
    for (int i = 0; i < 3; ++i) {
        Clock::duration aside{}, saved{};
        measure(aside, saved);
        ASSERT_GT(saved, Clock::duration::zero());
        asides.push_back(aside);
        saves.push_back(saved);
    }
    std::sort(asides.begin(), asides.end());
    std::sort(saves.begin(), saves.end());
    const double from = std::chrono::duration<double>(asides[1]).count() * 0.8;
    const double to = std::chrono::duration<double>(saves[1]).count() * 1.1;

    std::uniform_real_distribution<double> instant(from, to);
    int keptOld = 0;
    int gotNew = 0;
    for (int round = 0; round < 24; ++round) {
        std::ofstream(settings()) << bad;
        const pid_t pid = start(0, {}, false, false);
        ASSERT_GT(pid, 0);
        killAfter(pid, std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(instant(random))));
        const End end = ending(pid);
        ASSERT_TRUE(end == End::Saved || end == End::Killed) << "round " << round;
        ASSERT_TRUE(fs::exists(settings())) << "round " << round << ": no file left";
        const std::string text = readFile(settings());
        if (text == bad) {
            ++keptOld;
            continue;
        }
        eng::SettingsMap values;
        std::vector<std::string> unknown;
        ASSERT_EQ(eng::parseSettings(text, values, unknown), eng::SettingsRead::Whole) << text;
        EXPECT_EQ(values,
                  (eng::SettingsMap{
                      {"isRunMoreThanOnce", true}, {"Get_Level", 5}, {"Get_Current_Level", 6}}))
            << text;
        ++gotNew;
    }
    std::printf("kills before the save: %d, after it: %d\n", keptOld, gotNew);
    ASSERT_TRUE(finished(start(0, {}, false, false)));
    EXPECT_NE(readFile(tracePath(0)).find("store-get-int Get_Level 5"), std::string::npos);
}

// A second game started while the first holds the file is refused, whenever either is killed:
// the first killed around the second's start (the kernel drops its lock, so the second may take
// the file and save), the second killed while it starts, both, or neither.
TEST_F(SettingsCrashTest, ASecondGameIsRefusedWhileTheFirstHoldsTheFile) {
    ASSERT_TRUE(finished(start(1)));
    const Clock::duration save = timeToSave(2);
    std::optional<int> old = markInFile();
    ASSERT_EQ(old, 2);

    std::uniform_real_distribution<double> instant(0.6, 1.1);
    int refused = 0;
    for (int round = 0; round < 12; ++round) {
        const int a = 1000 + 2 * round;
        const int b = a + 1;
        const pid_t first = start(a, longScript());
        ASSERT_GT(first, 0);
        ASSERT_TRUE(holdsTheLock(first));
        const pid_t second = start(b);
        ASSERT_GT(second, 0);
        const int victims = round % 4;
        const auto delay = [&] {
            return std::chrono::duration_cast<Clock::duration>(save * instant(random));
        };
        std::thread killFirst([&, d = delay()] {
            if (victims & 1) killAfter(first, d);
        });
        std::thread killSecond([&, d = delay()] {
            if (victims & 2) killAfter(second, d);
        });
        killFirst.join();
        killSecond.join();
        const End secondEnd = ending(second);
        ::kill(first, SIGKILL);  // the first never ends by itself
        EXPECT_EQ(ending(first), End::Killed);

        // While the first lives the second cannot have the file.
        if ((victims & 1) == 0) {
            EXPECT_NE(secondEnd, End::Saved) << "round " << round;
        }
        if (victims == 0) {
            EXPECT_EQ(secondEnd, End::Refused) << "round " << round;
        }
        EXPECT_NE(secondEnd, End::Other) << "round " << round;
        if (secondEnd == End::Refused) {
            expectRefused(b);
            ++refused;
        }
        if (secondEnd == End::Saved) expectCleanSave(b);

        const std::optional<int> now = markInFile();
        ASSERT_TRUE(now);
        if (secondEnd == End::Saved) {
            EXPECT_EQ(now, b) << "round " << round;
        } else {
            EXPECT_TRUE(now == old || now == a) << "round " << round << " left version " << *now;
        }
        old = now;
    }
    EXPECT_GE(refused, 3);
}

// The file held by a game, or by any process's flock of its lock file: the runner and the
// window game are refused at once, in one line, and write nothing; once the holder is gone the
// next game plays.
TEST_F(SettingsCrashTest, AGameOnAHeldFileIsRefusedAtOnceAndWritesNothing) {
    ASSERT_TRUE(finished(start(1)));
    int mark = 10;
    for (const bool byAGame : {true, false}) {
        for (const bool window : {false, true}) {
            SCOPED_TRACE(std::string(byAGame ? "a running game" : "a flock") + " refuses " +
                         (window ? "the window game" : "the runner"));
            pid_t holder = -1;
            int lock = -1;
            if (byAGame) {
                holder = start(++mark, longScript());
                ASSERT_TRUE(holdsTheLock(holder));
                // Its launch save done, it writes nothing more.
                for (int waited = 0;
                     readFile(settings()).find("value=\"" + std::to_string(mark) + "\"") ==
                     std::string::npos;
                     ++waited) {
                    ASSERT_LT(waited, 60'000) << "the holder never saved";
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            } else {
                lock = ::open((settings() + ".lock").c_str(), O_RDWR | O_CLOEXEC);
                ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
            }
            const std::string before = readFile(settings());
            const std::vector<std::string> beside = filesBesideSettings();
            const int refused = ++mark;
            EXPECT_EQ(ending(start(refused, {}, window)), End::Refused);
            expectRefused(refused);
            EXPECT_EQ(readFile(settings()), before);
            EXPECT_EQ(filesBesideSettings(), beside);

            if (byAGame) {
                ::kill(holder, SIGKILL);
                ::waitpid(holder, nullptr, 0);
            } else {
                ::close(lock);
            }
            EXPECT_TRUE(finished(start(++mark)));
            EXPECT_EQ(markInFile(), mark);
        }
    }
}

}  // namespace
