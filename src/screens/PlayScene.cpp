/*
 * Runs the play screen around a SolitaireBoard: it starts the deal, wires the buttons and offers
 * the magic card. StartPlay resets the state of the last deal, prepares the card, starts the board
 * and then listens for the start of play, which brings in either the card panel or the button bar.
 * Using or dismissing the card plays a sequence that ends by showing the bar, with input blocked
 * meanwhile. Nodes are looked up by path on each use, and callbacks hold the screen weakly, so a
 * missing node or closed screen makes an action do nothing.
 */
#include "screens/PlayScene.hpp"

#include <algorithm>
#include <utility>

#include "app/GameData.hpp"
#include "app/MySolitaireHelper.hpp"
#include "app/SystemInfoHelper.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "board/view/AutoHintSystem.hpp"
#include "board/view/HintSystem.hpp"
#include "board/view/MovesSystem.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "debug/DebugUnlockHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/bundle/Sprite.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/Sequence.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "events/rewards/MagicHelper.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/MySystemHelper.hpp"
#include "framework/SceneEffects.hpp"
#include "framework/ScreenSizeHelper.hpp"
#include "screens/MyDirtyHelper.hpp"
#include "screens/PauseScene.hpp"
#include "screens/SettingScene.hpp"
#include "screens/ThemeHelper.hpp"
#include "services/GoogleAdHelper.hpp"
#include "services/MyAdHelper.hpp"

namespace {

constexpr std::string_view kMagicSprites = "Assets/Builds/common/textures/magic/magic_card_";

// The magic's saved charges, when the feature may offer a card now.
MagicData* OfferableCharges() {
    // Asked again at each stage (preparing, showing, using) because the saved count can change in
    // between. The pointer leads into the game data itself, so a change made through it is a
    // change to the save.
    GameData& data = GameData::Get();
    if (!MagicHelper::Available() || !data.magic_data || data.magic_data->number <= 0) return nullptr;
    return &*data.magic_data;
}

}  // namespace

// ---------------------------------------------------------------- lookups

SolitaireBoard* PlayScene::GetBoard() const {
    mx::Node* n = node()->Find(kBoardPath);
    return n ? n->GetComponent<SolitaireBoard>() : nullptr;
}

mx::Button* PlayScene::GetSkipAnimationButton() const {
    mx::Node* n = node()->Find(kSkipAnimationPath);
    return n ? n->GetComponent<mx::Button>() : nullptr;
}

// The path starts at the board's node, not at the screen's. Null when either the board or the path
// is missing.
mx::Node* PlayScene::Board(std::string_view path) const {
    SolitaireBoard* board = GetBoard();
    return board ? board->node()->Find(path) : nullptr;
}

// Listeners are replaced, never added to: each deal's wiring stands alone.
void PlayScene::Bind(std::string_view path, std::function<void()> action) {
    mx::Node* n = Board(path);
    mx::Button* button = n ? n->GetComponent<mx::Button>() : nullptr;
    if (!button) return;
    // StartPlay may run again on the same screen; without this, one tap on undo would then take
    // back two steps.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(std::move(action));
}

bool PlayScene::AllLocks() const {
    SolitaireBoard* board = GetBoard();
    // No board or no game counts as locked, so callers that pass this test may rely on both.
    if (!board || !board->game() || !board->Available()) return false;
    const board::DisableSystem& locks = board->game()->disable_system();
    // The three locks are separate and one closed lock is enough to refuse. OnUndo asks only the
    // first two.
    return locks.Available() && locks.AvailableUndo() && locks.AvailableDrag();
}

// ---------------------------------------------------------------- set-up

void PlayScene::StartPlay(const SolitaireStart& solitaire_start, std::function<void()> replay_call,
                          GameCall game_call) {
    DebugUnlockHelper::StartPlay();
    solitaire_start_ = solitaire_start;
    replay_call_ = std::move(replay_call);
    game_call_ = std::move(game_call);
    // Cleared for each deal, as an old card would otherwise be offered again, and the two flags
    // would keep the new one from being used.
    magic_item_.reset();
    magic_used_ = false;
    dismissing_ = false;
    // 1.
    MyAdHelper::ShowBanner();
    // 2.
    SolitaireBoard* board = GetBoard();
    if (!board) {
        // Nothing to play on: the player goes back to the hub rather than a blank screen.
        mx::log::Error("[Play] the play screen has no board; the deal is not started and the hub opens");
        MySolitaireHelper::ReturnHome(false);
        return;
    }
    // Stays hidden until ShowButtons slides it in, after the start of play or once the card is
    // dealt with.
    if (mx::Node* bar = Board(kBarPath)) bar->SetActive(false);
    mx::Node* main = node()->Find(kMainCanvasPath);
    mx::Canvas* main_canvas = main ? main->GetComponent<mx::Canvas>() : nullptr;
    // Lifts a nested canvas out of its parent's order and places it relative to the main canvas,
    // so the result holds whatever order the main canvas was given. Does nothing when either
    // canvas is missing.
    auto raise = [main_canvas](mx::Node* n, int above) {
        mx::Canvas* canvas = n ? n->GetComponent<mx::Canvas>() : nullptr;
        if (!canvas || !main_canvas) return;
        canvas->override_sorting = true;
        canvas->sorting_order = static_cast<std::int16_t>(main_canvas->sorting_order + above);
    };
    raise(Board(kBadgePath), 1);
    // The counters stay readable over cards in flight (drawn up to the board's layer + 53).
    raise(Board(kCountersPath), kCountersAbove);
    if (mx::Node* panel = Board(kPanelPath)) panel->SetActive(false);
    // 3.
    PrepareMagic();
    // 4.
    mx::Weak<PlayScene> self(this);
    // The result goes through the weak screen to game_call_, so a deal that ends after the screen
    // has closed reports to nobody.
    board->StartBoard(this, solitaire_start_, [self](const SolitaireResult& result) {
        PlayScene* s = self.Get();
        if (s && s->game_call_) s->game_call_(s->GetBoard(), result);
    });
    // 5.
    const bool tutorial_over = GameData::Get().play_level_tutorial;
    // Until the tutorial is over, settings and theme are hidden and also left without a listener.
    for (std::string_view path : {kSettingsPath, kThemePath})
        if (mx::Node* n = Board(path)) n->SetActive(tutorial_over);
    if (tutorial_over) {
        Bind(kSettingsPath, [self] {
            if (PlayScene* s = self.Get()) s->OnSettings();
        });
        Bind(kThemePath, [self] {
            if (PlayScene* s = self.Get()) s->OnTheme();
        });
    }
    // 6.
    start_play_listener_ = board->start_play_event.Add([self](bool reverse_clone_data) {
        if (PlayScene* s = self.Get()) s->OnStartPlay(reverse_clone_data);
    });
    // 7.
    Bind(kPausePath, [self] {
        if (PlayScene* s = self.Get()) s->OnPause();
    });
    Bind(kHintPath, [self] {
        if (PlayScene* s = self.Get()) s->OnHint();
    });
    Bind(kUndoPath, [self] {
        if (PlayScene* s = self.Get()) s->OnUndo();
    });
    // The listener below reports changes only, so the button's first state has to be set by hand.
    UpdateUndo();
    if (board::Game* game = board->game())
        game->OnHistoryChanged([self] {
            if (PlayScene* s = self.Get()) s->UpdateUndo();
        });
    // 8.
    StartRoutine(LogScreenRunning());
}

void PlayScene::PrepareMagic() {
    // Only picks the card and wires its panel. No charge is spent here and the panel stays hidden;
    // magic_item_ remains empty when nothing is to be offered.
    if (!OfferableCharges()) return;
    win_number_ = MagicHelper::GetWinNumber();
    const MagicItemConfig* item = MagicHelper::GetMagicItemConfig(win_number_);
    if (!item || item->remove_number < 1) {
        // A table without a card for this streak: no offer, the charge stays.
        mx::log::Warningf("[Magic] no magic card for a streak of {}; none is offered", win_number_);
        return;
    }
    // A copy, so the cap on the next line does not alter the shared table.
    magic_item_ = *item;
    magic_item_->remove_number = std::min(magic_item_->remove_number, kMaxRemoveNumber);
    if (mx::Node* panel = Board(kPanelPath))
        if (auto* image = panel->GetComponent<mx::Image>()) {
            // The identifier goes between prefix and extension: "3" would give
            // ".../magic_card_3.png".
            const std::string name = std::string(kMagicSprites) + magic_item_->identifier + ".png";
            if (auto sprite = LoaderHelper::GetAsset<mx::Sprite>(name))
                image->SetSprite(std::move(sprite));
            else
                mx::log::Warningf("[Magic] no picture {}; the card shows the default one", name);
        }
    mx::Weak<PlayScene> self(this);
    // The play button and the whole panel do the same thing. Should one tap reach both,
    // magic_used_ stops the second call.
    Bind(kPanelPlayPath, [self] {
        if (PlayScene* s = self.Get()) s->UseMagic();
    });
    Bind(kPanelPath, [self] {
        if (PlayScene* s = self.Get()) s->UseMagic();
    });
    Bind(kPanelHelpPath, [self] {
        PlayScene* s = self.Get();
        if (mx::Node* tip = s ? s->Board(kPanelTipPath) : nullptr) MyDirtyHelper::CreateMagic(tip, {});
    });
}

mx::Routine PlayScene::LogScreenRunning() {
    // Waits for the end of the frame so that the sizes are read after this frame's set-up.
    co_await mx::EndOfFrame{};
    const ScreenSizeHelper::Screen screen = ScreenSizeHelper::CurrentScreen();
    mx::log::Warningf("Screen.height = {}.", screen.height);
    mx::log::Warningf("Screen.safeArea = (0, 0, {}, {}).", screen.width, screen.safe_area_top);
    mx::log::Warningf("Screen.safeArea.yMax = {}.", screen.safe_area_top);
    mx::log::Warningf("Screen.safeArea.yMin = {}.", ScreenSizeHelper::ScreenOffsetBottom());
    mx::log::Warningf("HeightInPixels = {}.", GoogleAdHelper::Get()->GetHeightInPixels());
}

// ---------------------------------------------------------------- start of play

void PlayScene::OnStartPlay(bool reverse_clone_data) {
    // 1. The very first deal opens the help pages.
    if (!reverse_clone_data && GameData::Get().play_number <= 1)
        MyDirtyHelper::ViewTutorialScene(true, nullptr);
    // 2. 3.
    if (magic_item_ && OfferableCharges())
        ShowPanel();
    else
        ShowButtons();
}

void PlayScene::ShowButtons() {
    mx::Node* bar = Board(kBarPath);
    if (!bar) return;
    bar->SetActive(true);
    // Only y is animated; x keeps the value from the layout. Setting the start position first
    // makes the slide begin at the same place each time.
    mx::Vec2 at = bar->AnchoredPosition();
    bar->SetAnchoredPosition({at.x, kBarFrom});
    // The bottom offset of the screen is added to the goal, so the bar comes to rest above that
    // margin.
    mx::DOAnchorPosY(bar, ScreenSizeHelper::ScreenOffsetBottom() + kBarTo, kSlideSeconds);
}

void PlayScene::ShowPanel() {
    mx::Node* panel = Board(kPanelPath);
    // Without a panel the bar must come in at once, since it is otherwise the card's sequence that
    // shows it.
    if (!panel) {
        ShowButtons();
        return;
    }
    panel->SetActive(true);
    // Using or dismissing the card shrinks the panel to 0, so a later deal has to bring it back to
    // full size.
    panel->scale = {1, 1, 1};
    mx::Node* root = node()->Find(kRootPath);
    const float height = root ? root->RectSize().y : 1920.f;
    // Half the root's height down and a whole panel further: a root of 1920 and a panel of 400
    // give -960 - 400 = -1360. The slide then runs up to kPanelTo.
    panel->position.y = -0.5f * height - panel->RectSize().y;
    mx::DOLocalMoveY(panel, kPanelTo, kSlideSeconds);
}

// ---------------------------------------------------------------- the magic card

void PlayScene::UseMagic() {
    SolitaireBoard* board = GetBoard();
    mx::Node* panel = Board(kPanelPath);
    // Refuses a second tap, a tap while the card is being dismissed, and one on a hidden panel or
    // with no card prepared.
    if (magic_used_ || dismissing_ || !board || !panel || !panel->ActiveSelf() || !magic_item_) return;
    MagicData* charges = OfferableCharges();
    if (!charges) return;
    // Set before the animation starts, as the panel stays active and can be tapped for another 0.6
    // s. Only the next StartPlay clears it.
    magic_used_ = true;
    // 1.
    const std::string blocker = AppendGraphicRaycaster();
    // 2. 3. Leaving the full count starts the recharge clock.
    if (charges->number >= MagicHelper::GetConfig().max_number)
        charges->last_time = MySystemHelper::Now().Ticks();
    // Spent and queued for saving before the animation, so leaving the screen halfway does not
    // give the charge back. With a maximum of 3, going from 3 to 2 stamps the time above, while
    // going from 2 to 1 keeps the earlier stamp.
    charges->number = std::max(0, charges->number - 1);
    GameData::SaveAtEndOfFrame();
    // 4.
    mx::Weak<PlayScene> self(this);
    // Taken out now so that the callback does not depend on magic_item_ still being set when it
    // runs.
    const int remove_number = magic_item_->remove_number;
    mx::Sequence& seq = mx::Tweens::MakeSequence();
    seq.Append(mx::DOScale(panel, 1.1f, 0.2f));
    seq.Append(mx::DOScale(panel, 0.f, 0.4f));
    // Runs after 0.6 s of scaling. The flag is set before PlayMagic, so the board already counts
    // the first card as done when the magic starts.
    seq.AppendCallback([self, remove_number] {
        PlayScene* s = self.Get();
        SolitaireBoard* b = s ? s->GetBoard() : nullptr;
        if (!b) return;
        if (mx::Node* p = s->Board(kPanelPath)) p->SetActive(false);
        b->is_first_poker_completed = true;
        b->PlayMagic(remove_number);
    });
    seq.AppendInterval(kMagicPlayWait);
    seq.AppendCallback([self] {
        if (PlayScene* s = self.Get()) s->ShowButtons();
    });
    // As long as the bar's slide, which keeps the sequence, and with it the input blocker, alive
    // until the bar has arrived.
    seq.AppendInterval(kSlideSeconds);
    // Tied to the kill and not to a last callback, so a sequence cut short also removes its
    // blocker. The id makes sure that it removes its own.
    seq.OnKill([self, blocker] {
        if (PlayScene* s = self.Get()) s->DeleteGraphicRaycaster(blocker);
    });
    seq.SetTarget(InstanceId(), [self] { return self.Get() != nullptr; });
}

// Takes the offered card away unused: the same shrinking as in UseMagic, but no charge is spent
// and no magic is played.
void PlayScene::SetMagicState() {
    mx::Node* panel = Board(kPanelPath);
    if (!panel || !panel->ActiveSelf() || magic_used_ || dismissing_ || !MagicHelper::Available()) return;
    // Closes the gap in which the panel is shrinking yet still active; both this method and
    // UseMagic test the flag.
    dismissing_ = true;
    const std::string blocker = AppendGraphicRaycaster();
    mx::Weak<PlayScene> self(this);
    mx::Sequence& seq = mx::Tweens::MakeSequence();
    seq.Append(mx::DOScale(panel, 1.1f, 0.2f));
    seq.Append(mx::DOScale(panel, 0.f, 0.4f));
    seq.AppendCallback([self] {
        PlayScene* s = self.Get();
        if (!s) return;
        if (mx::Node* p = s->Board(kPanelPath)) p->SetActive(false);
        if (SolitaireBoard* b = s->GetBoard()) b->is_first_poker_completed = true;
    });
    // No slide time is added at the end here, so input comes back as the bar starts to move.
    seq.AppendInterval(kDismissWait);
    seq.AppendCallback([self] {
        if (PlayScene* s = self.Get()) s->ShowButtons();
    });
    seq.OnKill([self, blocker] {
        if (PlayScene* s = self.Get()) s->DeleteGraphicRaycaster(blocker);
    });
    seq.SetTarget(InstanceId(), [self] { return self.Get() != nullptr; });
}

// ---------------------------------------------------------------- the controls

void PlayScene::OnPause() {
    SolitaireBoard* board = GetBoard();
    // While cards move or another action holds a lock, the tap is dropped and not kept for later.
    if (!AllLocks() || !board) return;
    if (pause_.Get()) return;  // one pause dialog at a time
    // Stopped before the dialog opens, so the time spent in it does not count towards the deal.
    if (board::Game* game = board->game()) game->PauseTiming();
    PauseScene* pause = MySceneManager::GetDefault()->Popup<PauseScene>(
        kPauseScene, &SceneEffects::ScaleFadeInEffect, {}, {}, 0.8f);
    if (!pause) {
        mx::log::Errorf("[Play] {} cannot be opened; the deal goes on", kPauseScene);
        return;
    }
    pause_ = pause;
    // The replay call is handed over as a copy; the screen keeps its own for the next pause.
    pause->StartPlay(board, replay_call_);
    DebugUnlockHelper::StartPause();
}

void PlayScene::OnHint() {
    SolitaireBoard* board = GetBoard();
    if (!AllLocks() || !board || !board->hint_system) return;
    board->hint_system->StartHint(board);
    // Comes after the checks, so a refused hint makes no sound.
    MyAudioHelper::PlaySound("hint");
}

void PlayScene::OnUndo() {
    // The drag lock is not asked: a card flying home does not hold undo off.
    SolitaireBoard* board = GetBoard();
    if (!board || !board->game() || !board->Available()) return;
    const board::DisableSystem& locks = board->game()->disable_system();
    // Checked at the tap, because the button's look follows only the history and not the locks.
    if (!locks.Available() || !locks.AvailableUndo()) return;
    board->UndoPoker();
}

void PlayScene::OnSettings() {
    if (!AllLocks()) return;
    SettingScene::OpenSettingOverPlay(this);
}

void PlayScene::OnTheme() {
    SolitaireBoard* board = GetBoard();
    if (!AllLocks() || !board) return;
    if (board::Game* game = board->game()) game->PauseTiming();
    MyAdHelper::DestroyBanner();
    // The callback gives back what this method takes away: the banner if one is ready, the
    // aquarium's visibility and the background. It captures nothing, so it does not need this
    // screen to exist any more.
    ThemeHelper::ViewThemeScene([] {
        if (MyAdHelper::IsBannerReady()) MyAdHelper::ShowBanner();
        MyAquariumHelper::UpdateVisable(true);
        SystemInfoHelper::RevertBackground();
    });
    SystemInfoHelper::UpdateBackground(1);
    MyAquariumHelper::UpdateVisable(false);
    DebugUnlockHelper::StartTheme();
}

void PlayScene::UpdateUndo() {
    SolitaireBoard* board = GetBoard();
    mx::Node* n = Board(kUndoPath);
    mx::Button* undo = n ? n->GetComponent<mx::Button>() : nullptr;
    if (!undo || !board || !board->game()) return;
    // Follows the step buffer alone: grey at the start of a deal without steps, live once there is
    // one to take back.
    undo->interactable = board->game()->step_buffer_system().HasBuffer();
}
