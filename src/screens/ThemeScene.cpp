/*
 * Runs the theme screen, whose three tabs list card backs, fronts and win animations. An item
 * writes the player's choice or purchase to GameData and saves it, then refreshes and announces it
 * through MessageCenter; ThemeScene listens and changes its title card or flight preview.
 * StartTheme has to come first, as it stores the tables, registers the handlers and opens the
 * fronts tab. Items and screen hold pointers into the tables and compare configs by address, so
 * the tables must not be rebuilt or resized while the screen lives. A tab's list is built on first
 * opening and reused afterwards.
 */
#include "screens/ThemeScene.hpp"

#include <algorithm>

#include "app/GameData.hpp"
#include "app/MyStackHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "engine/bundle/Sprite.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MessageCenter.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/NormalExtensions.hpp"
#include "framework/PanelComplexButton.hpp"
#include "framework/StringExtension.hpp"
#include "framework/TransformExtension.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/SceneBinding.hpp"
#include "screens/StoreHelper.hpp"

namespace {

// Message names shared by sender and receiver: items send them with their config as payload, and
// ThemeScene::StartTheme registers a handler for each.
constexpr const char* kRefreshFront = "RefreshFront";
constexpr const char* kRefreshBack = "RefreshBack";
constexpr const char* kRefreshAnimation = "RefreshAnimation";
// An item grows to full size in 0.25 s, and items start one gap apart. The 31st therefore starts
// no sooner than 30 * 0.01667 = 0.5 s after the first and is full size at about 0.75 s.
constexpr float kPopSeconds = 0.25f;
constexpr float kPopGap = 0.01667f;

bool Has(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Gives -1 for an id that is not in the list, so a caller that stores the result as an index has
// to handle that case.
int IndexOf(const std::vector<std::string>& list, const std::string& id) {
    auto it = std::find(list.begin(), list.end(), id);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// The index moves forward while children are being destroyed, so this relies on Destroy leaving
// the child list as it is until the loop is over.
void DestroyChildren(mx::Node* node) {
    if (!node) return;
    for (std::size_t i = 0; i < node->ChildCount(); ++i) mx::Destroy(node->GetChild(i));
}

// A face template placed under the holder, centred, or nothing when it is not loaded.
mx::Node* PlaceFace(mx::Node* holder, std::string_view asset_path, int n) {
    // Callers read a null result as "not loaded yet" and may try again once the bundle has
    // arrived.
    if (!holder) return nullptr;
    auto tpl = ThemeHelper::PokerFront(asset_path, n);
    if (!tpl) return nullptr;
    return tpl->Instantiate(holder);
}

void Save() {
    // Theme choices and purchases are kept at once; a killed process loses none.
    GameData::Get().FlushData();
}

}  // namespace

// ---- items ----------------------------------------------------------------------------

void ThemeItemUI::StartItem(Kind item_kind, const ThemeConfig* config) {
    // index_of_uis is left alone here, because only animation items use it.
    kind = item_kind;
    theme_config = config;
    Refresh(false);
}

// The index is the row in the animation table. It decides which item is for sale and, after a
// purchase, which one is current, so it has to match the item's place in theme_uis.
void ThemeItemUI::StartItem(const AnimationConfig* config, int index) {
    kind = Kind::Animation;
    animation_config = config;
    index_of_uis = index;
    Refresh(false);
}

// Returns a reference, so the missing-config case needs a string that outlives the call; the
// static empty one serves for that.
const std::string& ThemeItemUI::Identifier() const {
    static const std::string none;
    if (kind == Kind::Animation) return animation_config ? animation_config->identifier : none;
    return theme_config ? theme_config->identifier : none;
}

const std::string& ThemeItemUI::Bundle() const {
    static const std::string none;
    if (kind == Kind::Animation) return animation_config ? animation_config->asset_bundle : none;
    return theme_config ? theme_config->asset_bundle : none;
}

// With stop_first the item's running routines end before a new one starts, so an older refresh
// waiting on a download cannot later overwrite the new state. The first refresh of a new item has
// nothing to stop and passes false.
void ThemeItemUI::Refresh(bool stop_first) {
    if (stop_first) StopAllRoutines();
    switch (kind) {
        case Kind::Front: StartRoutine(UpdateFrontUI()); break;
        case Kind::Back: StartRoutine(UpdateBackUI()); break;
        case Kind::Animation: StartRoutine(UpdateAnimationUI()); break;
    }
}

// A path the item does not have is skipped, so the refresh routines can name parts without
// checking for them first.
void ThemeItemUI::Show(std::string_view path, bool shown) {
    if (mx::Node* n = node()->Find(path)) n->SetActive(shown);
}

mx::Button* ThemeItemUI::ItemButton() {
    return node()->GetComponent<mx::Button>();
}

// The list includes this item itself, so the one just chosen is redrawn together with the one that
// loses its mark. Items already destroyed are skipped through their weak references.
void ThemeItemUI::RefreshSiblings(bool stop_first) {
    for (const auto& w : theme_uis)
        if (mx::Node* n = w.Get())
            if (auto* item = n->GetComponent<ThemeItemUI>()) item->Refresh(stop_first);
}

// Tries to place the picture up to three times: at once from what is loaded, after asking for the
// bundle, and after a running download has reached local storage. The picture stays hidden behind
// the loading part meanwhile. Callers may await it or start it on its own, depending on whether
// their next steps can wait.
mx::Routine ThemeItemUI::Thumbnail() {
    Show("loading", true);
    mx::Node* picture = node()->Find(kind == Kind::Front ? "poker_front" : "background");
    if (picture) picture->SetActive(false);
    // Returns true only when the asset was really there, which is what decides on another attempt.
    // A front is shown by one sample face, card 26, raised by 10; the other two kinds are plain
    // sprites.
    auto place = [this, picture]() -> bool {
        if (!picture) return false;
        if (kind == Kind::Front) {
            DestroyChildren(picture);
            mx::Node* face = PlaceFace(picture, theme_config->asset_path, 26);
            if (face) face->position = {0, 10, 0};
            return face != nullptr;
        }
        const std::string& asset = kind == Kind::Back ? theme_config->asset_path : animation_config->thumbnail;
        auto sprite = LoaderHelper::GetAsset<mx::Sprite>(asset);
        if (auto* image = picture->GetComponent<mx::Image>()) image->SetSprite(sprite);
        return sprite != nullptr;
    };
    bool there = place();
    if (!there) {
        // The first attempt may fail merely because the bundle is not open yet, so it is loaded
        // and the same placement is repeated.
        co_await AssetbundleHelper::LoadingBundle(Bundle());
        there = place();
    }
    // Still downloading: the bar follows the download, and the picture comes on arrival.
    while (!there) {
        auto progress = AssetbundleHelper::DownloadProgress(Bundle());
        // No progress value means no download to wait for. Without this exit the loop would run
        // forever on a bundle that never comes.
        if (!progress) break;
        if (mx::Node* bar = node()->Find("loading/progress"))
            if (auto* image = bar->GetComponent<mx::Image>()) image->SetFillAmount(*progress);
        co_await mx::NextFrame();
        // Checked after the frame wait, once per frame. When the bundle has become local it is
        // loaded, placement gets one last attempt, and the loop ends whatever the result.
        if (AssetbundleHelper::IsAtLocal(Bundle())) {
            co_await AssetbundleHelper::LoadingBundle(Bundle());
            there = place();
            break;
        }
    }
    // A front or back without its art keeps the loading part on view. An animation item drops it
    // in either case, since its state and price are still of use without a thumbnail.
    if (kind == Kind::Animation || there) {
        Show("loading", false);
        if (picture) picture->SetActive(true);
    }
}

// Listeners are cleared first, because each refresh adds its own and a second one would run the
// tap twice. The chosen front gets no listener, so tapping it does nothing. An owned but unchosen
// front becomes tappable only after its thumbnail routine has ended.
mx::Routine ThemeItemUI::UpdateFrontUI() {
    if (mx::Button* b = ItemButton()) b->onClick.RemoveAllListeners();
    DestroyChildren(node()->Find("poker_front"));
    GameData& data = GameData::Get();
    const std::string id = Identifier();
    if (Has(data.poker_fronts, id)) {
        Show("lock", false);
        Show("default", true);
        Show("loading", true);
        co_await Thumbnail();
        // Read after the wait, so the mark follows the choice as it stands now and not as it was
        // when loading began.
        if (data.select_poker_front == id) {
            Show("select", true);
            Show("default", false);
            // The payload travels as a mutable IActionable pointer, hence the cast. The receiver
            // takes it as const again and does not change the config.
            MessageCenter::Instance().Send(kRefreshFront, const_cast<ThemeConfig*>(theme_config));
            co_await mx::NextFrame();
            TransformExtension::CenterToSelected(node(), 0);
        } else {
            Show("select", false);
            Show("default", true);
            if (mx::Button* b = ItemButton()) b->onClick.AddListener([this] { Select(); });
        }
    } else {
        Show("select", false);
        Show("loading", false);
        Show("default", true);
        Show("lock", true);
        // Started on its own instead of awaited, so the locked item answers taps while its picture
        // is still loading.
        StartRoutine(Thumbnail());
        if (mx::Button* b = ItemButton()) b->onClick.AddListener([this] { Locked(); });
    }
}

// Differs from the front in order: marks and listener are set before the thumbnail is awaited, so
// a back can be chosen while its picture is still downloading.
mx::Routine ThemeItemUI::UpdateBackUI() {
    if (mx::Button* b = ItemButton()) b->onClick.RemoveAllListeners();
    GameData& data = GameData::Get();
    const std::string id = Identifier();
    if (Has(data.poker_backgrounds, id)) {
        Show("default", true);
        Show("lock", false);
        if (data.select_poker_background == id) {
            Show("select", true);
            Show("default", false);
            co_await mx::NextFrame();
            TransformExtension::CenterToSelected(node(), 0);
            MessageCenter::Instance().Send(kRefreshBack, const_cast<ThemeConfig*>(theme_config));
            co_await Thumbnail();
        } else {
            Show("select", false);
            if (mx::Button* b = ItemButton()) b->onClick.AddListener([this] { Select(); });
            co_await Thumbnail();
        }
    } else {
        Show("loading", false);
        Show("select", false);
        Show("default", true);
        Show("lock", true);
        if (mx::Button* b = ItemButton()) b->onClick.AddListener([this] { Locked(); });
        co_await Thumbnail();
    }
}

// Serves fronts and backs; animation items use SwitchOn, SwitchOff and Buy. The choice is written
// before the siblings refresh, because they read it from GameData to decide which of them is
// marked.
void ThemeItemUI::Select() {
    MyAudioHelper::PlaySound("button");
    TransformExtension::DOBreathe(node());
    GameData& data = GameData::Get();
    if (kind == Kind::Front) {
        data.select_poker_front = Identifier();
        Save();
        RefreshSiblings(true);
        ThemeHelper::UpdateThemePokerFront();
        // The refreshed item may send the same message as well. The screen ignores a config it
        // already shows, so the repeat has no effect.
        MessageCenter::Instance().Send(kRefreshFront, const_cast<ThemeConfig*>(theme_config));
    } else {
        data.select_poker_background = Identifier();
        Save();
        // Siblings are stopped first: a thumbnail still loading must not finish over the new state.
        RefreshSiblings(true);
        ThemeHelper::UpdateThemePokerBackground();
        MessageCenter::Instance().Send(kRefreshBack, const_cast<ThemeConfig*>(theme_config));
    }
}

void ThemeItemUI::Locked() {
    MyAudioHelper::PlaySound("button");
    MyStackHelper::AppendInputBusy(0.5f, {});
    scenebinding::Toast("message_theme_lock");
}

// An animation item is in one of three states: owned, with an icon telling whether it is switched
// on; for sale, with its price; or locked. poker_animations_unlock holds the owned ids and
// poker_animations those switched on. The state is worked out after the thumbnail wait, so it uses
// current data.
mx::Routine ThemeItemUI::UpdateAnimationUI() {
    if (mx::Button* b = ItemButton()) b->onClick.RemoveAllListeners();
    Show("select/icon", false);
    Show("default/booster_coins", false);
    co_await Thumbnail();
    GameData& data = GameData::Get();
    const std::string id = Identifier();
    if (Has(data.poker_animations_unlock, id)) {
        Show("default", false);
        Show("lock", false);
        Show("select", true);
        const int chosen = data.current_choose_animation_index;
        // The chosen index points into the owned list and is range-checked before use. Only the
        // item whose id stands there asks the screen to preview it, so one refresh pass does not
        // start several previews.
        if (chosen >= 0 && chosen < static_cast<int>(data.poker_animations_unlock.size()) &&
            data.poker_animations_unlock[chosen] == id)
            MessageCenter::Instance().Send(kRefreshAnimation, const_cast<AnimationConfig*>(animation_config));
        const bool on = Has(data.poker_animations, id);
        Show("select/icon", on);
        // The tap's meaning is fixed at refresh time by the captured flag, so each switch has to
        // end in a refresh to turn it round.
        if (mx::Button* b = ItemButton()) b->onClick.AddListener([this, on] { on ? SwitchOff() : SwitchOn(); });
    } else {
        Show("loading", false);
        Show("select", false);
        Show("default", true);
        Show("lock", false);
        // Animations are sold one at a time in table order. With two owned, the item at index 2
        // shows its price, while the one at index 3 shows a lock until index 2 has been bought.
        const bool for_sale = index_of_uis == static_cast<int>(data.poker_animations_unlock.size());
        if (!for_sale) {
            Show("lock", true);
            if (mx::Button* b = ItemButton())
                b->onClick.AddListener([] {
                    MyAudioHelper::PlaySound("button");
                    MyStackHelper::AppendInputBusy(0.5f, {});
                });
        } else {
            Show("default/booster_coins", true);
            scenebinding::SetText(node(), "default/booster_coins/label",
                                  StringExtension::ToLongString(animation_config->number_coins));
            if (mx::Button* b = ItemButton()) b->onClick.AddListener([this] { Buy(); });
        }
    }
}

// The current choice must not stay on an animation that is off, so another is picked at random
// from those still on and the preview moves to it.
void ThemeItemUI::SwitchOff() {
    GameData& data = GameData::Get();
    if (data.poker_animations.size() <= 1) return;  // one stays on
    MyAudioHelper::PlaySound("button");
    TransformExtension::DOBreathe(node());
    std::erase(data.poker_animations, Identifier());
    const std::string& other = NormalExtensions::RandomOne(data.poker_animations);
    // The pick is translated from the switched-on list to its position in the owned list, which is
    // what the chosen index refers to. An id not found there gives -1, which becomes 0.
    data.current_choose_animation_index = std::max(0, IndexOf(data.poker_animations_unlock, other));
    Save();
    for (const auto& a : ThemeHelper::poker_animations)
        if (a.identifier == other) MessageCenter::Instance().Send(kRefreshAnimation, const_cast<AnimationConfig*>(&a));
    Refresh(true);
}

void ThemeItemUI::SwitchOn() {
    GameData& data = GameData::Get();
    data.current_choose_animation_index = index_of_uis;
    MyAudioHelper::PlaySound("button");
    TransformExtension::DOBreathe(node());
    data.poker_animations.push_back(Identifier());
    data.poker_animation_index = IndexOf(data.poker_animations, Identifier());
    Save();
    Refresh(true);
}

// Payment comes before any change to the lists: if the coins cannot be spent, the store opens and
// nothing has been altered. A price of 0 skips payment. A bought animation is also switched on and
// made the current one.
void ThemeItemUI::Buy() {
    MyStackHelper::AppendInputBusy(0.5f, {});
    GameData& data = GameData::Get();
    const std::string id = Identifier();
    // An animation already owned is never paid for twice.
    if (!Has(data.poker_animations_unlock, id)) {
        const int price = animation_config->number_coins;
        if (price > 0 && !BoosterHelper::UseBooster(BoosterHelper::kCoins, price)) {
            StoreHelper::ShowStore();
            return;
        }
        // The item for sale has an index equal to the list's size, so its id lands at exactly that
        // index: with two owned, item 2 becomes entry 2. That is why index_of_uis can be stored as
        // the chosen index below.
        data.poker_animations_unlock.push_back(id);
        // The list may not exist yet in the player's data, so it is created before the first id
        // goes in.
        if (!data.bedisplayed_animations) data.bedisplayed_animations = std::vector<std::string>{};
        data.bedisplayed_animations->push_back(id);
        if (!Has(data.poker_animations, id)) data.poker_animations.push_back(id);
    }
    MyAudioHelper::PlaySound("theme_unlock");
    TransformExtension::DOBreathe(node());
    Show("default/booster_coins", false);
    data.poker_animation_index = index_of_uis;
    data.current_choose_animation_index = index_of_uis;
    Save();
    Refresh(true);
    // The owned list has grown by one, so the following item now meets the for-sale test. It has
    // to be refreshed to swap its lock for a price.
    const std::size_t next = static_cast<std::size_t>(index_of_uis) + 1;
    if (next < theme_uis.size())
        if (mx::Node* n = theme_uis[next].Get())
            if (auto* item = n->GetComponent<ThemeItemUI>()) item->Refresh(true);
}

// ---- the screen -----------------------------------------------------------------------

void ThemeScene::StartTheme(const std::vector<ThemeConfig>& backs, const std::vector<ThemeConfig>& fronts,
                            std::vector<AnimationConfig>& animations, std::function<void()> close_action) {
    // Only addresses are kept. The lists and items built later read through them, so the caller's
    // tables have to outlive the screen.
    backs_ = &backs;
    fronts_ = &fronts;
    animations_ = &animations;
    auto& center = MessageCenter::Instance();
    // The cast gives null for a payload of another type, and the update methods accept null. The
    // handlers capture this, so they are kept in handlers_ and released in OnDestroy.
    handlers_.push_back(center.Register(kRefreshFront, [this](IActionable* a) {
        UpdateFrontPorker(dynamic_cast<ThemeConfig*>(a));
    }));
    handlers_.push_back(center.Register(kRefreshBack, [this](IActionable* a) {
        UpdateBackPorker(dynamic_cast<ThemeConfig*>(a));
    }));
    handlers_.push_back(center.Register(kRefreshAnimation, [this](IActionable* a) {
        UpdateAnimation(dynamic_cast<AnimationConfig*>(a));
    }));
    pokers.clear();
    mx::Node* root = node();
    PanelComplexButton* strip = nullptr;
    if (mx::Node* n = root->Find("main_canvas/root/buttom_background/button_layouts"))
        if ((strip = n->GetComponent<PanelComplexButton>())) strip->StartPanelComplexButton(0);
    close_action_ = std::move(close_action);
    m_title_porker = root->Find("main_canvas/root/title_porker");
    if (mx::Node* t = m_title_porker.Get()) {
        parent = t->Find("front_list");
        if (mx::Node* b = t->Find("back")) {
            back = b->GetComponent<mx::Image>();
            // Hidden until UpdateBackPorker has a config to show, so an empty image is not seen.
            b->SetActive(false);
        }
    }
    animation_transform = root->Find("main_canvas/root/Image");
    if (mx::Node* c = root->Find(kCloseButton)) close_button = c->GetComponent<mx::Button>();
    if (mx::Button* c = close_button.Get()) c->onClick.AddListener([this] { OnClickCloseBtn(); });

    const ThemeConfig* shown = nullptr;
    for (const auto& f : fronts)
        if (f.identifier == GameData::Get().select_poker_front) {
            shown = &f;
            break;
        }
    // A saved front the table no longer has shows the front in play instead of nothing.
    UpdateFrontPorker(shown ? shown : ThemeHelper::PlayPokerFrontConfig());
    // The title card shows the back in play beside the front from the start, not only once
    // the backs tab has been opened.
    UpdateBackPorker(ThemeHelper::PlayPokerBackground());
    if (mx::Node* area = animation_transform.Get()) {
        // The preview area is lined up with the row of title cards at x = 0, or keeps its own
        // height if that row is not found. It stays hidden until an animation starts.
        const float y = parent.Get() ? parent->WorldPosition().y : area->WorldPosition().y;
        area->SetWorldPosition({0, y, 0});
        area->SetActive(false);
    }
    scenebinding::OnClick(root, kFrontTab, [this] { OpenTab(2); });
    scenebinding::OnClick(root, kBackTab, [this] { OpenTab(1); });
    scenebinding::OnClick(root, kAnimationTab, [this] { OpenTab(3); });
    // Opens the first page through the same path as a tap, so the tab listeners have to be in
    // place before this.
    if (mx::Button* first = scenebinding::ButtonAt(root, kFrontTab)) first->onClick.Invoke();
}

// False during the pause after a theme change and after closing, when the button has no listeners.
bool ThemeScene::CloseArmed() const {
    mx::Button* c = close_button.Get();
    return c && c->onClick.ListenerCount() > 0;
}

// Pages are 1 for backs, 2 for fronts and 3 for animations. Title card and preview area take
// turns: leaving page 3 stops the flight, and coming back restarts the last one shown. On a first
// visit with none known, the preview waits for the message from the chosen item.
void ThemeScene::OpenTab(int page) {
    if (current_page_index == page) return;
    // Set before UpdateAnimation is reached below, which refuses to start a preview unless the
    // page is already 3.
    current_page_index = page;
    StartRoutine(BuildList(page));
    mx::Node* area = animation_transform.Get();
    mx::Node* title = m_title_porker.Get();
    if (page != 3) {
        if (area && area->ActiveSelf()) {
            area->SetActive(false);
            StopAnimationRoutine();
        }
        if (title && !title->ActiveSelf()) title->SetActive(true);
    } else {
        if (title && title->ActiveSelf()) title->SetActive(false);
        if (_current_ani) {
            if (area) area->SetActive(true);
            UpdateAnimation(_current_ani);
        }
    }
}

// Owned themes come first in the order they are owned, then the rest in table order. Table A, B,
// C, D with C and A owned gives C, A, B, D. Owned ids missing from the table are dropped and
// repeated ids appear once.
std::vector<const ThemeConfig*> ThemeScene::OrderedList(const std::vector<ThemeConfig>& table,
                                                        const std::vector<std::string>& owned) const {
    std::vector<const ThemeConfig*> out;
    for (const auto& id : owned)
        for (const auto& c : table)
            if (c.identifier == id && std::find(out.begin(), out.end(), &c) == out.end()) out.push_back(&c);
    for (const auto& c : table)
        if (std::find(out.begin(), out.end(), &c) == out.end()) out.push_back(&c);
    return out;
}

// The raycaster entry taken here is given back on each way out, including the early ones; a new
// exit has to do the same. The first call for a page makes its items, later calls only replay
// their pop-in.
mx::Routine ThemeScene::BuildList(int page) {
    AppendRaycaster();
    auto& items = page == 2 ? front_items_ : page == 1 ? back_items_ : animation_items_;
    bool& built = page == 2 ? front_built_ : page == 1 ? back_built_ : animation_built_;
    if (built) {
        // The whole list is shrunk before the first item grows, otherwise later items would stand
        // at full size until their turn came.
        for (const auto& w : items)
            if (mx::Node* n = w.Get()) n->scale = {0, 0, 0};
        for (const auto& w : items) {
            if (mx::Node* n = w.Get()) mx::DOScale(n, 1.f, kPopSeconds);
            co_await mx::WaitSeconds(kPopGap);
        }
        DeleteRaycaster();
        co_return;
    }
    // Set before the first wait, so leaving the tab and returning while items are still appearing
    // does not create a second set.
    built = true;
    const std::string_view view_path = page == 2 ? kFrontView : page == 1 ? kBackView : kAnimationView;
    mx::Node* content = node()->Find(std::string(view_path) + "/viewport/content");
    if (!content) {
        mx::log::Errorf("[Theme] {} has no viewport/content", view_path);
        DeleteRaycaster();
        co_return;
    }
    if (page == 1) DestroyChildren(content);
    const std::string_view item_template = page == 2 ? kFrontItem : page == 1 ? kBackItem : kAnimationItem;
    auto tpl = LoaderHelper::GetAsset<mx::Template>(item_template);
    if (!tpl) {
        mx::log::Errorf("[Theme] the item template {} is missing", item_template);
        DeleteRaycaster();
        co_return;
    }
    GameData& data = GameData::Get();
    std::vector<ThemeItemUI*> made;
    // The item joins the list before it is started, so the list handed to it already contains
    // itself. It is set to zero size only after starting, and grows from there.
    auto add = [&](auto&& start) {
        mx::Node* item = tpl->Instantiate(content);
        auto* ui = item->AddComponent<ThemeItemUI>();
        items.emplace_back(item);
        made.push_back(ui);
        start(ui);
        item->scale = {0, 0, 0};
        mx::DOScale(item, 1.f, kPopSeconds);
    };
    if (page == 3) {
        for (std::size_t i = 0; i < animations_->size(); ++i) {
            const AnimationConfig* a = &(*animations_)[i];
            add([&](ThemeItemUI* ui) {
                ui->theme_uis = items;
                ui->StartItem(a, static_cast<int>(i));
            });
            co_await mx::WaitSeconds(kPopGap);
        }
    } else {
        const auto list = page == 2 ? OrderedList(*fronts_, data.poker_fronts)
                                    : OrderedList(*backs_, data.poker_backgrounds);
        const auto kind = page == 2 ? ThemeItemUI::Kind::Front : ThemeItemUI::Kind::Back;
        for (const ThemeConfig* c : list) {
            add([&](ThemeItemUI* ui) {
                ui->theme_uis = items;
                ui->StartItem(kind, c);
            });
            co_await mx::WaitSeconds(kPopGap);
        }
    }
    // While being made, each item received a list that ended with itself. Handing out the finished
    // one lets a choice refresh items made later and lets a purchase reach the next item.
    for (ThemeItemUI* ui : made) ui->theme_uis = items;
    DeleteRaycaster();
}

// The first front shown leaves the close button alone; a real change pauses it. A config equal to
// the current one returns early, so repeated messages neither rebuild the cards nor prolong the
// pause.
void ThemeScene::UpdateFrontPorker(const ThemeConfig* theme_config) {
    if (!theme_config) return;
    if (_current_front) {
        if (_current_front == theme_config) return;
        LimitCloseBtn();
    }
    _current_front = theme_config;
    mx::Node* holder = parent.Get();
    if (!holder) return;
    DestroyChildren(holder);
    for (int n : {23, 24, 25, 26}) PlaceFace(holder, theme_config->asset_path, n);
}

void ThemeScene::UpdateBackPorker(const ThemeConfig* theme_config) {
    if (!theme_config) return;
    if (_current_back) {
        if (_current_back == theme_config) return;
        LimitCloseBtn();
    }
    _current_back = theme_config;
    if (mx::Image* image = back.Get()) {
        image->SetSprite(LoaderHelper::GetAsset<mx::Sprite>(theme_config->asset_path));
        image->node()->SetActive(true);
    }
}

// The config is remembered even when another tab is open, so OpenTab can start it later.
void ThemeScene::UpdateAnimation(const AnimationConfig* theme_config) {
    _current_ani = theme_config;
    if (!theme_config || current_page_index != 3) return;
    // Faces that are not loaded are left out, so there may be fewer than 52 cards. If none could
    // be placed the list stays empty and the next call tries again.
    if (pokers.empty() && _current_front) {
        // Made once, with the front shown now.
        for (int n = 1; n <= 52; ++n)
            if (mx::Node* card = PlaceFace(animation_transform.Get(), _current_front->asset_path, n))
                pokers.emplace_back(card);
    }
    // The previous flight has to end first, or two routines would move the same cards.
    StopAnimationRoutine();
    StartAnimation();
}

void ThemeScene::StartAnimation() {
    if (mx::Node* area = animation_transform.Get()) area->SetActive(true);
    cor = StartRoutine(ThemeHelper::ThemeAnimationRunning(animation_transform.Get(), _current_ani, pokers));
}

void ThemeScene::StopAnimationRoutine() {
    if (cor) StopRoutine(cor);
    cor = {};
    // Ending the routine does not by itself end tweens it has already started on the cards, so
    // these are killed one by one.
    for (const auto& w : pokers)
        if (mx::Node* card = w.Get()) mx::DOKill(card);
}

void ThemeScene::LimitCloseBtn() {
    mx::Button* c = close_button.Get();
    if (!c) return;
    c->onClick.RemoveAllListeners();
    // Only the newest change re-arms, 2 s after it, and only while the screen lives.
    const int serial = ++rearm_serial_;
    mx::Weak<ThemeScene> self(this);
    mx::Tweens::DelayedCall(kCloseRearmSeconds, [self, serial] {
        ThemeScene* scene = self.Get();
        if (!scene || scene->IsPendingDestroy() || scene->rearm_serial_ != serial) return;
        if (mx::Button* b = scene->close_button.Get()) {
            // Cleared again before adding, so the button ends up with a single listener.
            b->onClick.RemoveAllListeners();
            b->onClick.AddListener([scene] { scene->OnClickCloseBtn(); });
        }
    });
}

void ThemeScene::OnClickCloseBtn() {
    // A pending re-arm can still put a listener back after closing; this flag keeps a further tap
    // from closing twice.
    if (closed_) return;
    closed_ = true;
    if (mx::Button* c = close_button.Get()) c->onClick.RemoveAllListeners();
    if (auto* manager = MySceneManager::GetDefault()) manager->Close(this);
    // Moving the action out of the member means it can run once at most. The member is read after
    // Close, so this relies on the scene object still existing at that point.
    if (auto action = std::move(close_action_)) action();
}

// One entry is held at a time: if an earlier list is still being built, its entry is released
// before the new one is taken.
void ThemeScene::AppendRaycaster() {
    if (!raycast.empty()) DeleteGraphicRaycaster(raycast);
    raycast = AppendGraphicRaycaster();
}

void ThemeScene::DeleteRaycaster() {
    if (!raycast.empty()) DeleteGraphicRaycaster(raycast);
    // An empty name means nothing is held, so a second call does nothing.
    raycast.clear();
}

void ThemeScene::OnDestroy() {
    // The handlers go first, because they capture this and must not receive a message while the
    // screen is being taken down. The base class clean-up comes last.
    for (auto& h : handlers_) h.Reset();
    handlers_.clear();
    ThemeHelper::DestoryPlayAnimationBundles();
    ThemeHelper::DestoryPokerFrontsBundles();
    ThemeHelper::DestoryPorkerBackgroundBundles();
    BaseScene::OnDestroy();
}
