/*
 * Shows the play clock on the board and sends the fish across it. Bind looks up the nodes, works
 * out the fish's height band and its off-screen distance, and notes whether the core's fish is
 * still due. After that the label and the fish follow the core by two routes: effects handed to
 * Play, and a comparison in LateUpdate that catches a change no effect reported. Both routes meet
 * in StartFish, whose started flag allows one crossing per Bind. A tap ends the crossing and asks
 * for a video, and the coins depend on that video's result.
 */
#include "board/view/TimingSystem.hpp"

#include <cmath>
#include <vector>

#include "app/GameData.hpp"
#include "board/core/Game.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/Weak.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Label.hpp"
#include "framework/BaseScene.hpp"
#include "screens/PassLevelHelper.hpp"
#include "services/MyAdHelper.hpp"

namespace {

// A world unit is 100 reference pixels; this is one unit up in world space as the node's
// own space maps it.
mx::Vec3 UnitUp(const mx::Node* n) {
    // Subtracting two mapped points cancels the node's position and leaves its rotation and scale.
    // Unrotated at a world scale of 0.01, the result is (0, 1, 0).
    mx::Vec2 a = n->TransformPoint({0, 0});
    mx::Vec2 b = n->TransformPoint({0, 100});
    return {b.x - a.x, b.y - a.y, 0};
}

// The width of the screen in reference pixels: the root canvas's rect when there is one.
float ScreenWidth(const mx::Node* n) {
    const mx::Node* root = n;
    while (root->Parent()) root = root->Parent();
    if (root->GetComponent<mx::Canvas>()) return root->RectSize().x;
    return TimingSystem::kScreenWidth;
}

}  // namespace

void TimingSystem::FindNodes() {
    mx::Node* label = node()->Find(kLabelPath);
    timing_label = label ? label->GetComponent<mx::Label>() : nullptr;
    swimming_fish = node()->Find(kFishPath);
    // Cleared before the early return, so a second Bind that finds no fish keeps no button from
    // the first.
    fish_button = nullptr;
    if (!swimming_fish) return;
    fish_button = swimming_fish->GetComponent<mx::Button>();
    if (!fish_button) fish_button = swimming_fish->GetComponentInChildren<mx::Button>(true);
    // The look-ahead callback leaves scale.x negative on a fish heading left, so a later Bind must
    // take the size without the sign.
    fish_scale_x_ = std::fabs(swimming_fish->scale.x);

    // The band runs from 100 below the battle-pass box up to the puzzle box, in the
    // fish's parent's space.
    mx::Node* space = swimming_fish->Parent();
    // The two boxes may have other parents than the fish, so their heights go through world space
    // into the fish's parent space.
    auto local_y = [space](mx::Node* n) {
        return space ? space->InverseTransformPoint({n->WorldPosition().x, n->WorldPosition().y}).y
                     : n->position.y;
    };
    mx::Node* puzzle = node()->Find(kPuzzleBoxPath);
    mx::Node* battle = node()->Find(kBattlePassPath);
    if (puzzle && battle) {
        min_pos_y = local_y(battle) - kFishBandBelowBattlePass;
        max_pos_y = local_y(puzzle);
    } else {
        mx::log::Warning(
            "[Timing] \"puzzle_box\" or \"battle_pass\" missing: the fish swims at its own height");
        min_pos_y = max_pos_y = swimming_fish->position.y;
    }
    // Random::Range gets its bounds in ascending order whichever box is higher.
    if (min_pos_y > max_pos_y) std::swap(min_pos_y, max_pos_y);
    // Half the screen plus half the scaled fish. A screen of 1080 and a fish 200 wide at scale 1
    // give 540 + 100 = 640, so the path runs from 640 to -640.
    pos_x = ScreenWidth(node()) * 0.5f + swimming_fish->RectSize().x * fish_scale_x_ * 0.5f;
}

void TimingSystem::Bind(const board::Game& game, BaseScene* scene) {
    game_ = &game;
    play_scene = scene;
    FindNodes();
    // Needs FindNodes first, since it hides the fish just found. It also stops a path left from an
    // earlier deal.
    EndFish();
    fish_started_ = false;
    // Remembering the flag lets LateUpdate see it fall from true to false. A deal bound with the
    // flag already false gets no fish from LateUpdate.
    fish_due_ = game.timing_system().is_begin_reward;
    ShowSecond(game.timing_system().last_second);
    UpdateState(GameData::Get().time_mode_setting);
}

void TimingSystem::UpdateState(bool visable) {
    if (mx::Node* row = node()->Find(kRowPath)) row->SetActive(visable);
}

void TimingSystem::ShowSecond(int second) {
    shown_second = second;
    if (timing_label) timing_label->SetText(board::TimingSystem::Label(second));
}

void TimingSystem::Play(const board::Effect& effect) {
    if (effect.kind == board::EffectKind::SecondShown)
        ShowSecond(effect.value);
    else if (effect.kind == board::EffectKind::FishStart)
        StartFish();
}

void TimingSystem::StartFish() {
    // Cleared even when there is no fish node, so LateUpdate does not try again every frame.
    fish_due_ = false;
    if (fish_started_ || !swimming_fish) return;
    fish_started_ = true;

    // Old listeners go first, so a tap after several Binds still runs OnFishClick once.
    if (fish_button) {
        if (fish_listener_) fish_button->onClick.RemoveListener(fish_listener_);
        fish_button->onClick.RemoveAllListeners();
        mx::Weak<TimingSystem> weak(this);
        fish_listener_ = fish_button->onClick.AddListener([weak] {
            if (TimingSystem* t = weak.Get()) t->OnFishClick();
        });
    }

    const float y1 = mx::Random::Range(min_pos_y, max_pos_y);
    const float y2 = mx::Random::Range(min_pos_y, max_pos_y);
    const int d = mx::Random::Range(-50, 50);
    mx::Node* fish = swimming_fish;
    fish->position = {pos_x, y1, 0};
    fish->SetActive(true);

    // The middle point is the mean height moved by d: y1 = 100, y2 = 300 and d = -20 put it at
    // 180.
    std::vector<mx::Vec3> points = {
        {pos_x, y1, 0}, {0, (y1 + y2) / 2 + static_cast<float>(d), 0}, {-pos_x, y2, 0}};
    mx::PathTween& path = mx::DOLocalPath(fish, std::move(points), kFishSeconds, mx::PathType::CatmullRom);
    path.SetEase(mx::Ease::Linear);
    // Facing along the path with its up kept up: heading left mirrors the fish rather than
    // turning it upside down.
    mx::Weak<mx::Node> weak_fish(fish);
    const float sx = fish_scale_x_;
    // The angle is folded into -180 to 180, then a leftward heading becomes a mirror plus a small
    // tilt: 170 gives a mirrored fish at -10, -170 a mirrored one at 10, and 350 an unmirrored one
    // at -10.
    path.SetLookAhead(kFishLookAhead, {1, 0, 0}, [weak_fish, sx](float degrees) {
        mx::Node* n = weak_fish.Get();
        if (!n) return;
        float a = std::fmod(degrees, 360.f);
        if (a > 180) a -= 360;
        if (a < -180) a += 360;
        if (std::fabs(a) > 90) {
            n->scale.x = -sx;
            a = a > 0 ? a - 180 : a + 180;
        } else {
            n->scale.x = sx;
        }
        n->rotation_z = a;
    });
    path.OnComplete([weak_fish] {
        if (mx::Node* n = weak_fish.Get()) n->SetActive(false);
    });
    fish_path_ = path;
}

// Leaves fish_started_ alone, so a tapped fish does not set off again in the same deal.
void TimingSystem::EndFish() {
    fish_path_.Kill();
    fish_path_.Reset();
    if (swimming_fish) swimming_fish->SetActive(false);
}

void TimingSystem::OnFishClick() {
    // A fish already hidden takes no tap, so one crossing asks for one video at most.
    if (!swimming_fish || !swimming_fish->ActiveInHierarchy()) return;
    const mx::Vec3 from = swimming_fish->WorldPosition();
    EndFish();
    mx::Vec3 to = from;
    // Without a moves row the coins fly to where the fish was.
    if (mx::Node* moves = node()->Find(kMovesRowPath)) to = moves->WorldPosition() + UnitUp(moves);
    BaseScene* scene = play_scene ? play_scene : node()->GetComponentInParent<BaseScene>();
    mx::Weak<BaseScene> weak_scene(scene);
    // The answer can come long after the tap, so the callback holds plain positions and a weak
    // scene, and nothing of this component.
    auto paid = [weak_scene, from, to](bool watched) {
        if (!watched) {
            mx::log::Info("[Timing] fish video not watched: no coins");
            return;
        }
        PassLevelHelper::AppendNoTransformCoins(weak_scene.Get(), from, to, kFishCoins, 1);
    };
    if (show_reward_video)
        show_reward_video(paid);
    else
        MyAdHelper::ShowRewardVideoWithLoading(paid);
}

void TimingSystem::LateUpdate() {
    // Nothing is followed before Bind or after Unbind.
    if (!game_) return;
    const board::TimingSystem& t = game_->timing_system();
    if (t.last_second != shown_second) ShowSecond(t.last_second);
    if (fish_due_ && !t.is_begin_reward) StartFish();
}

void TimingSystem::OnDestroy() {
    fish_path_.Kill();
}
