#include "host/command_line.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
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
    OneLineFormatter() { column_width(34); }
    std::string make_option_opts(const CLI::Option* opt) const override {
        return opt->get_type_size() == 0 ? std::string{} : " " + opt->get_type_name();
    }
};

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
    app.set_help_flag("-h,--help", "Print this help and exit");
    app.set_version_flag("--version", version(), "Print the version and exit");
    app.footer(kWindowKeys);

    std::string scale, dtMs;
    std::vector<std::string> shot;
    std::vector<std::string> sets;
    app.add_flag("--headless", line.headless, "Run the scripted runner instead of the window");
    CLI::Option* script =
        app.add_option("--script", line.scriptPath, "Script for the runner (with --headless)")
            ->type_name("FILE");
    CLI::Option* dt = app.add_option("--dt-ms", dtMs, "Runner frame step, 1-1000 ms (default 10)")
                          ->type_name("N");
    CLI::Option* shots =
        app.add_option("--screenshot-every", shot, "Runner: save a PNG into DIR every SECONDS")
            ->type_name("SECONDS DIR")
            ->expected(2);
    CLI::Option* scaleOption =
        app.add_option("--scale", scale, "Window size over the design size (window only)")
            ->type_name("F");
    CLI::Option* settings =
        app.add_option("--settings", line.settingsPath, "Keep the progress in FILE")
            ->type_name("FILE");
    app.add_option("--set", sets, "Put a value into the store before launch (repeatable)")
        ->type_name("KEY=VALUE")
        ->allow_extra_args(false);
    CLI::Option* assets =
        app.add_option("--assets", line.assetDir, "Read the game's files from DIR")
            ->type_name("DIR");

    auto refuse = [&err](const std::string& message) {
        err << "mistletoe: " << message << " (see --help)\n";
        return std::optional<int>{kUsageError};
    };
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::CallForVersion&) {
        out << "mistletoe " << version() << '\n';
        return 0;
    } catch (const CLI::ParseError& e) {
        return refuse(e.what());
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
            char range[64];
            std::snprintf(range, sizeof range, "from %g to %g", double{eng::kMinWindowScale},
                          double{kMaxScale});
            return refuse(std::string("--scale needs a window size factor ") + range);
        }
        line.scale = static_cast<float>(number);
    }
    if (dt->count() > 0) {
        long ms = 0;
        if (!eng::parseNumber(dtMs, ms) || ms < 1 || ms > 1000) {
            return refuse("--dt-ms needs a whole number of milliseconds from 1 to 1000");
        }
        line.frameStep = ms * 1000;
    }
    if (!shot.empty()) {
        // At most the longest time a script line may name, so the period converts to clock units
        // without overflow.
        if (!eng::parseNumber(shot[0], number) || number <= 0 || number > eng::kMaxScriptSeconds) {
            return refuse("--screenshot-every needs SECONDS above 0 and at most " +
                          eng::formatNumber(eng::kMaxScriptSeconds) + ", then DIR");
        }
        line.shotPeriod = number;
        line.shotDir = shot[1];
    }
    for (const std::string& set : sets) {
        const std::size_t eq = set.find('=');
        if (eq == std::string::npos || eq == 0) return refuse("--set needs KEY=VALUE, not " + set);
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
