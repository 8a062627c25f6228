#include "aquarium/FreeCoinsHelper.hpp"

#include "engine/Log.hpp"
#include "engine/TableReader.hpp"
#include "events/TableAsset.hpp"

void FreeCoinsHelper::ParseConfig(std::string_view text) {
    mx::TableReader reader(text, {mx::EmptyLines::Drop, mx::Trim::None, 0, "free_coins_config.csv"});
    if (reader.LineCount() < 3) {
        mx::log::Errorf("[FreeCoins] free_coins_config.csv has {} lines, 3 expected; the defaults stay",
                        reader.LineCount());
        return;
    }
    int values[3];
    for (std::size_t i = 0; i < 3; ++i) {
        if (reader.Row(i).CellCount() < 2) {
            mx::log::Errorf("[FreeCoins] free_coins_config.csv line {} has no value; the defaults stay", i);
            return;
        }
        values[i] = reader.Row(i).Int(1);
    }
    hours_number = values[0];
    coins_number_limit = values[1];
    coins_number = values[2];
}

void FreeCoinsHelper::LoadTables() {
    if (auto text = TableAsset::Text("free_coins_config.csv")) ParseConfig(*text);
}

mx::Routine FreeCoinsHelper::StartInitialized() {
    LoadTables();
    co_await mx::NextFrame{};
}

void FreeCoinsHelper::ResetForTests() {
    hours_number = 1;
    coins_number_limit = 2;
    coins_number = 10;
}
