// The command line: what each mode accepts, and a one-line refusal for everything else.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host/command_line.h"
#include "tests/common/temp_dir.h"

namespace {

// Checks the command line parser by handing it whole argument lists and comparing the status, the
// filled-in options and the text of both output streams. Each test goes through one helper that
// swaps placeholder words for real paths, calls the parser with string streams and returns
// everything in one value. An empty status means the line was accepted and the options may be
// read; a status with a number means the parser has answered and the program should end with it.
// Refusals are rows of a table run by one parameterised test, while accepted lines, the help and
// the version have tests of their own.
struct Parsed {
    std::optional<int> status;
    host::CommandLine line;
    std::string out, err;
};

// Runs the parser on `args` (without the program name); "SCRIPT" stands for a script that
// exists and "DIR" for a folder.
Parsed parse(std::vector<std::string> args) {
    // Static, so one folder and one script file serve every call and still exist when a caller
    // looks at the returned paths. The folder has to be declared before the script, whose
    // initialiser writes into it.
    static test::TempDir dir;
    static const std::string script = [] {
        const std::string path = dir.file("game.txt");
        // The unnamed stream is destroyed at the end of this statement, so the text is written and
        // the file closed before the path is returned.
        std::ofstream(path) << "end\n";
        return path;
    }();
    std::vector<const char*> argv{"mistletoe"};
    // The loop goes by reference because argv keeps pointers into these very strings; a copy would
    // leave them dangling after each turn. A placeholder is swapped only when it is the whole
    // argument, or in the one joined form listed here: "--assets=DIR" would reach the parser as it
    // stands.
    for (std::string& a : args) {
        if (a == "SCRIPT") a = script;
        if (a == "DIR") a = dir.path().string();
        if (a == "--script=SCRIPT") a = "--script=" + script;
        argv.push_back(a.c_str());
    }
    Parsed p;
    std::ostringstream out, err;
    // The count includes the program name. Unlike the argv of main, this one has no null pointer
    // after the last argument, so the parser has to stop at the count.
    p.status = host::parseCommandLine(static_cast<int>(argv.size()), argv.data(), p.line, out, err);
    p.out = out.str();
    p.err = err.str();
    return p;
}

// One row of the refusal table. The name becomes part of a test name, so it must be unique and
// made of letters, digits or underscores.
struct RefusalCase {
    const char* name;
    std::vector<std::string> args;
    const char* says;  // the line between "mistletoe: " and " (see --help)"
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of the struct.
// Without it a failing row would be shown as raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

// These texts are shared because a missing value and a bad one get the same answer: "--scale"
// alone and "--scale 9" both end in this sentence.
constexpr const char* kScaleRange = "--scale needs a window size factor from 0.375 to 8";
constexpr const char* kFrameStepRange =
    "--dt-ms needs a whole number of milliseconds from 1 to 1000";
constexpr const char* kShotValues =
    "--screenshot-every needs SECONDS above 0 and at most 86400, then DIR";

// Some rows also fix which complaint is made when several could be. An empty word and a missing
// one differ: "--script" followed by "" is an empty name, but "--script=" counts as no value.
// Repeating an option is refused even with the same value, and two "--screenshot-every" with one
// word each are not joined into a pair. With several stray words the first is named, and an
// unknown option is quoted together with its value, as in "--fast=2".
const RefusalCase kRefusals[] = {
    // An option of the other mode.
    {"FrameStepWithoutHeadless",
     {"--dt-ms", "5"},
     "--dt-ms is for the scripted runner: add --headless"},
    {"ScriptWithoutHeadless",
     {"--script", "SCRIPT"},
     "--script is for the scripted runner: add --headless"},
    {"ShotsWithoutHeadless",
     {"--screenshot-every", "1", "DIR"},
     "--screenshot-every is for the scripted runner: add --headless"},
    {"ScaleWithHeadless",
     {"--headless", "--script", "SCRIPT", "--scale", "2"},
     "--scale sizes the window: not with --headless"},
    {"HeadlessWithoutScript", {"--headless"}, "--headless needs --script FILE"},
    // A value that is not one.
    {"ScaleTooSmall", {"--scale", "0.2"}, kScaleRange},
    {"ScaleTooLarge", {"--scale", "9"}, kScaleRange},
    {"ScaleNotANumber", {"--scale", "nan"}, kScaleRange},
    {"ScaleInfinite", {"--scale", "inf"}, kScaleRange},
    {"ScaleWithBlanks", {"--scale", " 2"}, kScaleRange},
    {"ScaleWithTrailingText", {"--scale", "2x"}, kScaleRange},
    {"ScaleEmpty", {"--scale", ""}, kScaleRange},
    {"FrameStepZero", {"--headless", "--script", "SCRIPT", "--dt-ms", "0"}, kFrameStepRange},
    {"FrameStepTooLong", {"--headless", "--script", "SCRIPT", "--dt-ms", "1001"}, kFrameStepRange},
    {"FrameStepFraction", {"--headless", "--script", "SCRIPT", "--dt-ms", "1.5"}, kFrameStepRange},
    {"FrameStepEmpty", {"--headless", "--script", "SCRIPT", "--dt-ms", ""}, kFrameStepRange},
    {"FrameStepSigned", {"--headless", "--script", "SCRIPT", "--dt-ms", "+5"}, kFrameStepRange},
    {"ShotPeriodZero",
     {"--headless", "--script", "SCRIPT", "--screenshot-every", "0", "DIR"},
     kShotValues},
    {"ShotPeriodBeyondADay",
     {"--headless", "--script", "SCRIPT", "--screenshot-every", "1e300", "DIR"},
     kShotValues},
    {"SetWithoutEquals", {"--set", "Get_Level"}, "--set needs KEY=VALUE, not Get_Level"},
    {"SetWithoutKey", {"--set", "=3"}, "--set needs KEY=VALUE, not =3"},
    {"SetValueNeitherBoolNorInt",
     {"--set", "foo=bar"},
     "--set foo=bar: the value must be true, false or an int"},
    {"SetValueBeyondAnInt",
     {"--headless", "--script", "SCRIPT", "--set", "Get_Level=99999999999"},
     "--set Get_Level=99999999999: the value must be true, false or an int"},
    {"SetValueEmpty", {"--set", "MUSIC="}, "--set MUSIC=: the value must be true, false or an int"},
    {"ScriptEmpty", {"--headless", "--script", ""}, "--script needs FILE, not an empty name"},
    {"SettingsEmpty", {"--settings", ""}, "--settings needs FILE, not an empty name"},
    {"RunnerSettingsEmpty",
     {"--headless", "--script", "SCRIPT", "--settings", ""},
     "--settings needs FILE, not an empty name"},
    {"AssetsEmpty", {"--assets", ""}, "--assets needs DIR, not an empty name"},
    // No value after an option that takes one.
    {"ScriptWithoutValue", {"--headless", "--script"}, "--script needs a file"},
    {"ScriptWithoutValueAfterEquals", {"--headless", "--script="}, "--script needs a file"},
    {"FrameStepWithoutValue", {"--headless", "--script", "SCRIPT", "--dt-ms"}, kFrameStepRange},
    {"ShotWithoutValues", {"--headless", "--script", "SCRIPT", "--screenshot-every"}, kShotValues},
    {"ShotWithoutFolder",
     {"--headless", "--script", "SCRIPT", "--screenshot-every", "1"},
     kShotValues},
    {"ShotWithoutFolderBeforeAnOption",
     {"--headless", "--screenshot-every", "1", "--script", "SCRIPT"},
     kShotValues},
    {"ScaleWithoutValue", {"--scale"}, kScaleRange},
    {"ScaleWithoutValueAfterAnother", {"--scale", "2", "--scale"}, kScaleRange},
    {"SettingsWithoutValue", {"--settings"}, "--settings needs a file"},
    {"SetWithoutValue", {"--set"}, "--set needs KEY=VALUE"},
    {"AssetsWithoutValue", {"--assets"}, "--assets needs a folder"},
    // A word that is no option of the game's.
    {"UnknownOption", {"--fast"}, "unknown option --fast"},
    {"UnknownOptionWithAValue", {"--fast=2"}, "unknown option --fast=2"},
    {"OptionInTheWrongCase", {"--Scale", "2"}, "unknown option --Scale"},
    {"UnknownShortOption", {"-x"}, "unknown option -x"},
    {"UnknownShortOptions", {"-xh"}, "unknown option -xh"},
    {"StrayArgument", {"--headless", "--script", "SCRIPT", "extra"}, "unexpected argument extra"},
    {"StrayArguments", {"one", "two"}, "unexpected argument one"},
    {"ALoneDash", {"-"}, "unexpected argument -"},
    {"AnOptionAfterTheEnd", {"--", "--scale", "2"}, "unexpected argument --scale"},
    {"ThirdWordOfShots",
     {"--headless", "--script", "SCRIPT", "--screenshot-every", "1", "DIR", "more"},
     "unexpected argument more"},
    {"SecondWordOfSet", {"--set", "MUSIC=0", "Get_Level=3"}, "unexpected argument Get_Level=3"},
    // An option given twice (only --set repeats).
    {"ScaleTwice", {"--scale", "2", "--scale", "2"}, "--scale is given more than once"},
    {"ScriptTwice",
     {"--headless", "--script", "SCRIPT", "--script", "SCRIPT"},
     "--script is given more than once"},
    {"FrameStepTwice",
     {"--headless", "--script", "SCRIPT", "--dt-ms", "5", "--dt-ms=20"},
     "--dt-ms is given more than once"},
    {"ShotsTwice",
     {"--headless", "--script", "SCRIPT", "--screenshot-every", "1", "DIR", "--screenshot-every",
      "2", "DIR"},
     "--screenshot-every is given more than once"},
    {"ShotsTwiceWithOneWordEach",
     {"--headless", "--script", "SCRIPT", "--screenshot-every", "1", "--screenshot-every", "DIR"},
     "--screenshot-every is given more than once"},
    {"SettingsTwice",
     {"--settings", "a.xml", "--settings", "b.xml"},
     "--settings is given more than once"},
    {"AssetsTwice", {"--assets", "DIR", "--assets", "DIR"}, "--assets is given more than once"},
    // A flag given a value.
    {"HeadlessGivenYes", {"--headless=yes", "--script", "SCRIPT"}, "--headless takes no value"},
    {"HeadlessGivenNo", {"--headless=no"}, "--headless takes no value"},
    {"HeadlessGivenNeither", {"--headless=maybe"}, "--headless takes no value"},
    {"HelpGivenAValue", {"--help=all"}, "--help takes no value"},
    {"VersionGivenZero", {"--version=0"}, "--version takes no value"},
    {"VersionGivenAWord", {"--version=long"}, "--version takes no value"},
};

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

// Every refusal in one form, in the game's words: "mistletoe: ... (see --help)", status 2.
TEST_P(Refusal, IsOneLineOnStandardErrorWithStatusTwo) {
    const Parsed p = parse(GetParam().args);
    // Stops the test here when the line was accepted, since reading an empty optional on the next
    // line would be undefined.
    ASSERT_TRUE(p.status.has_value()) << "taken";
    EXPECT_EQ(*p.status, 2);
    EXPECT_EQ(p.out, "");
    // The whole text is compared, so a second line or a missing newline fails too. The row
    // UnknownOption expects "mistletoe: unknown option --fast (see --help)" and a newline.
    EXPECT_EQ(p.err, std::string("mistletoe: ") + GetParam().says + " (see --help)\n");
}

INSTANTIATE_TEST_SUITE_P(Table, Refusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, TheRunnerTakesItsOptionsInEitherSpelling) {
    const Parsed p = parse({"--headless", "--script=SCRIPT", "--dt-ms", "20", "--set",
                            "Get_Level=3", "--set=MUSIC=false", "--settings", "s.xml", "--assets=a",
                            "--screenshot-every", "0.5", "shots"});
    ASSERT_FALSE(p.status.has_value()) << p.err;
    EXPECT_TRUE(p.line.headless);
    // Only the file name is checked, because the temporary folder in front of it is not known
    // here.
    EXPECT_NE(p.line.scriptPath.find("game.txt"), std::string::npos);
    // The option counts milliseconds and the field is a thousand times finer, so 20 becomes
    // 20'000.
    EXPECT_EQ(p.line.frameStep, 20'000);
    using Pair = std::pair<std::string, std::string>;
    // Presets keep the order of the command line and stay text: "false" is checked by the parser
    // but not converted.
    EXPECT_EQ(p.line.presets, (std::vector<Pair>{{"Get_Level", "3"}, {"MUSIC", "false"}}));
    EXPECT_EQ(p.line.settingsPath, "s.xml");
    EXPECT_EQ(p.line.assetDir, "a");
    EXPECT_DOUBLE_EQ(p.line.shotPeriod, 0.5);
    EXPECT_EQ(p.line.shotDir, "shots");
    EXPECT_EQ(p.err, "");
}

TEST(CommandLine, TheWindowGameTakesItsScaleAndTheSharedOptions) {
    const Parsed p = parse({"--scale", "0.375", "--settings=s.xml", "--set", "MUSIC=0"});
    ASSERT_FALSE(p.status.has_value()) << p.err;
    EXPECT_FALSE(p.line.headless);
    // The lowest scale allowed is itself accepted, so the range includes its lower end.
    EXPECT_FLOAT_EQ(p.line.scale, 0.375f);
    EXPECT_EQ(p.line.settingsPath, "s.xml");
    // No "--dt-ms" was given, so this is the default step of 10 ms.
    EXPECT_EQ(p.line.frameStep, 10'000);
    EXPECT_TRUE(p.line.assetDir.empty());

    const Parsed none = parse({});
    ASSERT_FALSE(none.status.has_value());
    // Zero lies outside the accepted 0.375 to 8, so it can stand for "no scale given" without
    // being mistaken for a real one.
    EXPECT_FLOAT_EQ(none.line.scale, 0);
}

TEST(CommandLine, HelpListsEveryOptionOnOneLineOnStandardOutput) {
    const Parsed p = parse({"--help"});
    ASSERT_TRUE(p.status.has_value());
    EXPECT_EQ(*p.status, 0);
    EXPECT_EQ(p.err, "");
    std::istringstream lines(p.out);
    std::vector<std::string> optionLines;
    for (std::string l; std::getline(lines, l);) {
        // Option lines are recognised by two blanks and a dash; headings and other text are left
        // out of the count below.
        if (l.rfind("  -", 0) == 0) optionLines.push_back(l);
    }
    for (const char* option : {"--help", "--version", "--headless", "--script FILE", "--dt-ms N",
                               "--screenshot-every SECONDS DIR", "--scale F", "--settings FILE",
                               "--set KEY=VALUE", "--assets DIR"}) {
        int found = 0;
        for (const std::string& l : optionLines) {
            // An option line begins with the option (help has its short form first).
            const std::string head = l.substr(0, l.find("  ", 2));
            const auto at = head.find(option);
            // The option must end the head, not just occur in it. In a line starting "  --scale F"
            // and two more blanks, the head has 11 characters and the option starts at 2 with
            // length 9, so it matches. At least two blanks must therefore part an option from its
            // description.
            if (at == std::string::npos || at + std::string(option).size() != head.size()) continue;
            ++found;
            // The description follows on the same line.
            const std::string rest = l.substr(at + std::string(option).size());
            EXPECT_NE(rest.find_first_not_of(' '), std::string::npos) << l;
        }
        EXPECT_EQ(found, 1) << option << " in\n" << p.out;
    }
    // Ten is the length of the list above. As each of those was found once, an eleventh line would
    // be an option the list lacks; a new option needs both changed.
    EXPECT_EQ(optionLines.size(), 10u) << p.out;
    // After the options, the window's keys end the help.
    const std::string keys =
        "Window keys: F11 or Alt+Enter toggles fullscreen, Escape leaves it.\n";
    // Guards the unsigned subtraction below: with a shorter help it would wrap round and substr
    // would throw.
    ASSERT_GE(p.out.size(), keys.size());
    EXPECT_EQ(p.out.substr(p.out.size() - keys.size()), keys) << p.out;
    // If the assets line were missing, the right side would be npos, the largest value, and the
    // check would fail as well.
    EXPECT_GT(p.out.rfind(keys), p.out.rfind("  --assets DIR"));
}

TEST(CommandLine, VersionIsTheProjectsOnStandardOutput) {
    const Parsed p = parse({"--version"});
    ASSERT_TRUE(p.status.has_value());
    EXPECT_EQ(*p.status, 0);
    EXPECT_EQ(p.out, std::string("mistletoe ") + host::version() + "\n");
    // regex_match must cover the whole string, so exactly three numbers parted by dots pass, and
    // "1.2" or "1.2.3-x" would not.
    EXPECT_TRUE(std::regex_match(std::string(host::version()), std::regex(R"(\d+\.\d+\.\d+)")))
        << host::version();
    EXPECT_EQ(p.err, "");
}

}  // namespace
