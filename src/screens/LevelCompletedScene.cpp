/*
 * Runs the win screen from its opening animation to the reward multiple the player leaves with.
 * StartLevelCompleted records the rewards in the saved game data, wires the quit and video buttons
 * and fills the rows, while CustomizeOpenEffect brings the same nodes into view step by step.
 * There are two ways out: quitting yields 1, a video watched to its end yields the rolled
 * multiple. Both meet in Finish, which reports to the done callback a single time. The flags
 * finished_ and video_pending_ keep the two from crossing, and delayed callbacks hold the screen
 * or its nodes weakly because they may run after it has gone.
 */
#include "screens/LevelCompletedScene.hpp"

#include <memory>
#include <utility>

#include "app/GameData.hpp"
#include "app/MyStackHelper.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/Formatter.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/Template.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/ParticleSystemHelper.hpp"
#include "framework/StringExtension.hpp"
#include "framework/TransformExtension.hpp"
#include "screens/MyDirtyHelper.hpp"
#include "screens/StatisticsHelper.hpp"
#include "screens/TutorialHelper.hpp"
#include "services/FirebaseHelper.hpp"
#include "services/GoogleAdHelper.hpp"
#include "services/MyAdHelper.hpp"

namespace {

// Null when the root, the node or its Button component is missing; callers test for it.
mx::Button* ButtonAt(mx::Node* root, std::string_view path) {
    mx::Node* n = root ? root->Find(path) : nullptr;
    return n ? n->GetComponent<mx::Button>() : nullptr;
}

void SetText(mx::Node* root, std::string_view path, const std::string& text) {
    mx::Label* label = nullptr;
    if (TransformExtension::FindType(root, path, label)) label->SetText(text);
}

// The pop of a row or a button: from 0.8 over 1.1 to 1.
void Pop(mx::Node* n) {
    TransformExtension::DOScale(n, 0.8f, 1.1f, 0.15f, 1.f, 0.15f);
}

}  // namespace

// Minutes are not carried into hours: 3725 s gives "62:05". A negative time reads "00:00".
std::string LevelCompletedScene::TimeText(int play_second) {
    const int seconds = std::max(0, play_second);
    return mx::Formatter::Format("{0:D2}:{1:D2}", seconds / 60, seconds % 60);
}

std::vector<LevelCompletedScene::RewardItem> LevelCompletedScene::RewardItems(const SolitaireStart& s) {
    // The order here is the order on screen, and the position also picks the format below: the
    // first two rows are plain amounts. With 30 experience, no coins and 5 battle pass points the
    // result is two items, "30" and "+5". A new row placed before the coins would shift which ones
    // get the plus sign.
    const std::pair<int, std::string_view> rows[] = {
        {s.exp, "level_completed_exp.prefab"},
        {s.coin, "level_completed_coin.prefab"},
        {s.battle_pass_reward_number, "level_completed_battle_pass.prefab"},
        {s.puzzle_reward_number, "level_completed_puzzle.prefab"},
        {s.lucky_card_number, "level_completed_lucky_card.prefab"},
        {s.save_fish_number, "level_completed_save_fish.prefab"},
    };
    std::vector<RewardItem> items;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& [number, name] = rows[i];
        if (number <= 0) continue;
        // Experience and coins read as amounts, the event numbers as gains.
        items.push_back({std::string(name), mx::Formatter::Format(i < 2 ? "{0}" : "+{0}", number)});
    }
    return items;
}

// Copies the deal's rewards into the saved data so that they outlast this screen. The multiple
// starts at 0 and is set by WatchVideo; quitting passes 1 to the done callback without writing the
// field here.
void LevelCompletedScene::RecordSettlement(const SolitaireStart& s) {
    GameData& data = GameData::Get();
    data.settlement_coin = s.coin;
    data.settlement_experience = s.exp;
    data.settlement_battle_pass_reward_number = s.battle_pass_reward_number;
    data.settlement_puzzle_reward_number = s.puzzle_reward_number;
    data.settlement_lucky_card_reward_coupin_number = s.lucky_card_number;
    data.settlement_save_fish_number = s.save_fish_number;
    data.settlement_multiple = 0;
    data.settlement_treasure_box_star = 1;
    GameData::SaveAtEndOfFrame();
}

// The counterpart of RecordSettlement: a field added there needs its reset here, or the old value
// stays in the save.
void LevelCompletedScene::ClearSettlementData() {
    GameData& data = GameData::Get();
    data.settlement_coin = 0;
    data.settlement_experience = 0;
    data.settlement_battle_pass_reward_number = 0;
    data.settlement_puzzle_reward_number = 0;
    data.settlement_lucky_card_reward_coupin_number = 0;
    data.settlement_save_fish_number = 0;
    data.settlement_multiple = 0;
    data.settlement_treasure_box_star = 0;
    GameData::SaveAtEndOfFrame();
}

// With settlement_recorded true the saved settlement is left as it is; recording it again would
// put the multiple back to 0. The rewards shown come from solitaire_start in both cases, not from
// the saved fields.
void LevelCompletedScene::StartLevelCompleted(const SolitaireStart& solitaire_start,
                                              const SolitaireResult& solitaire_result, Done done,
                                              bool settlement_recorded) {
    done_ = std::move(done);
    finished_ = false;
    // 1.
    MyAdHelper::DestroyBanner();
    // 2.
    if (!settlement_recorded) RecordSettlement(solitaire_start);
    // 3.
    MyAquariumHelper::UpdateParticleVisable(false);
    GameData::Get().level_easy = false;
    GameData::SaveAtEndOfFrame();
    // 4.
    MyAudioHelper::PlaySound("victory");
    mx::Node* root = node();
    mx::Weak<LevelCompletedScene> self(this);
    // 5.
    mx::Button* quit = ButtonAt(root, kQuitPath);
    if (quit) {
        // Earlier listeners go first, so one press cannot run two handlers.
        quit->onClick.RemoveAllListeners();
        quit->onClick.AddListener([self] {
            LevelCompletedScene* s = self.Get();
            // Quitting is refused while a video is undecided. Otherwise Finish(1) would settle the
            // screen and a video then watched to its end would count for nothing.
            if (!s || s->finished_ || s->video_pending_) return;
            s->Finish(1);
        });
    }
    // 6.
    multiple = mx::Random::Range(kMinMultiple, kMaxMultiple + 1);
    // The label shows the same member that WatchVideo later passes to Finish, so the number
    // offered is the number granted.
    SetText(root, std::string(kVideoPath) + "/multiple_label", mx::Formatter::Format("x{0}", multiple));
    if (mx::Button* video = ButtonAt(root, kVideoPath)) {
        video->onClick.RemoveAllListeners();
        video->onClick.AddListener([self] {
            if (LevelCompletedScene* s = self.Get()) s->WatchVideo();
        });
        // 7. Decided once, here.
        const bool unlocked =
            FirebaseHelper::GetFloatValue(kOpenLevelKey) <= static_cast<float>(StatisticsHelper::PlayWinNumber());
        // The offer needs enough wins as well as a loaded video: a threshold of 3 with 2 wins
        // keeps it hidden even when an ad is ready.
        video->node()->SetActive(unlocked && GoogleAdHelper::Get()->IsVideoAdReady());
    }
    // 8. - 9.
    ShowRows(solitaire_result);
    ShowRewards(solitaire_start);
    // 10.
    if (!GameData::Get().tutorial_level_completed_watch_video && quit) {
        mx::Weak<mx::Button> weak_quit(quit);
        MyStackHelper::DelayStack(1, [weak_quit] {
            mx::Button* button = weak_quit.Get();
            if (!button) return;  // the screen went within the second
            // The flag is set when the tutorial really starts, not when it is scheduled, so a
            // player who leaves within the second still gets it after a later win.
            GameData::Get().tutorial_level_completed_watch_video = true;
            GameData::SaveAtEndOfFrame();
            TutorialInfo info;
            info.tutorial_button = button;
            info.tutorial_reminder = true;
            // From below, pointing up: above it would cover the video offer.
            info.tutorial_arrow_position = {0, -160, 0};
            info.tutorial_arrow_angle = 0;
            TutorialHelper::StartButtonTutorial(std::move(info));
        });
    }
}

// Time and score follow the player's settings, moves are shown regardless. The active flags set
// here also decide which rows can be seen when the opening effect pops them, since that effect
// changes scale only.
void LevelCompletedScene::ShowRows(const SolitaireResult& result) {
    mx::Node* rows = node()->Find(kRowsPath);
    if (!rows) return;
    const GameData& data = GameData::Get();
    if (mx::Node* time = rows->Find("play_time")) {
        time->SetActive(data.time_mode_setting);
        SetText(time, "label", TimeText(result.play_second));
    }
    if (mx::Node* score = rows->Find("play_score")) {
        score->SetActive(data.score_mode_setting);
        SetText(score, "label", StringExtension::ToLongString(result.play_score));
    }
    if (mx::Node* moves = rows->Find("play_moves")) {
        moves->SetActive(true);
        SetText(moves, "label", mx::Formatter::Format("{0}", result.play_moves));
    }
}

// Fills the first row up to kRowCapacity and the rest into a second one. If the area or the first
// row is missing nothing is shown, but the recorded settlement is untouched.
void LevelCompletedScene::ShowRewards(const SolitaireStart& start) {
    mx::Node* area = node()->Find(kRewardsPath);
    mx::Node* first = node()->Find(kRewardRowPath);
    if (!area || !first) return;
    const std::vector<RewardItem> items = RewardItems(start);
    // Stays null unless there are more rewards than one row holds. The copy is taken before any
    // reward is added, so only the children the row came with have to be cleared.
    mx::Node* second = nullptr;
    if (items.size() > static_cast<std::size_t>(kRowCapacity)) {
        // The second row is a copy of the first as it stands, emptied.
        second = mx::InstantiateCopy(first, area);
        if (second) {
            second->name = first->name;
            for (mx::Node* child : TransformExtension::GetChilds(second)) {
                // Destruction is not immediate, hence the pending check below; hiding the child
                // takes it out of view at once.
                child->SetActive(false);
                mx::Destroy(child);
            }
        }
    }
    // Children already in the first row take up places: with one there, kRowCapacity - 1 rewards
    // still fit.
    int in_first = 0;
    for (mx::Node* child : TransformExtension::GetChilds(first))
        if (!child->IsPendingDestroy()) ++in_first;
    for (const RewardItem& item : items) {
        auto asset = LoaderHelper::GetAsset<mx::Template>(item.template_name);
        if (!asset) {
            mx::log::Warningf("[LevelCompleted] no {} template; that reward is not shown (it is still paid)",
                              item.template_name);
            continue;
        }
        // If the copy could not be made, the surplus goes into the first row rather than being
        // dropped. A reward without a template was skipped above and uses no place.
        mx::Node* row = in_first < kRowCapacity || !second ? first : second;
        if (row == first) ++in_first;
        mx::Node* shown = asset->Instantiate(row);
        SetText(shown, "label", item.text);
    }
}

// Locks the screen, shows the video and waits for its answer. The flag and the lock are set before
// the call, so even an immediate answer finds both there to undo.
void LevelCompletedScene::WatchVideo() {
    if (finished_ || video_pending_) return;
    video_pending_ = true;
    // Nothing else answers while the video decides.
    video_lock_ = AppendGraphicRaycaster();
    mx::Weak<LevelCompletedScene> self(this);
    MyAdHelper::ShowRewardVideoWithLoading([self](bool completed) {
        LevelCompletedScene* s = self.Get();
        // The weak reference may still resolve while the screen is only marked for destruction, so
        // both are checked. In that case no multiple is stored and done is not called.
        if (!s || s->IsPendingDestroy()) {
            mx::log::Info("[LevelCompleted] a video answered after the win screen had gone; nothing more");
            return;
        }
        // Unlocking comes before the outcome is examined: after an abandoned video the player can
        // quit or try again.
        s->video_pending_ = false;
        s->DeleteGraphicRaycaster(s->video_lock_);
        if (!completed || s->finished_) return;  // not watched to its end: the screen stays
        // Stored before Finish, so the done callback already finds the multiple in the game data.
        GameData::Get().settlement_multiple = s->multiple;
        GameData::SaveAtEndOfFrame();
        s->Finish(s->multiple);
    });
}

// The exchange lets the first call through and turns later ones away. It also brings back the
// aquarium particles that StartLevelCompleted switched off.
void LevelCompletedScene::Finish(int chosen) {
    if (std::exchange(finished_, true)) return;
    MyAquariumHelper::UpdateParticleVisable(true);
    // The callback is moved into a local first, so it stays alive while it runs even if it brings
    // the screen down. An empty one is skipped.
    if (Done done = std::move(done_)) done(chosen);
}

// Shrinks the parts to nothing, then lets the title and star run on their own sequences while
// `rest` reveals the others in turn and reports the end through `action`. The requested duration
// is ignored; the timings are fixed below.
bool LevelCompletedScene::CustomizeOpenEffect(std::function<void()> action, float /*duration*/) {
    mx::Node* root = node();
    // 1. The ribbons fall from the top edge, across the screen's width.
    mx::Vec3 top{0, kRibbonsTop, 0};
    if (mx::Node* content = root->Find("main_canvas/root")) top.x = content->WorldPosition().x;
    ParticleSystemHelper::Instantiate("ribbons.prefab", root, top, static_cast<std::int16_t>(GetLayer() - 1));
    StartRoutine(MyDirtyHelper::ParticleSystemRunning(this, 0.5f));
    // 2.
    mx::Node* title = root->Find(kTitlePath);
    mx::Node* rewards = root->Find(kRewardsPath);
    mx::Node* rows = root->Find(kRowsPath);
    mx::Node* time = rows ? rows->Find("play_time") : nullptr;
    mx::Node* score = rows ? rows->Find("play_score") : nullptr;
    mx::Node* moves = rows ? rows->Find("play_moves") : nullptr;
    mx::Node* video = root->Find(kVideoPath);
    mx::Node* quit = root->Find("main_canvas/root/button_layout/quit_game_btn");
    mx::Node* star = title ? title->Find("level_star") : nullptr;
    // Scale hides the parts here, not the active flag, so what ShowRows and the video check
    // decided stays in force. A part that no later step scales up remains invisible.
    for (mx::Node* n : {title, rewards, time, score, moves, video, quit, star})
        if (n) n->scale = {0, 0, 1};
    // 3.
    if (title) {
        TransformExtension::DOScale(title, 0.1f, 1.15f, 0.2f, 1.f, 0.15f);
        // The resting height is read before anything moves, and each step is measured from it, so
        // the title ends where it began. The bob runs from 0.1 to 0.5 s.
        const float y = title->position.y;
        mx::Sequence& bob = mx::Tweens::MakeSequence();
        bob.AppendInterval(0.1f)
            .Append(mx::DOLocalMoveY(title, y - 20, 0.1f))
            .Append(mx::DOLocalMoveY(title, y + 10, 0.15f))
            .Append(mx::DOLocalMoveY(title, y, 0.15f));
        bob.SetTarget(mx::NodeTarget(title), mx::NodeAlive(title));
    }
    // 4.
    if (mx::Node* light = title ? title->Find("light") : nullptr)
        mx::DORotateZ(light, light->rotation_z - 360, 5).SetEase(mx::Ease::Linear).SetLoops(-1);
    // 5.
    if (star) {
        const float y = star->position.y;
        star->scale = {0.1f, 0.1f, 1};
        mx::Sequence& land = mx::Tweens::MakeSequence();
        // The star grows to full height but only 0.8 of its width, then widens to 1 as it drops
        // from the first bounce. The second bounce is half as high, 30 against 60.
        land.Append(mx::DOScaleX(star, 0.8f, 0.35f))
            .Join(mx::DOScaleY(star, 1.f, 0.35f))
            .Append(mx::DOLocalMoveY(star, y + 60, 0.15f))
            .Append(mx::DOLocalMoveY(star, y, 0.15f))
            .Join(mx::DOScaleX(star, 1.f, 0.15f))
            .Append(mx::DOLocalMoveY(star, y + 30, 0.1f))
            .Append(mx::DOLocalMoveY(star, y, 0.1f));
        land.SetTarget(mx::NodeTarget(star), mx::NodeAlive(star));
        mx::Sequence& floating = mx::Tweens::MakeSequence();
        // The landing takes 0.35 + 0.15 + 0.15 + 0.1 + 0.1 = 0.85 s, and this wait of 1 s keeps
        // the two sequences from moving the star's y at the same time. The wait is part of the
        // loop, so the star also pauses between rounds: 1 + 4 * 1.8 = 8.2 s each.
        floating.AppendInterval(1)
            .Append(mx::DOLocalMoveY(star, y + 25, 1.8f))
            .Append(mx::DOLocalMoveY(star, y, 1.8f))
            .Append(mx::DOLocalMoveY(star, y + 25, 1.8f))
            .Append(mx::DOLocalMoveY(star, y, 1.8f));
        floating.SetLoops(-1);
        floating.SetTarget(mx::NodeTarget(star), mx::NodeAlive(star));
    }
    // 6. Once the title stands, 0.1 s apart.
    mx::Sequence& rest = mx::Tweens::MakeSequence();
    // Starts where the title's scaling ends, 0.2 + 0.15 s. Time then pops at 0.45, moves at 0.55,
    // score at 0.65, the rewards at 0.75, the video at 0.85 and quit at 0.95.
    float at = 0.35f;
    for (mx::Node* row : {time, moves, score}) {
        at += 0.1f;
        // The clock has already advanced, so a missing row leaves a gap and the later parts keep
        // their times.
        if (row)
            rest.InsertCallback(at, [w = mx::Weak<mx::Node>(row)] {
                if (mx::Node* n = w.Get()) Pop(n);
            });
    }
    at += 0.1f;
    rest.InsertCallback(at, [wt = mx::Weak<mx::Node>(title), wr = mx::Weak<mx::Node>(rewards)] {
        mx::Node* area = wr.Get();
        if (!area) return;
        // Looked at when the callback runs, not when the sequence is built, so rewards added in
        // between are counted.
        bool any = false;
        for (mx::Node* row : TransformExtension::GetChilds(area))
            if (row->ChildCount() > 0) any = true;
        // An area with nothing to show stays closed.
        if (!any) return;
        // The title swells together with the rewards. Its first scaling ended at 0.35 s, so the
        // two do not compete for its scale.
        for (mx::Node* n : {wt.Get(), area}) {
            if (!n) continue;
            mx::Sequence& swell = mx::Tweens::MakeSequence();
            swell.Append(mx::DOScale(n, 1.2f, 0.25f)).Append(mx::DOScale(n, 0.9f, 0.2f)).Append(mx::DOScale(n, 1.f, 0.15f));
            swell.SetTarget(mx::NodeTarget(n), mx::NodeAlive(n));
        }
    });
    at += 0.1f;
    if (video)
        rest.InsertCallback(at, [w = mx::Weak<mx::Node>(video)] {
            mx::Node* n = w.Get();
            if (!n) return;
            Pop(n);
            // 7.
            mx::Sequence& pulse = mx::Tweens::MakeSequence();
            // The delay set below outlasts the 0.3 s pop, so the pulse begins from a button
            // resting at scale 1.
            pulse.Append(mx::DOScale(n, 1.1f, 1).SetEase(mx::Ease::Linear))
                .Append(mx::DOScale(n, 1.f, 1.5f).SetEase(mx::Ease::Linear));
            pulse.SetDelay(0.5f);
            pulse.SetLoops(-1);
            pulse.SetTarget(mx::NodeTarget(n), mx::NodeAlive(n));
        });
    at += 0.1f;
    rest.InsertCallback(at, [w = mx::Weak<mx::Node>(quit)] {
        if (mx::Node* n = w.Get()) Pop(n);
    });
    // Leaves time for the quit button's pop, 0.15 + 0.15 s, before the opening counts as done.
    rest.AppendInterval(0.3f);
    // "Opened" however the opening ends, so the back key and touches it holds come back.
    rest.OnKill([action = std::move(action)] {
        if (action) action();
    });
    // Bound to the screen's own node because this sequence drives several parts, any of which may
    // be absent.
    rest.SetTarget(mx::NodeTarget(root), mx::NodeAlive(root));
    return true;
}
