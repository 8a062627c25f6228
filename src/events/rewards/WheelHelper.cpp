#include "events/rewards/WheelHelper.hpp"

#include "engine/Log.hpp"
#include "engine/TableReader.hpp"
#include "events/Placeholder.hpp"
#include "events/TableAsset.hpp"
#include "screens/HomeScene.hpp"

void WheelHelper::ParseConfig(std::string_view text) {
    wheel_play_level = 0;
    normal_wheel_configs.clear();
    mx::TableReader reader(text, {mx::EmptyLines::Count, mx::Trim::None, 0, "wheel_config.csv"});
    std::vector<WheelConfig> slots;
    const char* fault = nullptr;
    for (std::size_t line = 2; line < reader.LineCount() && fault == nullptr; ++line) {
        const mx::TableRow row = reader.Row(line);
        if (row.Empty()) continue;
        if (row.CellCount() < 5) {
            fault = "a slot line has fewer than five cells";
            break;
        }
        WheelConfig slot;
        slot.string_prefab = std::string(row.Cell(0));
        slot.probability = row.Int(1);
        slot.boosters.push_back({"booster_coins", row.Int(2)});
        slot.boosters.push_back({"booster_shell", row.Int(3)});
        slot.multiple = row.Int(4);
        if (slot.probability < 0)
            fault = "a slot has a negative weight";
        else if (row.Int(2) <= 0 && row.Int(3) <= 0)
            fault = "a slot pays nothing";
        slots.push_back(std::move(slot));
    }
    if (fault == nullptr && slots.empty()) fault = "it has no slot";
    if (fault != nullptr) {
        mx::log::Errorf("[Wheel] table unreadable: {}; the wheel has no slots", fault);
        return;
    }
    wheel_play_level = reader.Row(0).Int(1);
    normal_wheel_configs = std::move(slots);
}

void WheelHelper::LoadTables() {
    wheel_play_level = 0;
    normal_wheel_configs.clear();
    auto text = TableAsset::Text("wheel_config.csv");
    if (!text) {
        mx::log::Error("[Wheel] wheel_config.csv is missing; the wheel has no slots");
        return;
    }
    ParseConfig(*text);
}

mx::Routine WheelHelper::StartInitialized() {
    LoadTables();
    co_await mx::NextFrame{};
}

void WheelHelper::UpdateWheel(HomeScene* home_scene) {
    Placeholder::WarnOnce("WheelHelper::UpdateWheel");
    // The hub's button answers with a line until the feature's screen exists.
    Placeholder::BindButton(
        home_scene ? home_scene->node() : nullptr,
        "main_canvas/root/home_pannel/default_layouts/title_layouts/right_layouts/btn_wheel",
        "WheelHelper::ViewWheel");
}

void WheelHelper::AppendWheelStack() {
    Placeholder::AppendStack("WheelHelper::AppendWheelStack");
}
