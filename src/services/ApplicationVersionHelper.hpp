#pragma once
// The store-version check on the hub: the app's own version against the latest release
// and the lowest one that may still be played ("application_version.csv": two lines,
// each with its version in the second cell). An older app is offered an update; one below
// the minimum gets a forced dialog that only leads to the store page. With play_mute (after
// a deal) only the forced dialog may show. Main thread only.

#include <optional>
#include <string_view>
#include <vector>

class MessageScene;

class ApplicationVersionHelper {
public:
    static constexpr std::string_view kTable = "application_version.csv";
    static constexpr std::string_view kOptionalTemplate = "application_version_scene.prefab";
    static constexpr std::string_view kForcedTemplate = "application_version_force_scene.prefab";

    enum class Dialog { None, Optional, Forced };
    struct Versions {
        std::vector<long long> latest, minimum;
    };

    // Queues the check on the hub's popup queue. play_mute: only a forced update may show.
    static void OpenApplicationVersion(bool play_mute);
    // The queued check itself: true when it opened a dialog.
    static bool CheckApplicationVersion(bool play_mute);

    // The table's two versions; nothing (with an error line) when it is short or a
    // version is not well formed.
    static std::optional<Versions> ParseTable(std::string_view text);
    static Dialog Decide(const Versions& versions, const std::vector<long long>& app, bool play_mute);
};
