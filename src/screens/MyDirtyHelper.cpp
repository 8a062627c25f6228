/*
 * Opens the game's shared popups and tips: received rewards, the multiply offer, help pages,
 * message bubbles, the give-up warning and the fireworks of a screen. Popups come from
 * MySceneManager and are then filled and bound by path, while bubbles are built from templates at
 * an anchor node. Rewards pass through a pending record in GameData, written before they are paid,
 * and StartResetReward offers what is still there again. Handlers that can outlive their screen
 * hold it weakly, and state that several handlers must agree on sits behind a shared pointer.
 */
#include "screens/MyDirtyHelper.hpp"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "app/GameData.hpp"
#include "app/MyStackHelper.hpp"
#include "board/view/ActivitySystem.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "engine/Formatter.hpp"
#include "engine/LayerNames.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/Template.hpp"
#include "engine/layout/LayoutRebuilder.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "events/rewards/MagicHelper.hpp"
#include "framework/BackgroundCanvas.hpp"
#include "framework/BackgroundHelper.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MouseDownHelper.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/ParticleSystemHelper.hpp"
#include "framework/SceneEffects.hpp"
#include "framework/StringExtension.hpp"
#include "framework/TransformExtension.hpp"
#include "framework/UICanvas.hpp"
#include "framework/UIComplex.hpp"
#include "framework/UIPageView.hpp"
#include "screens/BoosterGetScene.hpp"
#include "screens/PassLevelHelper.hpp"
#include "screens/SceneBinding.hpp"
#include "screens/TutorialHelper.hpp"
#include "services/MyAdHelper.hpp"

using namespace scenebinding;

namespace {

// Gives null when the template cannot be found, so callers test the result and skip that one item
// instead of giving up the whole popup.
mx::Node* Instantiate(std::string_view name, mx::Node* parent) {
    auto t = LoaderHelper::GetAsset<mx::Template>(name);
    return t ? t->Instantiate(parent) : nullptr;
}

template <class T = BaseScene>
T* PopupScreen(std::string_view name, SceneEffect open = &SceneEffects::ScaleFadeInEffect) {
    return MySceneManager::GetDefault()->Popup<T>(name, std::move(open), {}, {},
                                                  BackgroundHelper::default_gray_color);
}

void CloseWithFade(BaseScene* scene) {
    MySceneManager::GetDefault()->Close(scene, &SceneEffects::ScaleFadeOutEffect);
}

// A tip bubble's life after it has popped in: it closes once, by a press or by the timer.
struct BubbleLife {
    // Weak, because the screen may take the bubble down with it before the press or the timer
    // comes.
    mx::Weak<mx::Node> node;
    bool closing = false;

    // Both closers hold the same life, so the first one sets the flag and the later one returns at
    // once. The bubble swells to 1.1 for 0.05 s, shrinks to 0 in 0.15 s and is destroyed at the
    // end, 0.2 s after the close began.
    static void Close(const std::shared_ptr<BubbleLife>& life) {
        if (life->closing) return;
        life->closing = true;
        mx::Node* n = life->node.Get();
        if (!n || n->IsPendingDestroy()) return;
        mx::Sequence& s = mx::Tweens::MakeSequence();
        s.Append(mx::DOScale(n, 1.1f, 0.05f)).Append(mx::DOScale(n, 0.f, 0.15f));
        mx::Weak<mx::Node> weak(n);
        // The sequence is tied to the node and its liveness, and the completion looks the node up
        // again rather than trusting the pointer taken above.
        s.SetTarget(mx::NodeTarget(n), mx::NodeAlive(n)).OnComplete([weak] {
            if (mx::Node* gone = weak.Get()) mx::Destroy(gone);
        });
    }
};

// The pop-in every bubble shares.
mx::Tween& PopIn(mx::Node* bubble) {
    return TransformExtension::DOScale(bubble, 0.5f, 1.1f, 0.15f, 1.f, 0.05f);
}

std::string CountText(int number) {
    return "x" + StringExtension::ToLongString(number);
}

}  // namespace

// --- the rewards-received popup ---

BoosterGetScene* MyDirtyHelper::CollectBoosters(std::vector<BoosterConfig> booster_configs,
                                                std::function<void()> callback) {
    return CollectBoosters(std::move(booster_configs), {}, std::move(callback));
}

// With adopt_pending the rewards stand in the record already, so they must not be added a second
// time; without it they are added here only if the popup fails to open. A null result means the
// callback was not run.
BoosterGetScene* MyDirtyHelper::CollectBoosters(std::vector<BoosterConfig> booster_configs,
                                                std::vector<std::string> string_fishes,
                                                std::function<void()> callback, bool adopt_pending) {
    // Empty fish names are dropped first, so neither the record nor the popup sees them.
    std::erase(string_fishes, std::string());
    auto* scene = PopupScreen<BoosterGetScene>(kRewardsPopup);
    if (!scene) {
        // Nothing is lost: the rewards wait in the record for the next start's re-offer.
        mx::log::Errorf("[Reward] the rewards popup cannot be opened; its rewards wait for the next start");
        if (!adopt_pending)
            BoosterGetScene::AddPending(BoosterGetScene::PayableLines(booster_configs), string_fishes);
        return nullptr;
    }
    // The lists are moved from here on; the failure branch above had to read them before this.
    scene->StartBoosters(std::move(booster_configs), std::move(string_fishes), std::move(callback),
                         adopt_pending);
    return scene;
}

// Opens the same popup as CollectBoosters but starts it through LuckyCardGetBoosters, and writes
// nothing to the pending record itself.
BoosterGetScene* MyDirtyHelper::LuckyCardCollectBoosters(std::vector<BoosterConfig> booster_configs,
                                                         std::vector<std::string> string_fishes,
                                                         std::function<void()> callback) {
    std::erase(string_fishes, std::string());
    auto* scene = PopupScreen<BoosterGetScene>(kRewardsPopup);
    if (!scene) {
        mx::log::Error("[Reward] the rewards popup cannot be opened");
        return nullptr;
    }
    scene->LuckyCardGetBoosters(std::move(booster_configs), std::move(string_fishes), std::move(callback));
    return scene;
}

BoosterGetScene* MyDirtyHelper::CollectFish(std::vector<std::string> string_fishes,
                                            std::function<void()> callback) {
    return CollectBoosters({}, std::move(string_fishes), std::move(callback));
}

BoosterGetScene* MyDirtyHelper::CollectFish(const std::string& string_fish, std::function<void()> callback) {
    return CollectFish(std::vector<std::string>{string_fish}, std::move(callback));
}

// Offers rewards left in the record by an earlier run. With both lists empty nothing is logged or
// queued. The log lists boosters only, so with only fish pending its list is empty.
void MyDirtyHelper::StartResetReward() {
    const GameData& data = GameData::Get();
    if (data.reset_boosters.empty() && data.reset_fishes.empty()) return;
    std::string listing;
    for (const BoosterConfig& line : data.reset_boosters)
        listing += line.booster + std::to_string(line.number) + "\n";
    mx::log::Error("[Reward] rewards left pending:\n" + listing);
    MyStackHelper::AppendStack(
        [] {
            const GameData& now = GameData::Get();
            // The record is read again when the stack gets to this entry, since its rewards may
            // have been settled while it waited. The popup receives copies of the lists, and the
            // final true tells it that they are recorded already. The entry reports whether a
            // popup really opened.
            if (now.reset_boosters.empty() && now.reset_fishes.empty()) return false;
            return CollectBoosters(now.reset_boosters, now.reset_fishes, nullptr, true) != nullptr;
        },
        0);
}

// --- the multiply popup ---

BaseScene* MyDirtyHelper::CollectBoostersByMultiple(std::vector<BoosterConfig> booster_configs, int multiple,
                                                    std::function<void()> callback, bool isBox,
                                                    bool adopt_pending) {
    // Lines of zero or less are dropped once, at the start, so the record, the pictures and the
    // payment all work from the same list.
    std::vector<BoosterConfig> lines;
    for (const BoosterConfig& line : booster_configs)
        if (line.number > 0) lines.push_back(line);
    // Until a choice pays them they wait in the record: a killed process offers them
    // again at the next start (once, as they are).
    if (!adopt_pending) BoosterGetScene::AddPending(lines, {});
    // This popup uses its own entrance, which looks for the same title, reward area and buttons by
    // path.
    BaseScene* scene = PopupScreen(kMultiplyPopup, &MyDirtyHelper::CustomizeFadeInEffect);
    if (!scene) {
        mx::log::Error("[Reward] the reward popup cannot be opened; its rewards wait for the next start");
        return nullptr;
    }
    mx::Node* root = scene->node();
    if (mx::Node* area = root->Find("main_canvas/root/reward_layouts")) {
        for (const BoosterConfig& line : lines) {
            const std::string name = isBox ? "reward_booster_box_ui" : "reward_" + line.booster + "_ui";
            mx::Node* item = Instantiate(name, area);
            if (!item) {
                mx::log::Warningf("[Reward] no {} template; {} x{} is paid without being shown", name,
                                  line.booster, line.number);
                // Only the picture is skipped: the line stays in the list and is paid with the
                // others.
                continue;
            }
            SetText(item, "number", CountText(line.number));
            BoosterGetScene::AddGlow(item, isBox ? "box_icon" : "icon");
        }
        mx::LayoutRebuilder::ForceRebuild(area);
    }
    SetText(root, "main_canvas/root/button_multiple/label", mx::Formatter::Format("x{0}", multiple));
    // The first line alone decides the icon of the multiply button; the test for an empty list
    // must come before front().
    if (!lines.empty() && lines.front().booster == "booster_shell")
        if (mx::Node* icon = root->Find("main_canvas/root/button_multiple/icon"))
            if (auto* image = icon->GetComponent<mx::Image>())
                image->SetSprite(std::string_view("image_diamond.png"));

    // Shared, because each button's handler holds its own copy of the pay function; a plain bool
    // would be copied along and both could pay.
    auto paid = std::make_shared<bool>(false);
    auto shared_callback = std::make_shared<std::function<void()>>(std::move(callback));
    mx::Weak<BaseScene> weak(scene);
    // Settles the popup once. With a multiple of 3, cancel passes 1 and a watched video passes 3
    // to AppendBoosterConfigs, but RemovePending gets the plain lines in both cases, as that is
    // how they were recorded. If cancel answers before the video's result arrives, the late result
    // finds the flag set and does nothing. A screen that is already gone skips only the closing,
    // not the payment.
    auto pay = [paid, lines, shared_callback, weak](int times) {
        if (*paid) return;
        *paid = true;
        if (BaseScene* s = weak.Get()) MySceneManager::GetDefault()->Close(s);
        PassLevelHelper::AppendBoosterConfigs(lines, times);
        BoosterGetScene::RemovePending(lines, {});
        if (times == 1) MyAdHelper::ShowInterstitialAdWithLoading(nullptr);
        // Run last, when the popup has been told to close and the rewards are paid and off the
        // record.
        if (*shared_callback) (*shared_callback)();
    };
    OnClick(root, "main_canvas/root/button_cancel", [pay] { pay(1); });
    OnClick(root, "main_canvas/root/button_multiple", [pay, paid, multiple] {
        // Keeps a tap on a popup that has already paid from starting a video.
        if (*paid) return;
        MyAdHelper::ShowRewardVideoWithLoading([pay, multiple](bool watched) {
            // No video, or one closed early: the popup stays for cancel.
            if (watched) pay(multiple);
        });
    });
    return scene;
}

// Brings the parts in one after another: title, rewards, then both buttons together. With all
// parts present it takes the given duration plus 0.25 + 0.1 + 0.25 + 0.1 + 0.25, so 0.95 s more. A
// missing part is left out, and a null screen calls back at once.
void MyDirtyHelper::CustomizeFadeInEffect(BaseScene* baseScene, float duration,
                                          std::function<void()> callback) {
    if (!baseScene) {
        if (callback) callback();
        return;
    }
    mx::Node* root = baseScene->node();
    mx::Node* title = root->Find("main_canvas/root/title_label");
    mx::Node* rewards = root->Find("main_canvas/root/reward_layouts");
    mx::Node* cancel = root->Find("main_canvas/root/button_cancel");
    mx::Node* multiple = root->Find("main_canvas/root/button_multiple");
    // The resting scale and place are read before the parts are moved to their starting state;
    // read later, the tweens would end where they began. A title resting at y 300 starts at 200
    // and returns to 300.
    const mx::Vec3 scale = rewards ? rewards->scale : mx::Vec3{1, 1, 1};
    const mx::Vec2 title_at = title ? title->AnchoredPosition() : mx::Vec2{};
    if (rewards) rewards->scale = {0, 0, 1};
    for (mx::Node* b : {cancel, multiple})
        if (b) b->scale = {0, 0, 1};
    if (title) title->SetAnchoredPosition(title_at - mx::Vec2{0, 100});
    // One timeline under the screen's effect id: it ends (and hands on) however it ends.
    mx::Sequence& s = mx::Tweens::MakeSequence();
    s.SetId(baseScene->EffectId());
    // A negative duration counts as no delay.
    s.AppendInterval(std::max(0.f, duration));
    if (title) s.Append(mx::DOAnchorPos(title, title_at, 0.25f));
    s.AppendInterval(0.1f);
    if (rewards) s.Append(mx::DOScale(rewards, scale, 0.25f));
    s.AppendInterval(0.1f);
    if (cancel) s.Append(mx::DOScale(cancel, 1.f, 0.25f));
    if (multiple) s.Join(mx::DOScale(multiple, 1.f, 0.25f));
    // With neither button there is nothing to scale, so a pause of the same 0.25 s keeps the
    // timeline's length.
    s.AppendInterval(cancel || multiple ? 0.f : 0.25f);
    auto done = std::make_shared<std::function<void()>>(std::move(callback));
    s.OnKill([done] {
        if (auto d = std::move(*done)) d();
    });
}

// --- help pages ---

namespace {

constexpr std::string_view kHelpClose = "main_canvas/root/title_background/close_button";

// The pages in a page view: swipes turn them and the buttons go through it.
UIPageView* HelpPages(BaseScene* tutorial_scene) {
    mx::Node* pages = tutorial_scene->node()->Find(MyDirtyHelper::kHelpPagesPath);
    return pages ? pages->GetComponent<UIPageView>() : nullptr;
}

}  // namespace

// Shows the help pages from the first one. If the screen cannot be opened the callback still runs,
// so a caller waiting for the end of the help goes on.
BaseScene* MyDirtyHelper::ViewTutorialScene(bool /*visable_button_close*/, std::function<void()> callback) {
    BaseScene* scene = PopupScreen(kHelpScreen);
    if (!scene) {
        mx::log::Error("[Tutorial] the help pages cannot be opened");
        if (callback) callback();
        return nullptr;
    }
    auto closed = std::make_shared<bool>(false);
    auto shared_callback = std::make_shared<std::function<void()>>(std::move(callback));
    mx::Weak<BaseScene> weak(scene);
    UIPageView* view = HelpPages(scene);
    // The page points and the buttons follow each page reached; the registration lives
    // with the close button's binding, that is with the screen.
    auto page_changed = std::make_shared<ListenerHandle>();
    // The view counts pages from 0 and the update from 1: index 0 lights point 1.
    if (view)
        *page_changed = view->PageChanged.Add([weak](int index) {
            if (BaseScene* s = weak.Get()) UpdateTutorialScene(s, index + 1, kHelpPages);
        });
    OnClick(scene->node(), kHelpClose, [closed, shared_callback, weak, page_changed] {
        // A second tap or the back key while it fades: nothing more.
        if (*closed) return;
        *closed = true;
        if (BaseScene* s = weak.Get()) CloseWithFade(s);
        if (auto cb = std::move(*shared_callback)) cb();
    });
    // The listener is in place before Init, so a page change raised there would reach the points
    // and buttons. Without a view nothing raises that event, and page 1 is set by hand.
    if (view)
        view->Init(0);
    else
        UpdateTutorialScene(scene, 1, kHelpPages);
    return scene;
}

// Draws the state of one page, counted from 1, and binds both buttons for it. Without a view, on
// page 2 of 5, next leads to 3 and previous to 1; on page 5 next closes the help, and on page 1
// previous has no action. With a view the buttons ask the view to turn, and its event leads back
// here.
void MyDirtyHelper::UpdateTutorialScene(BaseScene* tutorial_scene, int current_page, int total_page) {
    if (!tutorial_scene) return;
    mx::Node* root = tutorial_scene->node();
    UIPageView* view = HelpPages(tutorial_scene);
    for (int i = 1; i <= total_page; ++i) {
        // Pages in a page view all stay; it shows the current one.
        if (!view) SetActive(root, "main_canvas/root/tutorial_" + std::to_string(i), i == current_page);
        if (mx::Node* point =
                root->Find("main_canvas/root/page_index/tutorial_page_point_" + std::to_string(i)))
            if (auto* c = point->GetComponent<UIComplex>()) c->SetState(i == current_page);
    }
    mx::Weak<BaseScene> weak(tutorial_scene);
    mx::Weak<UIPageView> weak_view(view);
    auto go = [weak, total_page](int page) {
        if (BaseScene* s = weak.Get()) UpdateTutorialScene(s, page, total_page);
    };
    // Closing goes through the close button's own click, so the guard against a second close and
    // the callback stay in one place.
    auto close = [weak] {
        BaseScene* s = weak.Get();
        if (mx::Button* b = s ? ButtonAt(s->node(), kHelpClose) : nullptr) b->onClick.Invoke();
    };
    if (mx::Button* next = ButtonAt(root, "main_canvas/root/next_button")) {
        // The old listeners must go on each update: those made without a view carry the number of
        // the page they were bound on, and would pile up with every turn.
        next->onClick.RemoveAllListeners();
        if (auto* c = next->GetComponent<UIComplex>()) c->SetState(current_page >= total_page);
        if (view) {
            // The view's own index, so taps faster than the page turns count each.
            next->onClick.AddListener([weak_view, close] {
                UIPageView* v = weak_view.Get();
                // NextPage returning false is taken as the end of the pages, and the help closes.
                if (v && !v->NextPage()) close();
            });
        } else if (current_page >= total_page) {
            next->onClick.AddListener(close);
        } else {
            next->onClick.AddListener([go, current_page] { go(current_page + 1); });
        }
    }
    if (mx::Button* previous = ButtonAt(root, "main_canvas/root/previous_button")) {
        previous->onClick.RemoveAllListeners();
        if (auto* c = previous->GetComponent<UIComplex>()) c->SetState(current_page <= 1);
        if (view) {
            previous->onClick.AddListener([weak_view] {
                if (UIPageView* v = weak_view.Get()) v->PreviousPage();
            });
        } else if (current_page > 1) {
            previous->onClick.AddListener([go, current_page] { go(current_page - 1); });
        }
    }
}

// --- tip bubbles ---

mx::Node* MyDirtyHelper::Bubble(mx::Node* anchor, std::string_view template_name, mx::Vec3 offset,
                                bool at_anchor, const std::string* text) {
    // Without an anchor, a screen around it or the template there is no bubble and the result is
    // null. All three are checked before anything is created.
    if (!anchor) return nullptr;
    BaseScene* screen = anchor->GetComponentInParent<BaseScene>();
    if (!screen) {
        mx::log::Warningf("[Tip] {} is on no screen; no bubble", anchor->name);
        return nullptr;
    }
    auto asset = LoaderHelper::GetAsset<mx::Template>(template_name);
    if (!asset) {
        mx::log::Warningf("[Tip] no {} template; no bubble", template_name);
        return nullptr;
    }
    BackgroundCanvas* canvas = TutorialHelper::FindCanvas(screen, TutorialHelper::kCanvas, 5);
    // The anchor stands where its layout puts it, also on a screen made this frame.
    mx::LayoutRebuilder::ForceRebuild(screen->node());
    mx::Node* bubble = asset->Instantiate(anchor);
    // Centres the bubble on the anchor's own origin and keeps its depth; otherwise the template's
    // offset from the anchor stands.
    if (at_anchor) bubble->position = {0, 0, bubble->position.z};
    // The bubble is created under the anchor to take its place from there, then handed to the
    // canvas. The offset is added after the move, so it is measured in the canvas's space, not in
    // the anchor's.
    bubble->SetParent(canvas->node(), true);
    bubble->position += offset;
    if (text) SetText(bubble, "message_label", *text);
    mx::LayoutRebuilder::ForceRebuild(bubble);
    auto life = std::make_shared<BubbleLife>();
    life->node = bubble;
    // Press and timer are armed only when the pop-in is complete: an earlier press does not close
    // the bubble, and kBubbleSeconds counts from that moment.
    PopIn(bubble).OnComplete([life] {
        MouseDownHelper::StartMouseDownClick([life] { BubbleLife::Close(life); });
        mx::Tweens::DelayedCall(kBubbleSeconds, [life] { BubbleLife::Close(life); });
    });
    MyStackHelper::AppendInputBusy(0.5f, nullptr);
    return bubble;
}

mx::Node* MyDirtyHelper::CreateMessage(mx::Node* rect_transform, const std::string& string_message,
                                       mx::Vec3 offset_position, std::string_view template_name) {
    return Bubble(rect_transform, template_name, offset_position, false, &string_message);
}

mx::Node* MyDirtyHelper::CreateMessageEx(mx::Node* rect_transform, std::string_view template_name,
                                         mx::Vec3 offset_position) {
    return Bubble(rect_transform, template_name, offset_position, false, nullptr);
}

// Picks the template by the side of the screen the anchor is on: world x 1.5 takes the right one,
// -1.5 the left one, and anything from -1 to 1, both ends included, the centre one. A null anchor
// counts as 0 and then yields no bubble.
mx::Node* MyDirtyHelper::CreateMessageByX(mx::Node* rect_transform, const std::string& string_message,
                                          mx::Vec3 offset_position, std::string_view left_template,
                                          std::string_view centre_template, std::string_view right_template) {
    // The layout must be settled before x is read; the rebuild inside Bubble comes too late for
    // this choice.
    if (BaseScene* screen = rect_transform ? rect_transform->GetComponentInParent<BaseScene>() : nullptr)
        mx::LayoutRebuilder::ForceRebuild(screen->node());
    const float x = rect_transform ? rect_transform->WorldPosition().x : 0;
    const std::string_view chosen = x > 1 ? right_template : x < -1 ? left_template : centre_template;
    return CreateMessage(rect_transform, string_message, offset_position, chosen);
}

mx::Node* MyDirtyHelper::CreateMagic(mx::Node* rect_transform, mx::Vec3 offset_position) {
    return Bubble(rect_transform, kMagicTips, offset_position, true, nullptr);
}

// A bubble with a list of rewards. Unlike those from Bubble it goes on the screen's own canvas and
// gets no press or timer to close it, so it stays until the caller removes the returned node or
// its parent goes.
mx::Node* MyDirtyHelper::CreateBoostersMessage(mx::Node* rect_transform, const std::string& string_message,
                                               const RewardRows& reward_boosters, mx::Vec3 offset_position,
                                               std::string_view template_name) {
    if (!rect_transform) return nullptr;
    BaseScene* screen = rect_transform->GetComponentInParent<BaseScene>();
    ::UICanvas* canvas = screen ? screen->GetUICanvas() : nullptr;
    if (!canvas) {
        mx::log::Warningf("[Tip] {} is on no screen; no bubble", rect_transform->name);
        return nullptr;
    }
    auto asset = LoaderHelper::GetAsset<mx::Template>(template_name);
    if (!asset) {
        mx::log::Warningf("[Tip] no {} template; no bubble", template_name);
        return nullptr;
    }
    mx::LayoutRebuilder::ForceRebuild(screen->node());
    mx::Node* bubble = asset->Instantiate(rect_transform);
    bubble->SetParent(canvas->node(), true);
    bubble->position += offset_position;
    SetText(bubble, "message_label", string_message);
    if (mx::Node* rows = bubble->Find("reward_layouts")) {
        // Each row names its template and carries its number as finished text.
        for (const auto& [name, number] : reward_boosters) {
            mx::Node* row = Instantiate(name, rows);
            if (!row) {
                mx::log::Warningf("[Tip] no {} template; that reward is not listed", name);
                continue;
            }
            SetText(row, "number", number);
        }
    }
    mx::LayoutRebuilder::ForceRebuild(bubble);
    PopIn(bubble);
    MyStackHelper::AppendInputBusy(0.5f, nullptr);
    return bubble;
}

// --- leaving a deal ---

void MyDirtyHelper::ShowGiveupByRewards(SolitaireBoard* solitaire_board, std::function<void(bool)> callback) {
    // Lists what the player would leave behind, counting only systems that exist and hold more
    // than zero. A puzzle count of 3 and a battle pass count of 0 give one row, "x3"; a null board
    // gives none.
    RewardRows rows;
    if (solitaire_board) {
        if (solitaire_board->puzzle_system && solitaire_board->puzzle_system->RewardNumber() > 0)
            rows.emplace_back("level_reward_puzzle",
                              mx::Formatter::Format("x{0}", solitaire_board->puzzle_system->RewardNumber()));
        if (solitaire_board->battle_pass_system && solitaire_board->battle_pass_system->RewardNumber() > 0)
            rows.emplace_back(
                "level_reward_battle_pass",
                mx::Formatter::Format("x{0}", solitaire_board->battle_pass_system->RewardNumber()));
    }
    ShowGiveup(rows, std::move(callback));
}

void MyDirtyHelper::ShowGiveup(const RewardRows& rows, std::function<void(bool)> callback) {
    // Shared, so that the handlers of both buttons draw on one callback; with a copy each, both
    // could answer.
    auto answer = std::make_shared<std::function<void(bool)>>(std::move(callback));
    auto reply = [answer](bool go_on) {
        if (auto cb = std::move(*answer)) cb(go_on);  // answered once
    };
    // With nothing to lose the question goes to MagicHelper instead of the warning popup, and only
    // true can come back from here.
    if (rows.empty()) {
        MagicHelper::CreateMessage([reply] { reply(true); });
        return;
    }
    BaseScene* scene = PopupScreen(kGiveUpScreen);
    if (!scene) {
        mx::log::Error("[Reward] the give-up warning cannot be opened; the player stays in the deal");
        // A warning that cannot be shown counts as a refusal, so rewards are not given up without
        // the player being asked.
        reply(false);
        return;
    }
    mx::Node* root = scene->node();
    if (mx::Node* area = root->Find("main_canvas/root/reward_layouts")) {
        for (const auto& [name, number] : rows) {
            mx::Node* item = Instantiate(name, area);
            if (!item) {
                mx::log::Warningf("[Reward] no {} template; that reward is not listed", name);
                continue;
            }
            SetText(item, "number", number);
        }
        mx::LayoutRebuilder::ForceRebuild(area);
    }
    mx::Weak<BaseScene> weak(scene);
    OnClick(root, "main_canvas/root/sure_button", [weak, reply] {
        // The fade-out starts before the answer, so whatever the callback opens finds this popup
        // already closing.
        if (BaseScene* s = weak.Get()) CloseWithFade(s);
        reply(true);
    });
    OnClick(root, "main_canvas/root/close_button", [weak, reply] {
        if (BaseScene* s = weak.Get()) CloseWithFade(s);
        reply(false);
    });
}

// --- fireworks ---

mx::Routine MyDirtyHelper::ParticleSystemRunning(BaseScene* base_scene, float particle_duration) {
    // Taken before the first wait and looked up again after each one, since the screen may close
    // in between; the raw pointer is not used later.
    mx::Weak<BaseScene> weak(base_scene);
    co_await mx::WaitSeconds(0.5);
    std::vector<std::string> fireworks;
    for (int i = 1; i <= 5; ++i) fireworks.push_back("Firework_Fish_" + std::to_string(i) + ".prefab");
    mx::Random::Shuffle(fireworks.begin(), fireworks.end());
    std::vector<mx::Vec3> points;
    if (BaseScene* scene = weak.Get()) {
        for (int i = 1; i <= 5; ++i) {
            mx::Node* point = scene->node()->Find("main_canvas/root/fireworks_point_" + std::to_string(i));
            // A missing point is skipped, so the template decides how many fireworks there are, up
            // to five.
            if (!point) continue;
            mx::Vec3 at = point->WorldPosition();
            at.x += mx::Random::Range(-0.5f, 0.5f);
            at.y += mx::Random::Range(-0.5f, 0.5f);
            points.push_back(at);
        }
    }
    // Names and points are shuffled apart, so both the order and the pairing change from run to
    // run, yet no firework or point is used twice.
    mx::Random::Shuffle(points.begin(), points.end());
    const mx::WaitSeconds between(particle_duration);
    // Three points give three of the five fireworks. There is a wait after the last one too: five
    // points at 0.4 s end 2.5 s after the start, the first half second included.
    for (std::size_t k = 0; k < points.size() && k < fireworks.size(); ++k) {
        BaseScene* scene = weak.Get();
        if (!scene) co_return;
        MyAudioHelper::PlaySound("play_firework");
        // One below the screen's own layer, held within 16 bits before the narrowing cast: layer
        // 10 gives 9, and 40000 gives 32767 instead of wrapping to a negative order.
        const auto order = static_cast<std::int16_t>(std::clamp(scene->GetLayer() - 1, -32768, 32767));
        if (mx::Node* firework =
                ParticleSystemHelper::Instantiate(fireworks[k], scene->node(), points[k], order))
            firework->scale = {0.6f, 0.6f, 0.6f};
        co_await between;
    }
}

int MyDirtyHelper::LayerIndex(std::string_view layer_name) {
    return mx::LayerNames::NameToLayer(layer_name);
}

// Applies to the node and everything beneath it; a null node is ignored.
void MyDirtyHelper::UpdateLayer(mx::Node* node, std::string_view layer_name) {
    if (!node) return;
    mx::LayerNames::SetLayerRecursively(node, layer_name);
}
