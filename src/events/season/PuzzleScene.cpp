/*
 * Presents one visit to the puzzle screen: the picture as last committed, then the newly drawn
 * pieces flying in, and finally a button that either collects a reward or starts a deal.
 * StartPuzzle lays out the committed state and starts AppendPuzzleRunning, which plays the pending
 * pieces and commits them only after their animations. That commit fills milestones_, which
 * CollectNow pays. The flags closed_ and acted_ keep closing, collecting and playing from
 * overlapping.
 */
#include "events/season/PuzzleScene.hpp"

#include <algorithm>
#include <memory>

#include "app/MySolitaireHelper.hpp"
#include "app/MyStackHelper.hpp"
#include "aquarium/FishHelper.hpp"
#include "aquarium/FishThumnail.hpp"
#include "engine/Formatter.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "engine/Weak.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/UiTweens.hpp"
#include "events/season/EventScreenScope.hpp"
#include "events/season/HubLocks.hpp"
#include "events/season/PuzzleData.hpp"
#include "framework/LocalizationHelper.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/ParticleSystemExtension.hpp"
#include "framework/SceneEffects.hpp"
#include "framework/UIComplex.hpp"
#include "framework/UIEffectHelper.hpp"
#include "framework/UIProgress.hpp"
#include "framework/UIRemainLabel.hpp"
#include "screens/MyDirtyHelper.hpp"
#include "screens/SceneBinding.hpp"

namespace {

// Both arrays are indexed by milestone row, so their order has to match the table's; ParseConfig
// accepts exactly three rows.
constexpr const char* kMilestones[3] = {"booster_coins_1", "booster_coins_2", "reward_fish"};
constexpr const char* kMilestoneLabels[3] = {"booster_coins_1_label", "booster_coins_2_label", "reward_fish_label"};

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

void FadeGraphics(mx::Node* root, float from, float to, float seconds) {
    for (mx::Graphic* g : root->GetComponentsInChildren<mx::Graphic>(true)) {
        g->SetAlpha(from);
        mx::DOFade(g, to, seconds);
    }
}

}  // namespace

// Pending pieces are left covered and out of the bar's value here, since the routine started at
// the end animates them. Without a root or a record it returns before that routine starts, so
// nothing is committed.
void PuzzleScene::StartPuzzle(const PuzzleConfig& puzzle_config, PuzzleData* puzzle_data,
                              std::function<void()> callback) {
    mx::Node* root = node()->Find(kRoot);
    if (!root || !puzzle_data) {
        mx::log::Errorf("{} the puzzle screen has no {}", PuzzleHelper::kTag, kRoot);
        return;
    }
    const auto& rows = puzzle_config.puzzle_configs;
    const int shown = static_cast<int>(puzzle_data->reward_numbers.size());
    const int total = puzzle_config.TotalPieces();
    if (mx::Node* label = root->Find("ramain_bg/label"))
        if (auto* remain = label->GetComponent<UIRemainLabel>()) remain->SetString(puzzle_data->limit_ticks);
    mx::Node* bar_node = root->Find("progress_background");
    if (bar_node) {
        if (auto* bar = bar_node->GetComponent<UIProgress>()) {
            bar->SetMaxValue(static_cast<float>(std::max(total, 1)));
            bar->SetValue(static_cast<float>(shown));
        }
        const float width = bar_node->RectSize().x;
        button_rewards.clear();
        for (int k = 0; k < 3; ++k) {
            const int at = k < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(k)].puzzle_number : 0;
            scenebinding::SetText(bar_node, std::string("labels_num/") + kMilestoneLabels[k], std::to_string(at));
            mx::Node* m = bar_node->Find(kMilestones[k]);
            if (m) {
                // Each milestone stands where its number of pieces lies along the bar.
                const float x = -width / 2 + width * static_cast<float>(at) / static_cast<float>(std::max(total, 1));
                // Measured from the bar's centre: with a width of 600, 9 pieces and a milestone at
                // 3, x is -300 + 600 * 3 / 9 = -100, and the milestone at 9 sits on the right end
                // at 300.
                m->position.x = x;
                if (mx::Node* l = bar_node->Find(std::string("labels_num/") + kMilestoneLabels[k])) l->position.x = x;
                if (auto* look = m->GetComponent<UIComplex>()) look->SetState(shown < at);
            }
            // A missing button is stored as null, so that index k keeps meaning milestone k.
            button_rewards.push_back(m ? m->GetComponent<mx::Button>() : nullptr);
        }
    }
    if (mx::Node* holder = root->Find("puzzle_item/puzzle_item_front")) {
        const std::string fish = PuzzleHelper::RoundFish(puzzle_data->round_number);
        if (!fish.empty())
            StartRoutine(FishHelper::CreateFishThumbnailAsync(this, fish, holder, [](mx::Node* thumbnail) {
                if (auto* t = thumbnail ? thumbnail->GetComponent<FishThumnail>() : nullptr) t->StopAnim();
            }));
    }
    // A cover lies over each piece not yet committed, pending ones included, because PlayPiece
    // needs the cover to copy. A finished picture has none.
    for (int i = 1; i <= total; ++i)
        scenebinding::SetActive(root, mx::Formatter::Format("puzzle_item/front/{0}", i),
                                shown < total && !Contains(puzzle_data->reward_numbers, i));
    scenebinding::OnClick(node(), kClosePath, [this] { Close(); });
    scenebinding::OnClick(node(), kHelpPath, [] { PuzzleHelper::ViewTutorialScene(); });
    // The flag is cleared as it is used, otherwise the next visit would press the help as well.
    if (PuzzleHelper::running_button_help) {
        PuzzleHelper::running_button_help = false;
        PressHelpSoon();
    }
    StartRoutine(AppendPuzzleRunning(puzzle_config, std::move(callback)));
}

// The config and the callback are taken by value because the coroutine outlives the call that
// starts it, and references could dangle after the first wait. Screen and record can change during
// a wait, hence the repeated checks of self, the record and closed_.
mx::Routine PuzzleScene::AppendPuzzleRunning(PuzzleConfig puzzle_config, std::function<void()> callback) {
    mx::Weak<PuzzleScene> self(this);
    const hublocks::TouchesOff touches(this);
    mx::Node* root = node()->Find(kRoot);
    if (!root) co_return;
    const PuzzleData* data = PuzzleHelper::Data();
    if (!data) co_return;
    mx::Node* play = root->Find("button_play");
    if (play) play->scale = {0, 0, 1};
    co_await mx::WaitSeconds(0.5f);
    data = PuzzleHelper::Data();
    if (!data) co_return;
    // A copy, because the loop below waits between pieces and CommitPieces empties the original
    // list.
    const std::vector<int> pending = data->next_reward_numbers;
    const int shown = static_cast<int>(data->reward_numbers.size());
    const int total = puzzle_config.TotalPieces();
    const auto& rows = puzzle_config.puzzle_configs;
    // 2. Milestone tips.
    for (int k = 0; k < static_cast<int>(button_rewards.size()) && k < static_cast<int>(rows.size()); ++k) {
        mx::Button* b = button_rewards[static_cast<std::size_t>(k)];
        if (!b) continue;
        // Counts the pending pieces as already in place: a milestone at 9 with 4 shown and 2
        // pending leaves 3. Zero or less means reached, and its button is made inert.
        const int remain = rows[static_cast<std::size_t>(k)].puzzle_number - shown - static_cast<int>(pending.size());
        b->interactable = remain > 0;
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([self, k, remain] {
            if (PuzzleScene* s = self.Get(); s && remain > 0) s->ShowTip(k, remain);
        });
    }
    // 3. The pieces, one every 0.36 s.
    for (std::size_t i = 0; i < pending.size(); ++i) {
        mx::Node* cover = root->Find(mx::Formatter::Format("puzzle_item/front/{0}", pending[i]));
        if (cover)
            StartRoutine(PlayPiece(cover));
        else
            mx::log::Warningf("{} no cover for piece {}; it shows without its flight", PuzzleHelper::kTag, pending[i]);
        if (i + 1 < pending.size()) co_await mx::WaitSeconds(kPieceGap);
    }
    // Covers the last flight: PlayPiece takes 0.2 + 0.08 + 0.08 = 0.36 s, so the bar moves only
    // once the piece has landed.
    if (!pending.empty()) co_await mx::WaitSeconds(0.2f + 0.16f);
    if (!self.Get()) co_return;
    // 4. The bar.
    const float d = std::clamp(static_cast<float>(pending.size()) * 0.3f, 0.f, 1.f);
    // The time grows by 0.3 s a piece up to one second: 2 pieces take 0.6 s, 4 or more take 1 s.
    // Without pending pieces d is 0 and the bar stays still.
    if (mx::Node* bar_node = root->Find("progress_background"))
        if (auto* bar = bar_node->GetComponent<UIProgress>(); bar && d > 0)
            bar->DoValue(static_cast<float>(shown + static_cast<int>(pending.size())), d);
    if (d > 0) co_await mx::WaitSeconds(d);
    if (!self.Get()) co_return;
    // 5. The whole picture.
    if (shown + static_cast<int>(pending.size()) >= total && !pending.empty()) {
        // Played only on a visit that adds the last pieces; with nothing pending, a finished
        // picture does not celebrate again.
        MyAudioHelper::PlaySound("get_puzzle_completed");
        for (int i = 1; i <= total; ++i) {
            if (mx::Node* outline = root->Find(mx::Formatter::Format("puzzle_item/shadow/{0}", i))) {
                mx::DOScale(outline, 1.5f, 0.3f);
                FadeGraphics(outline, 1, 0, 0.3f);
                mx::Weak<mx::Node> weak(outline);
                mx::DOScale(outline, 1.5f, 0.3f).OnComplete([weak] {
                    if (mx::Node* n = weak.Get()) mx::Destroy(n);
                });
            }
            co_await mx::WaitSeconds(0.05f);
            if (!self.Get()) co_return;
        }
    }
    // 6. and 7. A screen closed by the back key meanwhile keeps its pieces for the next visit.
    if (closed_) co_return;
    // Until here this routine has left the record unchanged, so leaving earlier means the same
    // pieces play again. The answer can include milestones from an earlier visit that were never
    // collected.
    milestones_ = PuzzleHelper::CommitPieces();
    // 8.
    if (play) {
        mx::Label* label = scenebinding::LabelAt(play, "label");
        auto* button = play->GetComponent<mx::Button>();
        if (button) button->onClick.RemoveAllListeners();
        if (milestones_.Any()) {
            scenebinding::SetActive(node(), kClosePath, false);
            if (label) label->SetText(LocalizationHelper::GetText("normal_regions", "collect_button"));
            if (button) button->onClick.AddListener([self, callback] {
                if (PuzzleScene* s = self.Get()) s->CollectNow(callback);
            });
        } else {
            if (label) label->SetText(LocalizationHelper::GetText("normal_regions", "play_button_play"));
            if (button) button->onClick.AddListener([self] {
                PuzzleScene* s = self.Get();
                if (!s || s->acted_) return;
                s->acted_ = true;
                if (EventScreenScope* scope = EventScreenScope::Of(s)) scope->Release();
                MyStackHelper::ClearStack();
                MySolitaireHelper::PlayNormalSoltaireLevel(nullptr);
            });
        }
        // 9.
        mx::DOScale(play, 1.f, 0.25f);
    }
    co_await mx::WaitSeconds(0.5f);
    if (!self.Get()) co_return;
    ready_ = true;
    // 10.
    for (mx::Button* b : button_rewards)
        if (b && b->interactable && b->node()->ActiveInHierarchy()) {
            // Shows one tip only, for the first milestone in row order that is still out of reach,
            // by invoking its own click.
            b->onClick.Invoke();
            break;
        }
}

// The flight is played by a copy while the cover stays in place until the end. The copy shrinks
// from 4 to 0.9, swells to 1.05 and settles at 1 over 0.36 s; then cover and copy go together,
// which bares the real picture underneath. Both are held weakly, since either can vanish during a
// wait.
mx::Routine PuzzleScene::PlayPiece(mx::Node* cover) {
    mx::Weak<mx::Node> weak_cover(cover);
    mx::Node* item = node()->Find("main_canvas/root/puzzle_item");
    mx::Node* copy = mx::InstantiateCopy(cover, cover->Parent());
    if (!copy || !item) co_return;
    copy->name = cover->name + "_piece";
    // The copy is a window onto its piece of the picture: a mask, the picture inside.
    if (!copy->GetComponent<mx::RectMask>()) copy->AddComponent<mx::RectMask>();
    // Only the sparkle of the cover goes with the copy; the sand stays on the cover.
    for (std::size_t c = 0; c < copy->ChildCount(); ++c) {
        mx::Node* child = copy->GetChild(c);
        child->SetActive(child->name == "effect");
    }
    for (std::string_view part : {"puzzle_item_background", "puzzle_item_front"}) {
        mx::Node* original = item->Find(part);
        if (!original) continue;
        mx::Node* picture = mx::InstantiateCopy(original, item);
        if (!picture) continue;
        // Moved under the window before the window is scaled, so the picture grows and shrinks
        // with it as one.
        picture->SetParent(copy, true);
    }
    // The copy's own image is made invisible and skipped by the fade below, so that only the
    // picture inside it appears.
    if (auto* g = copy->GetComponent<mx::Graphic>()) g->SetAlpha(0);
    ParticleSystemExtension::UpdateSortingOrderLayer(copy, UIEffectHelper::kTopOrder);
    mx::Weak<mx::Node> weak_copy(copy);
    copy->scale = {4, 4, 1};
    mx::DOScale(copy, 0.9f, 0.2f);
    for (mx::Graphic* g : copy->GetComponentsInChildren<mx::Graphic>(true)) {
        if (g == copy->GetComponent<mx::Graphic>()) continue;
        g->SetAlpha(0.1f);
        mx::DOFade(g, 1, 0.2f);
    }
    co_await mx::WaitSeconds(0.2f);
    if (!weak_copy.Get()) co_return;
    MyAudioHelper::PlaySound("get_puzzle");
    mx::DOScale(copy, 1.05f, 0.08f);
    co_await mx::WaitSeconds(0.08f);
    if (mx::Node* c = weak_copy.Get()) mx::DOScale(c, 1.f, 0.08f);
    co_await mx::WaitSeconds(0.08f);
    if (mx::Node* c = weak_cover.Get()) mx::Destroy(c);
    if (mx::Node* c = weak_copy.Get()) mx::Destroy(c);
}

// A screen on its way out can still be in the manager's list; it is passed over, so the tutorial's
// help press is not spent on it.
PuzzleScene* PuzzleScene::Open() {
    MySceneManager* manager = MySceneManager::GetDefault();
    if (!manager) return nullptr;
    for (BaseScene* s : manager->GetScenes())
        if (auto* puzzle = dynamic_cast<PuzzleScene*>(s); puzzle && !puzzle->IsPendingDestroy() && !puzzle->closed_)
            return puzzle;
    return nullptr;
}

void PuzzleScene::PressHelpSoon() {
    mx::Weak<PuzzleScene> weak(this);
    mx::Tweens::DelayedCall(PuzzleHelper::kHelpDelay, [weak] {
        PuzzleScene* s = weak.Get();
        if (mx::Button* help = s ? scenebinding::ButtonAt(s->node(), kHelpPath) : nullptr) help->onClick.Invoke();
    });
}

void PuzzleScene::ShowTip(int k, int remain) {
    if (k < 0 || k >= static_cast<int>(button_rewards.size()) || !button_rewards[static_cast<std::size_t>(k)]) return;
    const std::string message =
        mx::Formatter::Format(LocalizationHelper::GetText("normal_regions", "message_puzzle_remain_reward"), remain);
    MyDirtyHelper::CreateMessageByX(button_rewards[static_cast<std::size_t>(k)]->node(), message, {0, 50, 0},
                                    "message_left_background_label.prefab", "message_center_background_label.prefab",
                                    "message_right_background_label.prefab");
}

// acted_ makes this a one-time step and also blocks Close. The milestones are moved to a local and
// the screen is told to close before Collect brings up the rewards. The callback runs last because
// it refreshes the hub from the advanced reward_index; once all rows are paid, that hides the
// button.
void PuzzleScene::CollectNow(std::function<void()> callback) {
    if (acted_) return;
    acted_ = true;
    const PuzzleMilestones milestones = milestones_;
    milestones_ = {};
    if (EventScreenScope* scope = EventScreenScope::Of(this)) scope->Release();
    MySceneManager::GetDefault()->Close(this, &SceneEffects::ScaleFadeOutEffect);
    PuzzleHelper::Collect(milestones);
    if (callback) callback();
}

// Setting closed_ stops a running routine before its commit, so the pieces stay pending. After the
// commit, unpaid milestones are kept too: reward_index has not moved, and a later visit in the
// same round offers them again.
void PuzzleScene::Close() {
    if (closed_ || acted_) return;
    closed_ = true;
    if (EventScreenScope* scope = EventScreenScope::Of(this)) scope->Release();
    MySceneManager::GetDefault()->Close(this, &SceneEffects::ScaleFadeOutEffect);
}
