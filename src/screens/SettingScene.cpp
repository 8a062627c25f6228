/*
 * Opens the settings screen, binds its switches and buttons, and undoes on closing what opening
 * changed around it. Both openers end in StartSetting, which copies the running deal if there is
 * one and then binds the controls. A switch writes its new value, plays the tap sound and, where a
 * board is known, applies the change to it. The stored deal and the weak board pointer are set
 * together, and together they tell a screen opened over a deal from one opened from the hub.
 */
#include "screens/SettingScene.hpp"

#include <memory>
#include <string>

#include "app/GameData.hpp"
#include "app/MySolitaireHelper.hpp"
#include "app/SystemInfoHelper.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "board/view/AutoHintSystem.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "debug/DebugUnlockHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/AudioHelper.hpp"
#include "framework/BackgroundHelper.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/PlatformHelper.hpp"
#include "framework/SceneEffects.hpp"
#include "framework/UIToggle.hpp"
#include "platform/Services.hpp"
#include "screens/LanguageScene.hpp"
#include "screens/MessageScene.hpp"
#include "screens/MyDirtyHelper.hpp"
#include "screens/PlayScene.hpp"
#include "screens/SceneBinding.hpp"
#include "screens/StatisticsScene.hpp"
#include "services/MyAdHelper.hpp"

using namespace scenebinding;

namespace {

// kContent already ends in a slash, so "sound_setting" becomes
// "main_canvas/root/scroll_view/viewport/content/sound_setting". Names must therefore come without
// a leading slash.
std::string Row(std::string_view name) {
    return std::string(SettingScene::kContent) + std::string(name);
}

// Null when the row is absent or carries no UIToggle; BindSwitches then leaves that switch
// unbound.
UIToggle* ToggleAt(mx::Node* root, std::string_view name) {
    mx::Node* n = root->Find(Row(name));
    return n ? n->GetComponent<UIToggle>() : nullptr;
}

// The popup form every screen of the settings family opens with.
template <class T>
T* PopupScreen(std::string_view name) {
    return MySceneManager::GetDefault()->Popup<T>(name, &SceneEffects::ScaleFadeInEffect, {}, {},
                                                  BackgroundHelper::default_gray_color);
}

// A yes/no question on the message dialog; the answer closes nothing itself. Until the
// play screen's dialog ships, the quit dialog's template (the same controls) asks.
MessageScene* Ask(std::string_view template_name, std::string_view title_key, std::string_view message_key,
                  std::string_view sure_key, std::string_view close_key, MessageScene::Answer answer) {
    // The choice depends on the asset being in memory already; nothing is loaded here to satisfy
    // the first choice.
    const std::string_view name =
        LoaderHelper::IsAssetInMemory(template_name) ? template_name : SettingScene::kQuitMessage;
    auto* message = PopupScreen<MessageScene>(name);
    if (!message) {
        mx::log::Errorf("[Setting] no message dialog {}; the question is not asked", name);
        return nullptr;
    }
    message->StartMessage(Text(title_key), Text(message_key), Text(sure_key), Text(close_key),
                          std::move(answer));
    return message;
}

}  // namespace

SettingScene* SettingScene::OpenSetting(const SolitaireStart* solitaire_start,
                                        std::function<void()> close_action) {
    // The bundle has to be in before the popup below asks for its template.
    if (!AssetbundleHelper::LoadBundleNow(kBundle)) {
        mx::log::Errorf("[Setting] {} could not be loaded; the settings do not open", kBundle);
        return nullptr;
    }
    auto* scene = PopupScreen<SettingScene>(kTemplate);
    if (!scene) return nullptr;
    scene->StartSetting(solitaire_start, std::move(close_action));
    // This comes after the null check, so a popup that failed leaves the background and the
    // aquarium as they were. Close makes the two opposite calls under the same condition, and the
    // pairs must be kept in step.
    if (!SystemInfoHelper::system_available) {
        SystemInfoHelper::UpdateBackground(1);
        MyAquariumHelper::UpdateVisable(false);
    }
    return scene;
}

SettingScene* SettingScene::OpenSettingOverPlay(PlayScene* play_scene) {
    SolitaireBoard* board = play_scene ? play_scene->GetBoard() : nullptr;
    // Without a board this is the hub's form: no deal, no close action, and neither the banner nor
    // a clock is touched.
    if (!board) return OpenSetting(nullptr, {});
    MyAdHelper::DestroyBanner();
    if (board::Game* game = board->game()) game->PauseTiming();
    // The pointer leads into the board itself, but StartSetting copies the deal before this call
    // returns, so it is not kept. Banner readiness is tested when the settings close, not now.
    return OpenSetting(&board->solitaire_start, [] {
        if (MyAdHelper::IsBannerReady()) MyAdHelper::ShowBanner();
    });
}

void SettingScene::StartSetting(const SolitaireStart* solitaire_start, std::function<void()> close_action) {
    DebugUnlockHelper::StartSetting();
    close_action_ = std::move(close_action);
    // "Over a deal" needs both a board on screen and the deal's description: the hub
    // passes none even while a board still exists somewhere.
    SolitaireBoard* board = mx::Scene::FindObjectOfType<SolitaireBoard>();
    // Both members are set or neither is. BindSwitches reads deal_ to decide whether to offer the
    // draw mode, and OnDrawModeChanged tests both before it asks anything.
    if (board && solitaire_start) {
        deal_ = *solitaire_start;
        board_ = board;
    }
    mx::Node* root = node();
    OnClick(root, "main_canvas/root/title_background/close_button", [this] { Close(); });
    BindSwitches();
    BindButtons();
}

void SettingScene::Close() {
    if (closing_) return;  // a second tap or the back key while it fades
    closing_ = true;
    // The close action runs before the closing effect is requested, while this screen still
    // exists. The flag set above keeps it from running twice.
    if (close_action_) close_action_();
    MySceneManager::GetDefault()->Close(this, &SceneEffects::ScaleFadeOutEffect);
    if (!SystemInfoHelper::system_available) {
        MyAquariumHelper::UpdateVisable(true);
        SystemInfoHelper::RevertBackground();
    }
}

void SettingScene::BindSwitches() {
    mx::Node* root = node();
    GameData& data = GameData::Get();

    if (UIToggle* t = ToggleAt(root, "sound_setting")) {
        AudioHelper* sound = AudioHelper::GetSound();
        // A toggle's state is its "default" side, which here means muted. The sound player holds
        // this value itself, so there is no record to save in this handler.
        t->SetState(sound->IsMuteVolume(), [](bool isDefault) {
            AudioHelper::GetSound()->SetMuteVolume(isDefault);
            ButtonSound();
            Toast(isDefault ? "sound_is_off" : "sound_is_on");
            DebugUnlockHelper::StartPlaySound();
        });
    }
    if (UIToggle* t = ToggleAt(root, "fast_mode_setting")) {
        // The record is the negation of the toggle state. With fast_mode_setting true the toggle
        // starts as false; when it turns to true, the handler stores false and the toast says
        // quick play is off. The draw mode and auto hint switches are negated the same way, and
        // both directions must stay in agreement.
        t->SetState(!data.fast_mode_setting, [](bool isDefault) {
            GameData::Get().fast_mode_setting = !isDefault;
            GameData::SaveAtEndOfFrame();
            ButtonSound();
            Toast(isDefault ? "quick_play_off" : "quick_play_on");
        });
    }
    // The draw mode is offered without a deal, or by deals that allow the change (daily
    // challenges and the first deal do not).
    const bool offer_draw = !deal_ || deal_->three_hand_mode_setting;
    // The row and its separator are shown or hidden together, so that a hidden row leaves no line
    // behind.
    SetActive(root, Row("three_hand_mode_setting"), offer_draw);
    SetActive(root, Row("three_hand_mode_setting_space_line"), offer_draw);
    if (UIToggle* t = ToggleAt(root, "three_hand_mode_setting")) {
        t->SetState(!data.three_hand_mode_setting, [this](bool isDefault) { OnDrawModeChanged(!isDefault); });
    }
    if (UIToggle* t = ToggleAt(root, "right_hand_mode_setting")) {
        // Unlike its neighbours this switch is not negated: the toggle state and the stored flag
        // are the same value.
        t->SetState(data.right_hand_mode_setting, [this](bool isDefault) {
            GameData::Get().right_hand_mode_setting = isDefault;
            GameData::SaveAtEndOfFrame();
            ButtonSound();
            // The weak pointer is empty when the screen was opened from the hub, and also once the
            // board is gone. The setting is saved in either case.
            if (SolitaireBoard* board = board_.Get()) board->UpdateRightHand();
            Toast("hand_preference_successfully_changed");
            DebugUnlockHelper::StartRightHand();
        });
    }
    if (UIToggle* t = ToggleAt(root, "auto_hint_setting")) {
        t->SetState(!data.auto_hint_setting, [this](bool isDefault) {
            GameData::Get().auto_hint_setting = !isDefault;
            GameData::SaveAtEndOfFrame();
            ButtonSound();
            Toast(isDefault ? "auto_hint_is_off" : "auto_hint_is_on");
            if (SolitaireBoard* board = board_.Get(); board && board->auto_hint_system) {
                // The new value is already in the record at this point. The current hint run is
                // stopped first so that the next one starts from the beginning under the changed
                // setting.
                board->auto_hint_system->StopAutoHint();
                board->auto_hint_system->StartHint(board);
            }
        });
    }
}

// The choice is saved before anything is asked, so answering no to the question does not take the
// setting back. Suppose the running deal is not in three-card mode: switching to three gives true
// against false and asks, while switching back gives false against false and returns silently. The
// toast is for the case with no deal to replace.
void SettingScene::OnDrawModeChanged(bool three) {
    GameData::Get().three_hand_mode_setting = three;
    GameData::SaveAtEndOfFrame();
    ButtonSound();
    if (!board_.Get() || !deal_) {
        Toast("draw_option_successfully_changed");
        return;
    }
    // Back to the mode the deal is played in: nothing to ask.
    if (deal_->three_hand_mode == three) return;
    AskNewDeal();
}

// The handler captures nothing from the settings screen, which lets this be static and keeps the
// answer independent of that screen's lifetime.
MessageScene* SettingScene::AskNewDeal() {
    return Ask(kNewDealMessage, "start_new_game_title", "start_new_game_message", "btn_new_deal",
               "btn_resume", [](bool yes) {
                   MySceneManager::GetDefault()->Close(&SceneEffects::ScaleFadeOutEffect, {}, {},
                                                       BackgroundHelper::default_gray_color);
                   if (!SystemInfoHelper::system_available) {
                       MyAquariumHelper::UpdateVisable(true);
                       SystemInfoHelper::RevertBackground();
                   }
                   // The new deal starts after the close request and after the background is
                   // restored. The draw mode is not passed along, since OnDrawModeChanged has
                   // stored it before asking.
                   if (yes) MySolitaireHelper::PlayNormalSoltaireLevel(nullptr);
               });
}

// False when the setting is empty; otherwise the result is whatever the platform's opener reports.
bool SettingScene::OpenLink(std::string_view config_key) {
    const std::string url = PlatformHelper::ReadConfig(config_key);
    if (url.empty()) {
        mx::log::Warningf("[Setting] no link is set for {}; nothing opens", config_key);
        return false;
    }
    return mx::platform::Services::Urls().OpenUrl(url);
}

// The counterpart of the SetActive(false) in the help button's handler.
void SettingScene::ShowAgain() {
    node()->SetActive(true);
}

void SettingScene::BindButtons() {
    mx::Node* root = node();
    OnClick(root, Row("privacy_button"), [] {
        ButtonSound();
        OpenLink("privacy_url");
    });
    OnClick(root, Row("terms_button"), [] {
        ButtonSound();
        OpenLink("terms_url");
    });
    OnClick(root, Row("more_gamse_button"), [] {
        ButtonSound();
        OpenLink("more_games_url");
    });
    OnClick(root, Row("contact_us_button"), [] {
        ButtonSound();
        PlatformHelper::SendEmail(kMailSubject, "");
    });
    OnClick(root, Row("tutorial_setting_button"), [this] {
        ButtonSound();
        // The screen is hidden, not closed, so its bindings, the copied deal and the close action
        // are still there when it comes back.
        node()->SetActive(false);
        // The help may outlive this screen (a new deal replaces the stack): then there is
        // nothing to show again.
        mx::Weak<SettingScene> self(this);
        MyDirtyHelper::ViewTutorialScene(true, [self] {
            if (SettingScene* s = self.Get(); s && !s->IsPendingDestroy()) s->ShowAgain();
        });
    });
    OnClick(root, Row("languages_button"), [] {
        ButtonSound();
        LanguageScene::OpenLanguage({});
        DebugUnlockHelper::StartLanguages();
    });
    OnClick(root, "main_canvas/root/Buttom_Btns/BtnStatisics", [] {
        ButtonSound();
        // The callback given to the statistics screen reverses the two calls made further down.
        // Those come after the null check, so a screen that did not open changes nothing.
        StatisticsScene* statistics = StatisticsScene::OpenStatistics([] {
            MyAquariumHelper::UpdateVisable(true);
            SystemInfoHelper::RevertBackground();
        });
        if (!statistics) return;
        SystemInfoHelper::UpdateBackground(1);
        MyAquariumHelper::UpdateVisable(false);
    });
    OnClick(root, "main_canvas/root/Buttom_Btns/BtnExit", [] {
        ButtonSound();
        Ask(kQuitMessage, "quit_game_title", "quit_game_message", "btn_sure", "btn_cancel", [](bool yes) {
            MySceneManager* manager = MySceneManager::GetDefault();
            manager->Close(&SceneEffects::ScaleFadeOutEffect, {}, {}, BackgroundHelper::default_gray_color);
            // Quitting is delayed by 0.5 after the dialog starts to close. The wait is placed on
            // the scene manager, so it does not hang on the dialog or on this screen.
            if (yes) manager->DelayDo(0.5, [] { PlatformHelper::ApplicationQuit(); });
        });
    });
}
