#pragma once
// The capsule machine screen: a glass globe holding one ball per capsule of the current
// aquarium's stock, lying under 2D physics; the start button with the aquarium's price; a
// countdown to the next refresh; a strip of the fish won during this visit. A play pays the
// price and, in that same frame, takes its capsule out of the stock and leaves its fish
// pending in the record (saved), so a killed process offers it again at the next start;
// then the bars leave, the balls spin round the globe, one drops out, bounces and opens,
// its fish shows in the rewards popup (which takes the pending fish over) and flies into
// the strip. One play at a time: input is locked and the back key busy from the payment to
// the end of the reward step. A countdown that ends mid-play redraws once the play is over.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.hpp"
#include "engine/Routine.hpp"
#include "engine/Weak.hpp"
#include "framework/BaseScene.hpp"

class AquariumConfig;
class FishConfig;
class GachaMachine;
namespace mx {
class Button;
class Node;
class ScrollRect;
}  // namespace mx

class GashaponScene : public BaseScene {
public:
    static constexpr std::string_view gashapon_play_animation = "gashapon_play_animation";
    static constexpr std::string_view kRoot = "normal_canvas/root";
    static constexpr std::string_view kMachine = "normal_canvas/root/GashaponMechine";
    static constexpr std::string_view kTips = "gashapon_tips_scene.prefab";
    static constexpr int kSlots = 7;  // balls the globe holds in its two rows
    static constexpr float kGlobeRadius = 400;
    static constexpr mx::Vec2 kGlobeCentre{0, 30};
    static constexpr int kGlobePoints = 120;

    // The machine open now (the tutorial looks for it).
    static inline mx::Weak<GashaponScene> open_scene;

    const AquariumConfig* aquarium_config = nullptr;
    std::vector<mx::Weak<GachaMachine>> gachaMachines;  // in stock order; empty where a ball had no template
    std::vector<mx::Weak<GachaMachine>> sortgacha;
    mx::Weak<mx::Node> gashapon_center;
    mx::Weak<mx::Node> balls_parent;
    mx::Button* btn_begin = nullptr;
    mx::Weak<mx::ScrollRect> fish_list_scroll;
    mx::Weak<mx::Node> title_bg, second_title_bg, root_rect, coins_bg;
    mx::Weak<mx::Node> rocker_transform;
    mx::Weak<mx::Node> temp_pos, button_temp;
    mx::Vec3 coin_start_pos, button_start_pos, second_start_pos;
    std::vector<mx::Weak<mx::Node>> trans;
    mx::Weak<mx::Node> gashaponchine;
    bool tools = true;  // false: the instant draw (debug panel)

    void Awake() override;
    void OnDestroy() override;

    void StartGashapon(std::function<void()> close_action);
    void Init(std::function<void()> close_action);
    void CreateGashaBall();
    void StartGachaMachine();
    void SetBallsCenter();
    static void quickSort(std::vector<mx::Weak<GachaMachine>>& balls, int left, int right);
    static int Partition(std::vector<mx::Weak<GachaMachine>>& balls, int left, int right);
    mx::Routine GetGashaponReward();
    void GetGashaponRewardByTool();
    void DoAppendFish(const FishConfig& fish);
    mx::Routine SetRigidbody(bool flag);

    // The ball's local place for capsule k (k from 7 on: the globe's top).
    static mx::Vec3 SlotPosition(int k);
    // The stock on screen: the current aquarium's record's, reached afresh.
    std::vector<std::string>& fishes() const;
    bool Playing() const { return playing_; }
    // The capsule index a play draws: 0 for an aquarium's first play, else uniform.
    static int ChooseIndex(bool first_play_done, int count);

private:
    void SetGashaponMechine();
    void PlaceSecondTitle();
    void OpeningMotion();
    void CountdownOver();
    void Redraw();
    mx::Routine StartGashaponRunning();
    void FinishPlay();
    void Close();
    // Takes the capsule at `index` out of the stock and leaves its fish pending, saved.
    std::string PayCapsule(int index);

    std::function<void()> close_action_;
    bool playing_ = false;
    bool expired_mid_play_ = false;
    bool closed_ = false;
    std::string lock_;
    int chosen_ = -1;
    mx::Weak<GachaMachine> chosen_ball_;
    std::string chosen_fish_;
    mx::Weak<mx::Node> flying_fish_;
};
