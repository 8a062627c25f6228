#include "screens/ThemeHelper.hpp"

#include "board/core/Card.hpp"
#include "events/Placeholder.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/LoaderHelper.hpp"

std::string ThemeHelper::PokerFrontName(std::string_view asset_path, int poker_number) {
    return std::string(asset_path) + "/poker_" + std::to_string(board::PokerSuit(poker_number) + 1) + "_" +
           std::to_string(board::PokerRank(poker_number) + 1) + ".prefab";
}

std::shared_ptr<const mx::Template> ThemeHelper::PokerFront(int poker_number) {
    if (!board::IsCard(poker_number)) return nullptr;
    return PokerFront(kDefaultFrontPath, poker_number);
}

std::shared_ptr<const mx::Template> ThemeHelper::PokerFront(std::string_view asset_path, int poker_number) {
    if (!board::IsCard(poker_number)) return nullptr;
    return LoaderHelper::GetAsset<mx::Template>(PokerFrontName(asset_path, poker_number));
}

std::shared_ptr<const mx::Sprite> ThemeHelper::PokerBackground() {
    return LoaderHelper::GetAsset<mx::Sprite>(kDefaultBackground);
}

mx::Routine ThemeHelper::StartInitialized() {
    Placeholder::WarnOnce("ThemeHelper::StartInitialized");
    co_return;
}

mx::Routine ThemeHelper::Initialize() {
    Placeholder::WarnOnce("ThemeHelper::Initialize");
    // The themes in play need their bundles before the first deal is laid out.
    co_await AssetbundleHelper::LoadingBundle(std::string(kDefaultBackgroundBundle));
    co_await AssetbundleHelper::LoadingBundle(std::string(kDefaultFrontBundle));
}

void ThemeHelper::ViewThemeScene(std::function<void()> close_action) {
    // No theme screen yet: it "closes" at once, so whatever its opener paused comes back.
    Placeholder::WarnOnce("ThemeHelper::ViewThemeScene");
    if (close_action) close_action();
}
