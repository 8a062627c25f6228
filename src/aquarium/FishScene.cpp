/*
 * Builds the collection book of one aquarium: a bar with gifts for the number of fish collected,
 * and the cards of its fish and decorations. StartFish settles the aquarium, then starts the title
 * pictures, the opening walk along the bar and the building of the cards as separate routines.
 * AquariumData holds the lasting state: collect_count_view says how far the bar has been shown,
 * and the claimed marks keep a gift from being paid twice. Both are saved before the matching
 * animation or popup. Cards are added one per frame, answer taps at once and get their picture
 * when their bundle is there.
 */
#include "aquarium/FishScene.hpp"

#include <algorithm>
#include <functional>
#include <memory>

#include "app/GameData.hpp"
#include "app/SystemInfoHelper.hpp"
#include "aquarium/AquariumData.hpp"
#include "aquarium/AquariumScreens.hpp"
#include "aquarium/FishDecorationInfoScene.hpp"
#include "aquarium/FishInfoScene.hpp"
#include "aquarium/FishThumbnailItem.hpp"
#include "aquarium/FishThumnail.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "aquarium/MyDecorationsHelper.hpp"
#include "engine/Formatter.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "engine/bundle/Sprite.hpp"
#include "engine/skeleton/SkeletalGraphic.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/SceneEffects.hpp"
#include "framework/ScrollViewItemCulling.hpp"
#include "framework/SpriteHelper.hpp"
#include "framework/TransformExtension.hpp"
#include "framework/UIComplex.hpp"
#include "framework/UIExtensions.hpp"
#include "framework/UIProgress.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/MyDirtyHelper.hpp"
#include "screens/SceneBinding.hpp"
#include "screens/ShellStoreHelper.hpp"

using namespace scenebinding;

// A snapshot of the gifts and the count they are measured against. Gift numbers start at 1, so
// gift n is rewards[n - 1]; max is the highest unlock count, and 0 means there is nothing to win.
struct FishScene::Collection {
    std::string aquarium;
    std::vector<AquariumCollectionRewardConfig> rewards;
    int collected = 0;
    int max = 0;
};

namespace {

constexpr std::string_view kLeftTip = "message_left_background_label.prefab";
constexpr std::string_view kCentreTip = "message_center_background_label.prefab";
constexpr std::string_view kRightTip = "message_right_background_label.prefab";

// A card's tap, with the button sound: an unlocked card opens its info, a locked one tips
// the text of `locked_key` over its picture.
void BindCard(mx::Node* item, bool unlocked, std::function<void()> open, std::string_view locked_key) {
    mx::Button* button = item->GetComponent<mx::Button>();
    if (!button) return;
    mx::Weak<mx::Node> weak_picture(item->Find("fish_thumbnail"));
    // The listener keeps locked_key as a view, so callers must pass text that outlives the card,
    // such as a literal; a temporary string would dangle.
    button->onClick.AddListener([unlocked, open = std::move(open), locked_key, weak_picture] {
        MyAudioHelper::PlaySound("button");
        if (unlocked) {
            open();
            return;
        }
        if (mx::Node* at = weak_picture.Get())
            MyDirtyHelper::CreateMessageByX(at, Text(locked_key), {0, 100, 0}, kLeftTip, kCentreTip, kRightTip);
    });
}

BoosterConfig RewardLine(const AquariumCollectionRewardConfig& reward) {
    // A reward pays one kind only: coins win when both counts are set, and without coins it is
    // shells, even if their number is 0.
    if (reward.coin_count > 0) return {BoosterHelper::kCoins, reward.coin_count};
    return {BoosterHelper::kShell, reward.shell_count};
}

mx::Image* ImageAt(mx::Node* root, std::string_view path) {
    mx::Node* n = root ? root->Find(path) : nullptr;
    return n ? n->GetComponent<mx::Image>() : nullptr;
}

// A sprite by name into the image; a missing one hides it (warned).
void PutSprite(mx::Node* root, std::string_view path, std::shared_ptr<const mx::Sprite> sprite,
               std::string_view name) {
    // An absent image node is passed over silently; only an absent sprite is worth a warning.
    mx::Image* image = ImageAt(root, path);
    if (!image) return;
    if (!sprite) {
        mx::log::Warningf("[Collection] no sprite {}; {} is hidden", name, path);
        image->node()->SetActive(false);
        return;
    }
    image->SetSprite(std::move(sprite));
}

// The gift popup of reward n. On opening the lid opens quickly with its sound and the
// lights turn; by button the popup comes slower and quieter.
BaseScene* OpenGiftReward(int number, const AquariumCollectionRewardConfig& reward, bool by_button) {
    auto* gift = MySceneManager::GetDefault()->Popup<BaseScene>(FishScene::kGiftScene, {}, {}, {}, 0.9f);
    if (!gift) {
        mx::log::Errorf("[Collection] {} cannot be opened; gift {} is paid without it", FishScene::kGiftScene,
                        number);
        // The caller has already paid and saved, so losing the popup costs the player only the
        // show.
        return nullptr;
    }
    const BoosterConfig line = RewardLine(reward);
    const bool coins = line.booster == BoosterHelper::kCoins;
    mx::Node* root = gift->node()->Find("main_canvas/root");
    // Still returned although nothing was filled in, because the opening walk waits for this popup
    // to leave.
    if (!root) return gift;
    SetText(root, "reward/number", "X" + std::to_string(line.number));
    const std::string icon = coins ? "icon_coin.png" : "icon_diamond.png";
    PutSprite(root, "reward/icon", LoaderHelper::GetAsset<mx::Sprite>(icon), icon);
    // Each gift has its own pair of pictures: gift 2 uses "image_gift_2_1.png" for the box and
    // "image_gift_2_2.png" for the lid.
    const std::string box = "image_gift_" + std::to_string(number) + "_1.png";
    const std::string lid = "image_gift_" + std::to_string(number) + "_2.png";
    PutSprite(root, "gifts/down", LoaderHelper::GetAsset<mx::Sprite>(box), box);
    PutSprite(root, "gifts/up", LoaderHelper::GetAsset<mx::Sprite>(lid), lid);
    mx::Node* reward_node = root->Find("reward");
    mx::Node* gifts = root->Find("gifts");
    mx::Node* up = root->Find("gifts/up");
    mx::Node* ok = root->Find("btn_ok");
    if (reward_node) reward_node->scale = {0, 0, 1};
    // OK stays hidden until the sequence below has run, so it cannot close the popup before the
    // reward is seen.
    if (ok) ok->SetActive(false);

    root->scale = {0, 0, 1};
    mx::DOScale(root, 1.f, by_button ? 0.5f : 0.3f);
    if (mx::Node* lights = root->Find("lights"); lights && !by_button)
        mx::DORotateZ(lights, lights->rotation_z - 360, 5).SetEase(mx::Ease::Linear).SetLoops(-1);

    const float lid_seconds = by_button ? 0.5f : 0.2f;
    // After the shake the steps add up to 0.2 + 0.5 + 0.2 + 1 = 1.9 seconds before OK appears on
    // opening, and 0.5 + 0.5 + 0.2 + 1 = 2.2 by button. The lid's move and turn are joined and run
    // together.
    mx::Sequence& s = mx::Tweens::MakeSequence();
    if (gifts) s.Append(TransformExtension::DOShakeRotateZ(gifts, 10, 6, 1));
    if (up) {
        s.Append(mx::DOLocalMove(up, {186, -42, 0}, lid_seconds));
        s.Join(mx::DORotateZ(up, -40.5f, lid_seconds, mx::RotateMode::Shortest));
        if (!by_button) s.JoinCallback([] { MyAudioHelper::PlaySound("open_chest"); });
    }
    s.AppendInterval(0.5f);
    if (reward_node) s.Append(mx::DOScale(reward_node, 1.f, 0.2f));
    s.AppendInterval(1);
    mx::Weak<mx::Node> weak_ok(ok);
    s.AppendCallback([weak_ok] {
        if (mx::Node* b = weak_ok.Get()) b->SetActive(true);
    });
    s.SetTarget(mx::NodeTarget(gift->node()), mx::NodeAlive(gift->node()));

    mx::Weak<BaseScene> weak(gift);
    const int shells = coins ? 0 : line.number;
    OnClick(root, "btn_ok", [weak, shells] {
        BaseScene* g = weak.Get();
        // Shells are added to the display only by the tap that really closes the popup, so a tap
        // whose Close is refused does not show them twice.
        if (!g || !MySceneManager::GetDefault()->Close(g, &SceneEffects::ColorFadeOutEffect)) return;
        // The shells are the player's already; the hub shows them arriving.
        if (shells > 0) ShellStoreHelper::AppendBoosterShell(shells);
    });
    return gift;
}

// Releases the book's touch lock however the opening walk ends.
struct BookLock {
    mx::Weak<BaseScene> scene;
    std::string lock;
    explicit BookLock(BaseScene* s) : scene(s), lock(s->AppendGraphicRaycaster()) {}
    // A copy would hold the same lock and release it while the original still needs it.
    BookLock(const BookLock&) = delete;
    BookLock& operator=(const BookLock&) = delete;
    void Release() {
        if (BaseScene* s = scene.Get()) s->DeleteGraphicRaycaster(lock);
        // After an early Release the scene is forgotten, so the destructor does not delete the
        // lock a second time.
        scene.Reset();
    }
    ~BookLock() { Release(); }
};

}  // namespace

// --- the bar ---

int FishScene::MaxUnlockCount(const std::vector<AquariumCollectionRewardConfig>& rewards) {
    int max = 0;
    // Looks at all the gifts instead of taking the last one, so the result does not depend on
    // their order.
    for (const AquariumCollectionRewardConfig& r : rewards) max = std::max(max, r.unlock_count);
    return max;
}

// The filled part of one gift's segment, which runs from the previous gift's count to its own.
// With unlock counts 3 and 8 and 5 collected, the first segment is full (5/3 clamped to 1) and the
// second is (5 - 3) / (8 - 3) = 0.4.
float FishScene::SegmentFill(int count, const std::vector<AquariumCollectionRewardConfig>& rewards, std::size_t i) {
    if (i >= rewards.size()) return 0;
    const int prev = i == 0 ? 0 : rewards[i - 1].unlock_count;
    const int unlock = rewards[i].unlock_count;
    // Two gifts with the same count leave a segment of no length; it is empty or full at once,
    // which also avoids a division by zero.
    if (unlock <= prev) return count >= unlock ? 1.f : 0.f;
    return std::clamp(static_cast<float>(count - prev) / static_cast<float>(unlock - prev), 0.f, 1.f);
}

float FishScene::SegmentedProgress(int count, const std::vector<AquariumCollectionRewardConfig>& rewards) {
    // The empty list needs its own case, since size() - 1 would wrap around to a huge index.
    return WalkProgress(count, rewards, rewards.empty() ? 0 : rewards.size() - 1);
}

// Adds up the segments as far as gift i. Every gift has an equal share of the bar, however far
// apart the counts are: with unlock counts 3 and 8 and 5 collected, i = 0 gives 0.5 and i = 1
// gives 0.5 + 0.5 * 0.4 = 0.7.
float FishScene::WalkProgress(int collected, const std::vector<AquariumCollectionRewardConfig>& rewards,
                              std::size_t i) {
    if (rewards.empty()) return 0;
    const float share = 1.f / static_cast<float>(rewards.size());
    float p = 0;
    for (std::size_t j = 0; j <= i && j < rewards.size(); ++j) p += share * SegmentFill(collected, rewards, j);
    return std::clamp(p, 0.f, 1.f);
}

std::string FishScene::FishItemTemplate(int fish_style) {
    // Clamped so that any style names one of the three templates: 0 gives 1, and 5 gives 3.
    return "fish_thumbnail_item_" + std::to_string(std::clamp(fish_style, 1, 3)) + ".prefab";
}

// --- opening and closing ---

FishScene::Collection FishScene::Current() const {
    Collection c;
    c.aquarium = string_aquarium_;
    if (const AquariumCollectionConfig* config = MyAquariumHelper::GetAquariumCollectionConfig(c.aquarium))
        c.rewards = config->rewards;
    c.collected = MyAquariumHelper::GetCollectCountExcEpic(MyAquariumHelper::GetAquariumData(c.aquarium));
    c.max = MaxUnlockCount(c.rewards);
    return c;
}

void FishScene::StartFish(std::function<void()> close_callback) {
    // Settled once and kept in the field, so everything in the book speaks of the same aquarium
    // even if the played one changes.
    string_aquarium_ = GameData::Get().play_string_aquarium;
    if (string_aquarium_.empty()) string_aquarium_ = MyAquariumHelper::play_string_aquarium;
    // 1.
    mx::Node* view = node()->Find(kViewPath);
    AquariumScreens::FitBelowNotch(view);
    content = view ? view->Find("viewport/content") : nullptr;
    callback = std::move(close_callback);
    // 2. - 3.
    mx::Node* title = node()->Find(kTitlePath);
    scene_close_button = ButtonAt(title, "close_button");
    OnClick(title, "close_button", [this] { Close(); });
    OnClick(title, "help_button", [] { MyAquariumHelper::ViewTutorialScene(); });
    // 4.
    StartRoutine(UpdateAquarium());
    // The gift buttons get their listeners before the walk starts, because the walk replaces those
    // of the gifts it pays or stops at.
    UpdateCollectionProgress();
    StartRoutine(CollectionRewardRunning());
    StartRoutine(UpdateFishViewRunning());
    // 5.
    OnEscClick = [this] {
        mx::Button* b = buy_close_button ? buy_close_button : scene_close_button;
        if (b && b->node()->ActiveInHierarchy() && b->interactable)
            b->onClick.Invoke();
        else if (!b)
            Close();
    };
}

void FishScene::Close() {
    // Close can come from the button, the back key or a claimed gift; the flag lets the callback
    // run just once.
    if (closed_) return;
    closed_ = true;
    MySceneManager::GetDefault()->Close(this);
    if (callback) callback();
}

void FishScene::OnDestroy() {
    // The cards load a bundle for each fish and decoration and do not release them, so the release
    // happens here for the whole book.
    MyAquariumHelper::DestoryAssetBundlesWithFish();
    MyDecorationsHelper::DestoryAssetbundlesWithDecoration();
    BaseScene::OnDestroy();
}

mx::Routine FishScene::UpdateAquarium() {
    const AquariumConfig* config = MyAquariumHelper::GetAquariumConfig(string_aquarium_);
    if (!config) {
        mx::log::Warningf("[Collection] {} is not in the catalogue; the book has no title", string_aquarium_);
        co_return;
    }
    SetText(node()->Find(kTitlePath), "title_label", config->multi_language());
    mx::Node* harvest = content ? content.Get()->Find(kHarvest) : nullptr;
    if (!harvest) co_return;
    mx::Node* small = harvest->Find("aquarium_small");
    // Hidden until the large picture is done, so the small one does not show before its own turn
    // to load.
    if (small) small->SetActive(false);
    // Held weakly across the wait for the large picture, during which the node may be destroyed.
    mx::Weak<mx::Node> weak_small(small);
    {
        mx::Routine big = MyAquariumHelper::UpdateAquariumThumbnail(string_aquarium_, harvest->Find("aquarium"));
        co_await big;
    }
    if (mx::Node* s = weak_small.Get()) {
        s->SetActive(true);
        mx::Routine picture = MyAquariumHelper::UpdateAquariumThumbnailSmall(string_aquarium_, s);
        co_await picture;
    }
}

// --- the gifts ---

mx::Node* FishScene::RewardWidget(int number) const {
    mx::Node* c = content.Get();
    return c ? c->Find(std::string(kHarvest) + "/reward_" + std::to_string(number)) : nullptr;
}

// Gives each gift the look and the tap that fit the present records, and writes the count as
// collected/max, for example "5/8".
void FishScene::UpdateCollectionProgress() {
    const Collection c = Current();
    mx::Node* harvest = content ? content.Get()->Find(kHarvest) : nullptr;
    if (!harvest) {
        mx::log::Errorf("[Collection] {} has no {}; no gifts shown", kTemplate, kHarvest);
        return;
    }
    const AquariumData& data = MyAquariumHelper::GetAquariumData(c.aquarium);
    if (c.max <= 0) {
        mx::log::Warningf("[Collection] {} has no collection gifts; the bar stays empty", c.aquarium);
        // Widgets are numbered from 1 without gaps, so the first number not found ends the loop.
        for (int n = 1; mx::Node* widget = RewardWidget(n); ++n) widget->SetActive(false);
    }
    for (std::size_t i = 0; c.max > 0 && i < c.rewards.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        mx::Node* widget = RewardWidget(number);
        if (!widget) {
            mx::log::Warningf("[Collection] {} has no widget for gift {}", kTemplate, number);
            continue;
        }
        const bool claimed = data.IsCollectionComplete(number);
        const bool reached = c.collected >= c.rewards[i].unlock_count;
        // The state is true while the gift is still to be had; ClaimReward sets it to false after
        // paying.
        if (auto* complex = widget->GetComponent<UIComplex>()) complex->SetState(!claimed);
        mx::Button* button = widget->GetComponent<mx::Button>();
        if (!button) continue;
        button->onClick.RemoveAllListeners();
        // Three cases: a gift out of reach tells how many fish are missing, a reached one pays on
        // tap, and a claimed one gets no listener. With 5 collected, a gift at 8 shows the tip,
        // while one at 3 pays unless it was claimed.
        if (!reached)
            BindStillNeeded(number, {-15, 60, 0});
        else if (!claimed)
            button->onClick.AddListener([this, number] { ClaimReward(number, true); });
    }
    SetText(harvest, "harvest_label", mx::Formatter::Format("{0}/{1}", c.collected, c.max));
}

void FishScene::BindStillNeeded(int number, mx::Vec3 offset) {
    mx::Node* widget = RewardWidget(number);
    mx::Button* button = widget ? widget->GetComponent<mx::Button>() : nullptr;
    if (!button) return;
    // Clears the former listener first, otherwise one tap would open two tips at different
    // offsets.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([this, number, offset] { ShowStillNeeded(number, offset); });
}

void FishScene::ShowStillNeeded(int number, mx::Vec3 offset) {
    const Collection c = Current();
    mx::Node* widget = RewardWidget(number);
    // Number is checked before it becomes an index, as a widget can exist for a gift the catalogue
    // does not list.
    if (!widget || number < 1 || number > static_cast<int>(c.rewards.size())) return;
    const AquariumCollectionRewardConfig& reward = c.rewards[static_cast<std::size_t>(number - 1)];
    mx::Node* tip = MyDirtyHelper::CreateMessageEx(widget, kStillNeededTip, offset);
    if (!tip) return;
    const BoosterConfig line = RewardLine(reward);
    const bool coins = line.booster == BoosterHelper::kCoins;
    // The missing number is never negative: a gift at 8 with 5 collected says 3, and one already
    // reached says 0.
    SetText(tip, "message_label",
            mx::Formatter::Format(Text("fish_collection_unlock_message"), std::max(0, reward.unlock_count - c.collected)));
    SetText(tip, "coin_label", std::to_string(line.number));
    const std::string icon = coins ? "icon_booster_coin" : "image_diamond";
    PutSprite(tip, "icon", SpriteHelper::GetSrpite(kTipAtlas, icon), icon);
}

// Pays gift number once and returns its popup, or null when nothing was paid or the popup did not
// open. The order matters: the tap goes first, then the claimed mark and the payment, then the
// save, and the popup comes last.
BaseScene* FishScene::ClaimReward(int number, bool by_button) {
    const Collection c = Current();
    AquariumData& data = MyAquariumHelper::GetAquariumData(c.aquarium);
    mx::Node* widget = RewardWidget(number);
    mx::Button* button = widget ? widget->GetComponent<mx::Button>() : nullptr;
    // Taken off before any check, so a quick second tap finds no listener.
    if (button) button->onClick.RemoveAllListeners();
    if (number < 1 || number > static_cast<int>(c.rewards.size())) return nullptr;
    // The record decides, not the look of the widget, so a gift claimed by another way is not paid
    // again.
    if (data.IsCollectionComplete(number)) {
        mx::log::Warningf("[Collection] gift {} of {} is claimed already; nothing is paid", number, c.aquarium);
        return nullptr;
    }
    const AquariumCollectionRewardConfig reward = c.rewards[static_cast<std::size_t>(number - 1)];
    // A tapped gift closes the book before its popup opens. In the opening walk the book stays,
    // because the walk continues with the next gift afterwards.
    if (by_button) Close();
    // Mark and payment both come before the one save, so it stores them together and neither can
    // be kept without the other.
    data.CollectionComplete(number);
    BoosterHelper::RecordBoosters({RewardLine(reward)}, 1, true);
    // Paid before anything is shown: a process killed during the popup keeps it.
    GameData::SaveAtEndOfFrame();
    if (widget)
        if (auto* complex = widget->GetComponent<UIComplex>()) complex->SetState(false);
    return OpenGiftReward(number, reward, by_button);
}

// Runs the bar from the count last shown to the present one, stopping at each gift on the way.
// With unlock counts 3 and 8, 2 shown and 5 collected, the bar starts at 0.33, runs to 0.5 and
// pays gift 1, then runs to 0.7 and shows that gift 2 needs 3 more.
mx::Routine FishScene::CollectionRewardRunning() {
    // 1.
    BookLock lock(this);
    // One snapshot serves the whole walk, so its target does not shift between the waits.
    const Collection c = Current();
    UIProgress* bar = nullptr;
    mx::Label* label = nullptr;
    if (mx::Node* harvest = content ? content.Get()->Find(kHarvest) : nullptr) {
        TransformExtension::FindType(harvest, "progress_bar/progress", bar);
        label = LabelAt(harvest, "harvest_label");
    }
    mx::Weak<UIProgress> weak_bar(bar);
    mx::Weak<mx::Label> weak_label(label);
    auto set_bar = [&weak_bar](float p) {
        if (UIProgress* b = weak_bar.Get()) {
            // A running DoProgress would overwrite the value on its next step, so it is ended
            // first.
            mx::Tweens::KillTarget(static_cast<std::int64_t>(b->InstanceId()));
            b->SetProgress(p);
        }
    };
    // Finds the record again at each use instead of keeping a reference across the waits; since it
    // returns a reference, assigning to view() changes the record itself.
    auto view = [&c] () -> int& { return MyAquariumHelper::GetAquariumData(c.aquarium).collect_count_view; };
    // The book has now shown everything collected: saved at the end of the frame when that moved.
    auto seen_all = [&view, &c] {
        // Nothing new to remember means no save.
        if (view() == c.collected) return;
        view() = c.collected;
        GameData::SaveAtEndOfFrame();
    };
    if (c.max <= 0) {
        set_bar(0);
        // The count is noted even without gifts, so the book does not take these fish for new ones
        // later.
        seen_all();
        lock.Release();
        co_await mx::NextFrame();
        co_return;
    }
    // 2.
    if (view() >= c.collected) {
        set_bar(SegmentedProgress(view(), c.rewards));
        if (UIProgress* b = weak_bar.Get()) b->DoProgress(SegmentedProgress(c.collected, c.rewards), kBarSeconds);
        seen_all();
        lock.Release();
        co_await mx::NextFrame();
        co_return;
    }
    // 3. A gift whose count the book had passed at an earlier look waits for its tap; one
    // reached in this walk is paid now, also when it shares its count with the one before.
    const int view_at_open = view();
    for (std::size_t i = 0; i < c.rewards.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        const int unlock = c.rewards[i].unlock_count;
        set_bar(SegmentedProgress(view(), c.rewards));
        if (view_at_open >= unlock) continue;
        // Goes to the gift's count, or only as far as the fish collected: with 5 collected, a gift
        // at 3 gives 3 and one at 8 gives 5.
        view() = std::min(unlock, c.collected);
        // Saved before the bar moves, so a walk cut short is not played again from the old count.
        GameData::SaveAtEndOfFrame();
        if (UIProgress* b = weak_bar.Get()) b->DoProgress(WalkProgress(c.collected, c.rewards, i), kBarSeconds);
        if (mx::Label* l = weak_label.Get()) UIExtensions::DOText(l, view(), view(), c.max, kBarSeconds);
        co_await mx::WaitSeconds(kBarSeconds);
        const bool reached = c.collected >= unlock;
        // A reached gift that is already claimed lets the bar pass without a popup.
        if (reached && MyAquariumHelper::GetAquariumData(c.aquarium).IsCollectionComplete(number)) continue;
        if (reached) {
            mx::Weak<BaseScene> gift(ClaimReward(number, false));
            // The walk goes on once the popup has left the stack (its OK, or anything else).
            const mx::WaitUntil gone([gift] {
                BaseScene* g = gift.Get();
                // A popup that could not be opened counts as gone, so the walk does not wait
                // forever.
                if (!g || g->IsPendingDestroy()) return true;
                const auto scenes = MySceneManager::GetDefault()->GetScenes();
                return std::find(scenes.begin(), scenes.end(), g) == scenes.end();
            });
            co_await gone;
            continue;
        }
        // The walk ends at the first gift out of reach. Its tap is bound again with the offset of
        // the tip that opens now, so later tips appear in the same place.
        BindStillNeeded(number, {-15, 42, 0});
        ShowStillNeeded(number, {-15, 42, 0});
        lock.Release();
        co_await mx::NextFrame();
        co_return;
    }
    // 4.
    lock.Release();
    co_await mx::NextFrame();
}

// --- the cards ---

mx::Routine FishScene::UpdateFishViewRunning() {
    mx::Routine build = InstantiateFishView(node()->Find(kViewPath));
    co_await build;
}

// Fills both card layouts, one card per frame, and starts a routine for each card that brings in
// its picture.
mx::Routine FishScene::InstantiateFishView(mx::Node* view) {
    // 1.
    mx::Node* c = view ? view->Find("viewport/content") : nullptr;
    mx::Node* normal = c ? c->Find("normal_layout") : nullptr;
    mx::Node* unique = c ? c->Find("unique_layout") : nullptr;
    if (!normal || !unique) {
        mx::log::Errorf("[Collection] {} has no card layouts; no cards shown", kTemplate);
        co_return;
    }
    fish_normal_layout = normal;
    fish_unique_layout = unique;
    // Removes the cards placed in the template, which would otherwise stand before the real ones.
    TransformExtension::DestroyChild(normal);
    TransformExtension::DestroyChild(unique);
    mx::Weak<mx::Node> unique_title(c->Find("unique"));
    if (mx::Node* t = unique_title.Get()) t->SetActive(false);
    // 2.
    std::vector<FishConfig> fishes = MyAquariumHelper::GetFishConfigInAquarium(string_aquarium_);
    // Works on the book's own list; the fish listed last in the catalogue come first.
    std::reverse(fishes.begin(), fishes.end());
    const std::vector<DecorationConfig> decorations =
        MyDecorationsHelper::GetDecorationConfigInAquarium(string_aquarium_);
    auto owned = [this](const FishConfig& fish) {
        return MyAquariumHelper::GetAquariumData(string_aquarium_).IsFishUnlock(fish.string_fish);
    };
    // Counts the cards really made, so a missing template leaves no gap in the staggered
    // appearance.
    int k = 0;
    auto make = [](std::string_view name, const mx::Weak<mx::Node>& into) -> mx::Node* {
        // Checked for every card, because a frame passes between cards and the layout may be gone
        // by then.
        mx::Node* parent = into.Get();
        auto model = parent ? LoaderHelper::GetAsset<mx::Template>(name) : nullptr;
        if (!model) {
            if (parent) mx::log::Errorf("[Collection] {} is missing; a card is left out", name);
            return nullptr;
        }
        return model->Instantiate(parent);
    };
    // 3. Special fish of this aquarium come only in the special section.
    for (int pass = 1; pass <= 4; ++pass) {
        // The passes give the order of the cards: 1 unlocked fish, 2 unlocked decorations, 3
        // locked fish, 4 locked decorations.
        const bool fish_pass = pass == 1 || pass == 3;
        const bool unlocked_pass = pass <= 2;
        if (fish_pass) {
            for (const FishConfig& fish : fishes) {
                if (fish.isSpecial || owned(fish) != unlocked_pass) continue;
                mx::Node* item = make(FishItemTemplate(fish.fish_style), fish_normal_layout);
                if (!item) continue;
                StartRoutine(UpdateFishView(k, item, fish));
                // Waiting a frame after each card spreads the cost of instantiating over time
                // instead of stalling the opening.
                co_await mx::NextFrame();
                ++k;
            }
        } else {
            for (const DecorationConfig& decoration : decorations) {
                if (MyDecorationsHelper::IsDecorationUnlock(&decoration) != unlocked_pass) continue;
                mx::Node* item = make(kDecorationItem, fish_normal_layout);
                if (!item) continue;
                StartRoutine(UpdateDecorationView(k, decoration, item));
                co_await mx::NextFrame();
                ++k;
            }
        }
    }
    for (const FishConfig& fish : MyAquariumHelper::GetUniqueFishes()) {
        // The collected number comes from the shared record if there is one, and the swimming
        // number from this aquarium. A special fish with neither gets no card, so the book does
        // not reveal it.
        const FishData* shared = MyAquariumHelper::GetUniqueFishData(fish.string_fish);
        FishData& here = MyAquariumHelper::GetAquariumData(string_aquarium_).GetFishData(fish.string_fish);
        const int kept = shared ? shared->fish_number_collect() : here.fish_number_collect();
        if (kept <= 0 && here.fish_number_aquarium <= 0) continue;
        // The heading appears with the first special fish, so an empty section has none.
        if (mx::Node* t = unique_title.Get()) t->SetActive(true);
        mx::Node* item = make(kUniqueItem, fish_unique_layout);
        if (!item) continue;
        StartRoutine(UpdateFishView(k, item, fish));
        co_await mx::NextFrame();
        ++k;
    }
}

void FishScene::AddCulling(mx::Node* item) {
    // Several paths of the picture routines end here; the check keeps the card at one culling
    // component.
    if (item && !item->GetComponent<ScrollViewItemCulling>()) item->AddComponent<ScrollViewItemCulling>();
}

// The config is taken by value, since the routine outlives the list in InstantiateFishView from
// which it came.
mx::Routine FishScene::UpdateFishView(int fish_number, mx::Node* item, FishConfig fish_config) {
    mx::Weak<mx::Node> weak(item);
    const std::string id = fish_config.string_fish;
    // 1.
    auto* card = item->AddComponent<FishThumbnailItem>();
    card->SetFish(fish_config);
    // OnFishStatusUpdate finds the card by this id after a move in the info screen.
    fish_dic[id] = card;
    card->UpdateCollectStatus();
    // 2.
    item->scale = {0, 0, 1};
    // Cards pop up one after another, 0.05 seconds apart: number 4 starts after 0.2 seconds and
    // number 20 after 1 second.
    mx::DOScale(item, 1.f, 0.25f).SetDelay(0.05f * static_cast<float>(fish_number));
    // 3.
    const bool unlocked =
        fish_config.isSpecial || MyAquariumHelper::GetAquariumData(string_aquarium_).IsFishUnlock(id);
    // A special fish counts as unlocked without a look at the records, because only those the
    // player has get a card.
    SetActive(item, "lock", !unlocked);
    const FishDescribeConfig* text = MyAquariumHelper::GetFishDescribeConfig(id);
    SetText(item, "fish_name/fish_name_label", text ? text->GetTitle() : std::string());
    // The card answers from the start; its picture comes when its bundle does.
    BindCard(item, unlocked, [this, fish_config] { OpenFishInfo(fish_config); }, "message_unlock_fish");
    // 4.
    const std::string bundle = "fish_" + id + ".assetbundle";
    {
        mx::Routine load = AssetbundleHelper::LoadingBundleWithAzure(bundle);
        co_await load;
    }
    // 5.
    mx::Node* it = weak.Get();
    // The card may have been destroyed during the download; its raw pointer must not be used after
    // this wait.
    if (!it) co_return;
    auto model = LoaderHelper::GetAsset<mx::Template>(std::vector<std::string>{bundle}, id + ".prefab");
    // Asks for the bundle itself, to tell a download that did not arrive from a bundle without the
    // prefab. Only the second takes the loading sign away and warns.
    if (!AssetbundleHelper::IsAtLocal(bundle)) {
        AddCulling(it);  // the loading sign stays
        co_return;
    }
    SetActive(it, "fish_loading", false);
    mx::Node* holder = it->Find("fish_thumbnail");
    if (!model || !holder) {
        if (!model) mx::log::Warningf("[Collection] {} holds no {}.prefab; the card stays empty", bundle, id);
        AddCulling(it);
        co_return;
    }
    // 6. - 8.
    mx::Node* fish = model->Instantiate(holder);
    // Put first among the children, so whatever the holder already contains comes after the
    // picture.
    fish->SetAsFirstSibling();
    fish->position = {0, 0, 0};
    auto* picture = fish->AddComponent<FishThumnail>();
    picture->SetFish(id);
    // The picture takes the lock state read before the download, the same one that the lock sign
    // and the tap use.
    picture->SetStatus(unlocked);
    // 9.
    AddCulling(it);
}

// Follows the same steps as a fish card, but adds no FishThumnail, so the locked look is applied
// here by hand.
mx::Routine FishScene::UpdateDecorationView(int fish_number, DecorationConfig decoration_config, mx::Node* item) {
    mx::Weak<mx::Node> weak(item);
    // 1.
    item->scale = {0, 0, 1};
    mx::DOScale(item, 1.f, 0.25f).SetDelay(0.05f * static_cast<float>(fish_number));
    const bool unlocked = MyDecorationsHelper::IsDecorationUnlock(&decoration_config);
    SetActive(item, "lock", !unlocked);
    // 4. A decoration without a text record shows its table name.
    const DecorationDescribeConfig* text = MyDecorationsHelper::GetDecorationDescribeConfig(decoration_config.identifier);
    std::string title = text ? text->GetTitle() : std::string();
    // Covers both a missing text record and one with an empty title.
    if (title.empty()) title = decoration_config.name;
    SetText(item, "fish_name/fish_name_label", title);
    BindCard(item, unlocked, [this, decoration_config] { OpenDecorationInfo(decoration_config); },
             "message_decoraron_lock");
    // 2.
    const std::string bundle = MyDecorationsHelper::AssetBundleName(decoration_config.identifier);
    {
        mx::Routine load = AssetbundleHelper::LoadingBundleWithAzure(bundle);
        co_await load;
    }
    mx::Node* it = weak.Get();
    if (!it) co_return;
    if (!AssetbundleHelper::IsAtLocal(bundle)) {
        AddCulling(it);
        co_return;
    }
    SetActive(it, "fish_loading", false);
    // 3.
    const std::vector<std::string> in_bundle{bundle};
    // A picture made for cards is preferred; the decoration's full prefab serves when the bundle
    // has none.
    auto model = LoaderHelper::GetAsset<mx::Template>(in_bundle, decoration_config.identifier + "_thumbnail.prefab");
    if (!model) model = LoaderHelper::GetAsset<mx::Template>(in_bundle, decoration_config.identifier + ".prefab");
    mx::Node* holder = it->Find("fish_thumbnail");
    if (!model || !holder) {
        if (!model) mx::log::Warningf("[Collection] {} holds no picture of {}", bundle, decoration_config.identifier);
        AddCulling(it);
        co_return;
    }
    mx::Node* picture = model->Instantiate(holder);
    picture->SetAsFirstSibling();
    picture->position = {0, 0, 0};
    // Position and scale are both reset, so values stored in either prefab do not shift or resize
    // the picture in the card.
    picture->scale = {1, 1, 1};
    // 6.
    if (!unlocked) {
        const mx::Color dark{kLockedGray, kLockedGray, kLockedGray, 1};
        // The art may be a plain image or a skeleton, so both are looked for; children count too,
        // and whichever is found is darkened.
        if (auto* image = picture->GetComponentInChildren<mx::Image>(true)) image->SetColor(dark);
        if (auto* art = picture->GetComponentInChildren<mx::SkeletalGraphic>(true)) {
            art->SetColor(dark);
            // A locked decoration stands still as well as dark.
            art->Freeze();
        }
    }
    // 7.
    AddCulling(it);
}

void FishScene::OnFishStatusUpdate(const std::string& string_fish) {
    auto it = fish_dic.find(string_fish);
    // The fish may have no card, or a card destroyed since; in both cases there is nothing to
    // refresh.
    if (it == fish_dic.end()) return;
    if (FishThumbnailItem* card = it->second.Get()) card->UpdateCollectStatus();
}

void FishScene::OpenFishInfo(const FishConfig& fish_config) {
    auto* info = MySceneManager::GetDefault()->Popup<FishInfoScene>(kFishInfoScene, &SceneEffects::ScaleFadeInEffect,
                                                                   {}, {}, 0.8f);
    if (!info) {
        mx::log::Errorf("[Collection] {} cannot be opened", kFishInfoScene);
        return;
    }
    // The info screen keeps this listener and could outlive the book, so the book is looked up at
    // each call.
    mx::Weak<FishScene> self(this);
    // Set before StartScene binds the buttons, so no move can go unreported.
    info->fish_update = [self](const std::string& id) {
        if (FishScene* book = self.Get()) book->OnFishStatusUpdate(id);
    };
    info->StartScene(fish_config, [] {});
}

void FishScene::OpenDecorationInfo(const DecorationConfig& decoration_config) {
    auto* info = MySceneManager::GetDefault()->Popup<FishDecorationInfoScene>(
        kDecorationInfoScene, &SceneEffects::ScaleFadeInEffect, {}, {}, 0.8f);
    if (!info) {
        mx::log::Errorf("[Collection] {} cannot be opened", kDecorationInfoScene);
        return;
    }
    // No update listener here: the screen moves nothing between records, so the card cannot become
    // outdated through it.
    info->StartScene(decoration_config, [] {});
}
