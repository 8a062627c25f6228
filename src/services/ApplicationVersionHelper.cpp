/*
 * Decides whether the running app is too old and, if so, opens the matching update dialog.
 * OpenApplicationVersion only queues the work; CheckApplicationVersion does it when its turn
 * comes: it reads the table, has ParseTable turn it into two versions, lets Decide choose the
 * dialog and pops it up. Trouble on the way, such as a missing table or an unreadable version,
 * ends the check with false and no dialog.
 */
#include "services/ApplicationVersionHelper.hpp"

#include <string>

#include "app/MyStackHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Weak.hpp"
#include "events/TableAsset.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/PlatformHelper.hpp"
#include "framework/SceneEffects.hpp"
#include "framework/VersionNumber.hpp"
#include "screens/MessageScene.hpp"
#include "screens/SceneBinding.hpp"

namespace {

// '\r' is in the set so that tables with Windows line ends read the same. A text of blanks alone
// gives an empty view.
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

// The lines "a,1.4" and "b,1.2" give 1.4 as the latest version and 1.2 as the minimum. The first
// cell is not looked at: the order of the lines alone says which is which.
std::optional<ApplicationVersionHelper::Versions> ApplicationVersionHelper::ParseTable(std::string_view text) {
    std::vector<std::vector<long long>> found;
    std::size_t pos = 0;
    // Reading stops at the second version, so later lines may hold anything. The bound is <=
    // because a text ending in a newline leaves pos equal to its size; that last empty line is
    // skipped.
    while (pos <= text.size() && found.size() < 2) {
        const auto nl = text.find('\n', pos);
        const std::string_view line = Trim(text.substr(pos, nl == std::string_view::npos ? text.npos : nl - pos));
        // One past the end is the mark that ends the loop after a last line without a newline.
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        if (line.empty()) continue;
        // The second cell, trimmed.
        std::string_view cell;
        if (const auto comma = line.find(','); comma != std::string_view::npos) {
            const std::string_view rest = line.substr(comma + 1);
            // A third cell is cut off: "a, 1.2 ,note" gives "1.2". With no second comma, substr
            // takes the whole rest.
            cell = Trim(rest.substr(0, rest.find(',')));
        }
        auto version = VersionNumber::Parse(cell);
        if (!version) {
            mx::log::Errorf("[Version] {}: \"{}\" holds no version in its second cell; no version check", kTable,
                            line);
            // One bad line gives up the whole table. Skipping it would let the next line slide
            // into its place, and a minimum could pass for the latest version.
            return std::nullopt;
        }
        found.push_back(std::move(*version));
    }
    if (found.size() < 2) {
        mx::log::Errorf("[Version] {} needs the latest and the minimum version; no version check", kTable);
        return std::nullopt;
    }
    return Versions{found[0], found[1]};
}

// With latest 1.5 and minimum 1.2, an app at 1.5 gets None, one at 1.3 gets Optional (None with
// play_mute) and one at 1.1 gets Forced either way.
ApplicationVersionHelper::Dialog ApplicationVersionHelper::Decide(const Versions& versions,
                                                                  const std::vector<long long>& app,
                                                                  bool play_mute) {
    // Tested first, so an app at or above the latest version is left in peace even if the table's
    // minimum is higher still.
    if (VersionNumber::Compare(versions.latest, app) <= 0) return Dialog::None;
    const bool playable = VersionNumber::Compare(app, versions.minimum) >= 0;
    if (play_mute && playable) return Dialog::None;
    return playable ? Dialog::Optional : Dialog::Forced;
}

void ApplicationVersionHelper::OpenApplicationVersion(bool play_mute) {
    // Only the flag is captured: the table and the app's version are read when the queued check
    // runs, not now.
    MyStackHelper::AppendStack([play_mute] { return CheckApplicationVersion(play_mute); }, 0,
                               "ApplicationVersionHelper::OpenApplicationVersion");
}

bool ApplicationVersionHelper::CheckApplicationVersion(bool play_mute) {
    const auto table = TableAsset::Text(kTable);
    if (!table) return false;
    const auto versions = ParseTable(*table);
    if (!versions) return false;
    const auto app = VersionNumber::Parse(AssetbundleHelper::ApplicationVersion());
    if (!app) {
        mx::log::Errorf("[Version] the app's version \"{}\" is not a version; no version check",
                        AssetbundleHelper::ApplicationVersion());
        return false;
    }
    const Dialog dialog = Decide(*versions, *app, play_mute);
    if (dialog == Dialog::None) return false;
    const std::string_view name = dialog == Dialog::Optional ? kOptionalTemplate : kForcedTemplate;
    auto* scene = MySceneManager::GetDefault()->Popup<MessageScene>(name, &SceneEffects::ScaleFadeInEffect, {}, {},
                                                                    0.8f);
    if (!scene) {
        mx::log::Errorf("[Version] no {} template; the update is not offered", name);
        return false;
    }
    mx::log::Infof("[Version] {} update offered to {}", dialog == Dialog::Optional ? "an optional" : "a forced",
                   AssetbundleHelper::ApplicationVersion());
    // The answer may come after the dialog is gone; the weak handle then gives null and nothing is
    // closed.
    mx::Weak<MessageScene> weak(scene);
    scene->StartMessage(scenebinding::Text("application_version_title"),
                        scenebinding::Text("application_version_message"), scenebinding::Text("btn_update"),
                        [weak](bool sure) {
                            // Update leads to the store and leaves the dialog up; anything else
                            // closes this dialog (not whatever else is on top).
                            if (sure) {
                                PlatformHelper::JoinMarket();
                                return;
                            }
                            if (MessageScene* s = weak.Get())
                                MySceneManager::GetDefault()->Close(s, &SceneEffects::ScaleFadeOutEffect);
                        });
    return true;
}
