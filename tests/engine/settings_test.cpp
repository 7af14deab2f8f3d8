// The settings store: round trip through the file and its layout, missing keys, unreadable or
// unbounded content set aside, entries that cannot be held skipped alone, files that cannot be
// opened left alone, unknown elements kept as read, symlinked files, long names and paths, saves
// that fail, one store per file, the default place, and the traced calls.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/settings_store.h"
#include "tests/engine/support.h"

namespace {

namespace fs = std::filesystem;

// Fixture for the tests that touch the disk, and base of the parameterized fixtures below. The
// temporary directory is a member, so each test starts with an empty one and no settings carry
// over from one test to the next.
class SettingsTest : public test::EngineTest {
  protected:
    // Two folders below the temporary directory, and neither is made here. A test that wants a
    // file or link already at this path has to create the parent folder first, while a test that
    // only saves also checks that the store makes it.
    std::string path() const { return dir.file("data/mistletoe/settings.xml"); }
    // Lists the folder that holds the settings file, so comparing with an exact list also catches
    // leftover temporaries, stray lock files and unexpected copies.
    std::vector<std::string> filesInDir() const {
        return test::namesIn(fs::path(path()).parent_path());
    }

    test::TempDir dir;
};

TEST_F(SettingsTest, RoundTripThroughTheFile) {
    {
        // The inner block destroys this store before the next one is built, so the values checked
        // afterwards can only have come from the file.
        eng::FileStore store(path());
        store.setBool("isRunMoreThanOnce", true);
        store.setBool("Sound_Off", false);
        store.setInt("Get_Level", 7);
        // Both ends of the int range have to survive the trip through decimal text, the minus sign
        // included.
        store.setInt("low", INT_MIN);
        store.setInt("high", INT_MAX);
        // Holds the characters XML treats specially in markup and attribute values. Written
        // unescaped, they would end the attribute or break the document, and the whole file would
        // then be unreadable.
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
    // No temporary left; the lock file stays for the next save.
    EXPECT_EQ(filesInDir(), (std::vector<std::string>{"settings.xml", "settings.xml.lock"}));
    EXPECT_TRUE(linesOf("engine").empty());
}

TEST_F(SettingsTest, MissingKeysReadFalseAndZero) {
    eng::MemoryStore memory;
    // Nothing exists at this path and the test never flushes this store, which is what makes the
    // later check that reading creates no file meaningful.
    eng::FileStore noFile(path());
    {
        eng::FileStore writer(dir.file("other.xml"));
        writer.setInt("present", 4);
        ASSERT_TRUE(writer.flush());
    }
    eng::FileStore otherKeys(dir.file("other.xml"));
    // Runs the same checks through the common interface on three kinds of absence: a store with no
    // file behind it, a store whose file is missing, and a store whose file holds other keys.
    for (eng::SettingsStore* s : std::vector<eng::SettingsStore*>{&memory, &noFile, &otherKeys}) {
        EXPECT_FALSE(s->getBool("Level_3_Open"));
        EXPECT_EQ(s->getInt("Get_Level"), 0);
    }
    EXPECT_FALSE(fs::exists(path()));  // reading creates nothing
    EXPECT_TRUE(linesOf("engine").empty());
}

// A settings file holding "Get_Level" 3 and then `more` (entries, elements, blanks).
std::string settingsWith(const std::string& more) {
    // The leading entry counts toward the bounds too: with N elements in `more` the root has N +
    // 1. Reading it back as 3 shows that the file was accepted, since a rejected file reads as 0.
    return "<settings>\n  <int key=\"Get_Level\" value=\"3\" />\n" + more + "</settings>\n";
}

// `count` copies of `line`, one to a line.
std::string repeated(const std::string& line, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += "  " + line + "\n";
    return out;
}

// An element nested `depth` levels deep.
std::string nested(int depth) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<n" + std::to_string(i) + ">";
        // Closing tags are put in front of the earlier ones so that they unwind in reverse order:
        // depth 2 gives <n0><n1>text</n1></n0>. Appending them would produce badly nested markup,
        // which would be refused for that reason and not for its depth.
        close = "</n" + std::to_string(i) + ">" + close;
    }
    return open + "text" + close;
}

// One whole-file failure. The label also becomes the test's name suffix, so it has to be unique in
// its suite and made of letters and digits.
struct BadFile {
    const char* label;
    std::string content;
};
// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter.
// Without it a failure would show the raw bytes of the struct.
void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.label;
}

// Joins the fixture with a parameter source, so a TEST_P body can use the temporary directory as
// well as GetParam().
class UnreadableSettings : public SettingsTest, public ::testing::WithParamInterface<BadFile> {};

// Follows one bad file through its life: it reads as empty, is copied aside, stays in place, and
// is replaced by the next save while the copy survives.
TEST_P(UnreadableSettings, AreSetAsideReportedOnceAndReadAsEmpty) {
    const std::string content = GetParam().content;
    test::writeText(path(), content);
    eng::FileStore store(path());
    EXPECT_FALSE(store.getBool("isRunMoreThanOnce"));
    EXPECT_EQ(store.getInt("Get_Level"), 0);
    EXPECT_EQ(store.getInt("Get_Current_Level"), 0);

    // Three gets came before this and exactly one line is expected, so the failure is reported for
    // the file and not for each lookup.
    const std::vector<std::string> reports = linesOf("engine");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(path()), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("a copy is kept as " + path() + ".unreadable-1"), std::string::npos)
        << reports[0];
    // Nothing is deleted, and the file stays in its place until a save replaces it.
    EXPECT_EQ(filesInDir(), (std::vector<std::string>{"settings.xml", "settings.xml.lock",
                                                      "settings.xml.unreadable-1"}));
    EXPECT_EQ(test::readText(path()), content);
    EXPECT_EQ(test::readText(path() + ".unreadable-1"), content);

    store.setInt("Get_Level", 2);
    ASSERT_TRUE(store.flush());
    // A fresh store reads the replaced file while the first is still alive. The count of reports
    // below stays at 1, which shows that the new file parses cleanly and that saving does not
    // report the old failure again.
    EXPECT_EQ(eng::FileStore(path()).getInt("Get_Level"), 2);
    EXPECT_EQ(test::readText(path() + ".unreadable-1"), content);
    EXPECT_EQ(linesOf("engine").size(), 1u);
}

// The last three cases are well formed and each goes past one bound. Padding of kMaxSettingsBytes
// spaces exceeds the size by the markup around it, nested(kMaxSettingsDepth) sits inside
// <settings> and so is one level too deep, and the repeated entries join Get_Level to make one too
// many. The garbage string is given its length of 19 because it contains a NUL, where a plain C
// string would end.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableSettings,
    ::testing::Values(
        BadFile{"Truncated", "<?xml version=\"1.0\"?>\n<settings>\n  <int key=\"Get_Level\" val"},
        BadFile{"TruncatedAfterAnElement",
                "<settings>\n  <bool key=\"isRunMoreThanOnce\" value=\"true\" />\n"},
        BadFile{"Garbage", std::string("\x89\x01\xff garbage \0 bytes", 19)}, BadFile{"Empty", ""},
        BadFile{"OtherRoot", "<preferences><int key=\"Get_Level\" value=\"3\"/></preferences>"},
        // Beyond the bounds, however well formed (<settings> is the first level).
        BadFile{"LargerThanAMebibyte", settingsWith(std::string(eng::kMaxSettingsBytes, ' '))},
        BadFile{"NestedTooDeep", settingsWith(nested(eng::kMaxSettingsDepth))},
        BadFile{"TooManyEntries", settingsWith(repeated("<more/>", eng::kMaxSettingsEntries))}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SettingsTest, ContentAtTheBoundsIsReadWhole) {
    // Counterparts of the oversized cases, each exactly on its bound: the root supplies the one
    // missing level, Get_Level the one missing entry, and the length of settingsWith("") is
    // subtracted so that markup and padding together make kMaxSettingsBytes. An off-by-one in a
    // limit check fails here or in the suite above.
    const std::string atTheBounds[] = {
        settingsWith(nested(eng::kMaxSettingsDepth - 1)),
        settingsWith(repeated("<more/>", eng::kMaxSettingsEntries - 1)),
        settingsWith(std::string(eng::kMaxSettingsBytes - settingsWith("").size(), ' ')),
    };
    for (const std::string& content : atTheBounds) {
        test::writeText(path(), content);
        EXPECT_EQ(eng::FileStore(path()).getInt("Get_Level"), 3);
    }
    EXPECT_TRUE(linesOf("engine").empty());
    // Reading a good file takes no lock and makes no copy, so the folder still holds the one file
    // the test wrote.
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"settings.xml"});
}

// An entry the store cannot hold, among good ones.
struct BadEntry {
    const char* label;
    // Raw XML placed between good entries, so it can carry malformed values and character
    // references that the store's own setters would not produce.
    std::string entry;
    std::string says;  // in the report
};
void PrintTo(const BadEntry& c, std::ostream* os) {
    *os << c.label;
}

// Separate from UnreadableSettings because the outcome differs: there the whole file counts as
// empty, here the other entries are kept.
class BadEntries : public SettingsTest, public ::testing::WithParamInterface<BadEntry> {};

TEST_P(BadEntries, CostThatEntryAloneAndTheFileIsSetAside) {
    // Good entries stand before and after the bad one. The later two are read only if the store
    // carries on past the failure instead of stopping at it.
    const std::string content =
        "<?xml version=\"1.0\"?>\n<settings>\n"
        "  <bool key=\"isRunMoreThanOnce\" value=\"true\" />\n  " +
        GetParam().entry +
        "\n  <int key=\"Get_Current_Level\" value=\"4\" />\n"
        "  <int key=\"Get_Level\" value=\"3\" />\n</settings>\n";
    test::writeText(path(), content);
    eng::FileStore store(path());
    EXPECT_TRUE(store.getBool("isRunMoreThanOnce"));
    EXPECT_EQ(store.getInt("Get_Level"), 3);
    EXPECT_EQ(store.getInt("Get_Current_Level"), 4);
    // Three good entries and no fourth: the bad one is left out altogether, not stored as 0 or
    // false, which a get could not tell apart from a missing key.
    EXPECT_EQ(store.values().size(), 3u);

    const std::vector<std::string> reports = linesOf("engine");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(GetParam().says), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("a copy is kept as " + path() + ".unreadable-1"), std::string::npos)
        << reports[0];
    EXPECT_EQ(test::readText(path() + ".unreadable-1"), content);
    EXPECT_EQ(test::readText(path()), content);

    // Saves without any set, so what is written is just what was read. The reread then adds no
    // second report, which shows that the bad entry is gone from the main file and lives on only
    // in the copy.
    ASSERT_TRUE(store.flush());
    eng::FileStore again(path());
    EXPECT_EQ(again.getInt("Get_Level"), 3);
    EXPECT_EQ(again.values(), store.values());
    EXPECT_EQ(linesOf("engine").size(), 1u);
}

// Each row pairs an entry with the text its report must contain. 1099511627776 is all digits but
// far above INT_MAX, 2147483647. The value 5&#0; decodes to a 5 followed by a NUL, so a reader
// that stopped at the NUL would wrongly take it for 5. In the last row &#10; decodes to a line
// break, and the report shows a question mark for each one.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadEntries,
    ::testing::Values(BadEntry{"Letters", "<int key=\"Get_Bonus\" value=\"abc\" />",
                               "\"Get_Bonus\" holds \"abc\", not an int"},
                      BadEntry{"Empty", "<int key=\"Get_Bonus\" value=\"\" />",
                               "\"Get_Bonus\" holds \"\", not an int"},
                      BadEntry{"TwoToTheForty", "<int key=\"Get_Bonus\" value=\"1099511627776\" />",
                               "\"Get_Bonus\" holds \"1099511627776\", not an int"},
                      BadEntry{"Nul", "<int key=\"Get_Bonus\" value=\"5&#0;\" />",
                               "\"Get_Bonus\" holds a character no value can"},
                      BadEntry{"NoKey", "<int value=\"1\" />", "an entry has no key"},
                      BadEntry{"NulInTheKey", "<int key=\"Get&#x0;Bonus\" value=\"1\" />",
                               "an entry's key holds a character no key can"},
                      BadEntry{"NoValue", "<int key=\"Get_Bonus\" />",
                               "\"Get_Bonus\" has no value"},
                      BadEntry{"BoolNotTrueOrFalse", "<bool key=\"Sound\" value=\"yes\" />",
                               "\"Sound\" holds \"yes\", not true or false"},
                      // The report stays one line.
                      BadEntry{"LineBreaks", "<int key=\"two&#10;lines\" value=\"&#10;\" />",
                               "\"two?lines\" holds \"?\", not an int"}),
    [](const auto& info) { return std::string(info.param.label); });

// Names the first problem and counts the rest: three bad entries give one reason and "2 more". The
// three share a key, so the count is of entries and not of distinct keys.
TEST_F(SettingsTest, ManyBadEntriesAreReportedInOneLine) {
    test::writeText(path(), settingsWith(repeated("<int key=\"x\" value=\"y\" />", 3)));
    EXPECT_EQ(eng::FileStore(path()).getInt("Get_Level"), 3);
    const std::vector<std::string> reports = linesOf("engine");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("(\"x\" holds \"y\", not an int and 2 more)"), std::string::npos)
        << reports[0];
}

TEST_F(SettingsTest, ASecondUnreadableFileDoesNotReplaceTheFirstOneSetAside) {
    // Occupies the first number beforehand. The store has to move on to the next free one, or an
    // earlier player's only copy would be lost.
    test::writeText(path() + ".unreadable-1", "first");
    test::writeText(path(), "second");
    eng::FileStore store(path());
    EXPECT_EQ(store.getInt("x"), 0);
    EXPECT_EQ(test::readText(path() + ".unreadable-1"), "first");
    EXPECT_EQ(test::readText(path() + ".unreadable-2"), "second");
}

// Setting a file aside needs the lock (another game may be saving): without it the file stays
// where it is and nothing is written over it.
TEST_F(SettingsTest, AnUnreadableFileIsLeftAsItIsWhenTheLockCannotBeTaken) {
    test::writeText(path(), "garbage");
    // A dangling link at the lock's name makes the lock impossible to take. Had the store followed
    // it while creating the lock, the file "elsewhere" would appear, which the last check rules
    // out.
    fs::create_symlink(dir.file("elsewhere"), path() + ".lock");  // never opened through
    eng::FileStore store(path());
    store.setInt("Get_Level", 3);
    // The save is refused because the unreadable content has no copy yet, and writing now would
    // destroy the only one.
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(test::readText(path()), "garbage");
    EXPECT_EQ(filesInDir(), (std::vector<std::string>{"settings.xml", "settings.xml.lock"}));
    EXPECT_FALSE(fs::exists(dir.file("elsewhere")));
}

// A save writes a temporary and then renames it over the settings file, so a reader finds the old
// file or the new one and never half of one. The test hook makes the flush fail between those two
// steps.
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
    // The same two names as after a good save, so the failed flush removed its temporary.
    EXPECT_EQ(filesInDir(), (std::vector<std::string>{"settings.xml", "settings.xml.lock"}));

    // With the hook off, the same store saves the value that the failed flush left behind. No
    // second setInt is needed, because the failure did not drop it from memory.
    store.failBeforeRenameForTest(false);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(eng::FileStore(path()).getInt("Get_Level"), 4);
    EXPECT_TRUE(eng::FileStore(path()).getBool("isRunMoreThanOnce"));
}

TEST_F(SettingsTest, AFlushThatCannotWriteSaysSoAndKeepsTheValues) {
    // A regular file takes the place of the parent folder, so neither a lock nor a temporary can
    // be created below it. Unlike a permission bit, this stops root as well.
    test::writeText(dir.file("blocker"), "a file where a folder should be");
    eng::FileStore store(dir.file("blocker/settings.xml"));
    store.setInt("Get_Level", 5);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(store.getInt("Get_Level"), 5);
    EXPECT_EQ(linesOf("engine").size(), 1u);
}

// Everything under `root` (not through links): relative path, kind, and a link's target.
std::vector<std::string> snapshot(const fs::path& root) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        // Asks about the link itself. Following it would describe the target instead, and a loop
        // of links has no target to describe.
        const fs::file_status st = e.symlink_status();
        std::string line = e.path().lexically_relative(root).string() + " " +
                           std::to_string(static_cast<int>(st.type()));
        if (fs::is_symlink(st)) line += " -> " + fs::read_symlink(e.path()).string();
        out.push_back(line);
    }
    // Directory iteration has no defined order, so without the sort two snapshots of the same tree
    // could differ.
    std::sort(out.begin(), out.end());
    return out;
}

// Something at the settings path that cannot be opened as a file, whatever its content.
struct Obstacle {
    const char* label;
    void (*make)(const std::string& path);
    bool rootIgnoresIt = false;
};
void PrintTo(const Obstacle& c, std::ostream* os) {
    *os << c.label;
}

class ObstacleAtThePath : public SettingsTest, public ::testing::WithParamInterface<Obstacle> {};

TEST_P(ObstacleAtThePath, IsReportedAndLeftAsItIsAndNeverWrittenOver) {
    // Root bypasses the permission bits, so the file would open normally and the case would have
    // nothing to test.
    if (GetParam().rootIgnoresIt && ::geteuid() == 0) GTEST_SKIP() << "root reads any file";
    fs::create_directories(fs::path(path()).parent_path());
    GetParam().make(path());
    // Taken after the obstacle is in place and before the store exists. The comparison at the end
    // therefore covers both the read and the save, and would reveal a lock file, a copy or a
    // temporary left by either.
    const std::vector<std::string> before = snapshot(dir.path());

    eng::FileStore store(path());
    EXPECT_EQ(store.getInt("Get_Level"), 0);
    std::vector<std::string> reports = linesOf("engine");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(path() + " could not be opened"), std::string::npos) << reports[0];

    store.setInt("Get_Level", 6);
    // The store gave up on the path when it could not open it, and the save has to respect that:
    // replacing something whose content was never read could destroy it.
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(store.getInt("Get_Level"), 6);  // the game runs on with its values
    reports = linesOf("engine");
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[1].find(path() + " not saved"), std::string::npos) << reports[1];
    EXPECT_EQ(snapshot(dir.path()), before);
}

// Five things that can stand where a file should be. A pipe matters because opening one for
// reading normally waits for a writer, which would hang the game. The loop is a link to its own
// name, resolved in its own folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, ObstacleAtThePath,
    ::testing::Values(
        Obstacle{"Folder",
                 [](const std::string& p) {
                     fs::create_directory(p);
                     // With a file inside, any attempt to remove or replace the folder would
                     // change the snapshot.
                     test::writeText(p + "/inside.txt", "someone's file");
                 }},
        Obstacle{"DeviceThroughALink",
                 [](const std::string& p) { fs::create_symlink("/dev/null", p); }},
        Obstacle{"Pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        Obstacle{"LoopOfLinks",
                 [](const std::string& p) { fs::create_symlink(fs::path(p).filename(), p); }},
        Obstacle{"NoPermission",
                 [](const std::string& p) {
                     // The content is valid and holds 3, so reading 0 proves that the permission
                     // stopped the read and not the content.
                     test::writeText(p,
                                     "<settings><int key=\"Get_Level\" value=\"3\"/></settings>");
                     fs::permissions(p, fs::perms::none);
                 },
                 true}),
    [](const auto& info) { return std::string(info.param.label); });

// The settings path is a link; `content` (when given) is written to its target first.
struct LinkCase {
    const char* label;
    bool absolute;
    std::optional<std::string> content;
    int levelRead;
    std::vector<std::string> besideTarget;  // after a save
};
void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << c.label;
}

class SymlinkedSettings : public SettingsTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(SymlinkedSettings, AreUpdatedThroughTheLink) {
    const LinkCase& c = GetParam();
    const std::string target = dir.file("real/progress.xml");
    fs::create_directories(dir.file("real"));
    if (c.content) test::writeText(target, *c.content);
    fs::create_directories(fs::path(path()).parent_path());
    // A relative link is resolved from the folder that holds it, not from the working folder: two
    // steps up from data/mistletoe reaches the temporary directory, and real/progress.xml lies
    // below that.
    const fs::path link = c.absolute ? fs::path(target) : fs::path("../../real/progress.xml");
    fs::create_symlink(link, path());

    eng::FileStore store(path());
    EXPECT_EQ(store.getInt("Get_Level"), c.levelRead);
    store.setInt("Get_Level", 6);
    ASSERT_TRUE(store.flush());

    // Renaming a temporary onto the settings path itself would replace the link with a regular
    // file and leave the target stale. The link has to survive with its text unchanged.
    ASSERT_TRUE(fs::is_symlink(path()));
    EXPECT_EQ(fs::read_symlink(path()), link);
    // Nothing is added beside the link. The lock is made beside the target, so stores that reach
    // one file by different paths meet at the same lock.
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"settings.xml"});
    EXPECT_EQ(eng::FileStore(target).getInt("Get_Level"), 6);
    EXPECT_EQ(test::namesIn(dir.file("real")), c.besideTarget);
}

// The second row starts with no target at all, and the save creates it through the link. In the
// third the copy of the unreadable content goes beside the target, like the lock.
INSTANTIATE_TEST_SUITE_P(
    Cases, SymlinkedSettings,
    ::testing::Values(
        LinkCase{"Relative",
                 false,
                 "<settings><int key=\"Get_Level\" value=\"3\"/></settings>",
                 3,
                 {"progress.xml", "progress.xml.lock"}},
        LinkCase{"DanglingFirstRun", true, std::nullopt, 0, {"progress.xml", "progress.xml.lock"}},
        LinkCase{"UnreadableContentSetAsideBesideTheTarget",
                 false,
                 "<settings><int key=",
                 0,
                 {"progress.xml", "progress.xml.lock", "progress.xml.unreadable-1"}}),
    [](const auto& info) { return std::string(info.param.label); });

// The layout of our own files: one entry to a line, keys in order.
TEST(SettingsText, OurFilesKeepTheirLayout) {
    // The entries are passed out of order to show that the output is sorted. The order is by
    // character code, so capitals come first: Get_Current_Level, Get_Level, then
    // isRunMoreThanOnce.
    EXPECT_EQ(eng::formatSettings(
                  {{"isRunMoreThanOnce", true}, {"Get_Level", 3}, {"Get_Current_Level", 4}}, {}),
              "<?xml version=\"1.0\"?>\n<settings>\n"
              "  <int key=\"Get_Current_Level\" value=\"4\" />\n"
              "  <int key=\"Get_Level\" value=\"3\" />\n"
              "  <bool key=\"isRunMoreThanOnce\" value=\"true\" />\n"
              "</settings>\n");
    // With neither entries nor unknown elements the root is written as a single self-closing tag.
    EXPECT_EQ(eng::formatSettings({}, {}), "<?xml version=\"1.0\"?>\n<settings />\n");
}

TEST_F(SettingsTest, ElementsItDoesNotKnowAreWrittenBackAsTheyWereRead) {
    // Packed with text that misleads a simple scan for the end of an element: a quote and a >
    // inside an attribute, a tag inside CDATA, and a > inside a comment. The nested int has a
    // value that is not a number, so treating it as a setting would produce a report.
    const std::string note =
        "<note lang='e\"n>'>keep <b>this</b> &amp; <![CDATA[<that/>]]><!-- a > comment -->"
        "<int key=\"inner\" value=\"x\"/>\n    </note>";
    const std::string content =
        "<?xml version=\"1.0\"?>\n<settings>\n"
        "  <float key=\"volume\" value=\"0.5\" />\n"
        "  <int key=\"Get_Level\" value=\"3\" />\n  " +
        note +
        "\n  <bool key=\"isRunMoreThanOnce\" value=\"true\" />\n"
        "</settings>\n";
    test::writeText(path(), content);
    {
        eng::FileStore store(path());
        EXPECT_EQ(store.getInt("Get_Level"), 3);
        EXPECT_TRUE(store.getBool("isRunMoreThanOnce"));
        EXPECT_EQ(store.getInt("inner"), 0);  // only the root's own elements are settings
        store.setInt("Get_Level", 4);
        ASSERT_TRUE(store.flush());
    }
    {
        eng::FileStore store(path());  // a second save keeps them too
        EXPECT_EQ(store.getInt("Get_Level"), 4);
        store.setInt("Get_Current_Level", 5);
        ASSERT_TRUE(store.flush());
    }
    // Known entries come first in key order and unknown elements follow in the order they were
    // read, which is why volume moves from the top to below the bool. Inside the note every byte
    // is kept, its quoting and inner indentation included.
    EXPECT_EQ(test::readText(path()),
              "<?xml version=\"1.0\"?>\n<settings>\n"
              "  <int key=\"Get_Current_Level\" value=\"5\" />\n"
              "  <int key=\"Get_Level\" value=\"4\" />\n"
              "  <bool key=\"isRunMoreThanOnce\" value=\"true\" />\n"
              "  <float key=\"volume\" value=\"0.5\" />\n  " +
                  note + "\n</settings>\n");
    EXPECT_TRUE(linesOf("engine").empty());
    EXPECT_EQ(filesInDir(), (std::vector<std::string>{"settings.xml", "settings.xml.lock"}));
}

// Written back as read, an element nested as deep as the store reads costs a save no more than
// its own bytes: a file in our layout is saved unchanged.
TEST_F(SettingsTest, ADeepElementIsSavedWithoutGrowing) {
    // Already in the store's own layout, with the root supplying the last permitted level, so a
    // save should give back exactly these bytes. Indenting the nested levels again would add more
    // at each depth.
    const std::string content =
        "<?xml version=\"1.0\"?>\n<settings>\n"
        "  <int key=\"Get_Level\" value=\"3\" />\n  " +
        nested(eng::kMaxSettingsDepth - 1) + "\n</settings>\n";
    test::writeText(path(), content);
    // Two rounds, each with a fresh store, so growth that appears only when saved output is read
    // and saved again is caught too.
    for (int save = 0; save < 2; ++save) {
        eng::FileStore store(path());
        EXPECT_EQ(store.getInt("Get_Level"), 3);
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(test::readText(path()), content);
    }
}

TEST_F(SettingsTest, ALinkAtAnOldTemporaryNameIsNotWrittenThrough) {
    const std::string victim = dir.file("victim.txt");
    test::writeText(victim, "not the game's");
    fs::create_directories(fs::path(path()).parent_path());
    // Stands for a link left at a predictable temporary name. A save that opened this name for
    // writing would follow the link and overwrite the file it points to.
    fs::create_symlink(victim, path() + ".tmp");

    eng::FileStore store(path());
    store.setInt("Get_Level", 2);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(test::readText(victim), "not the game's");
    // Checks the kind without following links: had the link itself been renamed into place, the
    // settings path would now be a link.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path())));
    EXPECT_EQ(eng::FileStore(path()).getInt("Get_Level"), 2);
}

// One store per file: the first claim holds it for the store's life, without waiting on it.
TEST_F(SettingsTest, ASecondStoreOnTheFileIsRefusedUntilTheFirstIsGone) {
    // Held by pointer so that the test can destroy it halfway through and watch the lock being
    // released.
    auto first = std::make_unique<eng::FileStore>(path());
    ASSERT_TRUE(first->claim());  // makes the folder for its lock
    first->setInt("Get_Level", 1);
    ASSERT_TRUE(first->flush());
    ASSERT_TRUE(first->flush());  // its saves use the lock it holds

    // Both passes have to end in a refused save. The claim only gives an early answer with a
    // reason; skipping it does not let a store write past another's lock.
    for (const bool claims : {true, false}) {
        SCOPED_TRACE(claims ? "claimed" : "saved without a claim");
        eng::FileStore second(path());
        if (claims) {
            std::string why;
            EXPECT_FALSE(second.claim(&why));
            EXPECT_EQ(why, path() + " is in use by another running game");
        }
        second.setInt("Get_Level", 2);
        EXPECT_FALSE(second.flush());
        // Reading needs no lock, so a third store can look at the file while the first still holds
        // it. The value 1 shows that the refused save changed nothing.
        EXPECT_EQ(eng::FileStore(path()).getInt("Get_Level"), 1);
    }
    const std::vector<std::string> reports = linesOf("engine");
    // Two refused saves, two lines. The claim's own refusal is handed back through `why` and adds
    // no line.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1],
              "settings file " + path() + " not saved: it is in use by another running game");

    first.reset();  // the lock goes with it
    eng::FileStore second(path());
    EXPECT_TRUE(second.claim());
    second.setInt("Get_Level", 2);
    EXPECT_TRUE(second.flush());
    EXPECT_EQ(eng::FileStore(path()).getInt("Get_Level"), 2);
    // The lock file outlives the lock. Its presence alone says nothing about another game, and the
    // claim above succeeded with the file already there.
    EXPECT_EQ(filesInDir(), (std::vector<std::string>{"settings.xml", "settings.xml.lock"}));
}

// A lock file that cannot be made is no sign of another game: the claim succeeds and the saves
// say what failed.
TEST_F(SettingsTest, ALockThatCannotBeTakenIsNoRefusal) {
    fs::create_directories(fs::path(path()).parent_path());
    fs::create_symlink(dir.file("elsewhere"), path() + ".lock");  // never opened through
    eng::FileStore store(path());
    // Only a lock held by someone else refuses a claim. A failure to make the lock file lets the
    // game start, and the problem then surfaces once, at the save.
    EXPECT_TRUE(store.claim());
    store.setInt("Get_Level", 3);
    EXPECT_FALSE(store.flush());
    const std::vector<std::string> reports = linesOf("engine");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(path() + " could not be locked"), std::string::npos) << reports[0];
    // Without the lock nothing is written, not even the first version of the file.
    EXPECT_FALSE(fs::exists(path()));
    EXPECT_FALSE(fs::exists(dir.file("elsewhere")));
}

TEST(SettingsNames, FitAFolderEntryAndAgreeForEveryGame) {
    const std::string longest(NAME_MAX, 'a');
    const std::string cutAlike = std::string(NAME_MAX - 1, 'a') + "b";
    // An empty `expected` marks a name too long to keep whole, for which only the shape of the
    // result is checked. `prefix` comes last with a default so that most rows can leave it out.
    struct Case {
        std::string name, suffix, expected;  // empty: cut
        std::string prefix = {};
    };
    // Lengths are in bytes against NAME_MAX, 255. 250 + 5 for ".lock" fits exactly, while 250 + 11
    // for ".tmp-XXXXXX" does not. The hidden form spends 1 on the dot and 22 on its suffix, so a
    // name of 255 - 23 = 232 still fits and one of 233 is cut.
    const Case cases[] = {
        {"settings.xml", ".lock", "settings.xml.lock"},
        {"settings.xml", ".tmp-XXXXXX", "settings.xml.tmp-XXXXXX"},
        {"settings.xml", ".unreadable-12", "settings.xml.unreadable-12"},
        {std::string(250, 'a'), ".lock", std::string(250, 'a') + ".lock"},  // fits exactly
        {std::string(250, 'a'), ".tmp-XXXXXX", ""},
        {longest, ".unreadable-1", ""},
        {std::string(200, 'a') + "\xc3\xa9\xc3\xa9\xc3\xa9" + std::string(40, 'a'), ".tmp-XXXXXX",
         ""},
        // A hidden temporary: the prefix counts too.
        {"settings.xml", ".mistletoe-save-XXXXXX", ".settings.xml.mistletoe-save-XXXXXX", "."},
        {std::string(NAME_MAX - 23, 'a'), ".mistletoe-save-XXXXXX",
         "." + std::string(NAME_MAX - 23, 'a') + ".mistletoe-save-XXXXXX", "."},
        {std::string(NAME_MAX - 22, 'a'), ".mistletoe-save-XXXXXX", "", "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.size());
        const std::string name = eng::siblingName(c.name, c.suffix, c.prefix);
        // The same input has to give the same name on every call. Otherwise two games would lock
        // differently named files and neither would notice the other.
        EXPECT_EQ(name, eng::siblingName(c.name, c.suffix, c.prefix));
        EXPECT_LE(name.size(), std::size_t{NAME_MAX});
        EXPECT_TRUE(name.starts_with(c.prefix) && name.ends_with(c.suffix)) << name;
        if (!c.expected.empty()) {
            EXPECT_EQ(name, c.expected);
            continue;
        }
        EXPECT_EQ(name.substr(c.prefix.size(), 100), c.name.substr(0, 100));
        // A cut name ends in a tilde, eight characters and the suffix, so the tilde sits nine
        // places before the suffix.
        EXPECT_EQ(name.substr(name.size() - c.suffix.size() - 9, 1), "~") << name;
    }
    // Names cut alike still differ; a cut never splits a character.
    EXPECT_NE(eng::siblingName(longest, ".lock"), eng::siblingName(cutAlike, ".lock"));
    // Shows the cut stepping back. With ".lock" and the nine marker characters, 255 - 5 - 9 = 241
    // bytes remain for the name, and byte 241 is the first half of a two-byte character. Only the
    // 240 letters before it are kept.
    const std::string accents =
        std::string(240, 'a') + "\xc3\xa9\xc3\xa9\xc3\xa9" + std::string(20, 'a');
    const std::string cut = eng::siblingName(accents, ".lock");
    EXPECT_EQ(cut.substr(0, cut.find('~')), std::string(240, 'a')) << cut;
}

TEST_F(SettingsTest, AFileNameOf250CharactersIsReadLockedSavedAndSetAside) {
    // At 250 characters the lock's name still fits at 255, while ".unreadable-1" would make 263
    // and forces a shortened name. One file thus exercises both forms.
    const std::string file = dir.file("data/mistletoe/" + std::string(250, 's'));
    test::writeText(file, "<settings><int key=\"Get_Level\" value=\"3\" /></settings>");
    {
        eng::FileStore store(file);
        ASSERT_TRUE(store.claim());
        EXPECT_EQ(store.getInt("Get_Level"), 3);
        store.setInt("Get_Level", 4);
        EXPECT_TRUE(store.flush());
    }
    EXPECT_EQ(eng::FileStore(file).getInt("Get_Level"), 4);
    test::writeText(file, "<settings><int key=");
    {
        eng::FileStore store(file);
        // Claimed before the first read, so the unreadable content is set aside under the lock
        // this store already holds. The earlier store had to go out of scope first, or this claim
        // would be refused.
        ASSERT_TRUE(store.claim());
        EXPECT_EQ(store.getInt("Get_Level"), 0);
        EXPECT_TRUE(store.flush());
    }
    const std::vector<std::string> reports = linesOf("engine");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("a copy is kept as"), std::string::npos) << reports[0];
    const std::string name = fs::path(file).filename().string();
    const std::string aside = eng::siblingName(name, ".unreadable-1");
    // The shortened name comes last because its tilde sorts after the letter s that the other two
    // have in that position.
    EXPECT_EQ(filesInDir(), (std::vector<std::string>{name, name + ".lock", aside}));
    EXPECT_EQ(test::readText(dir.file("data/mistletoe/" + aside)), "<settings><int key=");
}

// A message names a long path by its start and its end and keeps its reason.
TEST_F(SettingsTest, AMessageAboutAPathOf4000CharactersKeepsItsReason) {
    std::string folder = dir.path().string();
    // Builds the length from components of 200 characters, since a single name cannot exceed
    // NAME_MAX. The last name fills up the rest: from a folder of 3800 it takes 199 characters,
    // and with the slash that makes 4000.
    while (folder.size() < 3800)
        folder += "/" + std::string(200, 'd');
    const std::string file = folder + "/" + std::string(4000 - folder.size() - 1, 'f');
    ASSERT_EQ(file.size(), 4000u);
    fs::create_directories(file);  // a folder where the file should be

    eng::FileStore store(file);
    EXPECT_EQ(store.getInt("Get_Level"), 0);
    EXPECT_FALSE(store.flush());
    const std::vector<std::string> reports = linesOf("engine");
    ASSERT_EQ(reports.size(), 2u);
    // The shortened form is taken from the function itself, so this test fixes the wording around
    // the path and leaves the way of shortening open.
    const std::string shown = eng::shortenedPath(file);
    EXPECT_EQ(reports[0], "settings file " + shown +
                              " could not be opened (a folder); it is left as it is and progress "
                              "will not be saved");
    EXPECT_EQ(reports[1], "settings file " + shown + " not saved: it is left as it is (a folder)");
}

// Sets or clears an environment variable for the life of the object.
class EnvVar {
  public:
    // Keeps the pointer to the name and not a copy, so the name must outlive the object, as a
    // string literal does. A null `value` clears the variable, which differs from setting it to an
    // empty string.
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied before anything changes, because the pointer from getenv may
        // stop being valid once the variable is set again.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~EnvVar() {
        // A variable that was unset before is unset again, not left empty, so later tests see the
        // environment as it was.
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // A copy would restore the old value a second time, possibly after another object had set a
    // new one.
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// An absolute XDG_DATA_HOME, else a non-empty HOME; without either there is no usual place
// (and the store would otherwise write below the working folder).
TEST(SettingsPath, DataHomeElseHomeLocalShare) {
    struct Case {
        std::optional<std::string> xdg, home;
        std::optional<std::string> expected;
    };
    // Unset, empty and relative are separate rows because an empty or relative XDG_DATA_HOME is
    // passed over just like an unset one. The last row has a relative value and no HOME, so there
    // is nothing to fall back on and the result is empty.
    const Case cases[] = {
        {"/x/data", "/home/u", "/x/data/mistletoe/settings.xml"},
        {"/x/data", std::nullopt, "/x/data/mistletoe/settings.xml"},
        {std::nullopt, "/home/u", "/home/u/.local/share/mistletoe/settings.xml"},
        {"", "/home/u", "/home/u/.local/share/mistletoe/settings.xml"},
        {"relative/data", "/home/u", "/home/u/.local/share/mistletoe/settings.xml"},
        {std::nullopt, std::nullopt, std::nullopt},
        {"", "", std::nullopt},
        {"relative/data", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // Both guards live for one row and put the environment back before the next, so a row
        // never sees the values of the one before it.
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        EXPECT_EQ(eng::FileStore::defaultPath(), c.expected) << c.xdg.value_or("(unset)");
    }
}

TEST_F(SettingsTest, EveryCallThroughTheEngineIsTraced) {
    // The engine's store passes calls on to the raw store and adds a trace line for each. Gets log
    // the value they returned and sets the value they were given.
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
    // Reading true here shows that the traced set reached the store underneath and was not merely
    // logged.
    EXPECT_TRUE(engine().rawStore().getBool("isRunMoreThanOnce"));
    EXPECT_EQ(lines.size(), 5u);  // the raw store is not traced
}

}  // namespace
