// The resource folder found from the binary's folder, in the build tree and once installed.
#include <gtest/gtest.h>

#include <fstream>

#include "host/places.h"
#include "tests/common/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Writes every game file into `dir` but `skip`.
void fillGameFolder(const fs::path& dir, const std::string& skip = "") {
    for (const char* name : host::kGameFiles) {
        if (name == skip) continue;
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name) << "x";
    }
}

TEST(GameFolder, NamesTheFirstFileItLacks) {
    test::TempDir dir;
    EXPECT_EQ(host::missingGameFile(dir.path()), "loading_portrait.png");
    EXPECT_EQ(host::missingGameFile(dir.path() / "nonexistent"), "loading_portrait.png");
    for (const char* lacking : host::kGameFiles) {
        test::TempDir partial;
        fillGameFolder(partial.path(), lacking);
        EXPECT_EQ(host::missingGameFile(partial.path()), lacking);
    }
    fillGameFolder(dir.path());
    EXPECT_EQ(host::missingGameFile(dir.path()), std::nullopt);
    // A folder where a file should be is no file.
    test::TempDir odd;
    fillGameFolder(odd.path(), "BG music.mp3");
    fs::create_directories(odd.path() / "BG music.mp3");
    EXPECT_EQ(host::missingGameFile(odd.path()), "BG music.mp3");
}

struct LayoutCase {
    const char* name;
    bool buildTree;     // PREFIX/bin/assets holds the game
    bool installed;     // PREFIX/share/mistletoe holds the game
    const char* found;  // relative to PREFIX, or nothing
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

const LayoutCase kLayouts[] = {
    {"BuildTree", true, false, "bin/assets"},
    {"InstalledTree", false, true, "share/mistletoe"},
    {"BuildTreeFirst", true, true, "bin/assets"},
    {"Neither", false, false, nullptr},
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, OneRuleFindsTheFolder) {
    const LayoutCase& c = GetParam();
    test::TempDir prefix;
    fs::create_directories(prefix.path() / "bin");
    if (c.buildTree) fillGameFolder(prefix.path() / "bin" / "assets");
    if (c.installed) fillGameFolder(prefix.path() / "share" / "mistletoe");
    // An incomplete folder on the way is passed over.
    if (!c.buildTree) fillGameFolder(prefix.path() / "bin" / "assets", "Main_BG.png");
    // SDL gives the binary's folder with a trailing slash.
    const std::string binDir = (prefix.path() / "bin").string() + "/";
    const auto got = host::findResourceFolder(binDir, "../share/mistletoe");
    if (!c.found) {
        EXPECT_EQ(got, std::nullopt);
        return;
    }
    ASSERT_TRUE(got.has_value());
    EXPECT_TRUE(fs::equivalent(*got, prefix.path() / c.found)) << *got;
    EXPECT_EQ(*got, got->lexically_normal());
}

INSTANTIATE_TEST_SUITE_P(Table, Layout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
