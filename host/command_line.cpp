#include "host/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "engine/core/trace.h"
#include "engine/headless/runner.h"
#include "engine/sdl/desktop.h"

namespace host {

namespace {

constexpr int kUsageError = 2;
constexpr float kMaxScale = 8;
// The last line of --help.
constexpr const char* kWindowKeys =
    "Window keys: F11 or Alt+Enter toggles fullscreen, Escape leaves it.";

// Help lines name an option and its value, without CLI11's notes on which options go together
// (the descriptions say it), so every option keeps to one line.
class OneLineFormatter : public CLI::Formatter {
  public:
    // The longest entry, "--screenshot-every SECONDS DIR", has 30 characters and still fits the
    // left column; a longer one would push its description onto a second line.
    OneLineFormatter() { column_width(34); }
    // A flag has type size 0 and takes no value, so nothing follows its name.
    std::string make_option_opts(const CLI::Option* opt) const override {
        return opt->get_type_size() == 0 ? std::string{} : " " + opt->get_type_name();
    }
};

// An option that takes a value, and what its refusals say it needs ("a file").
struct Valued {
    const CLI::Option* option;
    std::string what;
    bool repeats = false;  // given any number of times (--set)
};

std::string needs(const Valued& v) {
    return v.option->get_name() + " needs " + v.what;
}

// CLI11 reads "--headless=no" as the flag set false and "--version=0" as no version: a flag
// given a value (any but "true", which CLI11 stores for the flag alone too) is refused instead.
std::optional<std::string> flagGivenAValue(const std::vector<const CLI::Option*>& flags) {
    for (const CLI::Option* flag : flags) {
        for (const std::string& value : flag->results()) {
            if (value != "true") return flag->get_name() + " takes no value";
        }
    }
    return std::nullopt;
}

// What CLI11 refused, in the game's words, from the kind of failure and what the parse left in
// the options: none of CLI11's own text reaches the player. `lastWord` is the command line's.
std::string describeFailure(const CLI::ParseError& e, const CLI::App& app,
                            const std::vector<Valued>& valued, const std::string& lastWord) {
    if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) {
        // The first word that no option took; after "--" every word is an argument.
        bool afterMark = false;
        for (const std::string& word : app.remaining()) {
            if (word == "--" && !afterMark) {
                afterMark = true;
            } else if (!afterMark && word.size() > 1 && word[0] == '-') {
                return "unknown option " + word;
            } else {
                return "unexpected argument " + word;
            }
        }
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr) {
        // More values than one use takes, fewer than it needs, or else the words ran out
        // before the value of the option that the last one names.
        for (const Valued& v : valued) {
            if (!v.repeats &&
                static_cast<int>(v.option->count()) > v.option->get_items_expected_max())
                return v.option->get_name() + " is given more than once";
        }
        for (const Valued& v : valued) {
            const auto given = static_cast<int>(v.option->count());
            if (given > 0 && given < v.option->get_items_expected_min()) return needs(v);
        }
        for (const Valued& v : valued) {
            const std::string& name = v.option->get_name();
            if (lastWord == name || lastWord == name + "=") return needs(v);
        }
    }
    return "the command line cannot be read";
}

}  // namespace

const char* version() {
    return MISTLETOE_VERSION;
}

std::optional<int> parseCommandLine(int argc, const char* const* argv, CommandLine& line,
                                    std::ostream& out, std::ostream& err) {
    CLI::App app{
        "Mistletoe: the desktop game, or with --headless --script FILE the scripted "
        "runner on the virtual clock.",
        "mistletoe"};
    app.formatter(std::make_shared<OneLineFormatter>());
    CLI::Option* help = app.set_help_flag("-h,--help", "Print this help and exit");
    CLI::Option* versionFlag =
        app.set_version_flag("--version", version(), "Print the version and exit");
    app.footer(kWindowKeys);

    std::string scale, dtMs;
    std::vector<std::string> shot;
    std::vector<std::string> sets;
    CLI::Option* headless =
        app.add_flag("--headless", line.headless, "Run the scripted runner instead of the window");
    CLI::Option* script =
        app.add_option("--script", line.scriptPath, "Script for the runner (with --headless)")
            ->type_name("FILE");
    CLI::Option* dt = app.add_option("--dt-ms", dtMs, "Runner frame step, 1-1000 ms (default 10)")
                          ->type_name("N");
    // Two words each time it is given, and a second --screenshot-every shows as a third value
    // (CLI11's separator) instead of completing the first.
    CLI::Option* shots =
        app.add_option("--screenshot-every", shot, "Runner: save a PNG into DIR every SECONDS")
            ->type_name("SECONDS DIR")
            ->expected(2)
            ->allow_extra_args(false);
    shots->inject_separator();
    CLI::Option* scaleOption =
        app.add_option("--scale", scale, "Window size over the design size (window only)")
            ->type_name("F");
    CLI::Option* settings =
        app.add_option("--settings", line.settingsPath, "Keep the progress in FILE")
            ->type_name("FILE");
    CLI::Option* presets =
        app.add_option("--set", sets, "Put a value into the store before launch (repeatable)")
            ->type_name("KEY=VALUE")
            ->allow_extra_args(false);
    CLI::Option* assets =
        app.add_option("--assets", line.assetDir, "Read the game's files from DIR")
            ->type_name("DIR");

    // What each option with a value needs: said when the value is missing, and when it is bad
    // for the options that check theirs below.
    const std::vector<Valued> valued = {
        {script, "a file"},
        {dt, "a whole number of milliseconds from 1 to 1000"},
        {shots,
         "SECONDS above 0 and at most " + eng::formatNumber(eng::kMaxScriptSeconds) + ", then DIR"},
        {scaleOption, "a window size factor from " + eng::formatNumber(eng::kMinWindowScale) +
                          " to " + eng::formatNumber(kMaxScale)},
        {settings, "a file"},
        {presets, "KEY=VALUE", true},
        {assets, "a folder"},
    };
    auto needsOf = [&valued](const CLI::Option* option) {
        return needs(*std::find_if(valued.begin(), valued.end(),
                                   [option](const Valued& v) { return v.option == option; }));
    };
    const std::vector<const CLI::Option*> flags = {help, versionFlag, headless};

    auto refuse = [&err](const std::string& message) {
        err << "mistletoe: " << message << " (see --help)\n";
        return std::optional<int>{kUsageError};
    };
    enum class Asked { kRun, kHelp, kVersion } asked = Asked::kRun;
    std::optional<std::string> failure;
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        asked = Asked::kHelp;
    } catch (const CLI::CallForVersion&) {
        asked = Asked::kVersion;
    } catch (const CLI::ParseError& e) {
        failure = describeFailure(e, app, valued, argc > 1 ? argv[argc - 1] : "");
    }
    // A flag given a value first: CLI11 may have acted on it, or failed over it.
    if (auto flag = flagGivenAValue(flags)) return refuse(*flag);
    if (failure) return refuse(*failure);
    if (asked == Asked::kHelp) {
        out << app.help();
        return 0;
    }
    if (asked == Asked::kVersion) {
        out << "mistletoe " << version() << '\n';
        return 0;
    }

    // Each option belongs to one mode.
    if (line.headless) {
        if (scaleOption->count() > 0)
            return refuse("--scale sizes the window: not with --headless");
        if (script->count() == 0) return refuse("--headless needs --script FILE");
    } else {
        for (const CLI::Option* runnerOnly : {script, dt, shots}) {
            if (runnerOnly->count() > 0) {
                return refuse(runnerOnly->get_name() +
                              " is for the scripted runner: add --headless");
            }
        }
    }
    // A name given empty (an unset variable in a launcher, say) is a mistake, not the default.
    for (const auto& [option, value] : {std::pair{script, &line.scriptPath},
                                        {settings, &line.settingsPath},
                                        {assets, &line.assetDir}}) {
        if (option->count() > 0 && value->empty()) {
            return refuse(option->get_name() + " needs " + option->get_type_name() +
                          ", not an empty name");
        }
    }

    double number = 0;
    // Given, even empty: an empty value is refused like any other that is not a number.
    if (scaleOption->count() > 0) {
        if (!eng::parseNumber(scale, number) || number < eng::kMinWindowScale ||
            number > kMaxScale) {
            return refuse(needsOf(scaleOption));
        }
        line.scale = static_cast<float>(number);
    }
    if (dt->count() > 0) {
        long ms = 0;
        if (!eng::parseNumber(dtMs, ms) || ms < 1 || ms > 1000) return refuse(needsOf(dt));
        line.frameStep = ms * 1000;
    }
    if (!shot.empty()) {
        // At most the longest time a script line may name, so the period converts to clock units
        // without overflow.
        if (!eng::parseNumber(shot[0], number) || number <= 0 || number > eng::kMaxScriptSeconds) {
            return refuse(needsOf(shots));
        }
        line.shotPeriod = number;
        line.shotDir = shot[1];
    }
    for (const std::string& set : sets) {
        const std::size_t eq = set.find('=');
        if (eq == std::string::npos || eq == 0) return refuse(needsOf(presets) + ", not " + set);
        bool isBool = false;
        int value = 0;
        if (!eng::parsePreset(set.substr(eq + 1), isBool, value)) {
            return refuse("--set " + set + ": the value must be true, false or an int");
        }
        line.presets.emplace_back(set.substr(0, eq), set.substr(eq + 1));
    }
    return std::nullopt;
}

}  // namespace host
