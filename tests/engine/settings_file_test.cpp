// The settings file under a running game: a lock file deleted or replaced, a file changed on disk
// by someone else, content set aside without leaving the path empty, saves kept within what a
// read takes whole, only the store's own temporaries removed, saves that change nothing, the
// file's mode, and the folders the store makes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/settings_store.h"
#include "tests/engine/support.h"

namespace {

namespace fs = std::filesystem;

class SettingsFileTest : public test::EngineTest {
  protected:
    std::string path() const { return dir.file("data/mistletoe/settings.xml"); }
    std::string lock() const { return path() + ".lock"; }
    std::vector<std::string> filesInDir() const {
        return test::namesIn(fs::path(path()).parent_path());
    }
    // A file of the game's own with `level` levels completed.
    void writeProgress(int level) {
        eng::FileStore store(path());
        store.setBool("isRunMoreThanOnce", true);
        store.setInt("Get_Level", level);
        store.setInt("Get_Current_Level", level + 1);
        ASSERT_TRUE(store.flush());
    }
    static struct stat statOf(const std::string& file) {
        struct stat st {};
        EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
        return st;
    }

    test::TempDir dir;
};

// Replaces `file` by a new file (a new inode) holding `text`, as a restore or an editor's save
// does.
void replaceFile(const std::string& file, const std::string& text) {
    test::writeText(file + ".new", text);
    fs::rename(file + ".new", file);
}

struct LockChange {
    const char* label;
    void (*change)(const std::string& lock);
};
void PrintTo(const LockChange& c, std::ostream* os) {
    *os << c.label;
}

class LockFileChanged : public SettingsFileTest,
                        public ::testing::WithParamInterface<LockChange> {};

// Game A holds the file; its lock file goes. B can then claim a lock of its own, and A's saves
// must neither write under B's nor, once B is gone, over what B saved.
TEST_P(LockFileChanged, NoGameLosesWhatAnotherSaved) {
    writeProgress(3);
    eng::FileStore a(path());
    ASSERT_TRUE(a.claim());
    EXPECT_EQ(a.getInt("Get_Level"), 3);
    GetParam().change(lock());

    auto b = std::make_unique<eng::FileStore>(path());
    ASSERT_TRUE(b->claim());
    b->setInt("Get_Level", 5);
    b->setInt("Get_Current_Level", 6);
    ASSERT_TRUE(b->flush());

    a.setInt("Get_Level", 4);
    EXPECT_FALSE(a.flush());
    b.reset();
    EXPECT_FALSE(a.flush());
    EXPECT_EQ(eng::FileStore(path()).getInt("Get_Level"), 5);
    EXPECT_EQ(linesOf("engine"),
              (std::vector<std::string>{
                  "settings file " + path() + " not saved: it is in use by another running game",
                  "settings file " + path() +
                      " not saved: it was changed since this game read it, and is left as it is"}));
}

// Alone on the file, a game whose lock file went claims the new one at its next save: a second
// game is then refused as before.
TEST_P(LockFileChanged, TheHolderClaimsItAgainAtItsNextSave) {
    eng::FileStore a(path());
    ASSERT_TRUE(a.claim());
    a.setInt("Get_Level", 1);
    ASSERT_TRUE(a.flush());
    GetParam().change(lock());
    a.setInt("Get_Level", 2);
    ASSERT_TRUE(a.flush());

    eng::FileStore b(path());
    std::string why;
    EXPECT_FALSE(b.claim(&why));
    EXPECT_EQ(why, path() + " is in use by another running game");
    EXPECT_EQ(eng::FileStore(path()).getInt("Get_Level"), 2);
    EXPECT_TRUE(linesOf("engine").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LockFileChanged,
    ::testing::Values(LockChange{"Deleted", [](const std::string& l) { fs::remove(l); }},
                      LockChange{"Replaced",
                                 [](const std::string& l) { replaceFile(l, "a player's"); }}),
    [](const auto& info) { return std::string(info.param.label); });

struct FileChange {
    const char* label;
    std::function<void(const std::string& file)> change;
    bool saves;  // the change lost nothing that a save could overwrite
};
void PrintTo(const FileChange& c, std::ostream* os) {
    *os << c.label;
}

class SettingsFileChanged : public SettingsFileTest,
                            public ::testing::WithParamInterface<FileChange> {};

// A file that is not what this game read or wrote is never written over; a file gone loses
// nothing.
TEST_P(SettingsFileChanged, IsNeverWrittenOver) {
    writeProgress(3);
    eng::FileStore store(path());
    ASSERT_TRUE(store.claim());
    EXPECT_EQ(store.getInt("Get_Level"), 3);
    GetParam().change(path());
    const std::string after = fs::exists(path()) ? test::readText(path()) : "";

    store.setInt("Get_Level", 4);
    store.setInt("Get_Current_Level", 5);
    EXPECT_EQ(store.flush(), GetParam().saves);
    EXPECT_EQ(store.flush(), GetParam().saves);  // every later save too
    if (GetParam().saves) {
        EXPECT_EQ(eng::FileStore(path()).getInt("Get_Level"), 4);
        EXPECT_TRUE(linesOf("engine").empty());
        return;
    }
    EXPECT_EQ(test::readText(path()), after);
    const std::string notSaved =
        "settings file " + path() +
        " not saved: it was changed since this game read it, and is left as it is";
    EXPECT_EQ(linesOf("engine"), (std::vector<std::string>{notSaved, notSaved}));
}

const std::string kRestored =
    "<settings><int key=\"Get_Level\" value=\"1\"/><int key=\"Get_Current_Level\" "
    "value=\"2\"/></settings>";

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFileChanged,
    ::testing::Values(FileChange{"RestoredFromABackup",
                                 [](const std::string& f) { replaceFile(f, kRestored); }, false},
                      FileChange{"EditedInPlace",
                                 [](const std::string& f) {
                                     std::FILE* out = std::fopen(f.c_str(), "a");
                                     std::fputs("<!-- edited -->\n", out);
                                     std::fclose(out);
                                 },
                                 false},
                      FileChange{"SavedByAnotherGameWithTheSameBytes",
                                 [](const std::string& f) { replaceFile(f, test::readText(f)); },
                                 false},
                      FileChange{"Deleted", [](const std::string& f) { fs::remove(f); }, true}),
    [](const auto& info) { return std::string(info.param.label); });

// What the first run finds missing and another game then writes is not written over either.
TEST_F(SettingsFileTest, AFileThatAppearsAfterAFirstRunsReadIsNotWrittenOver) {
    eng::FileStore store(path());
    EXPECT_EQ(store.getInt("Get_Level"), 0);
    writeProgress(6);
    store.setInt("Get_Level", 0);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(eng::FileStore(path()).getInt("Get_Level"), 6);
}

// Setting content aside never leaves the path without a whole file, on a file system without
// hard links too, where the copy is a file of its own.
TEST_F(SettingsFileTest, ContentSetAsideStaysInPlaceUntilTheSaveReplacesIt) {
    const std::string bad =
        "<settings>\n  <bool key=\"isRunMoreThanOnce\" value=\"true\" />\n  <int "
        "key=\"Get_Current_Level\" value=\"6\" />\n  <int key=\"Get_Level\" value=\"5\" />\n  "
        "<int key=\"Get_Bonus\" value=\"abc\" />\n</settings>\n";
    for (const bool links : {true, false}) {
        SCOPED_TRACE(links ? "a hard link" : "a copy");
        fs::remove_all(fs::path(path()).parent_path());
        test::writeText(path(), bad);
        {
            // A launch killed before its save.
            eng::FileStore killed(path());
            killed.linksFailForTest(!links);
            EXPECT_EQ(killed.getInt("Get_Level"), 5);
            EXPECT_EQ(test::readText(path()), bad);
            EXPECT_EQ(test::readText(path() + ".unreadable-1"), bad);
            EXPECT_EQ(statOf(path()).st_nlink, links ? 2u : 1u);
        }
        eng::FileStore store(path());
        store.linksFailForTest(!links);
        EXPECT_EQ(store.getInt("Get_Level"), 5);
        // A link is found kept already; a copy cannot tell, and is made again.
        EXPECT_EQ(fs::exists(path() + ".unreadable-2"), !links);

        ASSERT_TRUE(store.flush());
        eng::FileStore again(path());
        EXPECT_EQ(again.getInt("Get_Level"), 5);
        EXPECT_EQ(again.getInt("Get_Current_Level"), 6);
        EXPECT_EQ(test::readText(path() + ".unreadable-1"), bad);
        EXPECT_EQ(statOf(path() + ".unreadable-1").st_nlink, 1u);
    }
}

// Files that a save would take past the bounds of a read: the first launch saves what the next
// one reads whole, with the progress, and the file as it was is kept beside it.
struct OverTheBounds {
    const char* label;
    std::string (*make)();
    std::size_t leftOut;
};
void PrintTo(const OverTheBounds& c, std::ostream* os) {
    *os << c.label;
}

const std::string kProgress =
    "<int key=\"Get_Level\" value=\"4\"/><int key=\"Get_Current_Level\" value=\"5\"/>";

class SavedPastTheBounds : public SettingsFileTest,
                           public ::testing::WithParamInterface<OverTheBounds> {};

TEST_P(SavedPastTheBounds, IsReadBackWholeByTheNextLaunch) {
    const std::string content = GetParam().make();
    ASSERT_LE(content.size(), eng::kMaxSettingsBytes);
    test::writeText(path(), content);
    {
        // The launch: reads the flag and the progress, writes the flag, saves.
        eng::FileStore store(path());
        ASSERT_TRUE(store.claim());
        EXPECT_EQ(store.getInt("Get_Level"), 4);
        EXPECT_EQ(store.getInt("Get_Current_Level"), 5);
        if (!store.getBool("isRunMoreThanOnce")) store.setBool("isRunMoreThanOnce", true);
        ASSERT_TRUE(store.flush());
        ASSERT_TRUE(store.flush());  // says it once
    }
    const std::string saved = test::readText(path());
    EXPECT_LE(saved.size(), eng::kMaxSettingsBytes);
    EXPECT_EQ(linesOf("engine"),
              std::vector<std::string>{"settings file " + path() + ": " +
                                       std::to_string(GetParam().leftOut) +
                                       " of its entries are left out of the save, to keep it "
                                       "within what the game reads; the whole file is kept as " +
                                       path() + ".too-large-1"});
    EXPECT_EQ(test::readText(path() + ".too-large-1"), content);

    eng::FileStore next(path());
    EXPECT_EQ(next.getInt("Get_Level"), 4);
    EXPECT_EQ(next.getInt("Get_Current_Level"), 5);
    EXPECT_TRUE(next.getBool("isRunMoreThanOnce"));
    EXPECT_EQ(linesOf("engine").size(), 1u);  // read whole
}

INSTANTIATE_TEST_SUITE_P(Cases, SavedPastTheBounds,
                         ::testing::Values(
                             // 200 KB of '"' in a key, written back as "&quot;".
                             OverTheBounds{"AKeyOfQuotes",
                                           [] {
                                               return "<settings>" + kProgress + "<int key='" +
                                                      std::string(200'000, '"') +
                                                      "' value=\"1\"/></settings>";
                                           },
                                           1},
                             // Compact lines, re-indented one to a line.
                             OverTheBounds{"ACompactFileJustUnderAMebibyte",
                                           [] {
                                               std::string text = "<settings>" + kProgress;
                                               for (int i = 0; text.size() < 1'045'000; ++i) {
                                                   text +=
                                                       "<int key=\"k" + std::to_string(100000 + i) +
                                                       std::string(230, 'x') + "\" value=\"1\"/>";
                                               }
                                               return text + "</settings>";
                                           },
                                           48},
                             // The most entries a read takes; the flag makes one more.
                             OverTheBounds{"AsManyEntriesAsARead",
                                           [] {
                                               std::string text = "<settings>" + kProgress;
                                               for (int i = 2; i < eng::kMaxSettingsEntries; ++i)
                                                   text += "<int key=\"k" +
                                                           std::to_string(100000 + i) +
                                                           "\" value=\"1\"/>";
                                               return text + "</settings>";
                                           },
                                           1},
                             OverTheBounds{"AsManyUnknownElementsAsARead",
                                           [] {
                                               std::string text = "<settings>" + kProgress;
                                               for (int i = 2; i < eng::kMaxSettingsEntries; ++i)
                                                   text += "<note/>";
                                               return text + "</settings>";
                                           },
                                           1}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(SettingsText, ASaveLeavesOutTheUnknownThenTheEntriesNobodyAskedFor) {
    const eng::SettingsMap values = {{"a", 1}, {"b", 2}, {"c", true}};
    const std::vector<std::string> none;
    // Within the bounds: the text formatSettings writes, nothing left out.
    eng::SavedSettings saved = eng::boundedSettings(values, {"<x/>"}, {});
    EXPECT_TRUE(saved.fits);
    EXPECT_EQ(saved.text, eng::formatSettings(values, {"<x/>"}));
    EXPECT_EQ(saved.leftOut, 0u);
    EXPECT_EQ(saved.values, values);
    EXPECT_EQ(saved.unknown, std::vector<std::string>{"<x/>"});

    // Over them: what is not kept, the largest first, until it fits.
    const std::string big(eng::kMaxSettingsBytes / 3, 'z');
    const eng::SettingsMap large = {{"a" + big, 1}, {"b" + big, 2}, {"c", 3}};
    const std::vector<std::string> elements = {"<x>" + big + "</x>", "<y/>", "<w>" + big + "z</w>"};
    saved = eng::boundedSettings(large, elements, {"b" + big});
    EXPECT_TRUE(saved.fits);
    EXPECT_EQ(saved.leftOut, 2u);
    EXPECT_EQ(saved.values, (eng::SettingsMap{{"b" + big, 2}, {"c", 3}}));
    EXPECT_EQ(saved.unknown, (std::vector<std::string>{elements[0], elements[1]}));
    EXPECT_EQ(saved.text,
              eng::formatSettings({{"b" + big, 2}, {"c", 3}}, {elements[0], elements[1]}));
    // Too many entries, however small: the later of equals first.
    eng::SettingsMap many;
    for (int i = 0; i < eng::kMaxSettingsEntries + 2; ++i)
        many.emplace("k" + std::to_string(10000 + i), 1);
    saved = eng::boundedSettings(many, none, {"k10000"});
    EXPECT_EQ(saved.leftOut, 2u);
    EXPECT_FALSE(saved.values.contains("k14097") || saved.values.contains("k14096"));
    EXPECT_EQ(saved.values.size(), many.size() - 2);

    // What must be kept does not fit, or cannot be written at all: nothing.
    const std::string half(eng::kMaxSettingsBytes / 2, 'z');
    saved =
        eng::boundedSettings({{"a" + half, 1}, {"b" + half, 2}}, none, {"a" + half, "b" + half});
    EXPECT_FALSE(saved.fits);
    EXPECT_TRUE(saved.text.empty());
    saved = eng::boundedSettings({{std::string("nul\0inside", 10), 1}}, none, {});
    EXPECT_FALSE(saved.fits);
}

// Only what the store itself names as a temporary is ever removed.
TEST_F(SettingsFileTest, OnlyTheStoresOwnTemporariesAreRemoved) {
    const std::string folder = fs::path(path()).parent_path().string() + "/";
    const std::vector<std::string> ours = {".settings.xml.mistletoe-save-a1B2c3",
                                           ".settings.xml.mistletoe-save-ZZZZZZ"};
    const std::vector<std::string> theirs = {
        "settings.xml.tmp-backup",
        "settings.xml.tmp-a1B2c3",
        ".settings.xml.mistletoe-save-a1B2c",
        ".settings.xml.mistletoe-save-a1B2c34",
        ".settings.xml.mistletoe-save-a1B2c!",
        ".settings.xml.mistletoe-save-a1B2c3.bak",
        "settings.xml.mistletoe-save-a1B2c3",
        ".other.xml.mistletoe-save-a1B2c3",
    };
    for (const std::string& name : ours)
        test::writeText(folder + name, "<settings><int key=");
    for (const std::string& name : theirs)
        test::writeText(folder + name, "a player's");
    fs::create_directory(folder + ".settings.xml.mistletoe-save-folder");

    eng::FileStore store(path());
    store.setInt("Get_Level", 2);
    ASSERT_TRUE(store.flush());
    std::vector<std::string> expected = theirs;
    expected.insert(expected.end(),
                    {".settings.xml.mistletoe-save-folder", "settings.xml", "settings.xml.lock"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filesInDir(), expected);
    for (const std::string& name : theirs)
        EXPECT_EQ(test::readText(folder + name), "a player's");
}

// A save that would write the file's own bytes writes nothing (the file keeps its inode, its
// links and its mode); one that changes it keeps the file's mode.
TEST_F(SettingsFileTest, ASaveOfTheSameBytesWritesNothingAndAnyOtherKeepsTheMode) {
    writeProgress(3);
    fs::permissions(path(), fs::perms(0644));
    fs::create_hard_link(path(), dir.file("backup.xml"));
    const struct stat before = statOf(path());

    eng::FileStore store(path());
    ASSERT_TRUE(store.claim());
    EXPECT_EQ(store.getInt("Get_Level"), 3);
    store.setInt("Get_Level", 3);
    ASSERT_TRUE(store.flush());
    const struct stat same = statOf(path());
    EXPECT_EQ(same.st_ino, before.st_ino);
    EXPECT_EQ(same.st_nlink, 2u);
    EXPECT_EQ(same.st_mode & 0777, 0644u);
    EXPECT_EQ(same.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

    store.setInt("Get_Level", 4);
    ASSERT_TRUE(store.flush());
    const struct stat changed = statOf(path());
    EXPECT_NE(changed.st_ino, before.st_ino);
    EXPECT_EQ(changed.st_mode & 0777, 0644u);
    EXPECT_EQ(eng::FileStore(path()).getInt("Get_Level"), 4);
    // Its own save is no change made by someone else: the next one writes as well.
    store.setInt("Get_Level", 5);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(eng::FileStore(path()).getInt("Get_Level"), 5);
    EXPECT_EQ(statOf(path()).st_mode & 0777, 0644u);
    EXPECT_TRUE(linesOf("engine").empty());
}

// The folders the store makes are its user's alone; folders that exist keep their mode.
TEST_F(SettingsFileTest, TheFoldersItMakesAreItsUsersAlone) {
    const mode_t old = ::umask(022);
    fs::create_directory(dir.file("shared"));
    fs::permissions(dir.file("shared"), fs::perms(0755));
    eng::FileStore claimed(dir.file("shared/new/mistletoe/settings.xml"));
    EXPECT_TRUE(claimed.claim());
    eng::FileStore saved(dir.file("fresh/settings.xml"));
    saved.setInt("Get_Level", 1);
    EXPECT_TRUE(saved.flush());
    ::umask(old);
    for (const char* folder : {"shared/new", "shared/new/mistletoe", "fresh"})
        EXPECT_EQ(statOf(dir.file(folder)).st_mode & 0777, 0700u) << folder;
    EXPECT_EQ(statOf(dir.file("shared")).st_mode & 0777, 0755u);
}

}  // namespace
