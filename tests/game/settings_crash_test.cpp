// Stored progress survives a killed game: the built runner, in child processes, saves progress
// into one settings file and is killed (SIGKILL) at seeded random instants of its run, alone and
// two at once. After every kill the file must hold one complete version, old or new, that the
// store reads back; a run that is not killed must save without a fault.
#include <gtest/gtest.h>

#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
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
#include <thread>
#include <vector>

#include "engine/core/services.h"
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
    SettingsCrashTest() { std::ofstream(script()) << "end\n"; }

    std::string settings() const { return dir.file("data/settings.xml"); }
    std::string script() const { return dir.file("script.txt"); }

    // Starts the runner saving `mark` into every key; its trace goes to a file of its own.
    pid_t start(int mark) {
        std::vector<std::string> args = {MISTLETOE_BINARY, "--headless",       "--script",
                                         script(),         "--settings",       settings(),
                                         "--assets",       MISTLETOE_ASSET_DIR};
        args.insert(args.end(), {"--set", "isRunMoreThanOnce=true"});
        for (int k = 0; k < kKeys; ++k)
            args.insert(args.end(),
                        {"--set", "key" + std::to_string(k) + "=" + std::to_string(mark)});
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, tracePath(mark).c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const int error =
            posix_spawn(&pid, MISTLETOE_BINARY, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(error, 0) << "could not start " << MISTLETOE_BINARY;
        return error == 0 ? pid : -1;
    }

    std::string tracePath(int mark) const { return dir.file("trace-" + std::to_string(mark)); }

    // Waits for the run to end; true when it ended by itself with exit code 0.
    static bool finished(pid_t pid) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR) return false;
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(fs::path(settings()).parent_path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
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
        if (finished(pid)) expectCleanSave(mark);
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

TEST_F(SettingsCrashTest, TwoGamesSavingAtOnceLeaveOneWholeVersion) {
    ASSERT_TRUE(finished(start(1)));
    const Clock::duration save = timeToSave(2);
    std::optional<int> old = markInFile();
    ASSERT_EQ(old, 2);

    std::uniform_real_distribution<double> instant(0.6, 1.1);
    for (int round = 0; round < 12; ++round) {
        const int a = 1000 + 2 * round;
        const int b = a + 1;
        const pid_t first = start(a);
        const pid_t second = start(b);
        ASSERT_GT(first, 0);
        ASSERT_GT(second, 0);
        // Round by round: both run to their end, the first is killed, the second, or both.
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
        const bool firstSaved = finished(first);
        const bool secondSaved = finished(second);
        if (firstSaved) expectCleanSave(a);
        if (secondSaved) expectCleanSave(b);

        const std::optional<int> now = markInFile();
        ASSERT_TRUE(now);
        if (firstSaved || secondSaved) {
            EXPECT_TRUE(now == a || now == b) << "round " << round << " left version " << *now;
        } else {
            EXPECT_TRUE(now == old || now == a || now == b)
                << "round " << round << " left version " << *now;
        }
        old = now;
    }
}

}  // namespace
