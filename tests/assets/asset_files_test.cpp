// Checks the built resource folder against the lists it is made from: every listed picture
// is there at its listed size, every listed sound decodes with SDL2_mixer and has its kind's
// length, the music and any two effects at once stay below full scale, the particle
// descriptions use the particle format and name listed textures, and the font is a TrueType
// font with its licence beside it.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

namespace {

namespace fs = std::filesystem;

// Compares the built asset folder with the lists in the source folder. ReadPictures and ReadSounds
// turn the rows of the two list files into records, and the tests open the built file that each
// record names. A picture is checked from its header bytes alone, while a sound is decoded in full
// by a mixer that the Sounds fixture opens once for its suite. The particle test reads the picture
// list again, so a texture has to be listed as well as present.
const fs::path kAssets = MISTLETOE_ASSET_DIR;
const fs::path kSources = MISTLETOE_ASSET_SOURCE_DIR;

// The rows of a list file, without comments ('#' at the start of a line or after a space).
std::vector<std::string> ReadRows(const fs::path& file) {
    // A list that can't be opened gives no rows and no error, which is why the picture and sound
    // tests first assert that their list isn't empty.
    std::ifstream in(file);
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);) {
        // A '#' inside a word belongs to the name: in "a#b.png 10 20 # note" the first one follows
        // a letter and is passed over, and the second follows a space and cuts the row.
        for (size_t at = line.find('#'); at != std::string::npos; at = line.find('#', at + 1)) {
            if (at == 0 || line[at - 1] == ' ' || line[at - 1] == '\t') {
                line.erase(at);
                break;
            }
        }
        if (line.find_first_not_of(" \t") != std::string::npos) rows.push_back(line);
    }
    return rows;
}

struct Picture {
    std::string name;
    uint32_t width = 0;
    uint32_t height = 0;
};

std::vector<Picture> ReadPictures() {
    std::vector<Picture> pictures;
    for (const std::string& row : ReadRows(kSources / "pictures.txt")) {
        std::istringstream fields(row);
        Picture picture;
        // Fields are split at white space, so a picture name can't hold a space. A missing or
        // unreadable number ends up as 0, so a malformed row is kept and fails the size comparison
        // later.
        fields >> picture.name >> picture.width >> picture.height;
        pictures.push_back(picture);
    }
    return pictures;
}

struct Sound {
    std::string kind;  // "effect" or "music"
    std::string name;  // may hold spaces
};

std::vector<Sound> ReadSounds() {
    std::vector<Sound> sounds;
    for (const std::string& row : ReadRows(kSources / "sounds.txt")) {
        std::istringstream fields(row);
        Sound sound;
        std::string recipe;
        // The recipe is read just to step over it. Skipping the white space after it lets getline
        // take the rest as the name: "effect pop my tune.mp3" gives "my tune.mp3".
        fields >> sound.kind >> recipe >> std::ws;
        std::getline(fields, sound.name);
        // Cutting a comment leaves blanks behind the name, and they would become part of the path.
        // For a name with no other characters the search gives npos, npos + 1 wraps to 0, and the
        // whole string is erased.
        sound.name.erase(sound.name.find_last_not_of(" \t") + 1);
        sounds.push_back(sound);
    }
    return sounds;
}

// Width and height from a PNG file's IHDR chunk, which follows the 8-byte signature.
std::optional<std::pair<uint32_t, uint32_t>> PngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Signature (8 bytes), chunk length (4), chunk type (4), width (4) and height (4) make 24
    // bytes. A shorter file fails the read and counts as no PNG, like a missing one.
    std::array<unsigned char, 24> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;
    const std::array<unsigned char, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(signature.begin(), signature.end(), head.begin()) ||
        std::string(head.begin() + 12, head.begin() + 16) != "IHDR") {
        return std::nullopt;
    }
    auto big_endian = [&](size_t at) {
        // Each byte is widened before its shift, so a high first byte can't overflow a signed int.
        // The bytes 0, 0, 1, 64 give 256 + 64 = 320.
        return uint32_t{head[at]} << 24 | uint32_t{head[at + 1]} << 16 |
               uint32_t{head[at + 2]} << 8 | uint32_t{head[at + 3]};
    };
    return std::pair{big_endian(16), big_endian(20)};
}

TEST(Pictures, EveryListedPictureIsBuiltAtItsListedSize) {
    const std::vector<Picture> pictures = ReadPictures();
    ASSERT_FALSE(pictures.empty()) << "the picture list was not read";
    for (const Picture& picture : pictures) {
        const auto size = PngSize(kAssets / picture.name);
        // A plain failure, not a fatal one, so that one run names every bad picture.
        if (!size) {
            ADD_FAILURE() << picture.name << ": missing or not a PNG file";
        } else {
            EXPECT_EQ(*size, std::pair(picture.width, picture.height)) << picture.name;
        }
    }
}

class Sounds : public ::testing::Test {
  protected:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;

    static void SetUpTestSuite() {
        // The driver is chosen during SDL_Init, so this has to come first. The last argument 0
        // keeps a driver already set in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        // Mix_Init returns a mask of the loaded decoders, hence the test of the MP3 bit.
        ASSERT_NE(Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3, 0) << Mix_GetError();
        ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16SYS, kChannels, 1024), 0) << Mix_GetError();
    }
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }

    struct Decoded {
        double seconds = 0;
        double peak = 0;  // the largest sample, as a share of full scale
    };

    // Decodes the whole file as the game does, into the game's device format; nothing when
    // it does not decode.
    static std::optional<Decoded> Decode(const fs::path& file) {
        Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
        if (!chunk) return std::nullopt;
        std::vector<int16_t> samples(chunk->alen / sizeof(int16_t));
        std::memcpy(samples.data(), chunk->abuf, samples.size() * sizeof(int16_t));
        Mix_FreeChunk(chunk);
        int largest = 0;
        for (const int16_t s : samples)
            largest = std::max(largest, std::abs(int{s}));
        return Decoded{double(samples.size()) / (kRate * kChannels), largest / 32768.0};
    }
};

TEST_F(Sounds, EveryListedSoundDecodesAsMp3WithItsKindsLength) {
    const std::vector<Sound> sounds = ReadSounds();
    ASSERT_FALSE(sounds.empty()) << "the sound list was not read";
    for (const Sound& sound : sounds) {
        SCOPED_TRACE(sound.name);
        const fs::path file = kAssets / sound.name;
        const auto decoded = Decode(file);
        ASSERT_TRUE(decoded) << Mix_GetError();
        const double seconds = decoded->seconds;
        if (sound.kind == "music") {
            EXPECT_GE(seconds, 20.0);
            EXPECT_LE(seconds, 40.0);
            Mix_Music* music = Mix_LoadMUS(file.c_str());
            ASSERT_NE(music, nullptr) << Mix_GetError();
            EXPECT_EQ(Mix_GetMusicType(music), MUS_MP3);
            Mix_FreeMusic(music);
        } else {
            EXPECT_EQ(sound.kind, "effect");
            EXPECT_GT(seconds, 0.02);
            EXPECT_LT(seconds, 1.5);
        }
    }
}

// The game plays the music and its effects at full volume and the mixer adds them, so the
// music and any two effects sounding at once (the loudest one twice over, on two channels) stay
// below full scale. The margin is for MP3 decoders that overshoot more than this one.
TEST_F(Sounds, TheMusicAndAnyTwoEffectsAtOnceStayBelowFullScale) {
    constexpr double kLimit = 0.95;
    double music = 0;
    std::vector<double> effects;
    std::ostringstream peaks;
    for (const Sound& sound : ReadSounds()) {
        const auto decoded = Decode(kAssets / sound.name);
        ASSERT_TRUE(decoded) << sound.name << ": " << Mix_GetError();
        peaks << "\n  " << sound.name << ": " << decoded->peak;
        if (sound.kind == "music") {
            music = std::max(music, decoded->peak);
        } else {
            effects.push_back(decoded->peak);
        }
    }
    ASSERT_GT(music, 0.0) << "no music decoded";
    ASSERT_FALSE(effects.empty());
    const double loudest = *std::max_element(effects.begin(), effects.end());
    EXPECT_LT(music + 2 * loudest, kLimit) << "the peaks:" << peaks.str();
}

// The particle format: every key it knows, with its value element.
const std::map<std::string, std::string> kParticleKeys = {
    {"texture", "string"},
    {"maxParticles", "integer"},
    {"emissionRate", "real"},
    {"duration", "real"},
    {"lifespan", "real"},
    {"lifespanVariance", "real"},
    {"speed", "real"},
    {"speedVariance", "real"},
    {"angle", "real"},
    {"angleVariance", "real"},
    {"gravityX", "real"},
    {"gravityY", "real"},
    {"positionVarianceX", "real"},
    {"positionVarianceY", "real"},
    {"startSize", "real"},
    {"startSizeVariance", "real"},
    {"endSize", "real"},
    {"startColor", "string"},
    {"endColor", "string"},
};

TEST(Particles, DescriptionsUseTheFormatAndNameListedTextures) {
    struct Case {
        const char* file;
        bool endless;
    };
    std::set<std::string> listed;
    for (const Picture& picture : ReadPictures())
        listed.insert(picture.name);

    for (const Case& c : {Case{"Heart.plist", false}, Case{"star_effct_particls.plist", true}}) {
        SCOPED_TRACE(c.file);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((kAssets / c.file).c_str()));
        const pugi::xml_node dict = doc.child("plist").child("dict");
        ASSERT_TRUE(dict);

        std::map<std::string, std::string> values;
        // Keys and values alternate as siblings in a plist dict: the value is the node right after
        // its key, and the loop steps over it to the next key.
        for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
            const pugi::xml_node value = key.next_sibling();
            const auto known = kParticleKeys.find(key.text().get());
            // Fatal, because an unknown key has no entry to compare with below.
            ASSERT_NE(known, kParticleKeys.end()) << "unknown key " << key.text().get();
            EXPECT_EQ(value.name(), known->second) << key.text().get();
            values[known->first] = value.text().get();
        }
        // Unknown keys have stopped the test and a repeated key overwrites its value, so equal
        // sizes mean that no key is missing.
        EXPECT_EQ(values.size(), kParticleKeys.size()) << "every key is given";

        EXPECT_TRUE(listed.count(values["texture"])) << values["texture"];
        EXPECT_TRUE(fs::exists(kAssets / values["texture"]));
        const double duration = std::atof(values["duration"].c_str());
        const int max_particles = std::atoi(values["maxParticles"].c_str());
        if (c.endless) {
            EXPECT_EQ(duration, -1.0);
        } else {
            EXPECT_GT(duration, 0.0);
            EXPECT_GE(max_particles, 12);  // a few dozen hearts
            EXPECT_LE(max_particles, 60);
        }
        // Text that isn't a number reads as 0 and fails these checks too.
        EXPECT_GT(std::atof(values["emissionRate"].c_str()), 0.0);
        EXPECT_GT(std::atof(values["lifespan"].c_str()), 0.0);
    }
}

TEST(Font, ArialIsATrueTypeFontWithItsLicenceBesideIt) {
    std::ifstream in(kAssets / "fonts/arial.ttf", std::ios::binary);
    std::array<char, 4> tag{};
    ASSERT_TRUE(in.read(tag.data(), tag.size()));
    // The length is given because the tag begins with a zero byte, which would end a C string at
    // once.
    EXPECT_EQ(std::string(tag.data(), tag.size()), std::string("\0\1\0\0", 4)) << "TrueType";

    std::ifstream licence(kAssets / "fonts/LICENSE-LiberationSans.txt");
    const std::string text{std::istreambuf_iterator<char>(licence), {}};
    EXPECT_NE(text.find("LIBERATION"), std::string::npos);
}

}  // namespace
