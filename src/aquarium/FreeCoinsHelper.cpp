/*
 * Pays coins for taps against a single saved time instead of a stored count of grants. A tap asks
 * NextGrant whether that time has been reached; if so, the coins are paid and the time moves on by
 * one grant's hours. The table's settings, loaded at start-up, set the pace and how far back the
 * saved time may lie.
 */
#include "aquarium/FreeCoinsHelper.hpp"

#include "app/GameData.hpp"
#include "engine/Log.hpp"
#include "engine/TableReader.hpp"
#include "events/TableAsset.hpp"
#include "framework/MySystemHelper.hpp"
#include "screens/PassLevelHelper.hpp"

void FreeCoinsHelper::ParseConfig(std::string_view text) {
    mx::TableReader reader(text, {mx::EmptyLines::Drop, mx::Trim::None, 0, "free_coins_config.csv"});
    if (reader.LineCount() < 3) {
        mx::log::Errorf("[FreeCoins] free_coins_config.csv has {} lines, 3 expected; the defaults stay",
                        reader.LineCount());
        return;
    }
    // All three values are gathered before any is stored, so a short row leaves every setting
    // untouched.
    int values[3];
    for (std::size_t i = 0; i < 3; ++i) {
        if (reader.Row(i).CellCount() < 2) {
            mx::log::Errorf("[FreeCoins] free_coins_config.csv line {} has no value; the defaults stay",
                            reader.Row(i).LineNumber());
            return;
        }
        values[i] = reader.Row(i).Int(1);
    }
    // Each setting is judged alone: with 0, 3 and 5 in the table, the hours stay as they were
    // while the limit becomes 3 and the coins 5.
    if (values[0] > 0) {
        hours_number = values[0];
    } else {
        mx::log::Errorf("[FreeCoins] free_coins_config.csv: {} hours a grant would pay every tap; {} stays",
                        values[0], hours_number);
    }
    if (values[1] >= 0) {
        coins_number_limit = values[1];
    } else {
        // A negative bank would put the floor in the future and stop every grant.
        mx::log::Errorf("[FreeCoins] free_coins_config.csv: {} banked grants read as 0", values[1]);
        coins_number_limit = 0;
    }
    coins_number = values[2];
}

void FreeCoinsHelper::LoadTables() {
    if (auto text = TableAsset::Text("free_coins_config.csv")) ParseConfig(*text);
}

mx::Routine FreeCoinsHelper::StartInitialized() {
    LoadTables();
    co_await mx::NextFrame{};
}

bool FreeCoinsHelper::NextGrant(mx::DateTime now, std::int64_t stored_ticks, mx::DateTime& next) {
    // In double: hours x limit may pass the int range; the span saturates and the time
    // arithmetic clamps to the clock's range.
    const mx::TimeSpan bank =
        mx::TimeSpan::FromHours(static_cast<double>(hours_number) * static_cast<double>(coins_number_limit));
    const mx::DateTime floor = now - bank;
    next = mx::DateTime::FromTicks(stored_ticks);
    // Time older than the bank is lost. With 1 hour and a limit of 2, at 12:00 with 05:00 saved,
    // the floor is 10:00, so the grant is due and the new time is 11:00.
    if (next < floor) next = floor;
    if (next > now) return false;
    next = next + mx::TimeSpan::FromHours(hours_number);
    return true;
}

void FreeCoinsHelper::TriggerAppendCoinsWithClick(mx::Vec3 start_position) {
    GameData& data = GameData::Get();
    mx::DateTime next;
    // On false, next holds a time that was not moved on, so it must not be saved.
    if (!NextGrant(MySystemHelper::Now(), data.free_coins_ticks, next)) return;
    PassLevelHelper::AppendCoins(start_position, coins_number, 1);
    data.free_coins_ticks = next.Ticks();
    // The coins and the allowance's time reach storage together, in this frame's save.
    GameData::SaveAtEndOfFrame();
}

void FreeCoinsHelper::ResetForTests() {
    hours_number = 1;
    coins_number_limit = 2;
    coins_number = 10;
}
