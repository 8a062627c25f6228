/*
 * Asks for a consent choice and keeps it in a small JSON file. Show builds the dialog, either
 * button leads to Choose, and Choose stores the answer, removes the dialog and then calls done.
 * StoredChoice reads the same file back, so later requests can be settled from disk. The callback
 * doubles as the sign that the question is still open.
 */
#include "platform/DeskConsentSheet.hpp"

#include <utility>

#include <nlohmann/json.hpp>

#include "engine/App.hpp"
#include "engine/FileHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Weak.hpp"
#include "engine/ui/Label.hpp"
#include "platform/DeskSheet.hpp"

namespace mx::platform {

namespace {

constexpr float kPanelHeight = 900;

const char* Name(DeskConsentSheet::Choice choice) {
    return choice == DeskConsentSheet::Choice::Consent ? "consent" : "decline";
}

}  // namespace

std::optional<DeskConsentSheet::Choice> DeskConsentSheet::StoredChoice(const std::filesystem::path& data_dir) {
    const auto file = data_dir / kFileName;
    std::string text;
    // A file that cannot be read, as before the first choice, gives no choice without a warning.
    // The limit is 65536 bytes.
    if (!FileHelper::ReadBytes(file, 1 << 16, text)) return std::nullopt;
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    // Text that failed to parse is not an object either, so broken JSON, a missing "choice" and an
    // unknown word all end at the warning below.
    if (doc.is_object()) {
        const auto it = doc.find("choice");
        if (it != doc.end() && it->is_string()) {
            if (*it == "consent") return Choice::Consent;
            if (*it == "decline") return Choice::Decline;
        }
    }
    log::Warningf("[DeskAds] {} holds no readable choice; the consent form asks again", file.string());
    return std::nullopt;
}

bool DeskConsentSheet::StoreChoice(const std::filesystem::path& data_dir, Choice choice) {
    nlohmann::ordered_json doc;
    doc["choice"] = Name(choice);
    const auto file = data_dir / kFileName;
    // The words written by Name must match those StoredChoice compares with, or the choice would
    // be asked for again.
    if (FileHelper::WriteFileAtomic(file, doc.dump(2) + "\n")) return true;
    log::Errorf("[DeskAds] could not write {}; the consent form asks again at the next start", file.string());
    return false;
}

DeskConsentSheet* DeskConsentSheet::Show(std::filesystem::path data_dir, std::optional<Choice> current,
                                         std::function<void()> done) {
    using namespace desksheet;
    Node* root = MakeRoot(kRootName, {0, 0, 0, 0.6f});
    auto* sheet = root->AddComponent<DeskConsentSheet>();
    sheet->data_dir_ = std::move(data_dir);
    sheet->done_ = std::move(done);
    Weak<DeskConsentSheet> weak(sheet);
    // Makes one click handler per button, with its choice fixed inside. The sheet is held weakly,
    // so a click after it has gone does nothing.
    auto choose = [weak](Choice choice) {
        return [weak, choice] {
            if (DeskConsentSheet* s = weak.Get()) s->Choose(choice);
        };
    };

    Node* panel = Box("sheet", root, {0, 0}, {960, kPanelHeight}, kPaper);
    Text("title", panel, {0, 340}, {860, 90}, current ? "Privacy options" : "Your privacy", 56, kInk,
         TextAnchor::MiddleCenter);
    Label* message =
        Text("message", panel, {0, 150}, {860, 260},
             "Marivex and its ad partners would like to use data from this device to show ads that suit you.", 40,
             kMuted, TextAnchor::MiddleCenter);
    message->SetWrap(true);
    // Without a stored choice the line is left out; the other nodes have fixed positions, so
    // nothing moves.
    if (current)
        Text("choice", panel, {0, -30}, {860, 60},
             std::string("Your choice now: ") + (*current == Choice::Consent ? "Consent" : "Decline"), 38, kInk,
             TextAnchor::MiddleCenter);
    AddButton("button_consent", panel, {0, -190}, {760, 140}, kGreen, "Consent", {1, 1, 1, 1},
              choose(Choice::Consent));
    AddButton("button_decline", panel, {0, -350}, {760, 124}, kLight, "Decline", kInk, choose(Choice::Decline));
    // Only a choice ends the form: the back key is taken and does nothing.
    sheet->back_hook_ = TakeBackKey({});
    log::Info("[DeskAds] the consent form asks");
    return sheet;
}

void DeskConsentSheet::Choose(Choice choice) {
    // Taking the callback first makes a second press return at once, so one dialog stores one
    // choice. It also means Show needs a callable done: with an empty one, a press neither stores
    // nor closes.
    auto done = std::move(done_);
    done_ = nullptr;
    if (!done) return;
    // Stored before done runs, so code called from there already finds the new choice. If writing
    // fails, the dialog still closes and done still runs.
    StoreChoice(data_dir_, choice);
    log::Infof("[DeskAds] consent: {}", Name(choice));
    if (node() && !node()->IsPendingDestroy()) mx::Destroy(node());
    done();
}

void DeskConsentSheet::OnDestroy() {
    if (back_hook_) App::RemoveFrameHook(back_hook_);
    back_hook_ = 0;
    done_ = nullptr;
}

}  // namespace mx::platform
