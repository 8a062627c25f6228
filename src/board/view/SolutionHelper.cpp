/*
 * Loads the deal lists from numbered text assets into the shared static lists and draws deals from
 * them. StartInitialized has to run to its end before the picks have full lists to draw on; it
 * awaits one LoadSolitaireDatas per list, which uses HighestListNumber to tell a gap in the
 * numbering from its end. The pick functions add the engine's random source and the player's
 * settings and leave the choice to board::SolutionPicks. The tutorial deal bypasses the lists and
 * is read from its own asset on each call.
 */
#include "board/view/SolutionHelper.hpp"

#include <charconv>
#include <memory>

#include "app/GameData.hpp"
#include "board/core/DealLines.hpp"
#include "engine/Formatter.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/bundle/TextAsset.hpp"
#include "framework/LoaderHelper.hpp"

namespace {

// The engine's random source, so a seeded run picks the same deals.
class EngineRandom final : public board::IRandom {
public:
    // An empty or reversed range gives lo without asking the engine, so Range(0, 0) is 0.
    int Range(int lo, int hi) override { return hi <= lo ? lo : mx::Random::Range(lo, hi); }
};

board::PickInputs Inputs() {
    const GameData& data = GameData::Get();
    board::PickInputs in;
    in.three_hand_mode_setting = data.three_hand_mode_setting;
    in.level_easy = data.level_easy;
    in.normal_play_count = data.normal_play_count;
    in.three_play_count = data.three_play_count;
    in.play_level_tutorial = data.play_level_tutorial;
    return in;
}

}  // namespace

// Matches file names only, folders cut off, against the lower-cased pattern. For
// "solitaire_normal_data_{0}.csv" the prefix is "solitaire_normal_data_" and the suffix ".csv", so
// "solitaire_normal_data_12.csv" yields 12. A pattern without "{0}" gives 0.
int SolutionHelper::HighestListNumber(std::string_view format_string) {
    const std::string pattern = mx::FileHelper::ToLower(format_string);
    const std::size_t hole = pattern.find("{0}");
    if (hole == std::string::npos) return 0;
    std::string_view prefix = std::string_view(pattern).substr(0, hole);
    const std::string_view suffix = std::string_view(pattern).substr(hole + 3);
    if (const std::size_t slash = prefix.rfind('/'); slash != std::string_view::npos)
        prefix.remove_prefix(slash + 1);
    int highest = 0;
    for (const auto& bundle : mx::AssetBundles::GetAllLoadedAssetBundles()) {
        for (const std::string& path : bundle->GetAllAssetNames()) {
            std::string_view name = path;
            if (const std::size_t slash = name.rfind('/'); slash != std::string_view::npos)
                name.remove_prefix(slash + 1);
            // The length test demands at least one character between prefix and suffix; without it
            // the subtraction below could wrap around.
            if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) ||
                !name.ends_with(suffix))
                continue;
            const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
            int n = 0;
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
            // The number must fill the whole gap: "3_old" stops early and is ignored, as is a
            // value too large for int.
            if (ec == std::errc() && end == digits.data() + digits.size() && n > highest) highest = n;
        }
    }
    return highest;
}

mx::Routine SolutionHelper::StartInitialized() {
    // Loading appends, so a second run without this would double the deals.
    lists = {};
    co_await LoadSolitaireDatas(lists.normal_solitaire_datas, std::string(kNormalFiles), true);
    co_await LoadSolitaireDatas(lists.three_solitaire_datas, std::string(kThreeFiles), false);
    co_await LoadSolitaireDatas(lists.daily_solitaire_datas, std::string(kDailyFiles), false);
    board::DealLines::CheckDaily(lists.daily_solitaire_datas);
    mx::log::Infof("[Solution] deals loaded: {} normal, {} draw three, {} daily",
                   lists.normal_solitaire_datas.size(), lists.three_solitaire_datas.size(),
                   lists.daily_solitaire_datas.size());
}

// The routine keeps a reference to the list across frames, so the list must outlive it; the format
// string is its own copy.
mx::Routine SolutionHelper::LoadSolitaireDatas(std::vector<std::string>& solitaire_datas,
                                               std::string format_string, bool normal) {
    // A missing or unreadable file costs only itself: the files after it still load.
    const int last = HighestListNumber(format_string);
    for (int n = 1;; ++n) {
        const std::string name = mx::Formatter::Format(format_string, n);
        std::shared_ptr<const mx::TextAsset> asset = LoaderHelper::GetAsset<mx::TextAsset>(name);
        if (!asset) {
            // Tested before the end of the numbering, so an unreadable file never ends the loop.
            if (LoaderHelper::IsAssetInMemory(name)) {
                mx::log::Warningf("[Solution] {} cannot be read; its deals are skipped", name);
                continue;
            }
            // With files 1, 2 and 4, last is 4: 3 is warned about and passed over, and 5 ends the
            // loop.
            if (n > last) break;
            mx::log::Warningf("[Solution] {} is missing; the lists after it still load", name);
            continue;
        }
        co_await mx::NextFrame{};
        board::DealLines::Append(asset->text, name, normal, solitaire_datas);
        // Lets go of the text before the wait, so this routine doesn't hold it for another frame.
        asset.reset();
        co_await mx::NextFrame{};
    }
}

std::vector<int> SolutionHelper::RandomNormalSolution(bool level_easy) {
    EngineRandom random;
    return board::SolutionPicks::RandomNormalSolution(lists.normal_solitaire_datas, level_easy, random);
}

std::vector<int> SolutionHelper::RandomThreeSolution() {
    EngineRandom random;
    return board::SolutionPicks::RandomThreeSolution(lists.three_solitaire_datas, random);
}

// Only the first deal of the asset is parsed; no asset for that number gives nullopt.
std::optional<std::vector<int>> SolutionHelper::TutorialSolitaireStart(bool three_hand_mode_setting) {
    const GameData& data = GameData::Get();
    const int number = board::SolutionPicks::TutorialGameNumber(
        three_hand_mode_setting, data.normal_play_count, data.three_play_count);
    const std::string name = board::SolutionPicks::TutorialAssetName(three_hand_mode_setting, number);
    auto asset = LoaderHelper::GetAsset<mx::TextAsset>(name);
    if (!asset) return std::nullopt;
    return board::DealLines::ParseFirstDeal(asset->text, name);
}

std::optional<SolitaireStart> SolutionHelper::RandomSolitaireStart() {
    const board::PickInputs in = Inputs();
    EngineRandom random;
    // The tutorial deal is looked up on every call and handed over as an optional; its draw mode
    // comes from the same inputs as the pick.
    return board::SolutionPicks::RandomSolitaireStart(
        lists, in, TutorialSolitaireStart(in.three_hand_mode_setting), random);
}

std::optional<SolitaireStart> SolutionHelper::DailySolitaireStart(const board::DateTime& date_time,
                                                                  int play_level) {
    EngineRandom random;
    return board::SolutionPicks::DailySolitaireStart(lists, date_time, play_level, random);
}
