#pragma once
// The consent form as the desk draws it ("desk_consent_sheet"): a dialog over the game
// that asks whether ads may use the player's data, with Consent and Decline. The choice is
// kept in "desk_consent.json" in the data folder (written whole, atomically), as the
// consent service keeps it on a phone; once there, no form is needed at the next start.
// The privacy-options form is the same dialog, showing the stored choice. The back key
// does nothing while it is up: only a choice ends it. English only. Main thread only.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.hpp"

namespace mx::platform {

class DeskConsentSheet : public mx::Component {
public:
    enum class Choice { Consent, Decline };
    static constexpr std::string_view kRootName = "desk_consent_sheet";
    static constexpr const char* kFileName = "desk_consent.json";

    // The stored choice; nothing when none was made (or the file is unreadable, warned).
    static std::optional<Choice> StoredChoice(const std::filesystem::path& data_dir);
    static bool StoreChoice(const std::filesystem::path& data_dir, Choice choice);

    // Shows the dialog; the choice is stored, then `done` runs once, as it goes. With a
    // stored choice given, the dialog says what it is (the privacy options).
    static DeskConsentSheet* Show(std::filesystem::path data_dir, std::optional<Choice> current,
                                  std::function<void()> done);

    void Choose(Choice choice);
    void OnDestroy() override;

private:
    std::filesystem::path data_dir_;
    std::function<void()> done_;
    int back_hook_ = 0;
};

}  // namespace mx::platform
