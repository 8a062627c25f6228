/*
 * Shows a stretch of the reward track as a row of level items over a progress bar, with a picture
 * of the reward the row leads to. StartManual shows the present state; StartAutomatic plays the
 * step up to the shown level and then presents what that level pays. Both call Init first, because
 * it sets the level range, the item list and the stored reward entries that SetProgress, the
 * bubble and the animation read. Callbacks that run later hold the screen and its nodes weakly,
 * since either may be gone by then.
 */
#include "screens/LevelUpgradeScene.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "app/GameData.hpp"
#include "app/MyStackHelper.hpp"
#include "app/SystemInfoHelper.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "aquarium/MyDecorationsHelper.hpp"
#include "engine/Formatter.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/LocalizationHelper.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/SceneEffects.hpp"
#include "framework/TransformExtension.hpp"
#include "framework/UICanvas.hpp"
#include "framework/UIComplex.hpp"
#include "framework/UIEffectHelper.hpp"
#include "framework/UIProgress.hpp"
#include "screens/MyDirtyHelper.hpp"
#include "screens/MyExperienceHelper.hpp"
#include "screens/PassLevelHelper.hpp"

namespace {

constexpr std::string_view kTable = "normal_regions";

mx::Button* ButtonAt(mx::Node* root, std::string_view path) {
    mx::Node* n = root ? root->Find(path) : nullptr;
    return n ? n->GetComponent<mx::Button>() : nullptr;
}

void SetText(mx::Node* root, std::string_view path, const std::string& text) {
    mx::Label* label = nullptr;
    if (TransformExtension::FindType(root, path, label)) label->SetText(text);
}

void SetActive(mx::Node* root, std::string_view path, bool active) {
    if (mx::Node* n = root ? root->Find(path) : nullptr) n->SetActive(active);
}

// The order of the tests decides. The row's first item is a plain number even if its level pays
// something, and a chest that also has coins is caught by the special test before the coin test.
std::string_view ItemTemplate(const LevelRewardConfig* entry, bool first) {
    if (first || !entry) return "level_upgrade_item";
    if (entry->decoration_config || entry->aquarium_config) return "level_upgrade_box_item";
    if (entry->IsSpecialReward()) return "level_upgrade_gift_item";
    if (entry->booster_coins > 0) return "level_upgrade_coin_item";
    return "level_upgrade_item";
}

UIProgress* BarOf(mx::Node* root) {
    mx::Node* bar = root ? root->Find(LevelUpgradeScene::kBarPath) : nullptr;
    return bar ? bar->GetComponent<UIProgress>() : nullptr;
}

}  // namespace

// The pointer leads into the stretch, so it is good only as long as that vector lives unchanged;
// Init copies the entry it wants to keep. Between two entries of equal rank the earlier one stays.
const LevelRewardConfig* LevelUpgradeScene::EntryAt(const std::vector<LevelRewardConfig>& stretch,
                                                    int shown_level) {
    const LevelRewardConfig* found = nullptr;
    for (const LevelRewardConfig& entry : stretch) {
        if (entry.play_level != shown_level) continue;
        // The track gives no rule for two entries of one level: the special one shows
        // (both are paid by the experience step).
        if (!found || (entry.IsSpecialReward() && !found->IsSpecialReward())) found = &entry;
    }
    return found;
}

// A chest's coins count here, since only decoration and aquarium entries are cut to 0; a level
// without an entry gives 0 as well.
long long LevelUpgradeScene::ShownCoins(const std::vector<LevelRewardConfig>& stretch, int shown_level) {
    const LevelRewardConfig* entry = EntryAt(stretch, shown_level);
    if (!entry || entry->decoration_config || entry->aquarium_config) return 0;
    return std::max(0, entry->booster_coins);
}

// The fraction is spread over the gap between two neighbouring items: reached 2 of total 4 at
// progress 0.5 runs from 0.5 towards 0.75 and gives 0.625. At the last level next is capped at 1,
// so the bar stays full whatever the progress.
float LevelUpgradeScene::BarProgress(int reached, int total, float level_progress) {
    // A row of one level has no gap to divide: it stands full.
    if (total <= 0) return 1;
    const float at = static_cast<float>(reached) / static_cast<float>(total);
    const float next = std::min(static_cast<float>(reached + 1) / static_cast<float>(total), 1.f);
    return at + std::clamp(level_progress, 0.f, 1.f) * (next - at);
}

// Spreads the items evenly from -kRowHalfWidth to +kRowHalfWidth: with total_number 4 the item at
// start_level + 2 lands at 0. A row of one level has no gap to divide by and sits at 0 too.
float LevelUpgradeScene::ItemX(int key, int start_level, int total_number) {
    if (total_number <= 0) return 0;
    return -kRowHalfWidth +
           static_cast<float>(key - start_level) * (2 * kRowHalfWidth) / static_cast<float>(total_number);
}

mx::Node* LevelUpgradeScene::Picture() const {
    return node()->Find(kPicturePath);
}

void LevelUpgradeScene::Init(const std::vector<LevelRewardConfig>& level_reward_configs) {
    mx::Node* root = node();
    // 1.
    if (!SystemInfoHelper::system_available) {
        SetActive(root, "main_canvas/root/qipao_left", false);
        SetActive(root, "main_canvas/root/qipao_right", false);
    }
    // 2.
    level_special_reward_config.reset();
    // GetLevelRewardConfigs ends a stretch at the first special entry above the level, so the last
    // entry is the one to picture. If the track ran out before a special entry, this one is
    // ordinary, and both the title and the picture stay empty.
    if (!level_reward_configs.empty()) level_special_reward_config = level_reward_configs.back();
    const LevelRewardConfig* special = level_special_reward_config ? &*level_special_reward_config : nullptr;
    SetText(root, kRewardTitlePath, "");
    SetActive(root, kPictureBubblePath, special && special->decoration_config);
    if (special && special->decoration_config) {
        // The callback gets its own copy of the identifier, as it may run after this function has
        // returned. The title is filled in there, so it appears together with the thumbnail.
        const std::string identifier = special->decoration_config->identifier;
        mx::Weak<LevelUpgradeScene> self(this);
        StartRoutine(MyDecorationsHelper::CreateDecorationThumbnail(
            identifier, Picture(),
            [self, identifier](mx::Node*) {
                LevelUpgradeScene* s = self.Get();
                const DecorationDescribeConfig* describe = MyDecorationsHelper::GetDecorationDescribeConfig(identifier);
                if (s && describe) SetText(s->node(), kRewardTitlePath, describe->GetTitle());
            },
            {0, 0, 0}));
    } else if (special && !special->box_id.empty()) {
        SetText(root, kRewardTitlePath, LocalizationHelper::GetText(kTable, "treasure_box_reward_coins"));
        CreateBoxThumnail(special->box_id);
    }
    // 3.
    const int shown = GameData::Get().player_level + 1;
    // Example: player_level 6 gives shown 7; entries at 5, 7 and 9 make start_level 5, limit_level
    // 9 and total_number 4, which counts gaps, so five items follow. Starting the minimum at shown
    // and raising limit_level to start_level keeps total_number from going negative, even for an
    // empty stretch.
    int lowest = shown;
    limit_level = 0;
    for (const LevelRewardConfig& entry : level_reward_configs) {
        lowest = std::min(lowest, entry.play_level);
        limit_level = std::max(limit_level, entry.play_level);
    }
    start_level = std::max(1, lowest);
    limit_level = std::max(limit_level, start_level);
    total_number = limit_level - start_level;
    cur_level_reward_config.reset();
    if (const LevelRewardConfig* current = EntryAt(level_reward_configs, shown)) cur_level_reward_config = *current;
    // 4.
    level_list.clear();
    level_upgrade_button = nullptr;
    mx::Node* row = root->Find(kRowPath);
    // Each level in the range gets its turn, not just those with an entry; a level without one is
    // drawn as a plain number.
    for (int key = start_level; row && key <= limit_level; ++key) {
        const LevelRewardConfig* entry = EntryAt(level_reward_configs, key);
        const std::string_view name = ItemTemplate(entry, key == start_level);
        auto asset = LoaderHelper::GetAsset<mx::Template>(name);
        if (!asset) {
            mx::log::Warningf("[LevelUpgrade] no {} template; level {} shows no item", name, key);
            continue;
        }
        mx::Node* item = asset->Instantiate(row);
        // Overwritten on each pass, so after the loop it is the button of the last item made, the
        // one ShowLevelUpMessage attaches to.
        level_upgrade_button = item->GetComponent<mx::Button>();
        if (name == "level_upgrade_item") {
            const std::string text = mx::Formatter::Format("{0}", key);
            // The item has one label for each of its two looks, so both get the number and it
            // stays right when the state flips.
            SetText(item, "normal/label", text);
            SetText(item, "light/label", text);
        }
        item->SetAnchoredPosition({ItemX(key, start_level, total_number), 0});
        // The position in this list stands for the level: SetProgress and StartAutomatic read
        // element i as level start_level + i.
        level_list.emplace_back(item);
    }
    // 5.
    mx::Weak<LevelUpgradeScene> self(this);
    if (mx::Button* close = ButtonAt(root, kClosePath)) {
        close->node()->SetActive(true);
        close->onClick.RemoveAllListeners();
        close->onClick.AddListener([self] {
            if (LevelUpgradeScene* s = self.Get()) s->Close();
        });
    }
    if (mx::Button* sure = ButtonAt(root, kSurePath)) {
        // Hidden until ShowSureButton. Its click is passed on to the close button, so it does
        // whatever the close button's listeners do at that moment.
        sure->node()->SetActive(false);
        sure->onClick.RemoveAllListeners();
        sure->onClick.AddListener([self] {
            LevelUpgradeScene* s = self.Get();
            if (mx::Button* close = s ? ButtonAt(s->node(), kClosePath) : nullptr) close->onClick.Invoke();
        });
    }
    SetText(root, kSureLabelPath, LocalizationHelper::GetText(kTable, "button_ok"));
}

// Items above level get state true, the not-yet-reached look, and the rest get false: with
// start_level 5 and level 7, items 5 to 7 are lit and 8 and 9 are not. The level is a shown level;
// StartAutomatic passes one less than the current one to begin a step early.
void LevelUpgradeScene::SetProgress(int level, float level_progress) {
    for (std::size_t i = 0; i < level_list.size(); ++i) {
        mx::Node* item = level_list[i].Get();
        UIComplex* look = item ? item->GetComponent<UIComplex>() : nullptr;
        if (look) look->SetState(start_level + static_cast<int>(i) > level);
    }
    if (UIProgress* bar = BarOf(node())) bar->SetProgress(BarProgress(level - start_level, total_number, level_progress));
}

// Adds a bubble to the last item's click and then fires that click once by itself after half a
// second, so the hint shows unasked and can be called up again by a tap. Each call adds another
// listener, so one opening should call it once.
void LevelUpgradeScene::ShowLevelUpMessage() {
    mx::Button* button = level_upgrade_button.Get();
    if (!button) return;
    mx::Weak<LevelUpgradeScene> self(this);
    button->onClick.AddListener([self] {
        LevelUpgradeScene* s = self.Get();
        if (!s || !s->level_special_reward_config) return;
        mx::Node* anchor = s->node()->Find(std::string(kRowPath) + "/poiter");
        mx::Node* bubble = MyDirtyHelper::CreateMessageEx(anchor, kTipTemplate, {-350, 110, 0});
        // Worked out at each click rather than stored. The - 1 turns the entry's shown level into
        // the player_level scale.
        const int wins = MyExperienceHelper::PlayNumberToUpgradeLevel(s->level_special_reward_config->play_level - 1);
        SetText(bubble, "title_label",
                mx::Formatter::Format(LocalizationHelper::GetText(kTable, "win_more_deals_to_unlock"), wins));
    });
    mx::Weak<mx::Button> weak_button(button);
    DelayDo(0.5, [weak_button] {
        if (mx::Button* b = weak_button.Get()) b->onClick.Invoke();
    });
}

void LevelUpgradeScene::CreateBoxThumnail(const std::string& /*box_id*/) {
    // Every chest looks the same; its id selects nothing yet.
    mx::Node* holder = Picture();
    auto asset = LoaderHelper::GetAsset<mx::Template>(kBoxThumbnail);
    if (!holder || !asset) {
        mx::log::Warningf("[LevelUpgrade] no {}; the chest is not pictured", holder ? kBoxThumbnail : "picture holder");
        return;
    }
    mx::Node* box = asset->Instantiate(holder);
    box->position = {0, 0, 0};
    box->scale = {3, 3, 3};
}

// Plays no animation and takes no raycaster lock. The OK button stays hidden, as nothing here
// calls ShowSureButton, so the close button ends the screen.
void LevelUpgradeScene::StartManual(std::vector<LevelRewardConfig> level_reward_configs) {
    Init(level_reward_configs);
    SetProgress(GameData::Get().player_level + 1, MyExperienceHelper::LevelProgress());
    ShowLevelUpMessage();
}

void LevelUpgradeScene::ShowSureButton() {
    SetActive(node(), kSurePath, true);
}

// Gives both buttons the same action in place of the listeners Init set. Closing was one of those,
// so the action has to close the screen itself.
void LevelUpgradeScene::ReplaceClicks(std::function<void()> action) {
    // The flag is shared because each button stores its own copy of run; a plain bool would let
    // each of them fire once. It is set before the action starts, so a click raised from inside
    // the action is ignored too.
    auto once = std::make_shared<bool>(false);
    auto run = [once, action = std::move(action)] {
        if (std::exchange(*once, true)) return;
        action();
    };
    for (std::string_view path : {kSurePath, kClosePath})
        if (mx::Button* b = ButtonAt(node(), path)) {
            b->onClick.RemoveAllListeners();
            b->onClick.AddListener(run);
        }
}

// Replays the last deal's step to the shown level player_level + 1, so player_level must already
// hold the new value. The steps are appended to one main sequence, while the picture moves in a
// second sequence that runs beside it.
void LevelUpgradeScene::StartAutomatic(std::vector<LevelRewardConfig> level_reward_configs, bool flag) {
    // 1.
    const std::string lock = AppendGraphicRaycaster();
    Init(level_reward_configs);
    // 2.
    const int level = GameData::Get().player_level;
    const float need = static_cast<float>(MyExperienceHelper::LevelExperience(level));
    // Starts the bar one deal short of the shown level. Say need is 100 and the step 10: with
    // player_level 6, start_level 5 and total_number 4 the bar begins at 0.25 + 0.9 * 0.25 = 0.475
    // and then runs to 0.5.
    SetProgress(level, (need - MyExperienceHelper::kDealExperienceStep) / need);
    // 3.
    const int index = level - start_level + 1;
    mx::Node* item = index >= 0 && index < static_cast<int>(level_list.size()) ? level_list[index].Get() : nullptr;
    mx::Node* light = item ? item->Find("light") : nullptr;
    UIComplex* look = item ? item->GetComponent<UIComplex>() : nullptr;
    mx::Weak<LevelUpgradeScene> self(this);
    mx::Weak<mx::Node> weak_item(item);
    mx::Weak<mx::Node> weak_light(light);
    mx::Weak<UIComplex> weak_look(look);
    // 4.
    mx::Sequence& main = mx::Tweens::MakeSequence();
    main.AppendInterval(0.5f);
    main.AppendCallback([] { MyAudioHelper::PlayLoop("progress_up", 5); });
    // Both branches take half a second, so the sound and the later steps keep their time even
    // without a bar.
    if (UIProgress* bar = BarOf(node()))
        main.Append(bar->DoProgress(BarProgress(level + 1 - start_level, total_number, 0), 0.5f));
    else
        main.AppendInterval(0.5f);
    main.AppendCallback([] { MyAudioHelper::PlaySound("upgrade_level"); });
    // 5.
    if (light) {
        // These settings apply at once, not in the sequence: the light waits at scale 0 until its
        // turn one second in. It then grows past full size to 1.5, where the item flips to the
        // reached look, dips to 0.9 and settles at 1.
        if (look) look->SetState(true);
        light->SetActive(true);
        light->scale = {0, 0, 1};
        TransformExtension::DOShakeRotateZ(item, 10, 6, 1);
        main.Append(mx::DOScale(light, 1.5f, 0.25f));
        main.AppendCallback([weak_look] {
            if (UIComplex* l = weak_look.Get()) l->SetState(false);
        });
        main.Append(mx::DOScale(light, 0.9f, 0.15f));
        main.Append(mx::DOScale(light, 1.f, 0.1f));
    } else if (look) {
        main.AppendCallback([weak_look] {
            if (UIComplex* l = weak_look.Get()) l->SetState(false);
        });
    }
    // 6.
    const LevelRewardConfig* reward = cur_level_reward_config ? &*cur_level_reward_config : nullptr;
    const bool decoration = reward && reward->decoration_config;
    // A chest counts as one only if it has coins to show; without them it falls under
    // other_special, like an aquarium. A decoration takes precedence over both.
    const bool chest = reward && !decoration && !reward->aquarium_config && !reward->box_id.empty() &&
                       reward->booster_coins > 0;
    const bool coins = reward && !reward->IsSpecialReward() && reward->booster_coins > 0;
    const bool other_special = reward && reward->IsSpecialReward() && !decoration && !chest;
    if (!reward || (!reward->IsSpecialReward() && !coins)) {
        // With nothing to present, the button and the hint do not wait for the sequence; they are
        // set going at once, while the lock still lasts to its end.
        ShowSureButton();
        ShowLevelUpMessage();
    } else if (coins) {
        // Copied out, because the callbacks run long after this function and its reward pointer
        // are gone.
        const int amount = reward->booster_coins;
        main.AppendCallback([self, weak_item, amount] {
            LevelUpgradeScene* s = self.Get();
            mx::Node* from = weak_item.Get();
            if (s) PassLevelHelper::ShowCoins(s, from ? from->WorldPosition() : mx::Vec3{}, amount, 1);
        });
        // Gives the coins time to fly before the OK button and the hint appear.
        main.AppendInterval(1.5f);
        main.AppendCallback([self] {
            if (LevelUpgradeScene* s = self.Get()) {
                s->ShowSureButton();
                s->ShowLevelUpMessage();
            }
        });
    } else if (decoration) {
        const DecorationConfig unlocked = *reward->decoration_config;
        if (mx::Node* holder = Picture()) {
            // Two stretches of 0.4 seconds each, then an endless slow pulse. The pulse has no end
            // of its own; the click handler stops it with DOKill.
            mx::Sequence& wobble = mx::Tweens::MakeSequence();
            const mx::Vec3 tall{1, 1.1f, 1};
            const mx::Vec3 rest{1, 1, 1};
            wobble.Append(mx::DOScale(holder, tall, 0.2f))
                .Append(mx::DOScale(holder, rest, 0.2f))
                .Append(mx::DOScale(holder, tall, 0.2f))
                .Append(mx::DOScale(holder, rest, 0.2f));
            mx::Weak<mx::Node> weak_holder(holder);
            wobble.OnComplete([weak_holder] {
                if (mx::Node* h = weak_holder.Get())
                    mx::DOScale(h, 1.1f, 1.f).SetLoops(-1, mx::LoopType::Yoyo);
            });
            wobble.SetTarget(mx::NodeTarget(holder), mx::NodeAlive(holder));
        }
        main.AppendCallback([self, unlocked, flag] {
            LevelUpgradeScene* s = self.Get();
            if (!s) return;
            s->ShowSureButton();
            // From here on both buttons hand the decoration over before closing, so it does not
            // matter which one the player taps.
            s->ReplaceClicks([self, unlocked, flag] {
                LevelUpgradeScene* screen = self.Get();
                if (!screen) return;
                mx::Node* holder = screen->Picture();
                if (holder) {
                    // The picture outlives the screen: the aquarium's arrival takes it over.
                    if (UIEffectHelper* overlay = UIEffectHelper::Get(UIEffectHelper::kTopOrder);
                        overlay && overlay->UICanvas)
                        holder->SetParent(overlay->UICanvas->node(), true);
                    mx::DOKill(holder);
                }
                mx::Weak<mx::Node> weak_holder(holder);
                // With flag set the unlock runs inside the click. Otherwise it waits in the stack,
                // holding the picture weakly since it may be gone by its turn, and it asks the
                // stack to move on after a delay.
                if (flag) {
                    MyAquariumHelper::UnlockDecoration(unlocked, holder);
                } else {
                    MyStackHelper::InsertStack(
                        [unlocked, weak_holder] {
                            MyAquariumHelper::UnlockDecoration(unlocked, weak_holder.Get());
                            MyStackHelper::DelayStack(1, [] { MyStackHelper::UpdateStack(); });
                            return true;
                        },
                        "MyAquariumHelper::UnlockDecoration(" + unlocked.identifier + ")");
                }
                // Comes last, so that the picture has already moved to the overlay and does not go
                // away with the screen.
                screen->Close();
            });
        });
    } else if (chest) {
        const int amount = reward->booster_coins;
        if (mx::Node* holder = Picture()) {
            mx::Weak<mx::Node> weak_holder(holder);
            // Runs beside the main sequence: the shake comes at 1 second, the lid and the coins at
            // 1.5. The main one reaches the OK button at 3 seconds if the item has a light (0.5 +
            // 0.5 + 0.5 + 1.5), at 2.5 if not.
            mx::Sequence& open = mx::Tweens::MakeSequence();
            open.AppendInterval(1);
            open.AppendCallback([weak_holder] {
                if (mx::Node* h = weak_holder.Get()) TransformExtension::DOShakeRotateZ(h, 10, 6, 0.5f);
            });
            open.AppendInterval(0.5f);
            open.AppendCallback([self, weak_holder, amount] {
                LevelUpgradeScene* s = self.Get();
                mx::Node* h = weak_holder.Get();
                if (!s || !h) return;
                // The path begins with the instance CreateBoxThumnail placed under the holder.
                // Without a lid only its swing is left out; the sound and the coins still come.
                if (mx::Node* lid = h->Find(std::string(kBoxThumbnail) + "(Clone)/Normal/Up")) {
                    mx::DOLocalMove(lid, {51, -3, 0}, 0.4f);
                    mx::DORotateZ(lid, -40.5f, 0.4f);
                }
                MyAudioHelper::PlaySound("open_chest");
                PassLevelHelper::ShowCoins(s, h->WorldPosition(), amount, 1);
            });
            open.SetTarget(mx::NodeTarget(holder), mx::NodeAlive(holder));
        }
        main.AppendInterval(1.5f);
        main.AppendCallback([self] {
            if (LevelUpgradeScene* s = self.Get()) s->ShowSureButton();
        });
    }
    (void)other_special;  // the aquarium: the OK button stays hidden, the close ends the screen
    // 8.
    main.AppendCallback([self, lock] {
        if (LevelUpgradeScene* s = self.Get()) s->DeleteGraphicRaycaster(lock);
    });
    main.SetTarget(mx::NodeTarget(node()), mx::NodeAlive(node()));
}

void LevelUpgradeScene::Close() {
    // A second tap while the fade-out runs stops here, so the scene manager is asked to close the
    // screen once.
    if (std::exchange(closing_, true)) return;
    MySceneManager::GetDefault()->Close(this, &SceneEffects::ScaleFadeOutEffect);
}
