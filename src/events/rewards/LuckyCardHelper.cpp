#include "events/rewards/LuckyCardHelper.hpp"

#include <cctype>
#include <cmath>
#include <vector>

#include "app/GameData.hpp"
#include "engine/Log.hpp"
#include "engine/TableReader.hpp"
#include "events/Placeholder.hpp"
#include "events/TableAsset.hpp"
#include "screens/StatisticsHelper.hpp"
#include "framework/MySystemHelper.hpp"

namespace {

std::vector<int> Numbers(std::string_view text, std::string_view separators) {
    std::vector<int> numbers;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(separators, start);
        if (end == std::string_view::npos) end = text.size();
        int value = 0;
        if (!mx::TableReader::TryInt(text.substr(start, end - start), value) || value < 0) return {};
        numbers.push_back(value);
        start = end + 1;
    }
    return numbers;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

void LuckyCardSuperItemConfig::RandomFish(int round_number) {
    if (string_fishes.empty()) return;
    const int count = static_cast<int>(string_fishes.size());
    string_fish = string_fishes[static_cast<std::size_t>(((round_number % count) + count) % count)];
}

std::optional<mx::DateTime> LuckyCardHelper::ParseTime(std::string_view text) {
    text = mx::TableReader::TrimView(text);
    const std::size_t split = text.find_first_of(" T");
    const std::string_view date = text.substr(0, split);
    std::string_view time = split == std::string_view::npos ? std::string_view{} : text.substr(split + 1);

    const std::vector<int> d = Numbers(date, "-/");
    if (d.size() != 3) return std::nullopt;
    int year = 0, month = 0, day = 0;
    if (date.find_first_of("-/") == 4) {
        year = d[0];
        month = d[1];
        day = d[2];
    } else {
        // en-US order
        month = d[0];
        day = d[1];
        year = d[2];
    }

    int hour = 0, minute = 0, second = 0;
    time = mx::TableReader::TrimView(time);
    if (!time.empty()) {
        int shift = -1;  // -1: a 24-hour clock
        if (time.size() > 2) {
            const std::string_view suffix = time.substr(time.size() - 2);
            if (EqualsNoCase(suffix, "AM")) shift = 0;
            if (EqualsNoCase(suffix, "PM")) shift = 12;
            if (shift >= 0) time = mx::TableReader::TrimView(time.substr(0, time.size() - 2));
        }
        const std::vector<int> t = Numbers(time, ":");
        if (t.size() < 2 || t.size() > 3) return std::nullopt;
        hour = t[0];
        minute = t[1];
        second = t.size() == 3 ? t[2] : 0;
        if (shift >= 0) {
            if (hour < 1 || hour > 12) return std::nullopt;
            hour = hour % 12 + shift;
        }
    }
    if (!mx::DateTime::IsValidCivil(year, month, day, hour, minute, second)) return std::nullopt;
    return mx::DateTime::FromCivil(year, month, day, hour, minute, second);
}

LuckyCardConfig LuckyCardHelper::ParseConfig(std::string_view text) {
    mx::TableReader reader(text, {mx::EmptyLines::Drop, mx::Trim::None, 0, "lucky_card_config.csv"});
    LuckyCardConfig config;
    const char* fault = nullptr;
    const auto start = ParseTime(reader.Row(0).Cell(1));
    const auto limit = ParseTime(reader.Row(0).Cell(3));
    if (!start || !limit) fault = "its start or end time is unreadable";
    config.play_level = reader.Row(1).Int(1);

    config.lucky_card_configs.emplace();
    std::size_t line = 3;
    int cards = 0, super_cards = 0;
    for (; line < reader.LineCount() && reader.Row(line).IsInt(0); ++line) {
        const mx::TableRow row = reader.Row(line);
        LuckyCardItemConfig card{row.Int(0), row.Int(1), row.Int(2), row.Int(3), row.Int(4) > 0};
        if (card.card_type_number < 0 || card.min_booster_coins > card.max_booster_coins) {
            fault = "a card row has a negative count or a coin range that runs backwards";
        }
        cards += card.card_type_number;
        if (card.super_reward) super_cards += card.card_type_number;
        config.lucky_card_configs->push_back(card);
    }
    config.lucky_card_super_configs.emplace();
    for (++line; line < reader.LineCount() && reader.Row(line).IsInt(0); ++line) {
        const mx::TableRow row = reader.Row(line);
        LuckyCardSuperItemConfig super;
        super.booster_coins = row.Int(1);
        super.booster_shell = row.Int(2);
        for (std::string_view fish : row.List(3)) super.string_fishes.emplace_back(fish);
        if (super.booster_coins <= 0 && super.booster_shell <= 0 && super.string_fishes.empty()) {
            fault = "a super reward pays nothing";
        }
        config.lucky_card_super_configs->push_back(std::move(super));
    }
    // The super card is refused while ceil(0.4 x 25) = 10 or more cards remain, so a stage
    // with 10 super cards could only ever draw again.
    const int super_limit = static_cast<int>(std::ceil(0.4f * static_cast<float>(kStageCards)));
    if (fault == nullptr && cards != kStageCards) fault = "its cards do not add up to 25";
    if (fault == nullptr && super_cards < 1) fault = "a stage has no super card";
    if (fault == nullptr && super_cards >= super_limit) fault = "a stage has too many super cards";
    if (fault == nullptr && config.lucky_card_super_configs->size() != static_cast<std::size_t>(kStages)) {
        fault = "it needs four super rewards";
    }
    if (fault != nullptr) {
        mx::log::Errorf("[LuckyCard] table unreadable: {}; the event stays closed", fault);
        return {};
    }
    config.start_time = *start;
    config.limit_time = *limit;
    return config;
}

void LuckyCardHelper::LoadTables() {
    lucky_card_config = LuckyCardConfig{};
    TableAsset::LoadBundleIfLocal("lucky_card.assetbundle");
    auto text = TableAsset::Text("Assets/Builds/lucky_card/lucky_card_config.csv");
    if (!text) {
        mx::log::Error("[LuckyCard] lucky_card_config.csv is missing; the event stays closed");
        return;
    }
    lucky_card_config = ParseConfig(*text);
}

mx::Routine LuckyCardHelper::StartInitialized() {
    co_await TableAsset::WaitForBundle("lucky_card.assetbundle");
    LoadTables();
    co_await mx::NextFrame{};
}

bool LuckyCardHelper::InWindow(int wins, mx::DateTime now) {
    const LuckyCardConfig& config = lucky_card_config;
    if (!config.lucky_card_configs) return false;
    return wins >= config.play_level && config.start_time < now && now < config.limit_time;
}

bool LuckyCardHelper::Available(int wins, mx::DateTime now, const LuckyCardData* data) {
    const LuckyCardConfig& config = lucky_card_config;
    if (!config.lucky_card_configs) return false;
    if (wins < config.play_level) return false;
    if (data == nullptr || !data->lucky_card_start) return false;
    if (now.Ticks() > data->limit_ticks) return false;
    if (now < config.start_time) return false;
    const std::size_t flipped = data->flipping_reward.size();
    return data->reward_index < kStages || flipped <= static_cast<std::size_t>(kStageCards - 1);
}

bool LuckyCardHelper::Available() {
    const auto& round = GameData::Get().lucky_card_data;
    return Available(StatisticsHelper::PlayWinNumber(), MySystemHelper::Now(), round ? &*round : nullptr);
}

void LuckyCardHelper::LevelCompleted(int reward_number) {
    if (reward_number <= 0 || !Available()) return;
    // The coupons are kept at once; only the fly-in waits for the hub.
    GameData::Get().lucky_card_data->reward_coupon_number += reward_number;
    Placeholder::AppendStack("LuckyCardHelper::LevelCompleted");
}

void LuckyCardHelper::UpdateHomeObject(HomeScene* home_scene) {
    (void)home_scene;
    Placeholder::WarnOnce("LuckyCardHelper::UpdateHomeObject");
}

void LuckyCardHelper::UpdateLuckyCard(HomeScene* home_scene) {
    (void)home_scene;
    Placeholder::WarnOnce("LuckyCardHelper::UpdateLuckyCard");
}

bool LuckyCardHelper::OpenLuckyCard() {
    Placeholder::WarnOnce("LuckyCardHelper::OpenLuckyCard");
    return false;
}

void LuckyCardHelper::ViewTutorialScene() {
    Placeholder::WarnOnce("LuckyCardHelper::ViewTutorialScene");
}
