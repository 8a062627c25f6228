/*
 * Runs the capsule machine screen from opening to closing, including every play on it.
 * StartGashapon brings the stock up to date, then builds globe, labels and balls, and gives the
 * balls physics once the machine has grown to full size. A play is paid and decided in one frame
 * by StartGachaMachine; the coroutines after it only show a result already saved. Control passes
 * from the spin to the ball's drop, the rewards popup and the flight into the strip, and
 * FinishPlay ends the play. The ball list and the stock share their indices, so whatever removes
 * an entry from one must remove the same entry from the other.
 */
#include "events/rewards/GashaponScene.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>

#include "app/GameData.hpp"
#include "aquarium/AquariumConfig.hpp"
#include "aquarium/FishConfig.hpp"
#include "aquarium/FishHelper.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/Template.hpp"
#include "engine/layout/LayoutRebuilder.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/Sequence.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/UiTweens.hpp"
#include "events/rewards/GachaMachine.hpp"
#include "events/rewards/GashaponHelper.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/EscapeInputHelper.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/SceneEffects.hpp"
#include "framework/UIRemainLabel.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/MyDirtyHelper.hpp"
#include "screens/SceneBinding.hpp"
#include "screens/StoreHelper.hpp"

namespace {

// Gives null when the template is not loaded, after a warning, so a missing asset costs a picture
// and not the play. Callers must test the result before using it.
mx::Node* Make(std::string_view template_name, mx::Node* parent) {
    auto t = LoaderHelper::GetAsset<mx::Template>(template_name);
    if (!t) {
        mx::log::Warningf("[Gashapon] no template {}; skipped", template_name);
        return nullptr;
    }
    return t->Instantiate(parent);
}

std::string BallTemplate(int style) { return "gashaponball" + std::to_string(style); }

// Longest the strip waits for the won fish's model (its bundle's own wait is 10 s).
constexpr double kFishWaitSeconds = 12;

// Tweens in world space, for nodes whose resting place was recorded as a world position. The
// closures hold the node weakly because the tween runs on after this call returns; a node
// destroyed meanwhile reads as the origin and is not written to.
void MoveWorld(mx::Node* node, mx::Vec3 world, float seconds) {
    mx::Weak<mx::Node> weak(node);
    mx::Tweens::To<mx::Vec3>(
        [weak] {
            mx::Node* n = weak.Get();
            return n ? n->WorldPosition() : mx::Vec3{};
        },
        [weak](const mx::Vec3& v) {
            if (mx::Node* n = weak.Get()) n->SetWorldPosition(v);
        },
        world, seconds)
        .SetTarget(mx::NodeTarget(node), mx::NodeAlive(node));
}

}  // namespace

// Looks up the scene's nodes once. Without the root everything stays empty, and the later methods
// test each reference before use, so a missing node drops its own part of the screen.
void GashaponScene::Awake() {
    BaseScene::Awake();
    mx::Node* root = node()->Find(kRoot);
    root_rect = root;
    if (!root) return;
    title_bg = root->Find("title_bg");
    second_title_bg = root->Find("second_title_bg");
    coins_bg = root->Find("icon_bg");
    if (mx::Node* begin = root->Find("btn_begin")) btn_begin = begin->GetComponent<mx::Button>();
    if (mx::Node* list = root->Find("title_bg/fish_list")) fish_list_scroll = list->GetComponent<mx::ScrollRect>();
    if (mx::Node* machine = root->Find("GashaponMechine")) {
        gashaponchine = machine;
        balls_parent = machine->Find("balls");
        rocker_transform = machine->Find("rocker_bg/rocker");
        temp_pos = machine->Find("pos_temp");
        button_temp = machine->Find("button_temp");
        if (mx::Node* path = machine->Find("trans"))
            for (std::size_t i = 0; i < path->ChildCount(); ++i) trans.emplace_back(path->GetChild(i));
    }
    // Has to follow the lookups above, since it reads the title bar, the second bar and the
    // machine from the fields they fill.
    PlaceSecondTitle();
}

// The busy mark is taken back here only when the screen goes away in the middle of a play. After a
// finished play FinishPlay has already removed it and cleared playing_.
void GashaponScene::OnDestroy() {
    if (playing_) EscapeInputHelper::RemoveBusy(std::string(gashapon_play_animation));
    BaseScene::OnDestroy();
}

// The title bar's position counts as its top edge and the machine's as its centre. With the title
// at y 0 and 100 high, and the machine at -600 and 800 high, the edges are -100 and -200 and the
// second bar goes to -150. The place is kept in second_start_pos because a play moves the bar away
// and DoAppendFish brings it back to that height.
void GashaponScene::PlaceSecondTitle() {
    mx::Node* title = title_bg.Get();
    mx::Node* second = second_title_bg.Get();
    mx::Node* machine = gashaponchine.Get();
    if (!title || !second || !machine) return;
    // Halfway between the title bar's bottom edge and the machine's top.
    const float title_bottom = title->position.y - title->RectSize().y;
    const float machine_top = machine->position.y + machine->RectSize().y / 2;
    second->position = {second->position.x, (title_bottom + machine_top) / 2, 0};
    second_start_pos = second->position;
}

std::vector<std::string>& GashaponScene::fishes() const {
    return MyAquariumHelper::GetAquariumData().gashapon_fishes;
}

// Capsules 0 to 2 lie in the upper row at x 200, 0 and -200, y 50; capsules 3 to 6 in the lower
// row at x 200, 0, -200 and -400, y -150. Spare ones repeat three places at y 250: capsule 7 at x
// -250, 8 at -100, 9 at 50, and 10 at -250 again.
mx::Vec3 GashaponScene::SlotPosition(int k) {
    if (k >= kSlots) {
        // Past the globe's two rows: in at the top, falling in among the others.
        const int spare = k - kSlots;
        return {-100.f + static_cast<float>(spare % 3 - 1) * 150.f, 250.f, 0};
    }
    return {(k < 3 ? 200.f : 800.f) - 200.f * static_cast<float>(k), k < 3 ? 50.f : -150.f, 0};
}

// An empty stock gives -1, which PayCapsule refuses as out of range. The flag tells whether the
// first play is already done, so false gives index 0 whatever the count.
int GashaponScene::ChooseIndex(bool first_play_done, int count) {
    if (count <= 0) return -1;
    return first_play_done ? mx::Random::Range(0, count) : 0;
}

// Builds the globe's wall as a chain of edge points, one each 3 degrees from 0 to 357, around the
// globe's centre. Point 0 is (400, 30) and point 30, at 90 degrees, is (0, 430). An edge collider
// is a line and not a filled shape, so the balls can lie inside it.
void GashaponScene::SetGashaponMechine() {
    mx::Node* machine = gashaponchine.Get();
    mx::Node* center = machine ? machine->Find("BigCollider") : nullptr;
    gashapon_center = center;
    auto* edge = center ? center->GetComponent<mx::EdgeCollider2D>() : nullptr;
    if (!edge) {
        mx::log::Warning("[Gashapon] the globe has no edge collider; the balls will not stay in it");
        return;
    }
    std::vector<mx::Vec2> points;
    for (int i = 0; i < kGlobePoints; ++i) {
        const float rad = static_cast<float>(i * 3) * std::numbers::pi_v<float> / 180.f;
        points.push_back({kGlobeCentre.x + kGlobeRadius * std::cos(rad), kGlobeCentre.y + kGlobeRadius * std::sin(rad)});
    }
    edge->SetEdgeRadius(0.4f);
    edge->SetPoints(std::move(points));
}

void GashaponScene::StartGashapon(std::function<void()> close_action) {
    open_scene = this;
    // However it closes, the aquarium and the hub behind come back once.
    mx::Weak<GashaponScene> self(this);
    // Covers the ways of closing that do not pass through Close(). Both paths test and set
    // closed_, so whichever comes first runs the action and the other finds the flag set.
    AddListener(std::string(_Closed), [self](BaseScene*) {
        if (GashaponScene* s = self.Get(); s && !s->closed_) {
            s->closed_ = true;
            if (auto action = std::move(s->close_action_)) action();
        }
    });
    // The hub opens the machine as it stands: the stock is brought up to date first.
    GashaponHelper::UpdateGashapon();
    // The order of these four calls matters: Init reads the refresh end that the update may have
    // moved, and also the marker positions, which are children of the machine. OpeningMotion sets
    // the machine's scale to 0, which would collapse those markers onto the machine's own
    // position, so it comes last.
    SetGashaponMechine();
    Init(std::move(close_action));
    CreateGashaBall();
    OpeningMotion();
}

// Grows the machine from nothing in 0.3 s and calls for physics only when the tween completes, so
// the balls keep their slots while the globe around them is still changing size.
void GashaponScene::OpeningMotion() {
    mx::Node* machine = gashaponchine.Get();
    if (!machine) return;
    machine->scale = {0, 0, 1};
    mx::Weak<GashaponScene> self(this);
    mx::DOScale(machine, 1.f, 0.3f).OnComplete([self] {
        if (GashaponScene* s = self.Get()) s->StartRoutine(s->SetRigidbody(false));
    });
}

// Also runs again from Redraw, so it must bear repetition: the countdown component is reused when
// present, and each button's listeners are removed before the new one is added. Otherwise one
// click would start as many actions as there had been calls.
void GashaponScene::Init(std::function<void()> close_action) {
    close_action_ = std::move(close_action);
    mx::Node* root = root_rect.Get();
    if (!root) return;
    const GameData& game = GameData::Get();
    // 3. The countdown to the end of the refresh period.
    if (mx::Node* label = root->Find("GashaponMechine/label")) {
        auto* countdown = label->GetComponent<UIRemainLabel>();
        if (!countdown) countdown = label->AddComponent<UIRemainLabel>();
        mx::Weak<GashaponScene> self(this);
        countdown->SetString(game.gashapon_end_ticks, [self] {
            if (GashaponScene* s = self.Get()) s->CountdownOver();
        });
    }
    aquarium_config = MyAquariumHelper::GetAquariumConfig();
    if (aquarium_config) {
        if (mx::Node* icon = root->Find("second_title_bg/icon"))
            StartRoutine(MyAquariumHelper::UpdateAquariumThumbnailSmall(aquarium_config->string_aquarium, icon));
        scenebinding::SetText(root, "second_title_bg/label", aquarium_config->multi_language());
    }
    // The resting places come from marker nodes and not from the coin bar and start button
    // themselves, as a play moves those two away. They are kept as world positions for MoveWorld.
    if (mx::Node* p = temp_pos.Get()) coin_start_pos = p->WorldPosition();
    if (mx::Node* p = button_temp.Get()) button_start_pos = p->WorldPosition();
    if (mx::Node* c = coins_bg.Get(); c && temp_pos.Get()) c->SetWorldPosition(coin_start_pos);
    if (btn_begin && button_temp.Get()) btn_begin->node()->SetWorldPosition(button_start_pos);
    // A negative price counts as 0, and so does a missing aquarium config. StartGachaMachine
    // charges by the same expression; change both together or the label will differ from the
    // charge.
    const int price = aquarium_config ? std::max(0, aquarium_config->gashapon_price) : 0;
    if (btn_begin) scenebinding::SetText(btn_begin->node(), "label", std::to_string(price));

    mx::Weak<GashaponScene> self(this);
    auto bind = [root](std::string_view path, std::function<void()> action) {
        if (mx::Button* b = scenebinding::ButtonAt(root, path)) {
            b->onClick.RemoveAllListeners();
            b->onClick.AddListener(std::move(action));
        }
    };
    bind("second_title_bg/btn_help", [] {
        auto* tips = MySceneManager::GetDefault()->Popup<BaseScene>(kTips, &SceneEffects::ScaleFadeInEffect, {}, {}, 0.8f);
        if (!tips) return;
        mx::Weak<BaseScene> weak(tips);
        auto close = [weak] {
            if (BaseScene* t = weak.Get()) MySceneManager::GetDefault()->Close(t, &SceneEffects::ScaleFadeOutEffect);
        };
        scenebinding::OnClick(tips->node(), "main_canvas/root/btn_ok", close);
        scenebinding::OnClick(tips->node(), "main_canvas/root/background/btn_close", close);
    });
    bind("icon_bg", [] { StoreHelper::ShowStore(); });
    // Leaving by this button is ignored during a play, since the reward steps still need the
    // screen.
    bind("title_bg/btn_return", [self] {
        if (GashaponScene* s = self.Get(); s && !s->playing_) s->Close();
    });
    if (btn_begin) {
        btn_begin->onClick.RemoveAllListeners();
        btn_begin->onClick.AddListener([self] {
            if (GashaponScene* s = self.Get()) s->StartGachaMachine();
        });
    }
}

// closed_ is set before anything else because closing through the scene manager can reach the
// listener from StartGashapon, which would otherwise run the action a second time. The action is
// moved into a local, so it stays alive while it runs.
void GashaponScene::Close() {
    if (closed_) return;
    closed_ = true;
    if (auto action = std::move(close_action_)) action();
    MySceneManager::GetDefault()->Close(this);
    MyAquariumHelper::AppendCollectRewardMessage();
}

// Empties the lists of references but destroys no nodes: Redraw destroys the old balls itself, and
// the other callers come here when the stock has run out.
void GashaponScene::CreateGashaBall() {
    gachaMachines.clear();
    sortgacha.clear();
    mx::Node* parent = balls_parent.Get();
    if (!parent) return;
    std::vector<std::string> stock = fishes();  // a copy: lookups below may append records
    if (static_cast<int>(stock.size()) > kSlots)
        mx::log::Warningf("[Gashapon] {} capsules for the globe's {} places; the others start at its top",
                          stock.size(), kSlots);
    // Each capsule gets one entry in gachaMachines, even an empty one, to keep the indices equal
    // to the stock's. Three capsules whose second has no template give ball, empty, ball there,
    // while sortgacha receives just the two balls.
    for (std::size_t k = 0; k < stock.size(); ++k) {
        const FishConfig* fish = MyAquariumHelper::GetFishConfig(stock[k]);
        mx::Node* ball = fish ? Make(BallTemplate(fish->fish_style), parent) : nullptr;
        auto* machine = ball ? ball->GetComponent<GachaMachine>() : nullptr;
        if (ball && !machine) machine = ball->AddComponent<GachaMachine>();
        // A capsule without its ball stays in the stock and still pays.
        gachaMachines.emplace_back(machine);
        if (!ball) continue;
        // Physics stays off while the ball is placed; SetRigidbody turns it on later for the whole
        // set.
        if (auto* body = ball->GetComponent<mx::Rigidbody2D>()) body->SetSimulated(false);
        ball->position = SlotPosition(static_cast<int>(k));
        sortgacha.emplace_back(machine);
        const bool owned = MyAquariumHelper::GetAquariumData().IsFishUnlock(stock[k]);
        scenebinding::SetActive(ball, "new", !owned);
    }
}

// With the flag set it waits a second first, used when the globe is refilled behind a reward still
// on show. The list is read after the wait, so it acts on the balls present then.
mx::Routine GashaponScene::SetRigidbody(bool flag) {
    if (flag) {
        const mx::WaitSeconds wait(1);
        co_await wait;
    }
    for (auto& weak : gachaMachines)
        if (GachaMachine* g = weak.Get()) g->PhysicsOn();
}

// A redraw destroys the balls and clears both lists, which a running play still uses. During a
// play the end of the period is therefore only noted, and FinishPlay acts on the note.
void GashaponScene::CountdownOver() {
    if (playing_) {
        expired_mid_play_ = true;
        return;
    }
    Redraw();
}

void GashaponScene::Redraw() {
    // 5. The new period: every ball goes, the stocks are drawn again and the machine fills.
    fishes().clear();
    for (auto it = gachaMachines.rbegin(); it != gachaMachines.rend(); ++it)
        if (GachaMachine* g = it->Get()) mx::Destroy(g->node());
    gachaMachines.clear();
    sortgacha.clear();
    // The current stock was emptied above, so this call draws it again even if the refresh grid
    // itself finds nothing due. Init must follow, to start the countdown on the new end time.
    GashaponHelper::UpdateGashapon();
    // Init takes the action by value, so this hands it a copy and the same action is stored back;
    // closing the screen after a redraw still runs it.
    Init(close_action_);
    CreateGashaBall();
    OpeningMotion();
    GameData::SaveAtEndOfFrame();
}

// Moves one fish id from the stock to the pending list: index 1 of {a, b, c} returns b and leaves
// {a, c}. The id is copied first because the erase overwrites its place. A bad index returns an
// empty string and changes nothing. The caller must erase the same index from gachaMachines.
std::string GashaponScene::PayCapsule(int index) {
    AquariumData& data = MyAquariumHelper::GetAquariumData();
    std::vector<std::string>& stock = data.gashapon_fishes;
    if (index < 0 || static_cast<std::size_t>(index) >= stock.size()) return {};
    std::string fish = stock[static_cast<std::size_t>(index)];
    stock.erase(stock.begin() + index);
    // Pending in the record until the rewards popup's OK: a kill from here on offers it again.
    GameData::Get().reset_fishes.push_back(fish);
    GameData::SaveAtEndOfFrame();
    return fish;
}

// Everything that can refuse the play comes before the payment: a play already running, an empty
// stock, a fish bundle not on the device. All the stock's bundles are tested, and not just one,
// because the capsule is chosen only after paying.
void GashaponScene::StartGachaMachine() {
    if (playing_) return;
    // An empty stock (a machine opened before its first refresh) is drawn before anything is paid.
    if (fishes().empty()) {
        GashaponHelper::UpdateGashapon();
        if (fishes().empty()) {
            mx::log::Warning("[Gashapon] the stock is empty; the play is refused unpaid");
            return;
        }
        // The stock was drawn just now, so the globe has no balls for it yet. They are made here,
        // before the play goes on, so that the chosen index finds its ball.
        CreateGashaBall();
        StartRoutine(SetRigidbody(false));
    }
    // 1.
    for (const std::string& id : fishes()) {
        if (!AssetbundleHelper::IsAtLocal("fish_" + id + ".assetbundle")) {
            scenebinding::Toast("asset_bundle_downloading_message");
            return;
        }
    }
    // 2.
    const int price = aquarium_config ? std::max(0, aquarium_config->gashapon_price) : 0;
    if (!BoosterHelper::UseBooster(BoosterHelper::kCoins, price)) {
        StoreHelper::ShowStore();
        return;
    }
    // 3. One play at a time, from the payment to the reward step's end.
    playing_ = true;
    // These two and playing_ are undone together in FinishPlay. Every way on from here has to
    // reach it, or the screen stays locked.
    EscapeInputHelper::AppendBusy(std::string(gashapon_play_animation));
    lock_ = AppendGraphicRaycaster();
    const int count = static_cast<int>(fishes().size());
    // 4.
    if (!tools) {
        // The instant draw picks uniformly from the stock; it neither applies nor uses up the
        // first-play rule and leaves fishing_count as it is.
        GetGashaponRewardByTool();
        return;
    }
    // The payment frame decides the capsule and saves it, with the first-play rule.
    AquariumData& data = MyAquariumHelper::GetAquariumData();
    // The flag must be read before the next line sets it; the other way round, an aquarium's first
    // play would be drawn at random and not take capsule 0.
    chosen_ = ChooseIndex(data.gashapon_first, count);
    data.gashapon_first = true;
    // 5.
    MyAudioHelper::PlaySound("button");
    // Counted before PayCapsule asks for the save, so the count, the first-play flag and the paid
    // capsule belong to the same frame.
    data.fishing_count += 1;
    // The ball leaves gachaMachines at the index its capsule leaves the stock. It remains in
    // sortgacha, so it still spins with the others, and chosen_ball_ is the handle by which the
    // reward step finds it.
    chosen_ball_ = static_cast<std::size_t>(chosen_) < gachaMachines.size() ? gachaMachines[chosen_] : nullptr;
    if (static_cast<std::size_t>(chosen_) < gachaMachines.size()) gachaMachines.erase(gachaMachines.begin() + chosen_);
    chosen_fish_ = PayCapsule(chosen_);
    // 6.
    mx::Node* root = root_rect.Get();
    mx::Sequence& s = mx::Tweens::MakeSequence();
    // The interval is the step the bars' moves are joined to, so a missing bar does not shift what
    // follows. The bars leave in 0.3 s, the machine grows in 0.3 s and the rocker turns in 0.5 s:
    // 1.1 s before the balls start.
    s.AppendInterval(0.3f);
    if (mx::Node* n = title_bg.Get()) s.Join(mx::DOAnchorPosY(n, 500, 0.3f));
    if (mx::Node* n = second_title_bg.Get(); n && root)
        s.Join(mx::DOLocalMoveY(n, root->RectSize().y / 2 + n->RectSize().y, 0.3f));
    if (btn_begin) s.Join(mx::DOAnchorPosY(btn_begin->node(), -500, 0.3f));
    if (mx::Node* n = coins_bg.Get()) s.Join(mx::DOAnchorPosY(n, -500, 0.3f));
    if (mx::Node* n = gashaponchine.Get()) s.Append(mx::DOScale(n, 1.2f, 0.3f));
    if (mx::Node* n = rocker_transform.Get()) s.Append(mx::DORotateZ(n, -13.6f, 0.5f));
    mx::Weak<GashaponScene> self(this);
    // 7.
    s.OnComplete([self] {
        GashaponScene* sc = self.Get();
        if (!sc) return;
        if (mx::Node* r = sc->rocker_transform.Get()) r->rotation_z = 34;
        sc->SetBallsCenter();
        sc->StartRoutine(sc->StartGashaponRunning());
    });
    s.SetTarget(mx::NodeTarget(node()), mx::NodeAlive(node()));
}

// Hands every ball the path points and the globe's centre before StartRotation is called on it.
// The chosen ball needs its own call because it has already left gachaMachines.
void GashaponScene::SetBallsCenter() {
    std::vector<mx::Node*> points;
    for (auto& t : trans)
        if (mx::Node* n = t.Get()) points.push_back(n);
    auto hand = [&](mx::Weak<GachaMachine>& weak) {
        if (GachaMachine* g = weak.Get()) g->SetCenter(points, gashapon_center.Get());
    };
    for (auto& g : gachaMachines) hand(g);
    hand(chosen_ball_);
}

// Partitions by x around the leftmost entry and returns the pivot's final index. For x values 0,
// 200, -200 the pivot is 0; -200 is swapped forward to give 0, -200, 200, and the last swap gives
// -200, 0, 200 with index 1. A ball that is gone counts as x 0.
int GashaponScene::Partition(std::vector<mx::Weak<GachaMachine>>& balls, int left, int right) {
    auto x = [&balls](int i) {
        GachaMachine* g = balls[static_cast<std::size_t>(i)].Get();
        return g ? g->node()->position.x : 0.f;
    };
    const float pivot = x(left);
    int i = left;
    for (int j = left + 1; j <= right; ++j)
        if (x(j) < pivot) std::swap(balls[static_cast<std::size_t>(++i)], balls[static_cast<std::size_t>(j)]);
    std::swap(balls[static_cast<std::size_t>(left)], balls[static_cast<std::size_t>(i)]);
    return i;
}

// Sorts in place by rising x. An empty list arrives as the range 0 to -1 and ends at the first
// test, as does a single ball.
void GashaponScene::quickSort(std::vector<mx::Weak<GachaMachine>>& balls, int left, int right) {
    if (left >= right) return;
    const int p = Partition(balls, left, right);
    quickSort(balls, left, p - 1);
    quickSort(balls, p + 1, right);
}

// Orders the balls from left to right, stops their physics so that it does not move them against
// the rotation, and starts them one after another. The reward step is awaited from here, so it
// begins only after the spin.
mx::Routine GashaponScene::StartGashaponRunning() {
    // 1.
    std::erase_if(sortgacha, [](const mx::Weak<GachaMachine>& g) { return !g.Get(); });
    quickSort(sortgacha, 0, static_cast<int>(sortgacha.size()) - 1);
    // 2.
    for (auto& weak : sortgacha)
        if (GachaMachine* g = weak.Get())
            if (auto* body = g->GetComponent<mx::Rigidbody2D>()) body->SetSimulated(false);
    MyAudioHelper::PlaySound("gashapon_begin");
    // 3.
    const std::vector<mx::Weak<GachaMachine>> order = sortgacha;
    // Walks a copy of the order, since sortgacha may change while the loop is suspended. Seven
    // balls take 0.7 s to start; with the 3.5 s after the last one the drop comes 4.2 s after the
    // first.
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (GachaMachine* g = order[i].Get()) g->StartRotation(static_cast<int>(i));
        const mx::WaitSeconds gap(0.1);
        co_await gap;
    }
    // 4.
    const mx::WaitSeconds spin(3.5);
    co_await spin;
    mx::Routine draw = GetGashaponReward();
    co_await draw;
}

// Shows the capsule decided at payment and then passes its fish on. With no ball to show it goes
// straight to the reward, and with no fish in the catalogue the capsule still opens but the play
// ends there.
mx::Routine GashaponScene::GetGashaponReward() {
    // 1-2. Decided and paid at the payment frame.
    const FishConfig* fish = MyAquariumHelper::GetFishConfig(chosen_fish_);
    GachaMachine* machine = chosen_ball_.Get();
    mx::Node* root = root_rect.Get();
    std::erase_if(sortgacha, [machine](const mx::Weak<GachaMachine>& g) { return g.Get() == machine; });
    if (machine && root) {
        mx::Node* ball = machine->node();
        // 3.
        mx::RemoveComponent<GachaMachine>(ball);
        mx::RemoveComponent<mx::Rigidbody2D>(ball);
        mx::RemoveComponent<mx::CircleCollider2D>(ball);
        // Ends tweens still running on the ball, which would otherwise write over the position and
        // scale set below.
        mx::DOKill(ball);
        ball->SetParent(root, false);
        ball->rotation_z = 0;
        ball->position = {0, -400, 0};
        ball->scale = {0.3f, 0.3f, 1};
        MyAudioHelper::PlaySound("gashapon_drow");
        // 4.
        mx::Sequence& s = mx::Tweens::MakeSequence();
        s.Append(mx::DOLocalMove(ball, {0, -500, 0}, 0.2f));
        s.Append(mx::DOScale(ball, 0.6f, 0.5f));
        s.Join(mx::DOLocalJump(ball, {0, -500, 0}, 50, 1, 1));
        s.AppendInterval(1);
        s.Append(mx::DOScale(ball, 0.7f, 0.2f));
        s.Append(mx::DOScale(ball, 0.6f, 0.2f));
        s.Append(mx::DOLocalMoveY(ball, -600, 0.2f));
        s.Append(mx::DOLocalMove(ball, {0, 0, 0}, 1));
        s.Join(mx::DOScale(ball, 3.f, 1));
        // The last pause: the lid swings open and the capsule bursts.
        mx::Weak<mx::Node> weak_ball(ball);
        // Only picks the burst effect; style 1 stands in when the id has no catalogue entry.
        const int style = fish ? fish->fish_style : 1;
        s.AppendCallback([weak_ball, style] {
            mx::Node* b = weak_ball.Get();
            if (!b) return;
            if (mx::Node* top = b->Find("top")) {
                mx::DORotateZ(top, 40, 0.3f);
                auto* group = top->GetComponent<mx::CanvasGroup>();
                if (!group) group = top->AddComponent<mx::CanvasGroup>();
                mx::DOFade(group, 0.f, 0.3f);
            }
            // The burst is placed beside the ball under the same parent and not inside it, so it
            // is not destroyed along with the ball a second later.
            if (mx::Node* burst = Make("gashapon_open_effect_" + std::to_string(style) + ".prefab", b->Parent())) {
                burst->position = b->position;
                burst->SetSiblingIndex(b->SiblingIndex() + 1);
            }
        });
        s.AppendInterval(1);
        s.SetTarget(mx::NodeTarget(ball), mx::NodeAlive(ball));
        // The wait is taken from the sequence itself, so changing a step above needs no second
        // edit. The steps now add up to 0.2 + 1 + 1 + 0.2 + 0.2 + 0.2 + 1 + 1 = 4.8 s; the
        // half-second growth runs within the one-second jump.
        const mx::WaitSeconds drop(s.Duration());
        co_await drop;
        // 5.
        if (mx::Node* b = weak_ball.Get()) mx::Destroy(b);
    }
    chosen_ball_ = nullptr;
    if (fish) {
        DoAppendFish(*fish);
    } else {
        // The capsule named no fish any more: the pending id waits for the next start's re-offer.
        mx::log::Warningf("[Gashapon] capsule {} is no fish of the catalogue", chosen_fish_);
        FinishPlay();
    }
    // The last capsule was drawn, so a new stock is made at once. The test comes after the reward
    // call because that may already have ended the play and redrawn the machine for a new period,
    // in which case the stock is no longer empty.
    if (fishes().empty()) {
        if (aquarium_config) GashaponHelper::Refresh(aquarium_config->string_aquarium);
        GameData::SaveAtEndOfFrame();
        CreateGashaBall();
        StartRoutine(SetRigidbody(true));
    }
}

// Does the payment frame's work and the reward in one go, without the spin. The ball is removed at
// the same index that PayCapsule is given, as in the animated play.
void GashaponScene::GetGashaponRewardByTool() {
    const int count = static_cast<int>(fishes().size());
    const int index = mx::Random::Range(0, count);
    if (static_cast<std::size_t>(index) < gachaMachines.size()) {
        if (GachaMachine* g = gachaMachines[static_cast<std::size_t>(index)].Get()) {
            std::erase_if(sortgacha, [g](const mx::Weak<GachaMachine>& w) { return w.Get() == g; });
            mx::Destroy(g->node());
        }
        gachaMachines.erase(gachaMachines.begin() + index);
    }
    chosen_fish_ = PayCapsule(index);
    if (const FishConfig* fish = MyAquariumHelper::GetFishConfig(chosen_fish_))
        DoAppendFish(*fish);
    else
        FinishPlay();
    if (fishes().empty()) {
        if (aquarium_config) GashaponHelper::Refresh(aquarium_config->string_aquarium);
        GameData::SaveAtEndOfFrame();
        CreateGashaBall();
    }
}

// Starts the reward popup and leaves the rest to callbacks. The id and style are copied because
// those run long after this call, when the reference may no longer hold.
void GashaponScene::DoAppendFish(const FishConfig& fish) {
    const std::string id = fish.string_fish;
    const int style = fish.fish_style;
    mx::Weak<GashaponScene> self(this);
    // 1. The popup takes the fish pending since the payment over; its OK credits it.
    auto* popup = MyDirtyHelper::CollectBoosters({}, {id}, [self, id, style] {
        GashaponScene* s = self.Get();
        if (!s) return;
        // 2.
        if (mx::Node* n = s->title_bg.Get()) mx::DOAnchorPosY(n, 0, 0.3f);
        if (s->btn_begin) MoveWorld(s->btn_begin->node(), s->button_start_pos, 0.3f);
        if (mx::Node* n = s->coins_bg.Get()) MoveWorld(n, s->coin_start_pos, 0.3f);
        if (mx::Node* n = s->second_title_bg.Get()) mx::DOLocalMoveY(n, s->second_start_pos.y, 0.3f);
        MyAudioHelper::PlaySound("gashapon_get_fish");
        mx::ScrollRect* strip = s->fish_list_scroll.Get();
        mx::Node* content = strip ? strip->content.Get() : nullptr;
        mx::Node* item = content ? Make("gashapon_fish_item.prefab", content) : nullptr;
        // Without a strip item no flight will start, so nothing later would end the play; it is
        // ended here.
        if (!item) {
            s->FinishPlay();
            return;
        }
        // The item takes its place in the strip at scale 0 and grows only when the fish has
        // reached it.
        item->scale = {0, 0, 1};
        if (auto* image = item->GetComponent<mx::Image>()) image->SetSprite("image_circle_" + std::to_string(style));
        // The credit comes after this action: a fish not owned yet is new.
        scenebinding::SetActive(item, "new", !MyAquariumHelper::GetAquariumData().IsFishUnlock(id));
        mx::Node* root = s->root_rect.Get();
        mx::Weak<mx::Node> weak_item(item);
        s->StartRoutine(FishHelper::CreateFishAsync(s, id, root, [self, weak_item](mx::Node* model) {
            GashaponScene* sc = self.Get();
            mx::Node* it = weak_item.Get();
            if (!sc || !it) return;
            sc->flying_fish_ = model;
            // The scene and the two nodes are passed as parameters, not captured. A coroutine
            // copies its parameters into its own frame, whereas a lambda's captures live in the
            // closure, which is gone before the first wait ends.
            sc->StartRoutine([](GashaponScene* sc2, mx::Weak<mx::Node> wi, mx::Weak<mx::Node> wf) -> mx::Routine {
                // 3.
                if (mx::Node* m = sc2->gashaponchine.Get()) mx::DOScale(m, 1.f, 0.2f);
                mx::Node* fish_node = wf.Get();
                mx::Node* it2 = wi.Get();
                if (!fish_node || !it2) co_return;
                fish_node->position = {0, 0, 0};
                mx::DOScale(fish_node, 0.8f, 0.3f);
                const mx::WaitSeconds grow(0.3);
                co_await grow;
                // Both nodes are looked up again after each wait, as either may have been
                // destroyed in the meantime.
                it2 = wi.Get();
                fish_node = wf.Get();
                mx::Node* root2 = sc2->root_rect.Get();
                if (!it2 || !fish_node || !root2) co_return;
                mx::Node* content2 = it2->Parent();
                // Moved under the root with its world place kept, so that its position is in the
                // same space as the fish's and can serve as the flight's target.
                it2->SetParent(root2, true);
                // The count leaves out the item just lifted out: more than 5 others means more
                // than 6 with it, the same case in which the strip is scrolled to its end below.
                // The target then moves left by the item's width plus 5, so 155 for an item 150
                // wide.
                if (content2 && content2->ChildCount() > 5) it2->position.x -= it2->RectSize().x + 5;
                mx::DOLocalMove(fish_node, it2->position, 0.5f);
                mx::DOScale(fish_node, 0.5f, 0.5f);
                const mx::WaitSeconds fly(0.7);
                co_await fly;
                // 4.
                it2 = wi.Get();
                fish_node = wf.Get();
                if (it2 && content2) {
                    it2->SetParent(content2, false);
                    if (fish_node) {
                        // The flight's tweens must stop before the fish changes parent, or they
                        // would go on writing root positions inside the holder.
                        mx::DOKill(fish_node);
                        if (mx::Node* holder = it2->Find("fish_thumnail")) {
                            fish_node->SetParent(holder, false);
                            fish_node->position = {0, 0, 0};
                            fish_node->scale = {-1, 1, 1};
                        }
                    }
                    mx::DOScale(it2, 1.f, 0.2f);
                    // The layout is rebuilt before scrolling because the scroll position is
                    // relative to the content's width, which the returned item has just changed.
                    if (content2->ChildCount() > 6) {
                        mx::LayoutRebuilder::ForceRebuild(content2);
                        if (mx::ScrollRect* strip2 = sc2->fish_list_scroll.Get())
                            strip2->SetHorizontalNormalizedPosition(1);
                    }
                }
                const mx::WaitSeconds settle(0.5);
                co_await settle;
                // 5.
                sc2->FinishPlay();
            }(sc, weak_item, mx::Weak<mx::Node>(model)));
        }));
        // Without a model the strip still gets its item, and the play ends.
        s->StartRoutine([](GashaponScene* sc2, mx::Weak<mx::Node> wi) -> mx::Routine {
            const mx::WaitSeconds give_up(kFishWaitSeconds);
            co_await give_up;
            // A play already over needs no ending, and a model that has arrived leaves the ending
            // to the flight routine above.
            if (sc2->playing_ && !sc2->flying_fish_.Get()) {
                if (mx::Node* it = wi.Get()) mx::DOScale(it, 1.f, 0.2f);
                sc2->FinishPlay();
            }
        }(s, weak_item));
    }, true);
    // With no popup its action will not run, so the play is ended here; the fish stays in the
    // pending list where PayCapsule put it.
    if (!popup) FinishPlay();
}

// Reached from several endings, so the first test makes a repeated call harmless. It undoes the
// lock and the busy mark, and forgets the flown fish so that the next play starts without one.
void GashaponScene::FinishPlay() {
    if (!playing_) return;
    playing_ = false;
    flying_fish_ = nullptr;
    DeleteGraphicRaycaster(lock_);
    lock_.clear();
    EscapeInputHelper::RemoveBusy(std::string(gashapon_play_animation));
    // The note is cleared as it is read, so one expired period leads to one redraw. It comes last,
    // when playing_ is already false and the input lock is gone.
    if (std::exchange(expired_mid_play_, false)) Redraw();
}
