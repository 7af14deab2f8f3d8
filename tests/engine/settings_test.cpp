// The settings store: round trip through the file, missing keys, unreadable files set aside,
// a write interrupted before its rename, the default place, and the traced calls.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/services.h"
#include "tests/engine/support.h"

namespace {

namespace fs = std::filesystem;

class SettingsTest : public test::EngineTest {
  protected:
    std::string path() const { return dir.file("data/mistletoe/settings.xml"); }
    std::vector<std::string> filesInDir() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(fs::path(path()).parent_path()))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    test::TempDir dir;
};

TEST_F(SettingsTest, RoundTripThroughTheFile) {
    {
        eng::FileStore store(path());
        store.setBool("isRunMoreThanOnce", true);
        store.setBool("Sound_Off", false);
        store.setInt("Get_Level", 7);
        store.setInt("low", INT_MIN);
        store.setInt("high", INT_MAX);
        store.setInt("odd key <&\"'>", -3);
        store.setInt("Get_Level", 8);  // the later value wins
        ASSERT_TRUE(store.flush());
    }
    eng::FileStore again(path());
    EXPECT_TRUE(again.getBool("isRunMoreThanOnce"));
    EXPECT_FALSE(again.getBool("Sound_Off"));
    EXPECT_EQ(again.getInt("Get_Level"), 8);
    EXPECT_EQ(again.getInt("low"), INT_MIN);
    EXPECT_EQ(again.getInt("high"), INT_MAX);
    EXPECT_EQ(again.getInt("odd key <&\"'>"), -3);
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"settings.xml"});  // no temporary left
    EXPECT_TRUE(linesOf("engine").empty());
}

TEST_F(SettingsTest, MissingKeysReadFalseAndZero) {
    eng::MemoryStore memory;
    eng::FileStore noFile(path());
    {
        eng::FileStore writer(dir.file("other.xml"));
        writer.setInt("present", 4);
        ASSERT_TRUE(writer.flush());
    }
    eng::FileStore otherKeys(dir.file("other.xml"));
    for (eng::SettingsStore* s : std::vector<eng::SettingsStore*>{&memory, &noFile, &otherKeys}) {
        EXPECT_FALSE(s->getBool("Level_3_Open"));
        EXPECT_EQ(s->getInt("Get_Level"), 0);
    }
    EXPECT_FALSE(fs::exists(path()));  // reading creates nothing
    EXPECT_TRUE(linesOf("engine").empty());
}

struct BadFile {
    const char* label;
    std::string content;
};
void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.label;
}

class UnreadableSettings : public SettingsTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(UnreadableSettings, AreSetAsideReportedOnceAndReadAsEmpty) {
    const std::string content = GetParam().content;
    test::writeText(path(), content);
    eng::FileStore store(path());
    EXPECT_FALSE(store.getBool("isRunMoreThanOnce"));
    EXPECT_EQ(store.getInt("Get_Level"), 0);
    EXPECT_EQ(store.getInt("Get_Current_Level"), 0);

    const std::vector<std::string> reports = linesOf("engine");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(path()), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("settings.xml.unreadable-1"), std::string::npos) << reports[0];
    // Nothing is deleted: the old bytes wait beside the new file.
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"settings.xml.unreadable-1"});
    EXPECT_EQ(test::readText(path() + ".unreadable-1"), content);

    store.setInt("Get_Level", 2);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(eng::FileStore(path()).getInt("Get_Level"), 2);
    EXPECT_EQ(test::readText(path() + ".unreadable-1"), content);
    EXPECT_EQ(linesOf("engine").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableSettings,
    ::testing::Values(
        BadFile{"Truncated", "<?xml version=\"1.0\"?>\n<settings>\n  <int key=\"Get_Level\" val"},
        BadFile{"TruncatedAfterAnElement",
                "<settings>\n  <bool key=\"isRunMoreThanOnce\" value=\"true\" />\n"},
        BadFile{"Garbage", std::string("\x89\x01\xff garbage \0 bytes", 19)}, BadFile{"Empty", ""},
        BadFile{"OtherRoot", "<preferences><int key=\"Get_Level\" value=\"3\"/></preferences>"},
        BadFile{"BoolNotTrueOrFalse", "<settings><bool key=\"a\" value=\"yes\"/></settings>"},
        BadFile{"IntWithText", "<settings><int key=\"a\" value=\"3 levels\"/></settings>"},
        BadFile{"IntTooLarge", "<settings><int key=\"a\" value=\"99999999999\"/></settings>"},
        BadFile{"UnknownKind", "<settings><float key=\"a\" value=\"1.5\"/></settings>"},
        BadFile{"NoKey", "<settings><int value=\"1\"/></settings>"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SettingsTest, ASecondUnreadableFileDoesNotReplaceTheFirstOneSetAside) {
    test::writeText(path() + ".unreadable-1", "first");
    test::writeText(path(), "second");
    eng::FileStore store(path());
    EXPECT_EQ(store.getInt("x"), 0);
    EXPECT_EQ(test::readText(path() + ".unreadable-1"), "first");
    EXPECT_EQ(test::readText(path() + ".unreadable-2"), "second");
}

TEST_F(SettingsTest, AWriteInterruptedBeforeTheRenameKeepsTheOldFile) {
    eng::FileStore store(path());
    store.setInt("Get_Level", 3);
    store.setBool("isRunMoreThanOnce", true);
    ASSERT_TRUE(store.flush());
    const std::string before = test::readText(path());

    store.setInt("Get_Level", 4);
    store.failBeforeRenameForTest(true);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(test::readText(path()), before);
    EXPECT_EQ(eng::FileStore(path()).getInt("Get_Level"), 3);
    EXPECT_EQ(store.getInt("Get_Level"), 4);  // a get after a set, whatever the flush did

    store.failBeforeRenameForTest(false);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(eng::FileStore(path()).getInt("Get_Level"), 4);
    EXPECT_TRUE(eng::FileStore(path()).getBool("isRunMoreThanOnce"));
}

TEST_F(SettingsTest, AFlushThatCannotWriteSaysSoAndKeepsTheValues) {
    test::writeText(dir.file("blocker"), "a file where a folder should be");
    eng::FileStore store(dir.file("blocker/settings.xml"));
    store.setInt("Get_Level", 5);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(store.getInt("Get_Level"), 5);
    EXPECT_EQ(linesOf("engine").size(), 1u);
}

// Sets or clears an environment variable for the life of the object.
class EnvVar {
  public:
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~EnvVar() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SettingsPath, DataHomeElseHomeLocalShare) {
    struct Case {
        std::optional<std::string> xdg, home;
        std::string expected;
    };
    const Case cases[] = {
        {"/x/data", "/home/u", "/x/data/mistletoe/settings.xml"},
        {std::nullopt, "/home/u", "/home/u/.local/share/mistletoe/settings.xml"},
        {"", "/home/u", "/home/u/.local/share/mistletoe/settings.xml"},
        {"relative/data", "/home/u", "/home/u/.local/share/mistletoe/settings.xml"},
    };
    for (const Case& c : cases) {
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        EXPECT_EQ(eng::FileStore::defaultPath(), c.expected) << c.xdg.value_or("(unset)");
    }
}

TEST_F(SettingsTest, EveryCallThroughTheEngineIsTraced) {
    eng::SettingsStore& s = engine().store();
    EXPECT_FALSE(s.getBool("isRunMoreThanOnce"));
    s.setBool("isRunMoreThanOnce", true);
    s.setInt("Get_Level", 0);
    EXPECT_EQ(s.getInt("Get_Level"), 0);
    s.flush();
    EXPECT_EQ(lines,
              (std::vector<std::string>{"0.000 store-get-bool isRunMoreThanOnce false",
                                        "0.000 store-set-bool isRunMoreThanOnce true",
                                        "0.000 store-set-int Get_Level 0",
                                        "0.000 store-get-int Get_Level 0", "0.000 store-flush"}));
    EXPECT_TRUE(engine().rawStore().getBool("isRunMoreThanOnce"));
    EXPECT_EQ(lines.size(), 5u);  // the raw store is not traced
}

}  // namespace
