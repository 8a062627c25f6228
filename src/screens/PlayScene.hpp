#pragma once
// The play screen: the screen that hosts one SolitaireBoard at
// "main_canvas/root/solitaire_board" and the controls around it: the bottom bar (pause,
// hint, undo), settings and theme once the first deal is won, and the magic card of the
// win streak while charges remain. It starts the board on the flow's deal, hands the
// board's result back, and keeps nothing between deals: each deal opens a fresh screen.
// Times are seconds of game time.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "board/core/SolitaireResult.hpp"
#include "board/core/SolitaireStart.hpp"
#include "events/rewards/MagicConfig.hpp"
#include "framework/BaseScene.hpp"
#include "engine/Weak.hpp"
#include "framework/ListenerHandle.hpp"

class SolitaireBoard;
class PauseScene;

namespace mx {
class Button;
class Node;
}  // namespace mx

class PlayScene : public BaseScene {
public:
    static constexpr std::string_view kBoardPath = "main_canvas/root/solitaire_board";
    static constexpr std::string_view kSkipAnimationPath = "main_canvas/root/skip_animation_background";
    static constexpr std::string_view kRootPath = "main_canvas/root";
    static constexpr std::string_view kMainCanvasPath = "main_canvas";
    // Below the board:
    static constexpr std::string_view kBarPath = "layout_buttons";
    static constexpr std::string_view kPausePath = "layout_buttons/btn_pause";
    static constexpr std::string_view kHintPath = "layout_buttons/btn_hint";
    static constexpr std::string_view kUndoPath = "layout_buttons/btn_undo";
    static constexpr std::string_view kSettingsPath = "default_layouts/btn_settings";
    static constexpr std::string_view kThemePath = "default_layouts/btn_theme";
    static constexpr std::string_view kBadgePath = "collect_next_layouts/next_layouts/next_remain_poker_background";
    static constexpr std::string_view kCountersPath = "default_layouts/mode_layouts";
    static constexpr int kCountersAbove = 60;
    static constexpr std::string_view kPanelPath = "magic_background";
    static constexpr std::string_view kPanelPlayPath = "magic_background/button_play";
    static constexpr std::string_view kPanelHelpPath = "magic_background/button_help";
    static constexpr std::string_view kPanelTipPath = "magic_background/tip_position";
    static constexpr std::string_view kPauseScene = "pause_scene.prefab";

    static constexpr float kBarFrom = 80;   // anchored y the bar slides in from
    static constexpr float kBarTo = 247;    // above the bottom offset
    static constexpr float kSlideSeconds = 0.2f;
    static constexpr float kPanelTo = -300;  // the panel's local y once in
    static constexpr float kMagicPlayWait = 1;
    static constexpr float kDismissWait = 0.2f;
    static constexpr int kMaxRemoveNumber = 13;

    using GameCall = std::function<void(SolitaireBoard* board, const SolitaireResult& result)>;

    // Reports the play step to the debug unlock, then sets the screen up and starts the
    // board on the deal; its result goes to game_call, replay_call to the pause dialog.
    void StartPlay(const SolitaireStart& solitaire_start, std::function<void()> replay_call,
                   GameCall game_call);

    // The board's move handlers call it until the first move is made: the magic-card offer
    // pops away (the charge kept) and the bar follows 0.2 s later.
    void SetMagicState();

    SolitaireBoard* GetBoard() const;
    mx::Button* GetSkipAnimationButton() const;
    // The chosen magic card while it is offered (tests, the preview).
    const MagicItemConfig* OfferedMagic() const { return magic_item_ ? &*magic_item_ : nullptr; }
    // Whether pause, hint, settings and theme may act now (undo only asks two of them).
    bool AllLocks() const;

    // The bar's slide-in from below.
    void ShowButtons();

private:
    mx::Node* Board(std::string_view path) const;
    void Bind(std::string_view path, std::function<void()> action);
    void PrepareMagic();
    void OnStartPlay(bool reverse_clone_data);
    void ShowPanel();
    void UseMagic();
    void OnPause();
    void OnHint();
    void OnUndo();
    void OnSettings();
    void OnTheme();
    void UpdateUndo();
    mx::Routine LogScreenRunning();

    SolitaireStart solitaire_start_;
    std::function<void()> replay_call_;
    GameCall game_call_;
    std::optional<MagicItemConfig> magic_item_;
    int win_number_ = 0;
    bool magic_used_ = false;
    bool dismissing_ = false;
    ListenerHandle start_play_listener_;
    mx::Weak<PauseScene> pause_;
};
