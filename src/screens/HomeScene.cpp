/*
 * Runs the hub screen from its entrance to the start of a deal. StartHome binds the buttons, picks
 * the play button's background, hides the title groups and schedules the entrance that brings them
 * back. Taps then open popups over the hub, or slide its parts away and ask for a deal, with a way
 * back if none starts. The recharging magic count lives in the game record, so it is caught up
 * when the hub starts and then kept going by a countdown. Template nodes may be absent: lookups
 * return null and the small helpers accept it.
 */
#include "screens/HomeScene.hpp"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "app/GameData.hpp"
#include "app/MySolitaireHelper.hpp"
#include "app/SystemInfoHelper.hpp"
#include "aquarium/AquariumsScene.hpp"
#include "aquarium/FishScene.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/Formatter.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "events/Placeholder.hpp"
#include "events/rewards/EndlessTreasureHelper.hpp"
#include "events/rewards/GashaponHelper.hpp"
#include "events/rewards/GashaponScene.hpp"
#include "events/rewards/LuckyCardHelper.hpp"
#include "events/rewards/MagicHelper.hpp"
#include "events/rewards/WheelHelper.hpp"
#include "events/season/DailyBonusHelper.hpp"
#include "events/season/MyBattlePassHelper.hpp"
#include "events/season/MyChallengesHelper.hpp"
#include "events/season/PuzzleHelper.hpp"
#include "events/season/SaveFishHelper.hpp"
#include "events/season/TreasureBoxHelper.hpp"
#include "framework/BundleHelper.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/BackgroundHelper.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/LocalizationHelper.hpp"
#include "framework/MemoryStringExtensions.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/MySystemHelper.hpp"
#include "framework/PlatformHelper.hpp"
#include "framework/SceneEffects.hpp"
#include "framework/TransformExtension.hpp"
#include "framework/UIProgress.hpp"
#include "framework/UIRemainLabel.hpp"
#include "screens/MessageScene.hpp"
#include "screens/MyExperienceHelper.hpp"
#include "screens/SettingScene.hpp"
#include "screens/ShellStoreScene.hpp"
#include "screens/StatisticsHelper.hpp"
#include "screens/StoreHelper.hpp"
#include "screens/ThemeHelper.hpp"
#include "services/MyAdHelper.hpp"

namespace {

constexpr float kGray = 0.8f;
constexpr std::string_view kTable = "normal_regions";

// Groups of the title that hide for the entrance and slide away for a deal.
constexpr std::string_view kSettings = "btn_settings";
constexpr std::string_view kTheme = "btn_theme_skin";
constexpr std::string_view kLevel = "level_progress";
constexpr std::string_view kCoins = "booster_coins";
constexpr std::string_view kBox = "reward_box";
constexpr std::string_view kLeft = "left_layouts";
constexpr std::string_view kRight = "right_layouts";

// Passes null through, so a failed Find can go straight into Bind without a check at each call.
mx::Button* ButtonAt(mx::Node* node) {
    return node ? node->GetComponent<mx::Button>() : nullptr;
}

// Earlier listeners are dropped first, so binding a button again replaces its action; otherwise
// one tap would run both.
void Bind(mx::Button* button, std::function<void()> action) {
    if (!button) return;
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(std::move(action));
}

void SetActive(mx::Node* node, bool active) {
    if (node) node->SetActive(active);
}

// A screen of a later feature opens only once its template ships; until then its start
// is the feature's placeholder line, and nothing is opened or hidden for it.
template <class T>
T* PopupFeature(std::string_view template_name, std::string_view start_operation, SceneEffect open) {
    // Null can mean that the template is not loaded or that the popup did not open, so callers
    // test the result before starting the screen.
    if (!LoaderHelper::IsAssetInMemory(LoaderHelper::WithDefaultExtension(template_name, ".prefab"))) {
        Placeholder::WarnOnce(start_operation);
        return nullptr;
    }
    return MySceneManager::GetDefault()->Popup<T>(template_name, std::move(open), {}, {}, kGray);
}

// Must be paired with ShowAquariumAgain, which undoes the two steps in reverse order. The openers
// pass that function on as a callback and hide only when a screen is there to run it; otherwise
// the aquarium would stay hidden.
void HideAquariumBehind() {
    SystemInfoHelper::UpdateBackground(1);
    MyAquariumHelper::UpdateVisable(false);
}

void ShowAquariumAgain() {
    MyAquariumHelper::UpdateVisable(true);
    SystemInfoHelper::RevertBackground();
}

}  // namespace

// Children are looked up below the title node, so paths such as "left_layouts/btn_shell_store" are
// relative to it.
mx::Node* HomeScene::Title(std::string_view child) const {
    mx::Node* title = node()->Find(kTitlePath);
    return title ? title->Find(child) : nullptr;
}

// 150 of a band of 200 gives 0.75, and 250 of 200 is held at 1. A band of 0 or less gives an empty
// bar instead of a division by zero.
float HomeScene::LevelFill(int total_experience, int band) {
    if (band <= 0) return 0.f;
    return std::clamp(static_cast<float>(total_experience) / static_cast<float>(band), 0.f, 1.f);
}

// Credits the recharges that fell due while no countdown was running. The result says whether the
// count was below the maximum on entry, so it is true even when this call fills it; a number above
// the maximum is cut down to it.
bool HomeScene::CatchUpMagic(MagicData& data, int max_number, std::int64_t now_ticks) {
    if (data.number >= max_number) {
        data.number = max_number;
        return false;
    }
    const std::int64_t elapsed_seconds = (now_ticks - data.last_time) / mx::TimeSpan::kTicksPerSecond;
    const auto period = static_cast<std::int64_t>(kMagicRechargeSeconds);
    // Exactly one period does not count yet; only a longer wait is credited here, and the
    // countdown deals with the boundary.
    if (elapsed_seconds > period) {
        const std::int64_t k = elapsed_seconds / period;
        // Capped at the configured maximum (a fixed 10 would read "10/3" with the shipped
        // maximum of 3); a full count keeps last_time where it was.
        if (k >= max_number - data.number) {
            data.number = max_number;
        } else {
            // last_time moves by whole periods only, so a part-used period is not lost: from 0 of
            // 3, after two and a half periods, the number becomes 2 and half a period is already
            // behind the next one.
            data.number += static_cast<int>(k);
            data.last_time += k * period * mx::TimeSpan::kTicksPerSecond;
        }
    }
    return true;
}

void HomeScene::StartHome(const std::string& aquarium) {
    string_aquarium = aquarium;
    dealing_ = false;
    // 1.
    MyAdHelper::DestroyBanner();
    // 2.
    mx::Node* play = node()->Find(kPlayPath);
    SetActive(play ? play->Find("magic_background") : nullptr, false);
    SetActive(play ? play->Find("normal_background") : nullptr, false);
    Bind(ButtonAt(Title(kSettings)), [this] { OpenSettings(); });
    Bind(ButtonAt(Title(kTheme)), [this] { OpenTheme(); });
    // 3.
    UpdateLevelProgress();
    // 4.
    if (MagicHelper::Available()) {
        // Both variants were switched off above, so only the chosen one shows. The pointer is kept
        // because the bobbing and the deal animation work on the same node.
        play_background_ = play ? play->Find("magic_background") : nullptr;
        SetActive(play_background_, true);
        SetUpMagic();
    } else {
        play_background_ = play ? play->Find("normal_background") : nullptr;
        SetActive(play_background_, true);
    }
    // 5.
    TreasureBoxHelper::StartInitialized(this);
    // 6.
    OnEscClick = [this] { ShowQuitMessage(); };
    // 7.
    btn_shell_store_button = ButtonAt(Title("left_layouts/btn_shell_store"));
    // Everything hidden here has to be named in RunEntrance too, or it would stay hidden after the
    // delay.
    SetActive(node()->Find(kBottomPath), false);
    for (std::string_view group : {kTheme, kLevel, kCoins, kSettings, kBox, kLeft, kRight})
        SetActive(Title(group), false);
    DelayDo(kEntranceDelay, [this] { RunEntrance(); });
    // 8. - 11.
    BindButtons();
    StartPlayBackground();
    StartRoutine(PlayIconPulse());
    // 12. The lucky-card button is made by the first call and bound by the fifth.
    LuckyCardHelper::UpdateHomeObject(this);
    WheelHelper::UpdateWheel(this);
    MyBattlePassHelper::UpdateBattlePass(this);
    PuzzleHelper::UpdatePuzzle(this);
    LuckyCardHelper::UpdateLuckyCard(this);
    MyChallengesHelper::UpdateChallenges(this);
    DailyBonusHelper::UpdateDailyBonus(this);
    EndlessTreasureHelper::UpdateEndlessTreasure(this);
    SaveFishHelper::UpdateSaveFish(this);
}

// Each sliding part is made active and freed of running tweens before it moves, so no older tween
// pulls at the same position. The start is given explicitly and does not depend on where the part
// was left. The groups in the last line appear in place without a slide.
void HomeScene::RunEntrance() {
    auto slide_y = [](mx::Node* n, float from, float to) {
        if (!n) return;
        n->SetActive(true);
        mx::DOKill(n);
        mx::DOAnchorPosY(n, to, kSlideSeconds).From(from);
    };
    auto slide_x = [](mx::Node* n, float from, float to) {
        if (!n) return;
        n->SetActive(true);
        mx::DOKill(n);
        mx::DOAnchorPosX(n, to, kSlideSeconds).From(from);
    };
    slide_y(node()->Find(kBottomPath), kBottomAway, 0);
    slide_x(Title(kLeft), -kSideAway, -kColumnX);
    slide_x(Title(kRight), kSideAway, kColumnX);
    for (std::string_view group : {kTheme, kLevel, kCoins, kSettings, kBox}) SetActive(Title(group), true);
}

void HomeScene::StartPlayBackground() {
    mx::Node* bg = play_background_;
    if (!bg) return;
    mx::DOKill(bg);
    // The rest height is read once, before any bobbing. StartDeal can stop the node in mid-bob and
    // this method then runs again; reading 112 in place of a rest of 100 would shift the whole
    // movement up by 12.
    if (!play_rest_y_) play_rest_y_ = bg->position.y;
    const float rest = *play_rest_y_;
    bg->position.y = rest;
    bg->scale = {0, 0, 1};
    mx::Weak<mx::Node> weak(bg);
    auto& grow = mx::DOScale(bg, 1.f, 0.25f);
    grow.SetDelay(2.f);
    // Bobbing starts only when the growth is complete and then swings between the rest height and
    // 20 above it without end. The weak reference covers a node destroyed during the delay.
    grow.OnComplete([weak, rest] {
        mx::Node* n = weak.Get();
        if (!n) return;
        mx::DOLocalMoveY(n, rest + 20, 1.f).SetLoops(-1, mx::LoopType::Yoyo);
    });
}

mx::Routine HomeScene::PlayIconPulse() {
    mx::Node* play = node()->Find(kPlayPath);
    mx::Node* icon = play ? play->Find("icon") : nullptr;
    if (!icon) co_return;
    co_await mx::WaitSeconds(1);
    for (;;) {
        mx::DOScale(icon, 1.f, 1.5f);
        co_await mx::WaitSeconds(1.5);
        mx::DOScale(icon, 0.9f, 1.5f);
        co_await mx::WaitSeconds(1.5);
        co_await mx::WaitSeconds(1);
    }
}

// Prepares the card picture, the stored count and the countdown. The order matters: the record
// entry must exist and have a usable time before CatchUpMagic, and the "n/max" text is set last so
// that it shows the caught-up number.
void HomeScene::SetUpMagic() {
    mx::Node* magic = play_background_;
    if (!magic) return;  // a template without the magic variant
    const MagicConfig& config = MagicHelper::GetConfig();
    if (const MagicItemConfig* item = MagicHelper::GetMagicItemConfig(MagicHelper::GetWinNumber())) {
        mx::Image* icon = nullptr;
        if (TransformExtension::FindType(magic, "icon", icon))
            icon->SetSprite("image_card_" + item->identifier + "_s.png");
    } else {
        // The table has no card for this streak: the count still works without a picture.
        mx::log::Warningf("[Magic] no magic card for a streak of {}; the hub shows none",
                          MagicHelper::GetWinNumber());
        SetActive(magic->Find("icon"), false);
    }
    GameData& game = GameData::Get();
    const std::int64_t now = MySystemHelper::Now().Ticks();
    if (!game.magic_data) game.magic_data = MagicData{config.max_number, now};
    MagicData& data = *game.magic_data;
    // A time of 0 is taken as never started. Measured from 0, the elapsed time would be enormous,
    // so the entry starts full and from now.
    if (data.last_time == 0) {
        data.last_time = now;
        data.number = config.max_number;
    }
    // A clock set back would count down for days: the timing starts again from now.
    if (data.last_time > now) {
        data.last_time = now;
        GameData::SaveAtEndOfFrame();
    }
    mx::Node* bg = magic->Find("bg");
    mx::Node* remain = magic->Find("bg/remain_label");
    mx::Node* label_node = magic->Find("label");
    mx::Label* label = label_node ? label_node->GetComponent<mx::Label>() : nullptr;
    // The count may have just been filled here. The timer is then shown all the same, with an end
    // time already behind now, and its callback hides it.
    if (CatchUpMagic(data, config.max_number, now)) {
        SetActive(bg, true);
        UIRemainLabel* countdown = remain ? remain->GetComponent<UIRemainLabel>() : nullptr;
        if (!countdown && remain) countdown = remain->AddComponent<UIRemainLabel>();
        RefreshMagic(countdown, data, label, config);
    } else {
        SetActive(bg, false);
    }
    if (label) label->SetText(mx::Formatter::Format("{0}/{1}", data.number, config.max_number));
}

// Arms one countdown for one recharge, and its callback arms the next until the maximum is
// reached. From 1 of 3, the first end writes 2 and starts again, and the second writes 3 and hides
// the timer. The labels are held weakly and config is copied, because the callback runs long after
// this call returns.
void HomeScene::RefreshMagic(UIRemainLabel* time_label, MagicData& data, mx::Label* number_label,
                             const MagicConfig& config) {
    if (!time_label) return;
    mx::Weak<UIRemainLabel> weak_time(time_label);
    mx::Weak<mx::Label> weak_label(number_label);
    // These five minutes and kMagicRechargeSeconds must agree, or waiting on the hub and being
    // away would recharge at different speeds.
    const mx::DateTime end = mx::DateTime::FromTicks(data.last_time).AddMinutes(5);
    time_label->SetString(end, [this, weak_time, weak_label, config] {
        // Read from the record at the end: the debug panel may have replaced it meanwhile.
        GameData& game = GameData::Get();
        if (!game.magic_data) game.magic_data = MagicData{};
        MagicData& now_data = *game.magic_data;
        now_data.last_time = MySystemHelper::Now().Ticks();
        now_data.number += 1;
        UIRemainLabel* time = weak_time.Get();
        if (now_data.number < config.max_number) {
            RefreshMagic(time, now_data, weak_label.Get(), config);
        } else {
            now_data.number = config.max_number;
            // The parent is the "bg" node that SetUpMagic switched on, so the timer goes together
            // with its backing.
            if (time && time->node()->Parent()) time->node()->Parent()->SetActive(false);
        }
        if (mx::Label* label = weak_label.Get())
            label->SetText(mx::Formatter::Format("{0}/{1}", now_data.number, config.max_number));
    });
}

// Levels are stored from 0 and shown from 1, so player_level 0 reads "1", while the experience
// band is looked up with the stored value.
void HomeScene::UpdateLevelProgress() {
    const GameData& game = GameData::Get();
    mx::Node* badge = Title(kLevel);
    mx::Label* label = nullptr;
    if (TransformExtension::FindType(badge, "label", label))
        label->SetText(std::to_string(game.player_level + 1));
    const float fill = LevelFill(game.total_experience, MyExperienceHelper::LevelExperience(game.player_level));
    // The template may hold either a UIProgress or a plain image under "progress". The first is
    // preferred, and the image is filled only when it is not found.
    UIProgress* progress = nullptr;
    mx::Image* bar = nullptr;
    if (TransformExtension::FindType(badge, "progress", progress))
        progress->SetProgress(fill);
    else if (TransformExtension::FindType(badge, "progress", bar))
        bar->SetFillAmount(fill);
    Bind(ButtonAt(badge), [] { MyExperienceHelper::LevelUpgradeByManual(); });
    Bind(ButtonAt(Title(kCoins)), [] { StoreHelper::ShowStore(); });
}

void HomeScene::BindButtons() {
    // 8.
    Bind(ButtonAt(node()->Find(kPlayPath)), [this] { StartDeal(); });
    // 9.
    if (btn_shell_store_button) {
        // Scanning the record leaves it unchanged; GetBoosterNumber would add a line for an id not
        // yet held.
        bool shells = false;
        for (const BoosterConfig& c : GameData::Get().booster_configs)
            if (c.booster == "booster_shell" && c.number != 0) shells = true;
        btn_shell_store_button->node()->SetActive(shells);
        Bind(btn_shell_store_button, [this] { OpenShellStore(); });
    }
    // 10.
    mx::Node* bar = node()->Find(kBarPath);
    fish_button = ButtonAt(bar ? bar->Find("fish_button") : nullptr);
    gashapon_button = ButtonAt(bar ? bar->Find("gashapon_button") : nullptr);
    RefreshFishBadge();
    // Only the lock picture depends on the state. The button is bound either way, so a tap on a
    // locked machine can tell the player what is needed.
    if (gashapon_button)
        SetActive(gashapon_button->node()->Find("lock"), !GashaponHelper::PlayGashaponAble());
    Bind(ButtonAt(bar ? bar->Find("aquarium_button") : nullptr), [this] { OpenAquariums(); });
    Bind(fish_button, [this] { OpenFish(); });
    Bind(gashapon_button, [this] { OpenGashapon(); });
}

// CollectionRewardAble returns -1 when there is nothing to collect; any other value shows the
// badge. Run at binding and again through the callback given to the fish screen.
void HomeScene::RefreshFishBadge() {
    if (fish_button)
        SetActive(fish_button->node()->Find("icon/number_background"),
                  MyAquariumHelper::CollectionRewardAble() != -1);
}

// Slides the hub apart, then asks for the deal once the slide time is over. If no deal starts, the
// recorded positions bring the parts back and the play button works again.
void HomeScene::StartDeal() {
    // A second tap during the slide would record positions already on the move and schedule a
    // second deal.
    if (dealing_) return;
    dealing_ = true;
    // 1.
    const std::string lock = AppendGraphicRaycaster();
    MyAquariumHelper::StartPlay();
    // 2. Where each part stood, so the hub can come back when there is nothing to deal.
    auto slid = std::make_shared<std::vector<std::pair<mx::Weak<mx::Node>, mx::Vec2>>>();
    auto to_y = [&](mx::Node* n, float y) {
        if (!n) return;
        // The position is noted before the tween starts, since afterwards it would no longer be
        // the place to return to.
        slid->emplace_back(n, n->AnchoredPosition());
        mx::DOAnchorPosY(n, y, kSlideSeconds);
    };
    auto to_x = [&](mx::Node* n, float x) {
        if (!n) return;
        slid->emplace_back(n, n->AnchoredPosition());
        mx::DOAnchorPosX(n, x, kSlideSeconds);
    };
    to_y(node()->Find(kBottomPath), kBottomAway);
    if (play_background_) {
        // Stops the growth or the bobbing so that neither works against the shrink. This node is
        // not in the list of positions; StartPlayBackground restores it.
        mx::DOKill(play_background_);
        mx::DOScale(play_background_, 0.f, MagicHelper::Available() ? 0.25f : kSlideSeconds);
    }
    to_x(Title(kTheme), kSideAway);
    to_x(Title(kLevel), -kSideAway);
    to_x(Title(kCoins), kSideAway);
    to_x(Title(kSettings), -kSideAway);
    to_y(Title(kBox), kTitleAway);
    to_x(Title(kLeft), -kSideAway);
    to_x(Title(kRight), kSideAway);
    for (std::string_view art : {"title_bg", "bg", "circle_bg", "box_bg"}) to_y(Title(art), kTitleAway);
    // 3.
    DelayDo(kSlideSeconds, [this, lock, slid] {
        const bool dealt = MySolitaireHelper::PlayNormalSoltaireLevel(nullptr);
        DeleteGraphicRaycaster(lock);
        if (dealt) return;
        // Nothing to deal (the flow logged it): the hub slides back.
        dealing_ = false;
        // A part destroyed in the meantime is skipped, and the others still return.
        for (auto& [weak, at] : *slid)
            if (mx::Node* n = weak.Get()) mx::DOAnchorPos(n, at, kSlideSeconds);
        StartPlayBackground();
    });
}

// Both answers close the message, but only a yes goes on to quit. The half second leaves the
// closing effect time to play, and the delayed call captures nothing, so it does not need the
// popup to exist.
void HomeScene::ShowQuitMessage() {
    auto* message = MySceneManager::GetDefault()->Popup<MessageScene>(
        "message_cancel_scene.prefab", &SceneEffects::ScaleFadeInEffect, {}, {}, kGray);
    if (!message) return;
    auto text = [](std::string_view key) { return LocalizationHelper::GetText(kTable, key); };
    message->StartMessage(text("quit_game_title"), text("quit_game_message"), text("btn_sure"),
                          text("btn_cancel"), [](bool sure) {
                              MySceneManager::GetDefault()->Close(&SceneEffects::ScaleFadeOutEffect, {}, {},
                                                                  kGray);
                              if (!sure) return;
                              mx::Tweens::DelayedCall(0.5f, [] { PlatformHelper::ApplicationQuit(); });
                          });
}

void HomeScene::OpenSettings() {
    // The settings live in their own bundle: the hub is held until it is there, and the
    // opener, on a low-tier device, hides what lies behind.
    BundleHelper::LoadingAssetBundle(std::string(SettingScene::kBundle),
                                     [] { return static_cast<BaseScene*>(SettingScene::OpenSetting(nullptr, {})); });
}

// ViewThemeScene gives no result to test here, so the template being in memory stands for the
// screen having opened. Without it, nothing is hidden that no close would bring back.
void HomeScene::OpenTheme() {
    ThemeHelper::ViewThemeScene([] { ShowAquariumAgain(); });
    if (LoaderHelper::IsAssetInMemory("theme_scene.prefab")) HideAquariumBehind();
}

// The aquarium is not hidden behind this popup, so the store gets an empty callback and there is
// nothing to restore.
void HomeScene::OpenShellStore() {
    if (auto* store = PopupFeature<ShellStoreScene>("shell_store_scene", "ShellStoreScene::StartShellStore",
                                                    &SceneEffects::ScaleFadeInEffect))
        store->StartShellStore({});
}

// The failure check comes before the hide, so a chooser that cannot open leaves the aquarium
// visible.
void HomeScene::OpenAquariums() {
    auto* chooser = MySceneManager::GetDefault()->Popup<AquariumsScene>(AquariumsScene::kTemplate, {}, {}, {}, kGray);
    if (!chooser) {
        mx::log::Errorf("[Home] {} cannot be opened", AquariumsScene::kTemplate);
        return;
    }
    chooser->StartAquariums(string_aquarium, [] { ShowAquariumAgain(); });
    HideAquariumBehind();
}

void HomeScene::OpenFish() {
    auto* book = MySceneManager::GetDefault()->Popup<FishScene>(FishScene::kTemplate, {}, {}, {}, kGray);
    if (!book) {
        mx::log::Errorf("[Home] {} cannot be opened", FishScene::kTemplate);
        return;
    }
    // The hub may be gone when the callback runs. The badge is then skipped, but the aquarium and
    // background are still brought back, as that needs no hub.
    mx::Weak<HomeScene> self(this);
    book->StartFish([self] {
        if (HomeScene* hub = self.Get()) hub->RefreshFishBadge();
        ShowAquariumAgain();
    });
    HideAquariumBehind();
}

// There are three outcomes: without a weight table the tap is only logged, a locked machine shows
// a toast with the wins still needed, and an available one opens once its bundle is loaded.
void HomeScene::OpenGashapon() {
    if (!GashaponHelper::PlayGashaponAble()) {
        if (!GashaponHelper::Config.FishStyleWeight) {
            mx::log::Warning("[Home] the capsule machine has no table; it stays locked");
            return;
        }
        // Never "0 more wins": a locked machine always wants one more.
        const int left = std::max(1, GashaponHelper::Config.play_level - StatisticsHelper::PlayWinNumber());
        MemoryStringExtensions::showAsToast(
            mx::Formatter::Format(LocalizationHelper::GetText(kTable, "win_more_deals_to_unlock"), left));
        return;
    }
    BundleHelper::LoadingAssetBundle(std::string(GashaponHelper::kAssetBundle), []() -> BaseScene* {
        auto* machine = MySceneManager::GetDefault()->Popup<GashaponScene>(GashaponHelper::kScene, {}, {}, {}, kGray);
        // The null goes back to the loader as the failed result, before anything has been hidden.
        if (!machine) return nullptr;
        // Hidden behind the machine while it is open; the close brings both back.
        HideAquariumBehind();
        machine->StartGashapon([] { ShowAquariumAgain(); });
        return machine;
    });
}

// Shows the previous and the current aquarium side by side in a notice that grows from nothing.
// Each child is looked up separately, so a template lacking one icon still shows the other. The
// thumbnail routines are started on the hub, not on the notice.
void HomeScene::InitMessage(const std::string& last_aquarium_config,
                            const std::string& current_aquarium_config) {
    auto* notice =
        MySceneManager::GetDefault()->Popup<BaseScene>("aquarium_change_scene.prefab", {}, {}, {}, 0.9f);
    if (!notice) return;
    mx::Node* root = notice->node()->Find("main_canvas/root");
    if (root) {
        root->scale = {0, 0, 1};
        mx::DOScale(root, 1.f, 0.5f);
        root->position = {210, 120, 0};
    }
    if (mx::Node* icon1 = notice->node()->Find("main_canvas/root/bg/icon1"))
        StartRoutine(MyAquariumHelper::UpdateAquariumThumbnailSmall(last_aquarium_config, icon1));
    if (mx::Node* icon2 = notice->node()->Find("main_canvas/root/bg/icon2"))
        StartRoutine(MyAquariumHelper::UpdateAquariumThumbnailSmall(current_aquarium_config, icon2));
    // The close names this notice and not whatever scene is current, and a tap that arrives after
    // the notice is gone does nothing.
    mx::Weak<BaseScene> weak(notice);
    Bind(ButtonAt(notice->node()->Find("main_canvas/root/btn_ok")), [weak] {
        if (BaseScene* n = weak.Get())
            MySceneManager::GetDefault()->Close(n, &SceneEffects::ColorFadeOutEffect);
    });
}
