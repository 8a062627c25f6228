// Group 003: a running deal frozen into a deal file, and the saved and shipped deals started
// again with their undo history.
#include <algorithm>
#include <filesystem>

#include "app/MySolitaireHelper.hpp"
#include "board/core/Game.hpp"
#include "board/core/SeededRandom.hpp"
#include "board/core/SolitaireStart.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "debug/DebugHelper.hpp"
#include "engine/App.hpp"
#include "engine/FileHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "engine/bundle/TextAsset.hpp"
#include "engine/layout/LayoutRebuilder.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MySystemHelper.hpp"

namespace {

constexpr std::string_view kGroup = "group_003";
constexpr std::string_view kFolder = "solitaire_starts";
constexpr std::string_view kTutorialTable = "assets/builds/local/tutorial_levels/tutorial_levels.csv";
// 1u << 20 is 1,048,576 bytes, the limit LoadSnapshotFiles puts on a deal file it reads.
constexpr std::size_t kFileCap = 1u << 20;

// The folder lies under the app's data directory, or under the current directory when no app is
// running.
std::filesystem::path Folder() {
    mx::App* app = mx::App::Current();
    return (app ? app->DataDir() : std::filesystem::path(".")) / std::string(kFolder);
}

// Lines of a shipped two-column table: the label (not trimmed) and an asset name (trimmed).
std::vector<std::pair<std::string, std::string>> LabelledLines(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t at = 0;
    // A last line without a line break ends at the text's size, which puts the next start past the
    // end and stops the loop.
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // Drops the carriage return of a Windows line ending, which would otherwise stay on the
        // asset name.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t comma = line.find(',');
        // Blank lines and lines with a single cell have no comma and are skipped.
        if (comma == std::string_view::npos) continue;
        std::string_view second = line.substr(comma + 1);
        // Cells after the second are ignored: "Level 1, deal_a ,x" gives the label "Level 1" and
        // the name "deal_a". With no further comma, find returns npos and the whole rest is kept.
        second = second.substr(0, second.find(','));
        while (!second.empty() && (second.front() == ' ' || second.front() == '\t')) second.remove_prefix(1);
        while (!second.empty() && (second.back() == ' ' || second.back() == '\t')) second.remove_suffix(1);
        out.emplace_back(std::string(line.substr(0, comma)), std::string(second));
    }
    return out;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> DebugHelper::TableLines(std::string_view text) {
    return LabelledLines(text);
}

// Binds the two fixed controls first, so they work even when the tutorial table is missing and the
// method returns early.
void DebugHelper::UpdateGroup003() {
    AppendButton(ControlPath(kGroup, "CopyGameData"), [this] { SaveSnapshot(); }, false);
    // Saved files are read when the group header is pressed, not while the panel is set up.
    // SetUpFolding later adds its own listener to this header, so one press does both.
    AppendButton(std::string(kContent) + "/" + std::string(kGroup) + "/group_button", [this] { LoadSnapshotFiles(); },
                 false);
    auto table = LoaderHelper::GetAssetByBroad<mx::TextAsset>(kTutorialTable);
    if (!table) return;
    for (const auto& [label, asset_name] : LabelledLines(table->text)) {
        auto deal = LoaderHelper::GetAssetByBroad<mx::TextAsset>(asset_name);
        if (!deal) {
            mx::log::Errorf("[Debug] the tutorial deal {} of {} is missing; no button", asset_name, kTutorialTable);
            continue;
        }
        AppendDealButton(label, deal->text, asset_name);
    }
}

// Adds a button only for a deal that parses, validates and starts on a real board with its undo
// history intact. The checks run before any node is made, so a refused deal leaves nothing behind.
bool DebugHelper::AppendDealButton(const std::string& label, const std::string& json, std::string_view source) {
    auto deal = SolitaireStart::FromJson(json);
    std::string why;
    if (!deal) {
        why = "not a deal's JSON form";
    } else if (why = deal->Validate(); why.empty()) {
        // The game is a trial that is thrown away; the fixed seed makes the check give the same
        // answer for the same deal.
        board::SeededRandom random(1);
        auto game = board::Game::Start(*deal, {}, random);
        if (!game)
            why = "the board refuses it";
        else if (game->history_dropped())
            why = "its undo history does not fit its board";
    }
    if (!why.empty()) {
        mx::log::Errorf("[Debug] the deal {} is refused ({}); no button", source, why);
        return false;
    }
    // The list is a second "group_layouts" inside the group's own, so the path ends in
    // "group_003/group_layouts/group_layouts".
    mx::Node* list = Find(ControlPath(kGroup, "group_layouts"));
    auto asset = LoaderHelper::GetAssetByBroad<mx::Template>(kButtonTemplate);
    mx::Node* made = list && asset ? asset->Instantiate(list) : nullptr;
    auto* button = made ? made->GetComponent<mx::Button>() : nullptr;
    // One check covers a missing list, template or Button; a node made without a Button is
    // destroyed again.
    if (!button) {
        mx::log::Errorf("[Debug] no {} or deal list: the deal {} gets no button", kButtonTemplate, source);
        if (made) mx::Destroy(made);
        return false;
    }
    // Numbers start at 0 and rise only when a button is really added, so node names differ within
    // one panel.
    made->name = "deal_" + std::to_string(deal_buttons_);
    ++deal_buttons_;
    if (mx::Node* text = made->Find("Text"))
        if (auto* l = text->GetComponent<mx::Label>()) l->SetText(label);
    // The listener keeps its own copy of the deal, since the parsed one ends with this method.
    button->onClick.AddListener([start = *deal, label] {
        mx::log::Infof("[Debug] saved deal {}", label);
        MySolitaireHelper::PlayNormalSoltaireLevel(start, nullptr);
    });
    // Rebuilt from the inside out, the list, then the group, then the whole content, as each outer
    // size depends on the inner one.
    mx::LayoutRebuilder::ForceRebuild(list);
    if (mx::Node* body = Find(std::string(kContent) + "/" + std::string(kGroup) + "/group_layouts"))
        mx::LayoutRebuilder::ForceRebuild(body);
    if (mx::Node* content = Find(kContent)) mx::LayoutRebuilder::ForceRebuild(content);
    return true;
}

// Writes the running deal to a file named after the clock's ticks and adds a button for it. The
// result is empty when no deal runs or the write fails.
std::string DebugHelper::SaveSnapshot() {
    SolitaireBoard* board = OpenBoard();
    const board::Game* game = board ? board->game() : nullptr;
    if (!game) {
        mx::log::Info("[Debug] snapshot: no deal in play");
        return {};
    }
    SolitaireStart snapshot = game->Snapshot();
    // A snapshot replays the position, not the run: time, moves and score start at 0.
    snapshot.play_time = 0;
    snapshot.play_moves = 0;
    snapshot.play_scores = 0;
    snapshot.player_start = false;
    // The board's own string_start is kept when it has one; only without it does the game's start
    // snapshot fill the field.
    snapshot.string_start = board->solitaire_start.string_start;
    if (!snapshot.string_start) snapshot.string_start = game->StartSnapshot();
    // Two snapshots in one frame, or after the clock went back, would share a name.
    std::int64_t ticks = MySystemHelper::Now().Ticks();
    // With a last name of 500 and a clock at 498, the name becomes 501; if 501.json already
    // exists, the loop below moves on to 502.
    if (ticks <= last_snapshot_ticks_) ticks = last_snapshot_ticks_ + 1;
    const std::filesystem::path folder = Folder();
    while (std::filesystem::exists(folder / (std::to_string(ticks) + ".json"))) ++ticks;
    // Stored after the search for a free name, so the next snapshot starts above the number really
    // used.
    last_snapshot_ticks_ = ticks;
    const std::string name = std::to_string(ticks) + ".json";
    const std::string json = snapshot.ToJsonString();
    if (!mx::FileHelper::SaveText(folder.string(), name, json)) {
        mx::log::Errorf("[Debug] the snapshot {} could not be written", name);
        return {};
    }
    mx::log::Infof("[Debug] snapshot {}", name);
    // The path is returned even if the button is refused, because the file has been written by
    // then.
    AppendDealButton(name, json, name);
    return (folder / name).string();
}

// Lists the saved files once per panel. The flag is set before reading, so a file that fails is
// not tried again at the next press of the header.
void DebugHelper::LoadSnapshotFiles() {
    if (files_listed_) return;
    files_listed_ = true;
    for (const std::string& path : mx::FileHelper::GetFiles(Folder().string())) {
        const std::string name = std::filesystem::path(path).filename().string();
        std::string text;
        // An unreadable or oversized file costs only its own button; the loop goes on with the
        // next one.
        if (!mx::FileHelper::ReadBytes(path, kFileCap, text)) {
            mx::log::Errorf("[Debug] the deal file {} is unreadable or over {} bytes; no button", name, kFileCap);
            continue;
        }
        AppendDealButton(name, text, name);
    }
}
