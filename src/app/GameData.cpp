#include "app/GameData.hpp"

#include <atomic>
#include <memory>
#include <mutex>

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
bool g_save_pending = false;

// The host of the end-of-frame save: one persistent node, one routine per asking frame.
class GameDataSaver : public SingletonBehaviour<GameDataSaver> {
public:
    static constexpr std::string_view TypeName = "GameDataSaver";

    void Ask() {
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
        running_ = false;
        if (g_save_pending) Save();
    }
    bool running_ = false;
};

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

}  // namespace

GameData& GameData::Get() {
    return g_instance.Get([] {
        PlayerPrefsHelper::Read read = PlayerPrefsHelper::ReadString(kPreferenceKey);
        if (read.undecodable) {
            // Not Base64 or not UTF-8: the next save would overwrite it, so keep it first.
            mx::log::Errorf(
                "[GameData] {}: the stored value is not Base64 UTF-8 text; kept aside, starting a new record",
                kPreferenceKey);
            KeepUnreadable(kPreferenceKey, read.stored);
            return std::make_unique<GameData>(NewRecord());
        }
        return std::make_unique<GameData>(LoadString(read.value));
    });
}

GameData GameData::LoadString(const std::string& content) {
    if (content.empty()) return NewRecord();
    serializer::Json j = serializer::Json::parse(content, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded() || !j.is_object()) {
        mx::log::Errorf("[GameData] {}: the saved text is {}; kept aside, starting a new record",
                        kPreferenceKey, j.is_discarded() ? "not JSON" : "not a JSON object");
        KeepUnreadable(kPreferenceKey, content);
        return NewRecord();
    }
    GameData data;
    int faults = 0;
    {
        serializer::ReadReport report(kPreferenceKey);
        data = serializer::FromJson<GameData>(j);
        faults = report.Faults();
    }
    if (faults > 0) {
        mx::log::Warningf("[GameData] {}: {} damaged field(s) read as 0; the saved text is kept aside",
                          kPreferenceKey, faults);
        KeepUnreadable(kPreferenceKey, content);
    }
    return data;
}

void GameData::LoadGameData(GameData server_data) {
    GameData& data = Get();
    data = std::move(server_data);
    data.FlushData();
}

bool GameData::FlushData() const {
    PlayerPrefsHelper::SetString(kPreferenceKey, serializer::ToJsonText(*this));
    mx::PreferenceStore* store = mx::PreferenceStore::Current();
    if (!store) {
        mx::log::Error("[GameData] no preference store is open; the record is not saved");
        return false;
    }
    if (!store->Save()) {
        mx::log::Error(
            "[GameData] the preference store could not be written; the record waits for the next save");
        return false;
    }
    return true;
}

void GameData::SaveAtEndOfFrame() {
    g_save_pending = true;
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
    if (player_id.empty()) player_id = mx::Guid::NewGuid();
    return player_id;
}

void GameData::ResetForTests() {
    g_instance.Reset();
    g_save_pending = false;
}
