/*
 * Decides when the star dialog is due, opens it, and records each rating. RateApplication compares
 * the won deals with the threshold picked by a stored prompt number, and OpenRateScene builds the
 * dialog. RateReport turns an answer into a JSON row and uploads it, and a refused row goes to a
 * local file. The threshold list is parsed once and shared by later calls.
 */
#include "services/MyRateHelper.hpp"

#include <fstream>

#include <nlohmann/json.hpp>

#include "app/GameData.hpp"
#include "engine/App.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/Template.hpp"
#include "engine/TableReader.hpp"
#include "events/TableAsset.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/PlatformHelper.hpp"
#include "framework/SceneEffects.hpp"
#include "framework/UIRateStar.hpp"
#include "screens/StatisticsHelper.hpp"
#include "services/AzureStorageHelper.hpp"
#include "services/RateScene.hpp"

namespace {

// A row the server did not take, kept on the device rather than lost.
void KeepRow(const std::string& row) {
    mx::App* app = mx::App::Current();
    if (!app) return;
    const auto file = app->DataDir() / MyRateHelper::kRowsFile;
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << row << '\n';
    // Pushes the buffered row out now, so the check below also sees a failed write, not just a
    // failed open.
    out.flush();
    if (out)
        mx::log::Infof("[Rate] the rating row was not uploaded; it is kept in {}", file.string());
    else
        mx::log::Errorf("[Rate] the rating row was not uploaded and could not be kept in {}", file.string());
}

}  // namespace

// Keeps the file's order, which RateApplication relies on when it indexes by prompt number. For
// example "a,5", an empty line and "b,12,x" give 5 and 12.
std::vector<int> MyRateHelper::ParseThresholds(std::string_view text) {
    std::vector<int> out;
    std::size_t pos = 0;
    int number = 0;
    while (pos <= text.size()) {
        const auto nl = text.find('\n', pos);
        const std::string_view line =
            mx::TableReader::TrimView(text.substr(pos, nl == std::string_view::npos ? text.npos : nl - pos));
        // A last line without a line break is still read; moving past the end then stops the loop.
        // After a final line break one more empty line is seen and skipped.
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        // Counts empty lines too, so the warning names the line as an editor shows it.
        ++number;
        if (line.empty()) continue;
        const auto comma = line.find(',');
        if (comma == std::string_view::npos) {
            mx::log::Warningf("[Rate] {} line {} has no second cell; it is skipped", kTable, number);
            continue;
        }
        // Without a second comma the cell runs to the end of the line.
        const std::string_view rest = line.substr(comma + 1);
        out.push_back(mx::TableReader::ToInt(rest.substr(0, rest.find(','))));
    }
    return out;
}

const std::vector<int>& MyRateHelper::RatePlayNumbers() {
    // A missing table is remembered as an empty list, so it is neither looked up nor warned about
    // again. The returned reference holds until ResetForTests.
    if (!rate_play_numbers_) {
        const auto text = TableAsset::Text(kTable);
        if (!text) mx::log::Warningf("[Rate] no {}: the rating prompt never shows", kTable);
        rate_play_numbers_ = text ? ParseThresholds(*text) : std::vector<int>{};
    }
    return *rate_play_numbers_;
}

void MyRateHelper::ResetForTests() {
    rate_play_numbers_.reset();
}

RateScene* MyRateHelper::OpenRateScene() {
    auto asset = LoaderHelper::GetAsset<mx::Template>(kRateTemplate);
    mx::Node* made = asset ? asset->Instantiate(nullptr) : nullptr;
    if (!made) {
        mx::log::Errorf("[Rate] no {} template; no rating dialog", kRateTemplate);
        return nullptr;
    }
    // Without its stars the dialog could never be answered or closed: not opened at all.
    mx::Node* stars = made->Find(RateScene::kStarsPath);
    if (!stars || !stars->GetComponent<UIRateStar>()) {
        mx::log::Errorf("[Rate] {} has no star row at {}; no rating dialog", kRateTemplate, RateScene::kStarsPath);
        // The copy already exists at this point, so a refusal has to remove it.
        mx::Destroy(made);
        return nullptr;
    }
    return MySceneManager::GetDefault()->Popup<RateScene>(made, &SceneEffects::ScaleFadeInEffect,
                                                          SceneEffect{}, SceneEffect{}, 0.8f);
}

bool MyRateHelper::RateApplication() {
    mx::PreferenceStore* prefs = mx::PreferenceStore::Current();
    if (!prefs) return false;
    if (!prefs->GetString(kVersionKey).empty()) return false;  // five stars given: never again
    const int index = prefs->GetInt(kNumberKey, 0);
    const auto& thresholds = RatePlayNumbers();
    const int wins = StatisticsHelper::PlayWinNumber();
    // The stored number is the index of the next threshold. With thresholds 5 and 12 and a stored
    // 1, 11 wins do nothing and 12 wins open the dialog and store 2; from then on the index is
    // past the list and no prompt comes. A negative number is refused before the cast could turn
    // it into a huge index.
    if (index < 0 || static_cast<std::size_t>(index) >= thresholds.size() ||
        wins < thresholds[static_cast<std::size_t>(index)])
        return false;
    RateScene* scene = OpenRateScene();
    // A dialog that failed to open leaves the number as it was, so the same threshold is still due
    // next time.
    if (!scene) return false;
    // The prompt moves on as it opens: a declined prompt waits for the next threshold.
    prefs->SetInt(kNumberKey, index + 1);
    prefs->Save();
    mx::log::Infof("[Rate] the rating prompt opens at {} wins (threshold {})", wins, index + 1);
    scene->StartRate(
        [] {
            // Runs after this method has returned, so the store is looked up again. The stored
            // text is what the check at the top of RateApplication finds.
            if (mx::PreferenceStore* p = mx::PreferenceStore::Current()) {
                p->SetString(kVersionKey, std::string(AssetbundleHelper::ApplicationVersion()));
                p->Save();
            }
        },
        true);
    return true;
}

// The result is a single line, as the line-by-line file of kept rows needs: the dump is compact
// and line breaks in the content are escaped. Options 1 and 3 become "1,3", and no options an
// empty text.
std::string MyRateHelper::RateRow(int star_number, const std::vector<int>& number_sumbit_complexs,
                                  const std::string& content) {
    std::string options;
    for (std::size_t i = 0; i < number_sumbit_complexs.size(); ++i) {
        if (i) options += ',';
        options += std::to_string(number_sumbit_complexs[i]);
    }
    nlohmann::ordered_json row;
    row["PartitionKey"] = "Marivex-3d_" + PlatformHelper::GetPlatformString() + "_" +
                          std::string(AssetbundleHelper::ApplicationVersion());
    row["RowKey"] = GameData::Get().GetPlayerId();
    row["Star"] = star_number;
    row["Options"] = options;
    row["Custom"] = content;
    // Standard escapes; a text that is not UTF-8 cannot break the row.
    return row.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void MyRateHelper::RateReport(int star_number, const std::vector<int>& number_sumbit_complexs,
                              const std::string& content) {
    std::string row = RateRow(star_number, number_sumbit_complexs, content);
    // The answer may come after this call ends, so the callback holds its own copy and keeps
    // exactly the row that was sent.
    AzureStorageHelper::UploadToAzure(kTableName, {row}, [row](bool ok) {
        if (!ok) KeepRow(row);
    });
}

// One and two stars share the first picture, so from two up the picture number is one below the
// stars.
std::string_view MyRateHelper::ExpressionSprite(int star_number) {
    switch (star_number) {
        case 1:
        case 2:
            return "Assets/Quenlith-Rates/game_rates/textures/image_emotion_1.png";
        case 3:
            return "Assets/Quenlith-Rates/game_rates/textures/image_emotion_2.png";
        case 4:
            return "Assets/Quenlith-Rates/game_rates/textures/image_emotion_3.png";
        case 5:
            return "Assets/Quenlith-Rates/game_rates/textures/image_emotion_4.png";
        default:
            return {};
    }
}
