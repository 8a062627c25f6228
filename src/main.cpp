// Marivex entry point: reads the command line, then runs the app until it quits.

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>

#include "app/GameData.hpp"
#include "app/GameTypes.hpp"
#include "app/SolitaireSplash.hpp"
#include "board/view/RobotPlayer.hpp"
#include "board/view/SolitaireBoard.hpp"
#if MX_DEBUG_PANEL
#include "debug/DebugHelper.hpp"
#endif
#include "engine/App.hpp"
#include "engine/Clipboard.hpp"
#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/ScriptRunner.hpp"
#include "engine/WallClock.hpp"
#include "engine/FileHelper.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/ui/InputField.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/StringExtension.hpp"
#include "framework/VersionNumber.hpp"
#include "platform/DeskSettings.hpp"
#include "platform/DeviceProfile.hpp"
#include "platform/Services.hpp"
#include "screens/PlayScene.hpp"

namespace {

// A validator with a plain message for a value that must parse whole as T and pass `ok`.
template <class T, class Ok>
CLI::Validator Number(const char* expected, Ok ok) {
    return CLI::Validator(
        [expected, ok](std::string& v) -> std::string {
            T value{};
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
            if (ec != std::errc() || end != v.data() + v.size() || !ok(value)) return expected;
            return {};
        },
        "");
}

#if MX_DEBUG_PANEL
// A script's `record FILE`: the player record (JSON form) a fresh data folder starts with.
bool SeedRecord(const std::filesystem::path& file, std::string& why) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "cannot read " + file.string();
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    const auto json = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded() || !json.is_object()) {
        why = file.string() + " is not a JSON object";
        return false;
    }
    mx::PreferenceStore* store = mx::PreferenceStore::Current();
    if (!store) {
        why = "no preference store is open";
        return false;
    }
    if (store->HasKey(GameData::kPreferenceKey)) {
        why = "the data folder already holds a saved record";
        return false;
    }
    if (!GameData::LoadString(text.str()).FlushData()) {
        why = "the record could not be written";
        return false;
    }
    return true;  // the cached record is read from the store at its first use, as in any run
}

// A script's `win-deal`: the deal in play is won at once, as the debug panel wins it; the
// win then takes the player's way (the win screen, the hub's settlement).
std::string WinDeal() {
    for (BaseScene* s : MySceneManager::GetDefault()->GetScenes()) {
        auto* play = dynamic_cast<PlayScene*>(s);
        SolitaireBoard* board = play && !play->IsPendingDestroy() ? play->GetBoard() : nullptr;
        if (!board) continue;
        if (!board->Available()) return "the deal in play does not take moves yet";
        board->DebugLevelCompleted();
        return {};
    }
    return "no deal in play";
}

// A script's `type PATH TEXT`: the text field at PATH takes the focus and TEXT is typed
// into it, as a keyboard types it.
std::string TypeText(std::string_view args) {
    const auto space = args.find(' ');
    if (space == std::string_view::npos) return "expected a node path and the text to type";
    const std::string path(args.substr(0, space));
    const std::string text(args.substr(space + 1));
    mx::Node* node = mx::Scene::Find(path);
    if (!node) return "no node " + path;
    if (!node->ActiveInHierarchy()) return path + " is not active";
    auto* field = node->GetComponent<mx::InputField>();
    if (!field) return path + " is not a text field";
    field->ActivateInputField();
    if (!field->isFocused()) return path + " does not take the focus";
    mx::App* app = mx::App::Current();
    app->Input().TypeText(text);
    app->Step(2);
    return {};
}

// A script's `expect-saved POINTER = VALUE`: the player record as storage holds it now (its
// JSON form) has VALUE (JSON, or else a string) at the JSON pointer.
std::string ExpectSaved(std::string_view args) {
    const auto eq = args.find(" = ");
    if (eq == std::string_view::npos) return "expected a JSON pointer, \" = \" and a value";
    const std::string pointer(args.substr(0, eq));
    const std::string value(args.substr(eq + 3));
    mx::App* app = mx::App::Current();
    if (!app) return "no app is running";
    auto store = mx::PreferenceStore::Open(app->DataDir());
    const auto text = store ? StringExtension::TryFromBase64(store->GetString(GameData::kPreferenceKey)) : std::nullopt;
    const auto record = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!record.is_object()) return "no saved record";
    nlohmann::json::json_pointer at;
    try {
        at = nlohmann::json::json_pointer(pointer);
    } catch (const nlohmann::json::exception&) {
        return pointer + " is not a JSON pointer";
    }
    if (!record.contains(at)) return "the saved record has no " + pointer;
    auto expected = nlohmann::json::parse(value, nullptr, false);
    if (expected.is_discarded()) expected = value;
    if (record[at] != expected) return pointer + " is " + record[at].dump() + ", not " + value;
    return {};
}

// A script's `services FILE`: how the desk's stand-in services answer (services.json), for a
// data folder that has none yet; the services read it again.
bool SeedServices(const std::filesystem::path& file, std::string& why) {
    mx::App* app = mx::App::Current();
    if (!app) {
        why = "no app is running";
        return false;
    }
    const auto target = app->DataDir() / mx::platform::DeskSettings::kFileName;
    if (std::filesystem::exists(target)) return true;  // the folder's own answers stand
    std::string text;
    if (!mx::FileHelper::ReadBytes(file, 1 << 20, text)) {
        why = "cannot read " + file.string();
        return false;
    }
    if (nlohmann::json::parse(text, nullptr, false).is_discarded()) {
        why = file.string() + " is not JSON";
        return false;
    }
    if (!mx::FileHelper::WriteFileAtomic(target, text)) {
        why = "cannot write " + target.string();
        return false;
    }
    mx::platform::Services::UseDesk(app->DataDir());
    return true;
}

// A script's `debug-panel`: the developer panel opens as the unlock walk opens it (the walk
// itself is tests/scripts/debug_panel.mxs).
std::string OpenDebugPanel() {
    DebugHelper::Initialized();
    return {};
}

// A script's `clipboard TEXT`: the clipboard holds TEXT, as if copied elsewhere.
std::string SetClipboard(std::string_view text) {
    mx::Clipboard::SetText(text);
    return {};
}
#endif

}  // namespace

int main(int argc, char** argv) {
    mx::App::InstallQuitSignals();
    CLI::App cli{"Marivex: Klondike solitaire with an aquarium around it"};
    mx::AppOptions options;
    options.headless = false;
    options.handle_signals = true;

    std::string data_dir, window, screenshot, script_file;
    std::optional<std::int64_t> frames;
    std::optional<double> seconds;
    std::optional<std::uint64_t> seed;
    std::optional<int> device_memory;

    cli.add_option("--data-dir", data_dir, "Folder for the saved record, preferences and logs");
    cli.add_flag("--headless", options.headless, "Run without a window on a virtual clock");
    auto* frames_option = cli.add_option("--frames", frames, "Quit after N frames")
                              ->check(Number<std::int64_t>("expected a whole number of frames, 1 or more",
                                                           [](auto n) { return n >= 1; }));
    auto* seconds_option = cli.add_option("--seconds", seconds, "Quit after S seconds of game time")
                               ->check(Number<double>("expected a number of seconds above 0",
                                                      [](double s) { return std::isfinite(s) && s > 0; }));
    cli.add_option("--window", window, "Window size in pixels, WxH (default 540x960)")
        ->check(CLI::Validator(
            [](std::string& v) -> std::string {
                static const std::regex re("^([0-9]{1,5})x([0-9]{1,5})$");
                std::smatch m;
                if (!std::regex_match(v, m, re)) return "expected WxH, for example 540x960";
                int w = std::stoi(m[1]), h = std::stoi(m[2]);
                if (w < 64 || h < 64 || w > 16384 || h > 16384) return "each side must be 64..16384 pixels";
                return {};
            },
            "WxH"));
    cli.add_option("--device-memory", device_memory, "Device memory in MB")
        ->check(Number<int>("expected megabytes, 1 to 4194304",
                            [](int mb) { return mb >= 1 && mb <= (1 << 22); }));
    cli.add_option("--screenshot", screenshot, "Write the last frame to this PNG file");
    cli.add_option("--seed", seed, "Seed of the random generator")
        ->check(Number<std::uint64_t>("expected a whole number from 0 to 18446744073709551615",
                                      [](std::uint64_t) { return true; }));

    std::string clock;
    cli.add_option("--clock", clock, "Start the wall clock at this local time, YYYY-MM-DD HH:MM[:SS]")
        ->check(CLI::Validator(
            [](std::string& v) -> std::string {
                return mx::DateTime::ParseLocal(v) ? std::string() : "expected YYYY-MM-DD HH:MM or YYYY-MM-DD HH:MM:SS";
            },
            "DATE"));

    std::string app_version;
    cli.add_option("--app-version", app_version, "The version this build stands for, X.Y[.Z[.W]] (default 1.0)")
        ->check(CLI::Validator(
            [](std::string& v) -> std::string {
                return VersionNumber::Parse(v) ? std::string() : "expected a version X.Y[.Z[.W]] of whole numbers";
            },
            "VERSION"));

#if MX_DEBUG_PANEL
    cli.add_option("--script", script_file, "Drive the game with this script, then quit (tests)")
        ->excludes(frames_option)
        ->excludes(seconds_option);
#else
    (void)frames_option;
    (void)seconds_option;
#endif

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }

    if (!app_version.empty()) AssetbundleHelper::SetApplicationVersion(app_version);
    options.data_dir = data_dir;
    if (!window.empty()) {
        auto x = window.find('x');
        options.window_width = std::stoi(window.substr(0, x));
        options.window_height = std::stoi(window.substr(x + 1));
    }
    if (device_memory) options.device.memory_mb = *device_memory;
    options.seed = seed;
    if (!screenshot.empty() && options.headless) options.offscreen = true;

#if MX_DEBUG_PANEL
    // A script that cannot be read ends the run before anything starts.
    mx::ScriptRunner script;
    script.AddCommand("win-deal", &WinDeal);
    script.AddCommand("win", &WinDeal);
    // `robot`: the robot plays the deal on the open play screen's board (the panel's
    // AIPlayer is the same switch).
    script.AddCommand("robot", &RobotPlayer::ScriptCommand);
    script.AddCommandWithArgs("type", &TypeText);
    script.AddCommandWithArgs("clipboard", &SetClipboard);
    script.AddCommand("debug-panel", &OpenDebugPanel);
    script.AddCommandWithArgs("expect-saved", &ExpectSaved);
    script.AddLeadingCommand("services", &SeedServices);
    if (!script_file.empty()) {
        std::string error;
        if (!script.Load(script_file, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        if (script.NeedsDrawing() && options.headless) options.offscreen = true;
    }
#endif

    mx::App app(options);
    if (!app.Start()) {
        std::fprintf(stderr, "marivex: %s\n", app.LastError().c_str());
        return 1;
    }
    if (!screenshot.empty()) app.SetScreenshotOnExit(screenshot);
    // The clock runs on from the given time; a script's own `clock` line moves it again.
    if (!clock.empty()) mx::WallClock::FollowRealTimeFrom(*mx::DateTime::ParseLocal(clock));
    mx::platform::DeviceProfile::Set(mx::platform::DeviceProfile::Detect(
        app.DataDir(), device_memory, options.window_width, options.window_height));
    // A person at the desk answers the ads, the store and the rest from the data folder.
    mx::platform::Services::UseDesk(app.DataDir());
    // Template component types, before anything is instantiated.
    GameTypes::Register();
    SolitaireSplash::Create();  // the game begins on the first frame
    if (script_file.empty()) return app.Run(frames, seconds);

#if MX_DEBUG_PANEL
    script.SetRecordHook(&SeedRecord);
    int code = script.Run(app, std::cout, std::cerr);
    if (!screenshot.empty() && !app.SaveScreenshot(screenshot) && code == 0) code = 1;
    app.Shutdown();
    return code;
#else
    return app.Run(frames, seconds);
#endif
}
