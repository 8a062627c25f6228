/*
 * Runs the star rating dialog. StartRate wires the star row and the buttons and may play
 * StarAnimation first; each chosen star changes the face and binds the rate button to that number.
 * Submit then goes one of two ways: five stars run the FiveStars routine, which opens the store
 * and reports the rating, and fewer open RateFeedbackScene, which reports it with the player's
 * words. submitted_ stops further stars and taps once a rating is given.
 */
#include "services/RateScene.hpp"

#include <utility>
#include <vector>

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Weak.hpp"
#include "engine/bundle/Sprite.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiTweens.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/PlatformHelper.hpp"
#include "framework/SceneEffects.hpp"
#include "framework/TransformExtension.hpp"
#include "framework/UIRateStar.hpp"
#include "framework/UIRateStarItem.hpp"
#include "services/MyRateHelper.hpp"
#include "services/RateFeedbackScene.hpp"

namespace {

// The store step of five stars, cut short (the dialog went mid-step): what the step still
// owed is done once, so the wait screen does not stay and the rating is not lost.
struct FiveStarGuard {
    std::function<void()> on_rated;
    mx::Weak<BaseScene> waiting;
    bool done = false;

    void Finish() {
        // The flag goes up before the work, so a second call, even one made from inside on_rated,
        // finds it set and returns.
        if (std::exchange(done, true)) return;
        if (BaseScene* w = waiting.Get()) MySceneManager::GetFront()->Close(w);
        if (on_rated) on_rated();
        MyRateHelper::RateReport(5, {}, "");
    }
    // The guard lives in the routine's frame. When the routine is dropped at one of its waits, the
    // frame is destroyed and this destructor finishes the step; after a normal end done is set and
    // nothing happens.
    ~FiveStarGuard() {
        if (done) return;
        mx::log::Warning("[Rate] the five-star step was cut short; it is finished now");
        Finish();
    }
};

}  // namespace

std::shared_ptr<const mx::Sprite> RateScene::LoadExpression(int star_number) {
    const std::string_view name = MyRateHelper::ExpressionSprite(star_number);
    if (name.empty()) return nullptr;
    if (auto sprite = LoaderHelper::GetAsset<mx::Sprite>(name)) return sprite;
    // Our bundles keep every packed file below "Assets/Builds/".
    constexpr std::string_view kAssets = "Assets/";
    // Tries the bundle path when the plain name is not found: "Assets/UI/face.png" becomes
    // "Assets/Builds/UI/face.png". A name that already has the longer prefix is not tried again.
    if (name.starts_with(kAssets) && !name.starts_with("Assets/Builds/"))
        return LoaderHelper::GetAsset<mx::Sprite>("Assets/Builds/" + std::string(name.substr(kAssets.size())));
    return nullptr;
}

void RateScene::ChangeExpression(mx::Node* expression, int star_number, bool animate) {
    if (!expression) return;
    auto* image = expression->GetComponent<mx::Image>();
    auto sprite = LoadExpression(star_number);
    if (!image || !sprite) {
        // Only a number from 1 to 5 should have a face, so only there is a missing one worth a
        // warning.
        if (star_number >= 1 && star_number <= 5)
            mx::log::Warningf("[Rate] no face for {} stars", star_number);
        return;
    }
    if (!animate) {
        image->SetSprite(sprite);
        return;
    }
    mx::Weak<mx::Image> weak(image);
    mx::Sequence& seq = mx::Tweens::MakeSequence();
    seq.SetTarget(mx::NodeTarget(expression), mx::NodeAlive(expression));
    // Shrinks the face in 0.1 s, swaps the sprite while nothing is visible, holds for 0.02 s and
    // grows it back in 0.1 s, about 0.22 s in all. The callback keeps the sprite alive and the
    // image only weakly.
    seq.Append(mx::DOScale(expression, 0.f, 0.1f));
    seq.AppendCallback([weak, sprite] {
        if (mx::Image* i = weak.Get()) i->SetSprite(sprite);
    });
    seq.AppendInterval(0.02f);
    seq.Append(mx::DOScale(expression, 1.f, 0.1f));
}

void RateScene::SetButtonEnabled(mx::Node* button, bool enabled) {
    if (!button) return;
    if (auto* b = button->GetComponent<mx::Button>()) b->interactable = enabled;
    TransformExtension::SetGrayTransform(button, enabled ? std::string_view{} : kGrayMaterial);
    if (mx::Node* label = button->Find("label")) label->SetActive(enabled);
    if (mx::Node* placeholder = button->Find("default_label")) placeholder->SetActive(!enabled);
}

void RateScene::StartRate(std::function<void()> on_rated, bool flag) {
    on_rated_ = std::move(on_rated);
    chosen_ = 0;
    submitted_ = false;
    mx::Node* root = node();
    auto* stars = root->Find(kStarsPath) ? root->Find(kStarsPath)->GetComponent<UIRateStar>() : nullptr;
    if (!stars) {
        mx::log::Errorf("[Rate] the rating dialog has no star row at {}", kStarsPath);
        return;
    }
    // Taken after the check for the star row, so the early return leaves nothing behind. The name
    // is given back to DeleteGraphicRaycaster below at once, or by StarAnimation at its end.
    const std::string lock = AppendGraphicRaycaster();
    mx::Node* rate = root->Find(kRatePath);
    SetButtonEnabled(rate, false);
    mx::Weak<RateScene> self(this);
    stars->OnStart([self](int n) {
        RateScene* s = self.Get();
        if (!s || s->submitted_) return;
        s->chosen_ = n;
        ChangeExpression(s->node()->Find(kExpressionPath), n, true);
        mx::Node* button = s->node()->Find(kRatePath);
        SetButtonEnabled(button, true);
        if (auto* b = button ? button->GetComponent<mx::Button>() : nullptr) {
            // Each chosen star replaces the previous binding. Without this, choosing 3 and then 5
            // would run Submit(3) first, and submitted_ would then shut out the 5.
            b->onClick.RemoveAllListeners();
            b->onClick.AddListener([self, n] {
                if (RateScene* r = self.Get()) r->Submit(n);
            });
        }
    });
    if (mx::Node* close = root->Find(kClosePath))
        if (auto* b = close->GetComponent<mx::Button>()) {
            b->onClick.RemoveAllListeners();
            b->onClick.AddListener([self] {
                RateScene* s = self.Get();
                if (!s || s->submitted_) return;
                // Nothing more is stored: the prompt moved on when it opened.
                MySceneManager::GetDefault()->Close(s, &SceneEffects::ScaleFadeOutEffect);
            });
        }
    if (flag)
        StartRoutine(StarAnimation(lock));
    else
        DeleteGraphicRaycaster(lock);
}

mx::Routine RateScene::StarAnimation(std::string lock) {
    co_await mx::WaitSeconds(0.7);
    mx::Node* row = node()->Find(kStarsPath);
    std::vector<UIRateStarItem*> items = row ? row->GetComponentsInChildren<UIRateStarItem>(true)
                                             : std::vector<UIRateStarItem*>{};
    // The loop waits between stars, and a star may be destroyed meanwhile, so each is held weakly
    // and looked up again at its turn.
    std::vector<mx::Weak<UIRateStarItem>> stars(items.begin(), items.end());
    for (const auto& weak : stars) {
        UIRateStarItem* star = weak.Get();
        if (!star) continue;
        star->SetState(false);
        mx::Node* light = star->node()->Find("light");
        mx::Node* glow = star->node()->Find("light_bg");
        mx::Sequence& seq = mx::Tweens::MakeSequence();
        seq.SetTarget(mx::NodeTarget(star->node()), mx::NodeAlive(star->node()));
        if (light) {
            light->scale = {0, 0, 1};
            seq.Insert(0, mx::DOScale(light, 1.f, 0.5f));
        }
        if (glow) {
            mx::Weak<mx::Node> g(glow);
            auto* image = glow->GetComponent<mx::Image>();
            // The glow appears at 0.2 s with scale 0.4 and full alpha, grows from 0.3 to 0.6 s,
            // fades from 0.5 to 0.7 s and is then hidden. Scale and alpha are set again here
            // because an earlier run leaves it grown and faded out.
            seq.InsertCallback(0.2f, [g] {
                if (mx::Node* n = g.Get()) {
                    n->scale = {0.4f, 0.4f, 1};
                    n->SetActive(true);
                    if (auto* i = n->GetComponent<mx::Image>()) i->SetAlpha(1);
                }
            });
            seq.Insert(0.3f, mx::DOScale(glow, 1.f, 0.3f));
            if (image) seq.Insert(0.5f, mx::DOFade(image, 0.f, 0.2f));
            seq.InsertCallback(0.7f, [g] {
                if (mx::Node* n = g.Get()) n->SetActive(false);
            });
        }
        co_await mx::WaitSeconds(0.2);
    }
    co_await mx::WaitSeconds(1.0);
    // The last star began 1.2 s ago and its sequence takes 0.7 s, so the row is reset only after
    // every light has finished.
    if (auto* row_stars = row ? row->GetComponent<UIRateStar>() : nullptr) row_stars->UpdateNumber(0);
    co_await mx::WaitSeconds(0.5);
    if (mx::Node* fifth = row ? row->Find("5") : nullptr) {
        mx::Sequence& wiggle = mx::Tweens::MakeSequence();
        wiggle.SetTarget(mx::NodeTarget(fifth), mx::NodeAlive(fifth));
        // The outer turns cover 8 degrees in 0.08 s and the inner ones 16 degrees in 0.16 s, so
        // the swing keeps one speed. Together they take 0.8 s and end upright, within the 1.0 s
        // wait that follows.
        const std::pair<float, float> turns[] = {{8, 0.08f},  {-8, 0.16f}, {8, 0.16f},
                                                 {-8, 0.16f}, {8, 0.16f},  {0, 0.08f}};
        for (const auto& [angle, seconds] : turns) wiggle.Append(mx::DORotateZ(fifth, angle, seconds));
    }
    co_await mx::WaitSeconds(1.0);
    DeleteGraphicRaycaster(lock);
}

void RateScene::Submit(int star_number) {
    if (submitted_) return;
    // The first tap takes the button away, so a second cannot send a second row.
    submitted_ = true;
    SetButtonEnabled(node()->Find(kRatePath), false);
    if (star_number >= 5) {
        // The dialog stays open here, since the routine runs on it and closes it itself; the close
        // at the end of this method is only for lower ratings.
        StartRoutine(FiveStars());
        return;
    }
    auto* form = MySceneManager::GetDefault()->Popup<RateFeedbackScene>(
        MyRateHelper::kFeedbackTemplate, &SceneEffects::ScaleFadeInEffect, SceneEffect{}, SceneEffect{}, 0.8f);
    // Without the form the rating is still reported, with an empty text. on_rated_ is not run on
    // this path.
    if (!form) {
        mx::log::Errorf("[Rate] no {} template; the rating of {} stars is sent without words",
                        MyRateHelper::kFeedbackTemplate, star_number);
        MyRateHelper::RateReport(star_number, {}, "");
    } else {
        form->StartRateFeedback(star_number, on_rated_);
    }
    MySceneManager::GetDefault()->Close(this);
}

mx::Routine RateScene::FiveStars() {
    // Made before the first wait and with its own copy of on_rated, so the step can be finished
    // even when the dialog is already being destroyed.
    FiveStarGuard guard{on_rated_, {}, false};
    guard.waiting = MySceneManager::GetFront()->Popup<BaseScene>(kWaitingTemplate, SceneEffect{}, SceneEffect{},
                                                                 SceneEffect{}, 0.8f);
    co_await mx::WaitSeconds(0.5);
    PlatformHelper::RateApp();
    co_await mx::WaitSeconds(0.5);
    if (BaseScene* w = guard.waiting.Get()) MySceneManager::GetFront()->Close(w);
    // Forgets the wait screen just closed, so that Finish does not close it a second time.
    guard.waiting.Reset();
    MySceneManager::GetDefault()->Close(this, &SceneEffects::ScaleFadeOutEffect);
    // Comes last on the normal path: it runs on_rated and sends the report, and sets done so that
    // the destructor adds nothing.
    guard.Finish();
}
