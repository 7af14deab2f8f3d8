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

struct Parsed {
    std::optional<int> status;
    host::CommandLine line;
    std::string out, err;
};

// Runs the parser on `args` (without the program name); "SCRIPT" stands for a script that
// exists and "DIR" for a folder.
Parsed parse(std::vector<std::string> args) {
    static test::TempDir dir;
    static const std::string script = [] {
        const std::string path = dir.file("game.txt");
        std::ofstream(path) << "end\n";
        return path;
    }();
    std::vector<const char*> argv{"mistletoe"};
    for (std::string& a : args) {
        if (a == "SCRIPT") a = script;
        if (a == "DIR") a = dir.path().string();
        if (a == "--script=SCRIPT") a = "--script=" + script;
        argv.push_back(a.c_str());
    }
    Parsed p;
    std::ostringstream out, err;
    p.status = host::parseCommandLine(static_cast<int>(argv.size()), argv.data(), p.line, out, err);
    p.out = out.str();
    p.err = err.str();
    return p;
}

struct RefusalCase {
    const char* name;
    std::vector<std::string> args;
    const char* says;  // part of the message
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

const RefusalCase kRefusals[] = {
    {"FrameStepWithoutHeadless", {"--dt-ms", "5"}, "--dt-ms is for the scripted runner"},
    {"ScriptWithoutHeadless", {"--script", "SCRIPT"}, "--script is for the scripted runner"},
    {"ShotsWithoutHeadless", {"--screenshot-every", "1", "DIR"}, "--screenshot-every is for"},
    {"ScaleWithHeadless",
     {"--headless", "--script", "SCRIPT", "--scale", "2"},
     "--scale sizes the window"},
    {"HeadlessWithoutScript", {"--headless"}, "--headless needs --script FILE"},
    {"ScriptWithoutValue", {"--headless", "--script"}, "--script"},
    {"ScaleTooSmall", {"--scale", "0.2"}, "window size factor from 0.375 to 8"},
    {"ScaleTooLarge", {"--scale", "9"}, "window size factor"},
    {"ScaleNotANumber", {"--scale", "nan"}, "window size factor"},
    {"ScaleInfinite", {"--scale", "inf"}, "window size factor"},
    {"ScaleWithBlanks", {"--scale", " 2"}, "window size factor"},
    {"ScaleWithTrailingText", {"--scale", "2x"}, "window size factor"},
    {"FrameStepZero", {"--headless", "--script", "SCRIPT", "--dt-ms", "0"}, "from 1 to 1000"},
    {"FrameStepTooLong", {"--headless", "--script", "SCRIPT", "--dt-ms", "1001"}, "from 1 to 1000"},
    {"FrameStepFraction", {"--headless", "--script", "SCRIPT", "--dt-ms", "1.5"}, "whole number"},
    {"FrameStepEmpty", {"--headless", "--script", "SCRIPT", "--dt-ms", ""}, "whole number"},
    {"FrameStepSigned", {"--headless", "--script", "SCRIPT", "--dt-ms", "+5"}, "whole number"},
    {"ScaleEmpty", {"--scale", ""}, "window size factor"},
    {"ShotPeriodZero",
     {"--headless", "--script", "SCRIPT", "--screenshot-every", "0", "DIR"},
     "SECONDS above 0"},
    {"ShotPeriodBeyondADay",
     {"--headless", "--script", "SCRIPT", "--screenshot-every", "1e300", "DIR"},
     "at most 86400"},
    {"ShotWithoutFolder",
     {"--headless", "--script", "SCRIPT", "--screenshot-every", "1"},
     "--screenshot-every"},
    {"SetWithoutEquals", {"--set", "Get_Level"}, "--set needs KEY=VALUE"},
    {"SetWithoutKey", {"--set", "=3"}, "--set needs KEY=VALUE"},
    {"SetValueNeitherBoolNorInt",
     {"--set", "foo=bar"},
     "--set foo=bar: the value must be true, false or an int"},
    {"SetValueBeyondAnInt",
     {"--headless", "--script", "SCRIPT", "--set", "Get_Level=99999999999"},
     "--set Get_Level=99999999999: the value must be"},
    {"SetValueEmpty", {"--set", "MUSIC="}, "--set MUSIC=: the value must be"},
    {"ScriptEmpty", {"--headless", "--script", ""}, "--script needs FILE, not an empty name"},
    {"SettingsEmpty", {"--settings", ""}, "--settings needs FILE, not an empty name"},
    {"RunnerSettingsEmpty",
     {"--headless", "--script", "SCRIPT", "--settings", ""},
     "--settings needs FILE, not an empty name"},
    {"AssetsEmpty", {"--assets", ""}, "--assets needs DIR, not an empty name"},
    {"UnknownOption", {"--fast"}, "--fast"},
    {"StrayArgument", {"--headless", "--script", "SCRIPT", "extra"}, "extra"},
};

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, IsOneLineOnStandardErrorWithStatusTwo) {
    const Parsed p = parse(GetParam().args);
    ASSERT_TRUE(p.status.has_value());
    EXPECT_EQ(*p.status, 2);
    EXPECT_EQ(p.out, "");
    EXPECT_NE(p.err.find(GetParam().says), std::string::npos) << p.err;
    // Every refusal in one form: "mistletoe: ... (see --help)".
    EXPECT_EQ(p.err.rfind("mistletoe: ", 0), 0u) << p.err;
    EXPECT_TRUE(p.err.ends_with(" (see --help)\n")) << p.err;
    ASSERT_FALSE(p.err.empty());
    EXPECT_EQ(p.err.find('\n'), p.err.size() - 1) << "one line: " << p.err;
}

INSTANTIATE_TEST_SUITE_P(Table, Refusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, TheRunnerTakesItsOptionsInEitherSpelling) {
    const Parsed p = parse({"--headless", "--script=SCRIPT", "--dt-ms", "20", "--set",
                            "Get_Level=3", "--set=MUSIC=false", "--settings", "s.xml", "--assets=a",
                            "--screenshot-every", "0.5", "shots"});
    ASSERT_FALSE(p.status.has_value()) << p.err;
    EXPECT_TRUE(p.line.headless);
    EXPECT_NE(p.line.scriptPath.find("game.txt"), std::string::npos);
    EXPECT_EQ(p.line.frameStep, 20'000);
    using Pair = std::pair<std::string, std::string>;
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
    EXPECT_FLOAT_EQ(p.line.scale, 0.375f);
    EXPECT_EQ(p.line.settingsPath, "s.xml");
    EXPECT_EQ(p.line.frameStep, 10'000);
    EXPECT_TRUE(p.line.assetDir.empty());

    const Parsed none = parse({});
    ASSERT_FALSE(none.status.has_value());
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
            if (at == std::string::npos || at + std::string(option).size() != head.size()) continue;
            ++found;
            // The description follows on the same line.
            const std::string rest = l.substr(at + std::string(option).size());
            EXPECT_NE(rest.find_first_not_of(' '), std::string::npos) << l;
        }
        EXPECT_EQ(found, 1) << option << " in\n" << p.out;
    }
    EXPECT_EQ(optionLines.size(), 10u) << p.out;
    // After the options, the window's keys end the help.
    const std::string keys =
        "Window keys: F11 or Alt+Enter toggles fullscreen, Escape leaves it.\n";
    ASSERT_GE(p.out.size(), keys.size());
    EXPECT_EQ(p.out.substr(p.out.size() - keys.size()), keys) << p.out;
    EXPECT_GT(p.out.rfind(keys), p.out.rfind("  --assets DIR"));
}

TEST(CommandLine, VersionIsTheProjectsOnStandardOutput) {
    const Parsed p = parse({"--version"});
    ASSERT_TRUE(p.status.has_value());
    EXPECT_EQ(*p.status, 0);
    EXPECT_EQ(p.out, std::string("mistletoe ") + host::version() + "\n");
    EXPECT_TRUE(std::regex_match(std::string(host::version()), std::regex(R"(\d+\.\d+\.\d+)")))
        << host::version();
    EXPECT_EQ(p.err, "");
}

}  // namespace
