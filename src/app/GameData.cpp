/*
 * Loads, mends and saves the single player record, kept as JSON text under one preference key.
 * Get() reads it on first use through LoadString, which falls back to a new record when the text
 * cannot be parsed and keeps damaged text aside; TryLoadString makes the same checks but refuses
 * such text. Changes reach the store through FlushData, either at once or at the end of the frame,
 * where SaveAtEndOfFrame sets a shared flag and GameDataSaver waits to act on it.
 */
#include "app/GameData.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/App.hpp"
#include "engine/Guid.hpp"
#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"
#include "framework/MySystemHelper.hpp"
#include "framework/PlayerPrefsHelper.hpp"
#include "framework/SingletonBehaviour.hpp"
#include "framework/SingletonClass.hpp"
#include "framework/UnreadableText.hpp"

namespace {

LazyInstance<GameData> g_instance;
// True from a request until its write begins. A direct FlushData() does not clear it, so the end
// of the frame still writes.
bool g_save_pending = false;

// The host of the end-of-frame save: one persistent node, one routine per asking frame.
class GameDataSaver : public SingletonBehaviour<GameDataSaver> {
public:
    static constexpr std::string_view TypeName = "GameDataSaver";

    void Ask() {
        // Later requests in a frame share the routine already waiting. The count is checked too,
        // because a routine stopped before its end would leave running_ true and block every later
        // save.
        if (running_ && RunningRoutineCount() > 0) return;
        running_ = static_cast<bool>(StartRoutine(SaveAtFrameEnd()));
        if (!running_) Save();  // an inactive host cannot wait: save now rather than never
    }

private:
    static void Save() {
        g_save_pending = false;
        GameData::Get().FlushData();
    }
    mx::Routine SaveAtFrameEnd() {
        co_await mx::EndOfFrame();
        // Cleared before saving, so a request made from here on starts a routine of its own
        // instead of relying on one that is past its wait.
        running_ = false;
        // The flag may have been cleared during the wait, as ResetForTests does; then nothing is
        // written.
        if (g_save_pending) Save();
    }
    bool running_ = false;
};

// Starting values for a player with no readable record. A saved record that parses is read into a
// plain GameData instead, so these settings are not applied to it.
GameData NewRecord() {
    GameData data;
    data.play_install_ticks = MySystemHelper::Now().Ticks();
    data.time_mode_setting = true;
    data.score_mode_setting = true;
    data.fast_mode_setting = true;
    data.auto_hint_setting = true;
    data.right_hand_mode_setting = true;
    data.level_easy = true;
    data.is_old_daily_bonus = true;
    data.is_level_up = true;
    data.not_played_battle_pass = true;
    data.play_daily_row = 1;
    return data;
}

// No saved count, currency or reward can be below zero, nor the level below the first; a
// record saying so was edited or damaged. Each such field reads as the least it can be.
void MendImpossible(GameData& data) {
    // Raises a value to its least and logs the change: a play_number of -3 becomes 0, while 0 or
    // more passes untouched.
    auto at_least = [](int& value, int least, std::string_view field) {
        if (value >= least) return;
        mx::log::Warningf("[GameData] {}: {} is {}, read as {}", GameData::kPreferenceKey, field, value, least);
        value = least;
    };
    // player_level counts from 0 (the first level shown as 1).
    at_least(data.player_level, 0, "player_level");
    // Pointers into the record being mended, each with the name its warning shows. A count missing
    // from this list is not mended.
    const std::pair<int*, std::string_view> counts[] = {
        {&data.normal_play_count, "normal_play_count"},
        {&data.three_play_count, "three_play_count"},
        {&data.play_number, "play_number"},
        {&data.daily_round_number, "daily_round_number"},
        {&data.statistics_play_daily, "statistics_play_daily"},
        {&data.total_experience, "total_experience"},
        {&data.treasure_box_level_star, "treasure_box_level_star"},
        {&data.treasure_box_infinate_reward_daily_complete_number,
         "treasure_box_infinate_reward_daily_complete_number"},
        {&data.remian_wheel_number, "remian_wheel_number"},
        {&data.remain_level_exp, "remain_level_exp"},
        {&data.remain_diamand, "remain_diamand"},
        {&data.settlement_coin, "settlement_coin"},
        {&data.settlement_experience, "settlement_experience"},
        {&data.settlement_battle_pass_reward_number, "settlement_battle_pass_reward_number"},
        {&data.settlement_puzzle_reward_number, "settlement_puzzle_reward_number"},
        {&data.settlement_lucky_card_reward_coupin_number, "settlement_lucky_card_reward_coupin_number"},
        {&data.settlement_save_fish_number, "settlement_save_fish_number"},
        {&data.settlement_multiple, "settlement_multiple"},
        {&data.settlement_treasure_box_star, "settlement_treasure_box_star"},
    };
    for (const auto& [field, name] : counts) at_least(*field, 0, name);
    auto boosters = [&](std::vector<BoosterConfig>& lines, std::string_view list) {
        for (BoosterConfig& line : lines) {
            // The sign is tested here as well so that the warning's name is formatted only for a
            // line that needs mending.
            if (line.number < 0) at_least(line.number, 0, fmt::format("{} {}", list, line.booster));
        }
    };
    boosters(data.booster_configs, "booster_configs");
    boosters(data.reset_boosters, "reset_boosters");
    if (data.reset_lucky_card_reward_coins)
        at_least(data.reset_lucky_card_reward_coins->number, 0, "reset_lucky_card_reward_coins");
    if (data.reset_lucky_card_reward_shells)
        at_least(data.reset_lucky_card_reward_shells->number, 0, "reset_lucky_card_reward_shells");
}

}  // namespace

GameData& GameData::Get() {
    // The function runs when there is no instance yet: on first use, and again after
    // ResetForTests.
    return g_instance.Get([] {
        PlayerPrefsHelper::Read read = PlayerPrefsHelper::ReadString(kPreferenceKey);
        if (read.undecodable) {
            // Not Base64 UTF-8 text, or not text at all: the next save would overwrite it, so
            // keep it first (the keeping says where).
            mx::log::Errorf("[GameData] {}: the stored value is not Base64 UTF-8 text; starting a new record",
                            kPreferenceKey);
            KeepUnreadable(kPreferenceKey, read.stored);
            return std::make_unique<GameData>(NewRecord());
        }
        return std::make_unique<GameData>(LoadString(read.value));
    });
}

GameData GameData::LoadString(const std::string& content) {
    if (content.empty()) return NewRecord();
    // With exceptions off, broken text gives a discarded value, which the next test catches
    // together with valid JSON that is not an object, such as a bare number.
    serializer::Json j = serializer::Json::parse(content, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded() || !j.is_object()) {
        mx::log::Errorf("[GameData] {}: the saved text is {}; starting a new record",
                        kPreferenceKey, j.is_discarded() ? "not JSON" : "not a JSON object");
        KeepUnreadable(kPreferenceKey, content);
        return NewRecord();
    }
    GameData data;
    int faults = 0;
    {
        // The report counts the faults of the read done while it is in scope, so it is created
        // before FromJson and asked before the block ends.
        serializer::ReadReport report(kPreferenceKey);
        data = serializer::FromJson<GameData>(j);
        faults = report.Faults();
    }
    if (faults > 0) {
        mx::log::Warningf("[GameData] {}: {} damaged field(s) read as 0; the saved text is kept aside as it was",
                          kPreferenceKey, faults);
        KeepUnreadable(kPreferenceKey, content);
    }
    // Mended values are not counted as faults: a record whose only trouble is a negative count is
    // corrected and logged, but no copy is kept aside.
    MendImpossible(data);
    return data;
}

// Gives nothing for empty text, where LoadString would start a new record, and for any damaged
// field. No copy is kept, as the caller still has the text. Negative counts are mended, not
// refused.
std::optional<GameData> GameData::TryLoadString(const std::string& content) {
    if (content.empty()) return std::nullopt;
    serializer::Json j = serializer::Json::parse(content, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded() || !j.is_object()) {
        mx::log::Warningf("[GameData] the record text is {}; refused", j.is_discarded() ? "not JSON" : "not a JSON object");
        return std::nullopt;
    }
    GameData data;
    int faults = 0;
    {
        serializer::ReadReport report("record text");
        data = serializer::FromJson<GameData>(j);
        faults = report.Faults();
    }
    if (faults > 0) {
        mx::log::Warningf("[GameData] the record text has {} damaged field(s); refused", faults);
        return std::nullopt;
    }
    MendImpossible(data);
    return data;
}

void GameData::LoadGameData(GameData server_data) {
    GameData& data = Get();
    // Assigns into the existing object, so references already taken from Get() stay valid and see
    // the new record.
    data = std::move(server_data);
    data.FlushData();
}

bool GameData::FlushData() const {
    // The text is handed to the preferences before the store is checked, so a false result means
    // it was not written out, not that the record in memory was undone.
    PlayerPrefsHelper::SetString(kPreferenceKey, serializer::ToJsonText(*this));
    mx::PreferenceStore* store = mx::PreferenceStore::Current();
    if (!store) {
        mx::log::Error("[GameData] no preference store is open; the record is not saved");
        return false;
    }
    if (!store->Save()) {
        if (store->InMemory()) return false;  // said once by the store, at its first save
        mx::log::Error(
            "[GameData] the preference store could not be written; the record waits for the next save");
        return false;
    }
    return true;
}

void GameData::SaveAtEndOfFrame() {
    g_save_pending = true;
    // Without a running app no end of frame will come, so the record is written now and the
    // request dropped.
    if (!mx::App::Current() || !mx::App::Current()->Running()) {
        g_save_pending = false;
        Get().FlushData();
        return;
    }
    GameDataSaver::Get()->Ask();
}

bool GameData::SavePending() {
    return g_save_pending;
}

std::string GameData::GetPlayerId() {
    // The id is made on first request and stays the same afterwards; it lives only in memory until
    // the record is next flushed.
    if (player_id.empty()) player_id = mx::Guid::NewGuid();
    return player_id;
}

void GameData::ResetForTests() {
    // Drops the record without writing it, so unsaved changes are lost and references from Get()
    // must not be used afterwards.
    g_instance.Reset();
    g_save_pending = false;
}
