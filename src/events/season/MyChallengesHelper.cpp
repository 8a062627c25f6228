#include "events/season/MyChallengesHelper.hpp"

#include "engine/Log.hpp"
#include "engine/TableReader.hpp"
#include "events/Placeholder.hpp"
#include "events/TableAsset.hpp"
#include "screens/HomeScene.hpp"

void MyChallengesHelper::ParseConfig(std::string_view text) {
    challenges_play_level = 0;
    reward_coins.reset();
    mx::TableReader reader(text, {mx::EmptyLines::Drop, mx::Trim::None, 0, "challenges_config.csv"});
    if (reader.LineCount() < 4) {
        mx::log::Errorf("[Challenges] table has {} lines, 4 expected; the calendar has no trophies",
                        reader.LineCount());
        return;
    }
    challenges_play_level = reader.Row(0).Int(1);
    reward_coins.emplace();
    for (std::size_t line = 1; line <= 3; ++line) reward_coins->push_back(reader.Row(line).Int(1));
}

void MyChallengesHelper::LoadTables() {
    auto text = TableAsset::Text("challenges_config.csv");
    if (!text) {
        mx::log::Error("[Challenges] challenges_config.csv is missing; the calendar has no trophies");
        challenges_play_level = 0;
        reward_coins.reset();
        return;
    }
    ParseConfig(*text);
}

mx::Routine MyChallengesHelper::StartInitialized() {
    LoadTables();
    co_await mx::NextFrame{};
}

void MyChallengesHelper::UpdateChallenges(HomeScene* home_scene) {
    Placeholder::WarnOnce("MyChallengesHelper::UpdateChallenges");
    // The hub's button answers with a line until the feature's screen exists.
    Placeholder::BindButton(home_scene ? home_scene->node() : nullptr,
                            "main_canvas/root/bottom_pannel/background/btn_challenge",
                            "MyChallengesHelper::ViewChallenges");
}

bool MyChallengesHelper::OpenChallenges() {
    Placeholder::WarnOnce("MyChallengesHelper::OpenChallenges");
    return false;
}
