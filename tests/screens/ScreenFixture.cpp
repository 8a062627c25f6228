/*
 * Sets up the app for each screen test, takes it down again and gives tests their taps, lookups
 * and deals. Much of the game's state is static, so ForgetScreens clears it; the constructor calls
 * it and also registers it with the harness for process resets. The constructor and Restart then
 * share one setup sequence: data folder, types, bundles, settings table, event system, phone
 * services. A setup step added to one belongs in the other too.
 */
#include "ScreenFixture.hpp"

#include <numeric>
#include <set>

#include "app/GameTypes.hpp"
#include "app/MyStackHelper.hpp"
#include "engine/Input.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/ShippedData.hpp"
#include "engine/bundle/TextAsset.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Label.hpp"
#include "events/Placeholder.hpp"
#include "framework/EscapeInputHelper.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/LocalizationHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/PlatformHelper.hpp"
#include "framework/Serializer.hpp"
#include "framework/StreamAssetHelper.hpp"
#include "framework/StringExtension.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/WaterRipplePool.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/PlayScene.hpp"
#include "screens/SettingScene.hpp"
#include "screens/StoreHelper.hpp"
#include "screens/TutorialHelper.hpp"
#include "services/PurchasingData.hpp"
#include "support/UiTap.hpp"

namespace {

// These statics outlive a fixture, so a screen helper that gains static state needs a line here or
// it leaks into the next test.
void ForgetScreens() {
    GameData::ResetForTests();
    PurchasingData::ResetForTests();
    StoreHelper::ResetForTests();
    BoosterHelper::ResetForTests();
    TutorialHelper::ResetForTests();
    Placeholder::ResetForTests();
    MyStackHelper::ClearStack();
    LocalizationHelper::Clear();
    StreamAssetHelper::ResetForTests();
    PlatformHelper::string_configs.reset();
    WaterRipplePool::ResetForTests();
    MyAudioHelper::sound_listener = nullptr;
}

// The platform settings table, as start-up reads it.
void ReadPlatformSettings() {
    // Needs the bundles loaded first. Without the table the settings stay unset.
    if (auto table = LoaderHelper::GetAsset<mx::TextAsset>("GooglePlay.csv"))
        PlatformHelper::string_configs = PlatformHelper::ParseSettings(table->text);
}

}  // namespace

ScreenTest::ScreenTest() {
    // The static initialiser runs once per process, so the hook is not added again for each test.
    static const bool once = [] {
        AppHarness::AddProcessReset(ForgetScreens);
        return true;
    }();
    (void)once;
    ForgetScreens();
    mx::ShippedData::SetDir(MX_DATA_DIR);
    GameTypes::Register();
    mx::AssetBundles::LoadFolder(MX_DATA_DIR);
    ReadPlatformSettings();
    mx::EventSystem::SetEnabled(true);
    services = mx::platform::Services::UseScripted();
}

ScreenTest::~ScreenTest() {
    for (auto* m : MySceneManager::ExistingManagers()) m->Clear({});
    // Run while h is still alive, so that work put off by Clear can finish before the tweens and
    // services go.
    h.Frames(2);
    mx::TweenManager::Get().Clear();
    mx::platform::Services::Reset();
}

// The failure is not fatal: the test goes on and the caller gets null, for a null screen as for an
// unknown path.
mx::Node* ScreenTest::At(BaseScene* scene, std::string_view path) {
    mx::Node* n = scene ? scene->node()->Find(path) : nullptr;
    if (!n) ADD_FAILURE() << "no node " << std::string(path);
    return n;
}

bool ScreenTest::Tap(mx::Node* node) {
    mx::Vec2 at;
    if (!node || !NodeScreenCenter(node, at)) {
        ADD_FAILURE() << "nothing to tap";
        return false;
    }
    TapAt(h, at);
    // True means the tap was sent, not that anything took it.
    return true;
}

void ScreenTest::Back() {
    EscapeInputHelper::EscapeKeyDown();
    h.Frames(1);
}

std::string ScreenTest::TextOf(mx::Node* node) {
    mx::Label* l = node ? node->GetComponentInChildren<mx::Label>(true) : nullptr;
    return l ? l->GetText() : std::string("<no label>");
}

// Unlike At, a missing node is no failure here, so tests can expect false or poll.
bool ScreenTest::Shown(BaseScene* scene, std::string_view path) {
    mx::Node* n = scene ? scene->node()->Find(path) : nullptr;
    return n && n->ActiveInHierarchy();
}

BaseScene* ScreenTest::Top() const {
    return MySceneManager::GetDefault()->GetTopScene();
}

void ScreenTest::Restart() {
    h.Restart();
    mx::ShippedData::SetDir(MX_DATA_DIR);
    GameTypes::Register();
    mx::AssetBundles::LoadFolder(MX_DATA_DIR);
    ReadPlatformSettings();
    mx::EventSystem::SetEnabled(true);
    services = mx::platform::Services::UseScripted();
}

SolitaireBoard* ScreenTest::Deal(bool three, bool offers_draw_mode) {
    auto* play = MySceneManager::GetDefault()->Navigation<PlayScene>("play_scene.prefab");
    if (!play) {
        ADD_FAILURE() << "no play screen";
        return nullptr;
    }
    h.Frames(1);
    std::vector<int> deck(52);
    // Cards 1 to 52 in order, so each deal starts from the same deck.
    std::iota(deck.begin(), deck.end(), 1);
    auto start = SolitaireStart::FromList(deck, three);
    start->three_hand_mode_setting = offers_draw_mode;
    SolitaireBoard* board = play->GetBoard();
    board->StartBoard(play, *start, [](const SolitaireResult&) {});
    // Not fatal: after 20 seconds the board is returned even if it is not playable yet.
    EXPECT_TRUE(h.RunUntil([board] { return board->Available(); }, 20, "the deal"));
    return board;
}

GameData ScreenTest::StoredRecord() const {
    auto store = mx::PreferenceStore::Open(h.DataDir());
    return GameData::LoadString(StringExtension::FromBase64(store->GetString(GameData::kPreferenceKey)));
}

int ScreenTest::StoredBooster(const std::string& booster) const {
    const GameData saved = StoredRecord();
    // The first matching line counts; -1 tells a booster with no line from one stored as 0.
    for (const BoosterConfig& line : saved.booster_configs)
        if (line.booster == booster) return line.number;
    return -1;
}
