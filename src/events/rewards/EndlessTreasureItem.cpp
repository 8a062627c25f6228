/*
 * Shows one item as a row and works out its look from the item's number, the shared current_index
 * and the saved cool-down time. Nothing about being claimed is stored in the row, so calling
 * ChangeState again is enough to bring it up to date. The screen has to set current_index and the
 * shared colours before it fills a row. A tap on the open button is passed to the screen, which
 * does the claiming; the row itself writes to the record only to clear a cool-down that has ended.
 */
#include "events/rewards/EndlessTreasureItem.hpp"

#include "app/GameData.hpp"
#include "engine/DateTime.hpp"
#include "engine/Formatter.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "engine/TemplateValue.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Shadow.hpp"
#include "events/rewards/EndlessTreasureHelper.hpp"
#include "events/rewards/EndlessTreasureScene.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MySystemHelper.hpp"
#include "framework/UIRemainLabel.hpp"
#include "screens/SceneBinding.hpp"

namespace {

mx::Color Hex(std::string_view text) {
    mx::Color c = mx::Color::White();
    mx::ParseHexColor(text, c);
    return c;
}

// Adds the group when the node has none, so a prefab without one still works; a null node is
// ignored.
void SetGroupAlpha(mx::Node* n, float alpha) {
    if (!n) return;
    auto* group = n->GetComponent<mx::CanvasGroup>();
    if (!group) group = n->AddComponent<mx::CanvasGroup>();
    group->alpha = alpha;
}

}  // namespace

// The colours are static and shared by the rows, so one call before the first Paint is enough.
void EndlessTreasureItem::CreatColor() {
    backgroundColor = Hex("#7D7979");
    textColor = Hex("#898989");
    textOutlineColor = Hex("#03130F");
    textColorLight = mx::Color{1, 1, 1, 1};
    textOutlineColorLight = Hex("#5C2A0F");
}

// Nodes that are not found stay null; the code below tests each one before using it.
void EndlessTreasureItem::Awake() {
    mx::Node* n = node();
    current_light_transform = n->Find("background/current");
    booster_coins_transform = n->Find("background/reward/endless_booster_coins");
    diamond_transform = n->Find("background/reward/endless_diamond");
    collect_transform = n->Find("background/reward/endless_collect");
    normal_button = n->Find("button_layouts/normal");
    default_button = n->Find("button_layouts/default");
    ad_transform = n->Find("button_layouts/normal/ad");
    get_transform = n->Find("get");
}

void EndlessTreasureItem::StartInitialized(EndlessTreasureScene* screen, const EndlessTreasureItemConfig& item) {
    // Covers a row that is filled before its own Awake has run: with neither node known yet, the
    // lookups are done here.
    if (!current_light_transform.Get() && !normal_button.Get()) Awake();
    scene = screen;
    item_config = item;
    // The order matters: ChangeInfo hides everything and picks current_transform, which the
    // painting and the glow in ChangeState rely on.
    ChangeInfo();
    ChangeState();
}

void EndlessTreasureItem::ChangeInfo() {
    // Rows are reused from page to page, and a claim fades the normal button to 0; without this
    // reset the next item's button would be invisible.
    SetGroupAlpha(normal_button.Get(), 1);
    SetGroupAlpha(default_button.Get(), 1);
    for (auto* w : {&booster_coins_transform, &diamond_transform, &collect_transform, &normal_button, &default_button,
                    &get_transform, &current_light_transform})
        if (mx::Node* n = w->Get()) n->SetActive(false);
    switch (item_config.type) {
        case 3:
            current_transform = collect_transform;
            break;
        case 2:
            current_transform = diamond_transform;
            break;
        // An unknown type also shows the coins icon, so the row is never without a picture.
        default:
            current_transform = booster_coins_transform;
            break;
    }
    if (mx::Node* icon = current_transform.Get()) {
        icon->SetActive(true);
        // An amount of 15 reads "X15".
        scenebinding::SetText(icon, "number_label", mx::Formatter::Format("X{0}", item_config.booster_number));
    }
}

// With current at 3, items 1 and 2 are claimed, 4 and 5 locked, and only item 3 looks at the clock
// to decide between cooling and open.
EndlessTreasureItem::State EndlessTreasureItem::StateOf(const EndlessTreasureItemConfig& item, int current,
                                                        std::int64_t time_string, std::int64_t now_ticks) {
    if (item.index < current) return State::Claimed;
    if (item.index > current) return State::Locked;
    return EndlessTreasureHelper::CoolingLeft(item, time_string, now_ticks) > 0 ? State::Cooling : State::Open;
}

mx::Node* EndlessTreasureItem::Icon() const {
    mx::Node* reward = current_transform.Get();
    mx::Node* icon = reward ? reward->Find("icon") : nullptr;
    // Falls back to the whole reward node, so the flight still has a starting point when there is
    // no "icon" child.
    return icon ? icon : reward;
}

void EndlessTreasureItem::RemoveGlow() {
    if (mx::Node* g = glow_.Get()) mx::Destroy(g);
    // Cleared at once so that a later ChangeState sees no glow and may create a new one.
    glow_ = nullptr;
}

// Both cases set their colours outright, so a grey row that is reused for a fresh item gets its
// light colours back.
void EndlessTreasureItem::Paint(bool claimed) {
    const mx::Color tint = claimed ? backgroundColor : mx::Color::White();
    if (mx::Node* bg = node()->Find("background"))
        if (auto* image = bg->GetComponent<mx::Image>()) image->SetColor(tint);
    if (mx::Node* icon = Icon())
        if (auto* image = icon->GetComponent<mx::Image>()) image->SetColor(tint);
    if (mx::Node* reward = current_transform.Get()) {
        if (mx::Label* label = scenebinding::LabelAt(reward, "number_label")) {
            label->SetColor(claimed ? textColor : textColorLight);
            if (auto* outline = label->GetComponent<mx::Shadow>())
                outline->SetEffectColor(claimed ? textOutlineColor : textOutlineColorLight);
        }
    }
}

// Switches off both buttons first and then turns on what the state needs, so the result does not
// depend on the previous state.
void EndlessTreasureItem::ChangeState() {
    auto& record = GameData::Get().endless_treasure_data;
    // Without a record no wait is pending, so the current row comes out open.
    const std::int64_t time_string = record ? record->time_string : 0;
    // Read once, so the state and the countdown's end are based on the same moment.
    const std::int64_t now = MySystemHelper::Now().Ticks();
    state_ = StateOf(item_config, current_index, time_string, now);
    mx::Node* normal = normal_button.Get();
    mx::Node* fallback = default_button.Get();
    if (normal) normal->SetActive(false);
    if (fallback) fallback->SetActive(false);
    if (mx::Node* get = get_transform.Get()) get->SetActive(state_ == State::Claimed);
    if (mx::Node* light = current_light_transform.Get()) light->SetActive(state_ == State::Open);
    Paint(state_ == State::Claimed);
    mx::Weak<EndlessTreasureItem> self(this);
    auto bind = [](mx::Node* n, std::function<void()> action) {
        auto* b = n ? n->GetComponent<mx::Button>() : nullptr;
        if (!b) return;
        // The old listener goes first because ChangeState runs repeatedly on the same button; an
        // empty action leaves the button without a response.
        b->onClick.RemoveAllListeners();
        if (action) b->onClick.AddListener(std::move(action));
    };
    // A countdown left from a cool-down stops; the grey button reads "Free" again.
    if (mx::Node* label = fallback ? fallback->Find("label") : nullptr)
        if (auto* countdown = label->GetComponent<UIRemainLabel>())
            countdown->SetString(scenebinding::Text("endless_button_free"));
    switch (state_) {
        case State::Claimed:
            break;
        case State::Cooling: {
            if (!fallback) break;
            fallback->SetActive(true);
            // Removes the locked row's message, so a tap during the countdown does nothing.
            bind(fallback, {});
            mx::Node* label = fallback->Find("label");
            if (!label) break;
            auto* countdown = label->GetComponent<UIRemainLabel>();
            if (!countdown) countdown = label->AddComponent<UIRemainLabel>();
            const double left = EndlessTreasureHelper::CoolingLeft(item_config, time_string, now);
            // Converts the seconds left back to a point in time: 90 seconds left give now plus 90
            // times the ticks per second.
            const std::int64_t end = now + static_cast<std::int64_t>(left * mx::TimeSpan::kTicksPerSecond);
            countdown->SetString(end, [self] {
                // The time is cleared before the row refreshes itself, so StateOf finds no wait
                // and returns Open. The record is updated even if the row has gone by then.
                if (auto& r = GameData::Get().endless_treasure_data) r->time_string = 0;
                GameData::SaveAtEndOfFrame();
                if (EndlessTreasureItem* row = self.Get()) row->ChangeState();
            });
            break;
        }
        case State::Open: {
            // A cool-down that was pending is over.
            if (record && record->time_string != 0 && item_config.cooling_time > 0) {
                // Once cleared, the finished wait cannot come back; with the old time kept, a
                // clock set back would make the row cool down again.
                record->time_string = 0;
                GameData::SaveAtEndOfFrame();
            }
            if (normal) {
                normal->SetActive(true);
                scenebinding::SetText(normal, "label",
                                      scenebinding::Text(item_config.advertisement ? "endless_button_watch"
                                                                                   : "endless_button_free"));
                if (mx::Node* ad = ad_transform.Get()) ad->SetActive(item_config.advertisement);
                // The handler holds the row weakly and takes the screen from it at the tap, so it
                // does nothing once either is gone.
                bind(normal, [self] {
                    EndlessTreasureItem* row = self.Get();
                    EndlessTreasureScene* s = row ? row->scene.Get() : nullptr;
                    if (s) s->Claim(row);
                });
            }
            // An open row can be refreshed more than once; this keeps it to one glow.
            if (!glow_.Get()) {
                mx::Node* reward = current_transform.Get();
                auto glow = LoaderHelper::GetAsset<mx::Template>("bjtylz.prefab");
                if (reward && glow) {
                    mx::Node* g = glow->Instantiate(reward);
                    g->SetAsFirstSibling();
                    glow_ = g;
                }
            }
            break;
        }
        case State::Locked:
            if (!fallback) break;
            fallback->SetActive(true);
            scenebinding::SetText(fallback, "label", scenebinding::Text("endless_button_free"));
            // The button stays tappable on purpose, to answer with a message.
            bind(fallback, [] { scenebinding::Toast("endless_no_reward"); });
            break;
    }
    // Also clears a glow left from the item this row showed before.
    if (state_ != State::Open) RemoveGlow();
}
