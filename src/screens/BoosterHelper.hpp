#pragma once
// The one store of what the player owns by count: the currencies ("booster_coins",
// "booster_shell") and any item a table names. Counts live in GameData.booster_configs,
// one line per id in the order ids were first used; a new id starts at its default from
// "play_boosters.csv". Only this class writes those lines. Every change asks for the
// record's end-of-frame save, so a credit or a spend is not lost to a killed process.
// Counts stay within 0..2147483647 (sums are taken in 64 bits and clamped, warned); a
// damaged line with a negative count reads 0. Listeners are told synchronously, inside
// the change, from a snapshot. Static; main thread only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/BoosterConfig.hpp"
#include "engine/Weak.hpp"

namespace mx {
class Component;
}

struct Boosterlistener {
    int group = 0;  // the owner's key: one owner removes all of its listeners at once
    std::string booster;
    std::function<void()> change_action;
    // When set, the listener is skipped once this component is gone.
    mx::Weak<mx::Component> owner;
    bool has_owner = false;
};

class BoosterHelper {
public:
    static constexpr std::string_view kBoostersTable = "play_boosters.csv";
    static constexpr const char* kCoins = "booster_coins";
    static constexpr const char* kShell = "booster_shell";

    static inline std::vector<Boosterlistener> boosterlisteners;

    // Makes sure the record has a line for the id (its table default when new).
    static void BoosterInitialized(const std::string& booster);
    static int GetBoosterNumber(const std::string& booster);
    // False (nothing changes) when the count is below number; a negative price is refused
    // with an error line. Spending the whole count is allowed.
    static bool UseBooster(const std::string& booster, int number);
    // Adds number x multiple; listeners are told when booster_invoke.
    static void RecordBooster(const std::string& booster, int number, int multiple, bool booster_invoke);
    static void RecordBooster(const BoosterConfig* booster_config, int multiple, bool booster_invoke);
    static void RecordBoosters(const std::vector<BoosterConfig>& boosters_config, int multiple,
                               bool booster_invoke);
    static void RecordBoosterCoins(int number, int multiple, bool booster_invoke);
    static void RecordBoosterShell(int number, int multiple, bool booster_invoke);

    // The same callback may be added twice; owner (when given) is watched weakly.
    static void AddBoosterListener(const std::string& booster, int group, std::function<void()> change_action,
                                   const mx::Component* owner = nullptr);
    static void RemoveBoosterListener(int group);
    static void BoosterInvoke(const std::string& booster);

    // The default count of an id from the boosters table: 0 when the table lacks it, when
    // the cell is unreadable or negative, or when there is no table (an error line).
    static int DefaultNumber(std::string_view booster);

    // No listeners, no warnings remembered (a new process, for tests).
    static void ResetForTests();

private:
    static BoosterConfig& Line(const std::string& booster);
    static void Store(BoosterConfig& line, long long value, std::string_view why);
};
