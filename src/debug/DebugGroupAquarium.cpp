// Group 008: the current aquarium's record: its collection cleared, or every fish owned.
#include <algorithm>

#include "aquarium/AquariumData.hpp"
#include "aquarium/FishConfig.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "debug/DebugHelper.hpp"
#include "engine/Log.hpp"
#include "framework/EscapeInputHelper.hpp"

namespace {
constexpr std::string_view kGroup = "group_008";
}

void DebugHelper::UpdateGroup008() {
    AppendButton(ControlPath(kGroup, "AquariumCollectDataClear"), [] {
        AquariumData& a = MyAquariumHelper::GetAquariumData();
        // The counters and lists are emptied inside the current aquarium's record. Its
        // string_aquarium is kept, and names it in the report below.
        a.history_limit = 0;
        a.string_fishes.clear();
        a.collect_completes = std::vector<int>{};
        a.collect_count_view = 0;
        a.fishing_count = 0;
        a.last_new_fishing_count = 0;
        a.next_new_fishing_count = 0;
        a.next_refresh_fishing_count = 0;
        Changed("AquariumCollectDataClear", a.string_aquarium);
        Restart();
    });
    AppendButton(ControlPath(kGroup, "UnlockAllFish"), [] {
        AquariumData& a = MyAquariumHelper::GetAquariumData();
        for (const FishConfig& config : MyAquariumHelper::GetFishConfigInAquarium()) {
            FishData& f = a.GetFishData(config.string_fish);
            // Fish already owned keep their counts, so pressing the button again gives nothing
            // more.
            if (f.fish_number != 0) continue;
            // A fish new to the tank swims in; placed copies never exceed owned ones.
            f.fish_number = 1;
            // With none placed this gives min(1, 0 + 1) = 1. A leftover placed count of 3 gives
            // min(1, 4) = 1.
            f.fish_number_aquarium = std::min(f.fish_number, f.fish_number_aquarium + 1);
        }
        // Summed after the loop so the new fish count, and in 64 bits so large counts cannot
        // overflow.
        long long total = 0;
        for (const FishData& each : a.string_fishes) total += each.fish_number;
        // The limit only rises: 12 on record stays 12 when the total is 9.
        a.history_limit = std::max<long long>(a.history_limit, std::min<long long>(total, INT32_MAX));
        Changed("UnlockAllFish", a.string_aquarium);
        EscapeInputHelper::EscapeKeyDown();
    });
}
