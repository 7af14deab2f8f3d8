// The resource folder: names that would leave it are refused, names with spaces work, a missing
// picture gives one engine line and a 64 x 64 stand-in, and PNG sizes come from the header of a
// regular file within the size cap.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/particles.h"
#include "engine/core/resources.h"
#include "engine/core/widgets.h"
#include "tests/engine/support.h"

namespace {

class ResourceTest : public test::EngineTest {};

class RefusedName : public ResourceTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(RefusedName, NeverLeavesTheFolder) {
    // A real picture just outside the folder: a name reaching it must not read it.
    test::TempDir outer;
    test::writePng(outer.file("secret.png"), 10, 10);
    test::writePng(outer.file("assets/inside.png"), 12, 12);
    // This instance is rooted in a subfolder of its own, not in the fixture's asset folder, yet
    // its reports reach the same engine log.
    eng::Resources res(outer.file("assets"));

    const std::string& name = GetParam();
    EXPECT_FALSE(eng::isSafeResourceName(name));
    EXPECT_FALSE(res.path(name).has_value());
    // A refused name still yields a usable size, so callers need no failure path of their own.
    EXPECT_EQ(res.pictureSize(name), eng::Resources::kStandInSize);
    EXPECT_FALSE(res.hasPicture(name));
    const std::vector<std::string> reports = linesOf("engine");
    // hasPicture() refuses without a report, so the count stays at two. ASSERT stops here on a
    // wrong count, before reports[0] is read.
    ASSERT_EQ(reports.size(), 2u);  // one from path(), one from pictureSize()
    EXPECT_NE(reports[0].find("refused resource name"), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find(name), std::string::npos) << reports[0];
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedName,
                         ::testing::Values("/etc/passwd", "..", "../secret.png",
                                           "a/../../secret.png", "assets/../../secret.png",
                                           "pictures/..", "..\\secret.png", ""),
                         [](const auto& info) {
                             // GoogleTest names may hold only letters, digits and underscores and
                             // must be unique. The index keeps them apart: "../secret.png" and
                             // "..\secret.png" both reduce to "___secret_png".
                             std::string s;
                             // The cast matters because isalnum is undefined for negative char
                             // values.
                             for (char c : info.param)
                                 s += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return "n" + std::to_string(info.index) + "_" + s;
                         });

TEST_F(ResourceTest, NamesWithSpacesWork) {
    writePicture("pupil 1.png", 30, 40);
    writePicture("level buttons/level 3.png", 50, 60);
    // existingPath() only needs the file to be there; its content is not looked at.
    test::writeText(assets().file("BG music.mp3"), "not really music");
    auto& res = engine().resources();
    EXPECT_EQ(res.pictureSize("pupil 1.png"), (eng::Size{30, 40}));
    // A subfolder is allowed as long as the name stays within the resource folder.
    EXPECT_EQ(res.pictureSize("level buttons/level 3.png"), (eng::Size{50, 60}));
    EXPECT_EQ(res.existingPath("BG music.mp3"), assets().file("BG music.mp3"));
    EXPECT_TRUE(res.hasPicture("pupil 1.png"));
    EXPECT_TRUE(linesOf("engine").empty());
}

TEST_F(ResourceTest, AMissingPictureGivesOneLineAndAStandIn) {
    auto* layer = runScene();
    auto* sprite = layer->addChild(eng::Sprite::create("no such picture.png"));
    EXPECT_EQ(sprite->contentSize(), (eng::Size{64, 64}));
    EXPECT_EQ(sprite->picture(), "no such picture.png");
    auto* item = layer->addChild(eng::ImageItem::create("gone.png", ""));
    EXPECT_EQ(item->contentSize(), (eng::Size{64, 64}));
    sprite->setPicture("no such picture.png");  // known by now: no second line
    EXPECT_EQ(
        linesOf("engine"),
        (std::vector<std::string>{"missing picture no such picture.png: drawn as a 64x64 stand-in",
                                  "missing picture gone.png: drawn as a 64x64 stand-in"}));
    test::RecordingRenderer r;
    engine().scenes().render(r);
    EXPECT_EQ(r.pictures, (std::vector<std::string>{"no such picture.png", "gone.png"}));
}

TEST_F(ResourceTest, MissingFontsAndParticleFilesAreReportedNotFatal) {
    auto* layer = runScene();
    auto* label = layer->addChild(eng::Label::create("Level 3", "fonts/arial.ttf", 40));
    auto* effect = layer->addChild(eng::ParticleEffect::create("Heart.plist"));
    // Ten frames pass so that a report repeated on each frame would show up as extra lines.
    frames(10);
    EXPECT_EQ(label->text(), "Level 3");
    EXPECT_EQ(effect->liveParticles(), 0u);
    EXPECT_EQ(linesOf("engine"), (std::vector<std::string>{"missing resource fonts/arial.ttf",
                                                           "missing resource Heart.plist"}));
}

// A PNG starts with an 8-byte signature, then the first chunk's length, its type at byte 12, the
// width at 16 to 19 and the height at 20 to 23. So 24 bytes are enough, while 20 hold the width
// but no height.
TEST_F(ResourceTest, PngSizeFromTheHeader) {
    const std::string good = assets().file("good.png");
    test::writePng(good, 37, 12);
    const std::string bytes = test::readText(good);
    struct Case {
        const char* label;
        std::string content;
        std::optional<eng::Size> expected;
    };
    // Works on a copy, so each case differs from the good file in just one place.
    auto patched = [&](std::size_t at, char c) {
        std::string s = bytes;
        s[at] = c;
        return s;
    };
    const Case cases[] = {
        {"whole file", bytes, eng::Size{37, 12}},
        {"header only", bytes.substr(0, 24), eng::Size{37, 12}},
        {"cut in the header", bytes.substr(0, 20), std::nullopt},
        {"empty", "", std::nullopt},
        {"bad signature", patched(1, 'Q'), std::nullopt},
        {"first chunk not IHDR", patched(12, 'X'), std::nullopt},
        {"zero width",
         [&] {
             std::string s = bytes;
             s[16] = s[17] = s[18] = s[19] = 0;
             return s;
         }(),
         std::nullopt},
        {"text file", "just some text, long enough to fill a header", std::nullopt},
    };
    for (const Case& c : cases) {
        // The same path is rewritten for each case, so the size has to come from the file as it is
        // now, not from an earlier read.
        const std::string path = assets().file("case.png");
        test::writeText(path, c.content);
        EXPECT_EQ(eng::readPngSize(path), c.expected) << c.label;
    }
    EXPECT_EQ(eng::readPngSize(assets().file("absent.png")), std::nullopt);
}

TEST_F(ResourceTest, PngHeaderSaysWhatIsWrongAndLimitsTheSize) {
    using Status = eng::PngHeader::Status;
    const std::string bytes = [&] {
        test::writePng(assets().file("small.png"), 3, 2);
        return test::readText(assets().file("small.png"));
    }();
    auto sides = [&](std::uint32_t w, std::uint32_t h) {
        std::string s = bytes.substr(0, 24);
        for (int i = 0; i < 4; ++i) {
            s[16 + i] = static_cast<char>(w >> (24 - 8 * i));
            s[20 + i] = static_cast<char>(h >> (24 - 8 * i));
        }
        return s;
    };
    struct Case {
        const char* label;
        std::string content;
        Status status;
    };
    const Case cases[] = {
        {"at the limit", sides(4096, 4096), Status::Ok},
        {"one side past it", sides(4096, 4097), Status::TooLarge},
        {"claims 65536 square", sides(65536, 65536), Status::TooLarge},
        {"claims the largest sides", sides(0xffffffff, 0xffffffff), Status::TooLarge},
        {"zero height", sides(10, 0), Status::NotPng},
        {"a file at the size cap", bytes + std::string(eng::kMaxPictureFileBytes - bytes.size(), 0),
         Status::Ok},
        {"a file over the size cap",
         bytes + std::string(eng::kMaxPictureFileBytes + 1 - bytes.size(), 0),
         Status::FileTooLarge},
        {"a text file over the size cap", std::string(eng::kMaxPictureFileBytes + 1, 'x'),
         Status::FileTooLarge},
        {"cut in the header", bytes.substr(0, 23), Status::NotPng},
        {"empty", "", Status::NotPng},
    };
    for (const Case& c : cases) {
        const std::string path = assets().file("case.png");
        test::writeText(path, c.content);
        EXPECT_EQ(eng::readPngHeader(path).status, c.status) << c.label;
        EXPECT_EQ(eng::readPngSize(path).has_value(), c.status == Status::Ok) << c.label;
    }
    EXPECT_EQ(eng::readPngHeader(assets().file("absent.png")).status, Status::Missing);
    // Told from what is at the path, nothing waited on: a fifo without a writer would block.
    const std::string fifo = assets().file("fifo.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(eng::readPngHeader(fifo).status, Status::NotRegular) << "a fifo";
    const std::string device = assets().file("device.png");
    std::filesystem::create_symlink("/dev/zero", device);
    EXPECT_EQ(eng::readPngHeader(device).status, Status::NotRegular) << "a device";
    EXPECT_EQ(eng::readPngHeader(assets().path().string()).status, Status::Folder) << "a folder";
    for (const std::string& path : {fifo, device, assets().path().string()}) {
        EXPECT_EQ(eng::readPngSize(path), std::nullopt) << path;
    }
}

}  // namespace
