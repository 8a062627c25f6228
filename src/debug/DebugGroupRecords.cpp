// Group 006: shipped player records, each a button that makes it the player's record.
#include "app/GameData.hpp"
#include "debug/DebugHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "engine/bundle/TextAsset.hpp"
#include "engine/layout/LayoutRebuilder.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "framework/LoaderHelper.hpp"

namespace {
constexpr std::string_view kGroup = "group_006";
constexpr std::string_view kTable = "assets/builds/local/play_datas/play_datas.csv";
}  // namespace

void DebugHelper::UpdateGroup006() {
    auto table = LoaderHelper::GetAssetByBroad<mx::TextAsset>(kTable);
    mx::Node* layouts = Find(std::string(kContent) + "/" + std::string(kGroup) + "/group_layouts");
    // Without the table or the layout node the group stays empty and nothing is logged, while a
    // missing template is reported as an error.
    if (!table || !layouts) return;
    auto button_template = LoaderHelper::GetAssetByBroad<mx::Template>(kButtonTemplate);
    if (!button_template) {
        mx::log::Errorf("[Debug] no {}: no saved-record buttons", kButtonTemplate);
        return;
    }
    int index = 0;
    for (const auto& line : TableLines(table->text)) {
        // Copied into strings of their own because the click listeners live on after the table and
        // its lines are gone.
        const std::string label = line.first, asset_name = line.second;
        mx::Node* made = button_template->Instantiate(layouts);
        auto* button = made ? made->GetComponent<mx::Button>() : nullptr;
        if (!button) continue;
        // The index moves on only for a button that was really made, so names run record_0,
        // record_1 without gaps. They must stay unique, as the path kept in bound_ is built from
        // them.
        made->name = "record_" + std::to_string(index++);
        if (mx::Node* text = made->Find("Text"))
            if (auto* l = text->GetComponent<mx::Label>()) l->SetText(label);
        button->onClick.AddListener([asset_name, label] {
            // The record is loaded on the press, not while the list is built, so a missing asset
            // is noticed only then.
            auto asset = LoaderHelper::GetAssetByBroad<mx::TextAsset>(asset_name);
            if (!asset) return mx::log::Warningf("[Debug] the record {} is missing", asset_name);
            auto next = GameData::TryLoadString(asset->text);
            // An unreadable record stops here, before the player's own is replaced.
            if (!next) return Refuse(label, asset_name, "not a readable record");
            ReplaceRecord(std::move(*next), label);
            mx::log::Infof("[Debug] record \"{}\"", label);
            Restart();
        });
        bound_.push_back(std::string(kContent) + "/" + std::string(kGroup) + "/group_layouts/" + made->name);
    }
    // Done once after the loop, when all the buttons are in place, rather than for each one.
    mx::LayoutRebuilder::ForceRebuild(layouts);
}
