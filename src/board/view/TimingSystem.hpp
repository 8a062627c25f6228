#pragma once
// The play clock's label and row on the board, and the swimming fish: the view of the
// core's board::TimingSystem, whose name it shares. Once per deal, at
// the second the core picks, a fish crosses the screen right to left in 40 s; a tap asks
// for a rewarded video and a watched one pays 40 coins. The core runs the clock and says
// when the fish sets off; this component only shows them. Sits on the board's node;
// bound to one deal's core, which must outlive the binding. Fish positions are local to
// the fish's parent, in reference pixels; times are seconds of game time.

#include <functional>
#include <string_view>

#include "board/core/Effects.hpp"
#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/tween/TweenHandle.hpp"

namespace board {
class Game;
}
namespace mx {
class Button;
class Label;
class Node;
}  // namespace mx
class BaseScene;

class TimingSystem : public mx::Component {
public:
    static constexpr std::string_view kRowPath = "default_layouts/mode_layouts/timing_system";
    static constexpr std::string_view kLabelPath = "default_layouts/mode_layouts/timing_system/timing_label";
    static constexpr std::string_view kMovesRowPath = "default_layouts/mode_layouts/moves_system";
    static constexpr std::string_view kFishPath = "swimming_fish";
    static constexpr std::string_view kPuzzleBoxPath = "puzzle_box";
    static constexpr std::string_view kBattlePassPath = "battle_pass";
    static constexpr float kFishSeconds = 40;
    static constexpr float kFishLookAhead = 0.1f;
    static constexpr float kFishBandBelowBattlePass = 100;
    static constexpr int kFishCoins = 40;
    static constexpr float kScreenWidth = 1080;  // reference pixels, when no canvas is found

    mx::Label* timing_label = nullptr;
    mx::Node* swimming_fish = nullptr;
    mx::Button* fish_button = nullptr;
    float min_pos_y = 0;
    float max_pos_y = 0;
    float pos_x = 0;
    int shown_second = -1;  // the second the label shows
    BaseScene* play_scene = nullptr;

    // Deal start (the view half of StartTiming): finds the label, the fish and its band,
    // shows the core's start second and the row by GameData.time_mode_setting as it is
    // now. Later frames follow the core's clock, and its fish start once. The play scene
    // runs the coin fly-in (found above the board when null).
    void Bind(const board::Game& game, BaseScene* scene = nullptr);
    void Unbind() { game_ = nullptr; }
    // Shows or hides the timing row; the clock runs either way.
    void UpdateState(bool visable);
    // The label shows `second` as "{0:D2}:{1:D2}" (minutes uncapped).
    void ShowSecond(int second);
    // SecondShown: the label; FishStart: the fish sets off. Other effects are ignored.
    void Play(const board::Effect& effect);
    // Label "00:00". The fish is left alone: a replayed deal brings no second one.
    void Replay() { ShowSecond(0); }

    // The fish sets off (once per Bind; nothing without a fish node).
    void StartFish();
    // The fish's tap: it stops and hides, and a watched video pays the coins.
    void OnFishClick();
    bool FishSwimming() const { return fish_path_.IsActive(); }
    bool FishStarted() const { return fish_started_; }

    // The rewarded video the tap asks for; empty: MyAdHelper::ShowRewardVideoWithLoading.
    // The callback gets true only for a video watched to the end.
    static inline std::function<void(std::function<void(bool)>)> show_reward_video;

    void LateUpdate() override;
    void OnDestroy() override;

private:
    void FindNodes();
    void EndFish();
    const board::Game* game_ = nullptr;
    bool fish_due_ = false;  // the core had the fish still due at the last look
    bool fish_started_ = false;
    int fish_listener_ = 0;
    mx::TweenHandle fish_path_;
    float fish_scale_x_ = 1;
};
