/*
 * Runs the lucky card event around its own screen: reads the table, decides whether the event is
 * open, keeps the hub button and the saved round up to date, and plays coupon and reward flights.
 * Table faults leave lucky_card_config empty, and the window checks then answer no.
 * UpdateLuckyCard starts a new round when the saved one belongs to another event end, so
 * OpenLuckyCard calls it before looking at the round. Coupons and rewards are written to GameData
 * before their animation, which is therefore only show. Hub steps go through MyStackHelper's
 * queue, and a delayed step calls UpdateStack when it gives up.
 */
#include "events/rewards/LuckyCardHelper.hpp"

#include <cctype>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "app/GameData.hpp"
#include "app/MyStackHelper.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/TableReader.hpp"
#include "engine/Template.hpp"
#include "engine/Time.hpp"
#include "engine/layout/LayoutRebuilder.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/UiTweens.hpp"
#include "events/TableAsset.hpp"
#include "events/rewards/LuckyCardRules.hpp"
#include "events/rewards/LuckyCardScene.hpp"
#include "events/rewards/RewardScreens.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/BundleHelper.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/MySystemHelper.hpp"
#include "framework/SceneEffects.hpp"
#include "framework/UICanvas.hpp"
#include "framework/UIRemainLabel.hpp"
#include "screens/BoosterGetScene.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/HomeScene.hpp"
#include "screens/MyDirtyHelper.hpp"
#include "screens/PassLevelHelper.hpp"
#include "screens/SceneBinding.hpp"
#include "screens/StatisticsHelper.hpp"
#include "screens/TutorialHelper.hpp"

namespace {

// Splits at each separator and reads the pieces as non-negative integers: "2024-3-5" with "-/"
// gives 2024, 3, 5. One bad piece empties the whole result, so callers need only check the count.
std::vector<int> Numbers(std::string_view text, std::string_view separators) {
    std::vector<int> numbers;
    std::size_t start = 0;
    // The comparison includes text.size() so that a trailing separator still yields a last, empty
    // piece to be tested instead of being dropped silently.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(separators, start);
        if (end == std::string_view::npos) end = text.size();
        int value = 0;
        if (!mx::TableReader::TryInt(text.substr(start, end - start), value) || value < 0) return {};
        numbers.push_back(value);
        start = end + 1;
    }
    return numbers;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values other than EOF, which a plain char may hold,
        // hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Despite the name the choice is fixed by round_number, so the same round gets the same fish
// again. With an empty list string_fish stays as it was.
void LuckyCardSuperItemConfig::RandomFish(int round_number) {
    if (string_fishes.empty()) return;
    const int count = static_cast<int>(string_fishes.size());
    // The second modulo brings a negative remainder into range: with 3 fishes, round 4 gives index
    // 1, and round -1 gives -1, then 2, the last fish.
    string_fish = string_fishes[static_cast<std::size_t>(((round_number % count) + count) % count)];
}

// Accepts a date alone, which means midnight, or a date and a time split by a space or "T".
// Year-first and month-first dates both work, as do 24-hour and AM/PM clocks; anything else comes
// back as nullopt.
std::optional<mx::DateTime> LuckyCardHelper::ParseTime(std::string_view text) {
    text = mx::TableReader::TrimView(text);
    const std::size_t split = text.find_first_of(" T");
    const std::string_view date = text.substr(0, split);
    std::string_view time = split == std::string_view::npos ? std::string_view{} : text.substr(split + 1);

    const std::vector<int> d = Numbers(date, "-/");
    if (d.size() != 3) return std::nullopt;
    int year = 0, month = 0, day = 0;
    // A separator at index 4 means a four-digit year comes first, as in "2024-03-05". In
    // "3/5/2024" it is found at index 1, so the parts are read as month, day, year.
    if (date.find_first_of("-/") == 4) {
        year = d[0];
        month = d[1];
        day = d[2];
    } else {
        // en-US order
        month = d[0];
        day = d[1];
        year = d[2];
    }

    int hour = 0, minute = 0, second = 0;
    time = mx::TableReader::TrimView(time);
    if (!time.empty()) {
        int shift = -1;  // -1: a 24-hour clock
        // The length check keeps size() - 2 from wrapping around on a one-character time.
        if (time.size() > 2) {
            const std::string_view suffix = time.substr(time.size() - 2);
            if (EqualsNoCase(suffix, "AM")) shift = 0;
            if (EqualsNoCase(suffix, "PM")) shift = 12;
            // The suffix has to go, along with the space before it, because Numbers would reject
            // the minutes with "PM" still attached.
            if (shift >= 0) time = mx::TableReader::TrimView(time.substr(0, time.size() - 2));
        }
        const std::vector<int> t = Numbers(time, ":");
        if (t.size() < 2 || t.size() > 3) return std::nullopt;
        hour = t[0];
        minute = t[1];
        second = t.size() == 3 ? t[2] : 0;
        if (shift >= 0) {
            if (hour < 1 || hour > 12) return std::nullopt;
            // Taking the hour modulo 12 first puts both twelves right: 12 AM becomes 0, 12 PM
            // becomes 0 + 12 = 12, and 1 PM becomes 13.
            hour = hour % 12 + shift;
        }
    }
    // Numbers only rules out negative parts; this check turns away impossible dates and times such
    // as month 13 before FromCivil is given them.
    if (!mx::DateTime::IsValidCivil(year, month, day, hour, minute, second)) return std::nullopt;
    return mx::DateTime::FromCivil(year, month, day, hour, minute, second);
}

// Row 0 holds the two times and row 1 the play level; row 2 is skipped. Card rows follow, then one
// dividing row, then the super rewards. The table is taken whole or not at all: any fault returns
// an empty config.
LuckyCardConfig LuckyCardHelper::ParseConfig(std::string_view text) {
    mx::TableReader reader(text, {mx::EmptyLines::Drop, mx::Trim::None, 0, "lucky_card_config.csv"});
    LuckyCardConfig config;
    const char* fault = nullptr;
    const auto start = ParseTime(reader.Row(0).Cell(1));
    const auto limit = ParseTime(reader.Row(0).Cell(3));
    // Faults are noted, not returned at once, so parsing runs on and a single log line at the end
    // gives the reason.
    if (!start || !limit) fault = "its start or end time is unreadable";
    config.play_level = reader.Row(1).Int(1);

    config.lucky_card_configs.emplace();
    std::size_t line = 3;
    int cards = 0, super_cards = 0;
    // The first cell is both the copy count and the marker of a card row: the first row without an
    // integer there ends the section.
    for (; line < reader.LineCount() && reader.Row(line).IsInt(0); ++line) {
        const mx::TableRow row = reader.Row(line);
        LuckyCardItemConfig card{row.Int(0), row.Int(1), row.Int(2), row.Int(3), row.Int(4) > 0};
        // A negative count must not get through, since it could hide a surplus in the sum: 26 and
        // -1 would still add up to 25.
        if (card.card_type_number < 0 || card.min_booster_coins > card.max_booster_coins) {
            fault = "a card row has a negative count or a coin range that runs backwards";
        }
        cards += card.card_type_number;
        if (card.super_reward) super_cards += card.card_type_number;
        config.lucky_card_configs->push_back(card);
    }
    config.lucky_card_super_configs.emplace();
    // The increment at the start steps over the row that ended the card section. The first cell of
    // a super row only marks it as one; its value is not kept.
    for (++line; line < reader.LineCount() && reader.Row(line).IsInt(0); ++line) {
        const mx::TableRow row = reader.Row(line);
        LuckyCardSuperItemConfig super;
        super.booster_coins = row.Int(1);
        super.booster_shell = row.Int(2);
        for (std::string_view fish : row.List(3)) super.string_fishes.emplace_back(fish);
        if (super.booster_coins <= 0 && super.booster_shell <= 0 && super.string_fishes.empty()) {
            fault = "a super reward pays nothing";
        }
        config.lucky_card_super_configs->push_back(std::move(super));
    }
    // The super card is refused while ceil(0.4 x 25) = 10 or more cards remain, so a stage
    // with 10 super cards could only ever draw again.
    const int super_limit = static_cast<int>(std::ceil(0.4f * static_cast<float>(kStageCards)));
    // The totals are judged only if the rows themselves were good, so a more basic fault keeps its
    // own message.
    if (fault == nullptr && cards != kStageCards) fault = "its cards do not add up to 25";
    if (fault == nullptr && super_cards < 1) fault = "a stage has no super card";
    // With the limit at 10, a stage may hold from 1 to 9 super cards.
    if (fault == nullptr && super_cards >= super_limit) fault = "a stage has too many super cards";
    if (fault == nullptr && config.lucky_card_super_configs->size() != static_cast<std::size_t>(kStages)) {
        fault = "it needs four super rewards";
    }
    if (fault != nullptr) {
        mx::log::Errorf("[LuckyCard] table unreadable: {}; the event stays closed", fault);
        // An empty config leaves lucky_card_configs unset, and that is what InWindow and Available
        // test to keep the event closed.
        return {};
    }
    // Both optionals hold a value here, because a missing one has set fault and returned above.
    config.start_time = *start;
    config.limit_time = *limit;
    return config;
}

void LuckyCardHelper::LoadTables() {
    // The old table is dropped first, so a missing file leaves the event closed instead of running
    // on earlier values.
    lucky_card_config = LuckyCardConfig{};
    TableAsset::LoadBundleIfLocal("lucky_card.assetbundle");
    auto text = TableAsset::Text("Assets/Builds/lucky_card/lucky_card_config.csv");
    if (!text) {
        mx::log::Error("[LuckyCard] lucky_card_config.csv is missing; the event stays closed");
        return;
    }
    lucky_card_config = ParseConfig(*text);
}

// The bundle wait has to come before LoadTables, which itself loads the bundle only if it is local
// and does not wait.
mx::Routine LuckyCardHelper::StartInitialized() {
    co_await TableAsset::WaitForBundle("lucky_card.assetbundle");
    LoadTables();
    co_await mx::NextFrame{};
}


namespace {

// Null when there is no hub or when the hub is some other kind of scene; callers must check.
HomeScene* Hub() {
    return dynamic_cast<HomeScene*>(PassLevelHelper::FindHub());
}

// The end of the coupon's flight into the hub button, run once: by the flight's last step,
// or by the hub going first (its touches and the aquarium's must not stay locked).
struct CouponFlightEnd {
    mx::Weak<BaseScene> hub;
    std::string lock;
    bool done = false;

    void Run() {
        // Both the end of the animation and the guard's destruction call Run. The flag turns the
        // second call into nothing, so the locks are released and the queue moved on just once.
        if (std::exchange(done, true)) return;
        MyAquariumHelper::UpdateRaycaster(true);
        if (BaseScene* h = hub.Get()) h->DeleteGraphicRaycaster(lock);
        MyStackHelper::UpdateStack();
    }
};

// Sits on the hub's node during a coupon flight, so that the hub's destruction triggers the shared
// end step even if the animation has not finished.
class CouponFlightGuard : public mx::Component {
public:
    std::shared_ptr<CouponFlightEnd> end;
    void OnDestroy() override {
        if (end) end->Run();
    }
};

// A reward flight's holds on the lucky card screen: its touch lock and the hub queue's hold
// under the same token, and the counters' notice; released however the flight ends.
class RewardFlightHold {
public:
    RewardFlightHold(BaseScene* scene, std::string booster) : scene_(scene), booster_(std::move(booster)) {
        // Without a scene there is no touch lock to supply a token, so a fresh one is made; the
        // queue's hold needs a key in either case.
        token_ = scene ? scene->AppendGraphicRaycaster() : mx::Random::NewGuid();
        MyStackHelper::AppendStack(token_);
    }
    ~RewardFlightHold() { Release(); }
    // A copy would carry its own released_ flag and release the same token a second time.
    RewardFlightHold(const RewardFlightHold&) = delete;
    RewardFlightHold& operator=(const RewardFlightHold&) = delete;

    void Release() {
        // Release is called by hand when the first icon lands and again by the destructor; only
        // the first call has an effect.
        if (std::exchange(released_, true)) return;
        BoosterHelper::BoosterInvoke(booster_);
        MyStackHelper::DeleteStack(token_);
        if (BaseScene* s = scene_.Get()) s->DeleteGraphicRaycaster(token_);
    }

private:
    mx::Weak<BaseScene> scene_;
    std::string booster_;
    std::string token_;
    bool released_ = false;
};

// Wraps BoosterRunning in a RewardFlightHold that lives in this coroutine's frame. If the routine
// is dropped midway, the hold's destructor still frees touches and queue, but action does not run.
mx::Routine RewardFlight(BaseScene* scene, mx::Vec3 start, mx::Vec3 limit, std::string prefab, std::string booster,
                         int icons, std::function<void()> action) {
    RewardFlightHold hold(scene, booster);
    // The callback gets plain pointers into this frame. They stay valid because the frame awaits
    // the flight, and run, declared last, is destroyed before hold.
    RewardFlightHold* held = &hold;
    std::function<void()>* then = &action;
    mx::Routine run = LuckyCardHelper::BoosterRunning(
        scene, start, nullptr, limit,
        [held, then] {
            // The locks go before action runs, so whatever action opens or queues is not blocked
            // by this flight's own hold.
            held->Release();
            if (*then) (*then)();
        },
        std::move(prefab), icons);
    co_await run;
}

void Pulse(mx::Node* target) {
    if (!target) return;
    mx::Sequence& s = mx::Tweens::MakeSequence();
    s.Append(mx::DOScale(target, 1.05f, 0.05f)).Append(mx::DOScale(target, 1.f, 0.025f));
    s.SetTarget(mx::NodeTarget(target), mx::NodeAlive(target));
}

}  // namespace

// Judged by the table alone, without the saved round. Both ends are excluded: at exactly
// start_time or limit_time the answer is false.
bool LuckyCardHelper::InWindow(int wins, mx::DateTime now) {
    const LuckyCardConfig& config = lucky_card_config;
    if (!config.lucky_card_configs) return false;
    return wins >= config.play_level && config.start_time < now && now < config.limit_time;
}

bool LuckyCardHelper::InWindow() {
    return InWindow(StatisticsHelper::PlayWinNumber(), MySystemHelper::Now());
}

// Judged by the saved round as well: it must have been started, and the end compared is the one
// stored in it, not the table's. A null record, as in a new player's data, means not available.
bool LuckyCardHelper::Available(int wins, mx::DateTime now, const LuckyCardData* data) {
    const LuckyCardConfig& config = lucky_card_config;
    if (!config.lucky_card_configs) return false;
    if (wins < config.play_level) return false;
    if (data == nullptr || !data->lucky_card_start) return false;
    if (now.Ticks() > data->limit_ticks) return false;
    if (now < config.start_time) return false;
    const std::size_t flipped = data->flipping_reward.size();
    // The event is used up only when both hold: four super rewards taken and 25 cards flipped.
    // With 4 taken and 24 flipped it is still available.
    return data->reward_index < kStages || flipped <= static_cast<std::size_t>(kStageCards - 1);
}

bool LuckyCardHelper::Available() {
    const auto& round = GameData::Get().lucky_card_data;
    return Available(StatisticsHelper::PlayWinNumber(), MySystemHelper::Now(), round ? &*round : nullptr);
}

// The end time serves as the event's identity, so a table with a different limit_time makes the
// saved round an old one.
bool LuckyCardHelper::RoundCurrent(const LuckyCardData* data) {
    return data && data->lucky_card_start && data->limit_ticks == lucky_card_config.limit_time.Ticks();
}

// Tells whether a super reward still owed can be paid by the lucky card screen itself.
// OpenLuckyCard then reopens the screen; in the opposite case CollectStrandedReward takes over, so
// the two never both claim it.
bool LuckyCardHelper::PendingResumable() {
    const GameData& game = GameData::Get();
    const LuckyCardData* round = game.lucky_card_data ? &*game.lucky_card_data : nullptr;
    // RoundCurrent is false for a null round, which makes the dereferences further down valid.
    if (!LuckyCardRules::Pending(game) || !InWindow() || !RoundCurrent(round)) return false;
    const int total = lucky_card_config.lucky_card_configs
                          ? LuckyCardRules::StageTotal(*lucky_card_config.lucky_card_configs)
                          : 0;
    return LuckyCardRules::StageMatches(*round, total) && LuckyCardRules::HasSuperFace(*round);
}

mx::Node* LuckyCardHelper::HubButton(HomeScene* home_scene) {
    return home_scene ? home_scene->node()->Find(kButtonPath) : nullptr;
}

// Available has confirmed that the record exists, so it can be dereferenced right after. The
// flight's success does not matter for the count.
void LuckyCardHelper::LevelCompleted(int reward_number) {
    if (reward_number <= 0 || !Available()) return;
    // The coupons are kept at once; only the fly-in waits for the hub.
    GameData::Get().lucky_card_data->reward_coupon_number += reward_number;
    GameData::SaveAtEndOfFrame();
    MyStackHelper::AppendStack([reward_number] { return FlyCoupons(reward_number); }, 0,
                               "LuckyCardHelper::LevelCompleted");
}

// False means nothing was started, because the hub or an active button is missing. True means a
// delayed step was set up, and that step calls UpdateStack itself, either on giving up or through
// CouponFlightEnd.
bool LuckyCardHelper::FlyCoupons(int reward_number) {
    HomeScene* hub = Hub();
    mx::Node* button = HubButton(hub);
    if (!button || !button->ActiveSelf()) return false;
    mx::Weak<HomeScene> weak_hub(hub);
    mx::Weak<mx::Node> weak_button(button);
    // The hub or its button may be gone after the delay, so weak references are captured and
    // looked up again.
    MyStackHelper::DelayStack(0.25f, [weak_hub, weak_button, reward_number] {
        HomeScene* home = weak_hub.Get();
        mx::Node* target = weak_button.Get();
        ::UICanvas* canvas = home ? home->GetUICanvas() : nullptr;
        auto asset = LoaderHelper::GetAsset<mx::Template>(kCouponFlight);
        if (!target || !canvas || !asset) {
            if (home && !asset) mx::log::Warningf("[LuckyCard] no {}; the coupons arrive unseen", kCouponFlight);
            MyStackHelper::UpdateStack();
            return;
        }
        // The row's layout is brought up to date first, because the flight's end point is read
        // from the button's position just below.
        if (mx::Node* row = home->node()->Find(kRow)) mx::LayoutRebuilder::ForceRebuild(row);
        mx::Node* fly = asset->Instantiate(canvas->node());
        scenebinding::SetText(fly, "label", "+" + std::to_string(reward_number));
        const mx::Vec3 at = target->WorldPosition();
        // DOLocalMove works in the parent's space while the button's position is in world space,
        // so each point is converted through the canvas node.
        auto local = [fly](mx::Vec3 world) {
            const mx::Vec2 p = fly->Parent()->InverseTransformPoint({world.x, world.y});
            return mx::Vec3{p.x, p.y, 0};
        };
        // The label starts 2 units left of the button, draws back to 2.5 units, then flies onto
        // it.
        fly->position = local(at - mx::Vec3{2, 0, 0});
        auto end = std::make_shared<CouponFlightEnd>();
        end->hub = home;
        end->lock = home->AppendGraphicRaycaster();
        MyAquariumHelper::UpdateRaycaster(false);
        auto* guard = home->node()->AddComponent<CouponFlightGuard>();
        guard->end = end;
        mx::Weak<CouponFlightGuard> weak_guard(guard);
        mx::Weak<mx::Node> weak_fly(fly);
        mx::Sequence& s = mx::Tweens::MakeSequence();
        s.Append(mx::DOLocalMove(fly, local(at - mx::Vec3{2.5f, 0, 0}), 0.3f))
            .Append(mx::DOLocalMove(fly, local(at), 0.4f))
            .AppendCallback([weak_fly] {
                MyAudioHelper::PlaySound("home_puzzle_collect");
                if (mx::Node* f = weak_fly.Get()) mx::Destroy(f);
            })
            .Append(mx::DOScale(target, 1.1f, 0.15f))
            .Append(mx::DOScale(target, 1.f, 0.15f));
        // The end step hangs on the kill callback, not on the last tween, so it also runs when the
        // sequence is stopped early. Destroying the guard afterwards calls Run again, which does
        // nothing.
        s.OnKill([end, weak_guard] {
            end->Run();
            if (CouponFlightGuard* g = weak_guard.Get()) mx::Destroy(g);
        });
    });
    return true;
}

// Creates the hub button if the event is open and the button is not there yet, so it can be called
// repeatedly without adding a second one.
void LuckyCardHelper::UpdateHomeObject(HomeScene* home_scene) {
    if (!home_scene || !InWindow()) return;
    mx::Node* row = home_scene->node()->Find(kRow);
    if (!row) {
        mx::log::Warningf("[LuckyCard] the hub has no {}; no lucky card button", kRow);
        return;
    }
    if (row->Find("btn_lucky_card")) return;
    // The bundle goes with the last lucky card screen; the button comes from it again.
    if (!LoaderHelper::IsAssetInMemory(kButtonTemplate)) AssetbundleHelper::LoadBundleNow(string_assetbundle);
    auto asset = LoaderHelper::GetAsset<mx::Template>(kButtonTemplate);
    if (!asset) {
        mx::log::Errorf("[LuckyCard] no {}; no lucky card button", kButtonTemplate);
        return;
    }
    mx::Node* button = asset->Instantiate(row);
    // The lookup above finds the button by this name; without it each call would add another.
    button->name = "btn_lucky_card";
    mx::LayoutRebuilder::ForceRebuild(row);
}

// Hands a super reward the screen cannot pay to the ordinary rewards popup, for example when the
// event has ended with the reward still pending.
void LuckyCardHelper::CollectStrandedReward() {
    if (!LuckyCardRules::Pending(GameData::Get()) || PendingResumable()) return;
    for (const StackMethodClass& queued : MyStackHelper::queued_stacks)
        if (queued.name == kCollectPending) return;
    mx::log::Warningf("[LuckyCard] a super reward is pending that the screen can't pay; it goes to the rewards popup");
    MyStackHelper::AppendStack(
        [] {
            GameData& game = GameData::Get();
            // Checked again because time passes in the queue: the reward may have been paid or
            // become resumable by the time this runs.
            if (!LuckyCardRules::Pending(game) || PendingResumable()) return false;
            const LuckyCardSuperReward reward = LuckyCardRules::PendingReward(game);
            std::vector<BoosterConfig> lines;
            if (reward.coins > 0) lines.push_back({BoosterHelper::kCoins, reward.coins});
            if (reward.shells > 0) lines.push_back({BoosterHelper::kShell, reward.shells});
            // One save: the popup's own pending list takes over from the lucky card's.
            LuckyCardRules::ClearPending(game);
            GameData::SaveAtEndOfFrame();
            return MyDirtyHelper::CollectBoosters(std::move(lines), reward.fishes, nullptr) != nullptr;
        },
        0, std::string(kCollectPending));
}

void LuckyCardHelper::UpdateLuckyCard(HomeScene* home_scene) {
    // Comes before the window check so that a reward left over from a finished event is still paid
    // out.
    CollectStrandedReward();
    if (!home_scene || !InWindow()) return;
    mx::Node* button = HubButton(home_scene);
    if (!button) return;
    button->SetActive(true);
    GameData& game = GameData::Get();
    if (!RoundCurrent(game.lucky_card_data ? &*game.lucky_card_data : nullptr)) {
        // A new event: coupons, stages and pool of the old one go.
        LuckyCardData round;
        round.reward_coupon_number = 1;
        round.lucky_card_start = true;
        round.round_number = -1;
        // NextRound raises round_number from -1 to 0 and stores the event's end. It leaves the
        // coupon count and the start flag alone, which is why those are set by hand.
        round.NextRound(lucky_card_config.limit_time.Ticks());
        game.lucky_card_data = std::move(round);
        GameData::SaveAtEndOfFrame();
    }
    if (mx::Node* remain = button->Find("remain_label")) {
        auto* countdown = remain->GetComponent<UIRemainLabel>();
        if (!countdown) countdown = remain->AddComponent<UIRemainLabel>();
        mx::Weak<mx::Node> weak_button(button);
        // Setting the countdown again on each update keeps it in step with a round that was just
        // replaced; at zero it hides the button.
        countdown->SetString(game.lucky_card_data->limit_ticks, [weak_button] {
            if (mx::Node* b = weak_button.Get()) b->SetActive(false);
        });
    }
    if (auto* b = button->GetComponent<mx::Button>()) {
        // This method runs many times on the same button; without the removal one tap would open
        // several screens.
        b->onClick.RemoveAllListeners();
        mx::Weak<HomeScene> weak_hub(home_scene);
        b->onClick.AddListener([weak_hub] { OpenScreen(weak_hub.Get()); });
    }
}

void LuckyCardHelper::OpenScreen(HomeScene* home_scene) {
    // The first-time tutorial hands its help pages over to this opening, at the tap.
    // Once: the screen runs its ready callback again at each new stage.
    auto help = std::make_shared<bool>(std::exchange(running_button_help, false));
    mx::Weak<HomeScene> weak_hub(home_scene);
    // The loading callback returns null on each failure, and the scene once it is up. The hub is
    // held weakly because it may go while the bundle loads.
    BundleHelper::LoadingAssetBundle(string_assetbundle, [weak_hub, help]() -> BaseScene* {
        if (!GameData::Get().lucky_card_data) return nullptr;
        // Both templates are checked before the popup is made, so the screen does not open without
        // its cards.
        for (std::string_view name : {kScene, LuckyCardScene::kCardTemplate})
            if (!LoaderHelper::IsAssetInMemory(name)) {
                mx::log::Errorf("[LuckyCard] no {}; the lucky card screen does not open", name);
                return nullptr;
            }
        auto* scene = MySceneManager::GetDefault()->Popup<LuckyCardScene>(kScene, &SceneEffects::ScaleFadeInEffect,
                                                                         {}, {}, 0.8f);
        if (!scene) return nullptr;
        RewardScreens::CoverHub(scene);
        mx::Weak<LuckyCardScene> weak_scene(scene);
        scene->StartLuckyCard(
            lucky_card_config,
            [weak_scene, help] {
                // The shared flag is cleared as it is read, so the help pages open at the first
                // ready call and not at later stages.
                if (!std::exchange(*help, false)) return;
                if (LuckyCardScene* s = weak_scene.Get()) s->PressHelp();
            },
            [weak_hub] { UpdateLuckyCard(weak_hub.Get()); });
        return scene;
    });
}

// Returns true if it opened the screen or set up the tutorial, false if there was nothing to do. A
// resumable reward goes ahead of the tutorial.
bool LuckyCardHelper::OpenLuckyCard() {
    HomeScene* hub = Hub();
    UpdateLuckyCard(hub);
    if (!hub || !InWindow()) return false;
    if (PendingResumable()) {
        // The super reward found before the last run ended: its popup again.
        OpenScreen(hub);
        return true;
    }
    const auto& round = GameData::Get().lucky_card_data;
    mx::Node* button = HubButton(hub);
    // NextRound clears play_tutorial, so the tutorial comes back with a new event.
    if (!round || round->play_tutorial || !button || !button->ActiveSelf()) return false;
    mx::Weak<mx::Node> weak_button(button);
    MyStackHelper::DelayStack(1, [weak_button] {
        mx::Node* b = weak_button.Get();
        auto* tutorial_button = b ? b->GetComponent<mx::Button>() : nullptr;
        // A button that has vanished or is hidden after the delay cannot be taught; the queue is
        // moved on instead.
        if (!tutorial_button || !b->ActiveInHierarchy()) {
            MyStackHelper::UpdateStack();
            return;
        }
        // OpenScreen takes this flag at the tap, so it has to be set before the tutorial lets the
        // player press the button.
        running_button_help = true;
        TutorialInfo info;
        info.tutorial_button = tutorial_button;
        // Runs after the button's own handlers: a tap has taken the help over by then; a
        // tutorial ended otherwise leaves nothing behind.
        info.finish_action = [] {
            running_button_help = false;
            if (auto& r = GameData::Get().lucky_card_data) r->play_tutorial = true;
            GameData::SaveAtEndOfFrame();
        };
        TutorialHelper::StartButtonTutorial(std::move(info));
    });
    return true;
}

void LuckyCardHelper::ViewTutorialScene() {
    auto* screen = MySceneManager::GetDefault()->Popup<BaseScene>(kTutorialScene, {}, {}, {}, 0.9f);
    if (!screen) {
        mx::log::Errorf("[LuckyCard] no {}; no help pages", kTutorialScene);
        return;
    }
    screen->StartRoutine(UpdateTutorialScene(screen));
}

// Pops up the help parts in order, one every 0.25 + 0.15 = 0.4 seconds. With all six present this
// takes 5 x 0.4 + 0.25 = 2.25 seconds.
mx::Routine LuckyCardHelper::UpdateTutorialScene(BaseScene* screen) {
    constexpr float kPop = 0.25f;
    constexpr float kGap = 0.15f;
    mx::Node* root = screen ? screen->node()->Find("main_canvas/root") : nullptr;
    if (!root) co_return;
    std::vector<mx::Weak<mx::Node>> parts;
    for (const char* name : {"tutorial_1", "next_1", "tutorial_2", "next_2", "tutorial_3", "close_button"}) {
        if (mx::Node* n = root->Find(name)) {
            // The parts are shrunk to nothing before the first one grows, so later ones do not
            // show early. A part missing from the scene is left out and costs no waiting time.
            n->scale = {0, 0, 1};
            parts.emplace_back(n);
        }
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (mx::Node* n = parts[i].Get()) mx::DOScale(n, 1.f, kPop);
        const mx::WaitSeconds next(i + 1 < parts.size() ? kPop + kGap : kPop);
        co_await next;
    }
    mx::Weak<BaseScene> weak(screen);
    // The close handler is attached after the last part has appeared, so this button cannot close
    // the pages midway.
    scenebinding::OnClick(screen->node(), "main_canvas/root/close_button", [weak] {
        if (BaseScene* s = weak.Get()) MySceneManager::GetDefault()->Close(s, &SceneEffects::ColorFadeOutEffect);
    });
}

// Starts a new cycle within the same event: super rewards are counted from zero again, while
// coupons and round_number stay.
void LuckyCardHelper::RefreshActivity() {
    if (auto& round = GameData::Get().lucky_card_data) round->RefreshCard();
    GameData::SaveAtEndOfFrame();
}

void LuckyCardHelper::AppendRewards(BaseScene* base_scene, mx::Vec3 start_position, mx::Vec3 limit_position,
                                    std::string reward_fly_prefab, std::string booster, int rewards_number,
                                    int rewards_fly_number, std::function<void()> action, int reward_multiple) {
    if (rewards_number <= 0) {
        if (action) action();
        return;
    }
    // Credited and saved now: a flight cut short (a close, the back key, a kill) loses nothing.
    BoosterHelper::RecordBooster(booster, rewards_number, std::max(1, reward_multiple), false);
    ShowRewards(base_scene, start_position, limit_position, std::move(reward_fly_prefab), std::move(booster),
                rewards_fly_number, std::move(action));
}

// Credits nothing; it only shows a reward already recorded. If the flight cannot play, the
// counters are told and action runs at once, so the caller's next step still follows.
void LuckyCardHelper::ShowRewards(BaseScene* base_scene, mx::Vec3 start_position, mx::Vec3 limit_position,
                                  std::string reward_fly_prefab, std::string booster, int rewards_fly_number,
                                  std::function<void()> action) {
    if (!base_scene || !base_scene->node()->ActiveInHierarchy() || !LoaderHelper::IsAssetInMemory(reward_fly_prefab)) {
        mx::log::Warningf("[LuckyCard] {} shown without its flight", booster);
        BoosterHelper::BoosterInvoke(booster);
        if (action) action();
        return;
    }
    base_scene->StartRoutine(RewardFlight(base_scene, start_position, limit_position, std::move(reward_fly_prefab),
                                          std::move(booster), rewards_fly_number, std::move(action)));
}

// Spawns the icons, lets them settle, then sends them to limit_position one after another. credit
// is called once, about when the first icon lands, not once per icon.
mx::Routine LuckyCardHelper::BoosterRunning(BaseScene* base_scene, mx::Vec3 start_position,
                                            mx::Node* booster_coins_transform, mx::Vec3 limit_position,
                                            std::function<void()> credit, std::string string_prefab,
                                            int coins_number) {
    mx::Weak<mx::Node> counter(booster_coins_transform);
    std::vector<mx::Weak<mx::Node>> icons;
    {
        mx::Routine spawn = PassLevelHelper::SpawnIcons(base_scene, std::move(string_prefab), start_position, 0.02f,
                                                        {0.4f, 0.25f}, 0.65f, coins_number, &icons);
        co_await spawn;
    }
    const mx::WaitSeconds settle(0.15);
    co_await settle;
    for (std::size_t k = 0; k < icons.size(); ++k) {
        mx::Node* icon = icons[k].Get();
        // An icon that has vanished is skipped but keeps its place, so the others' delays do not
        // change.
        if (!icon) continue;
        const mx::Vec3 p = icon->WorldPosition();
        const float dx = p.x - limit_position.x;
        const float dy = p.y - limit_position.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // The icon first backs off 0.8 units directly away from the target. From (3, 4) with the
        // target at (0, 0), the length is 5 and the point is (3.48, 4.64). An icon already on the
        // target has no direction, and dividing by its length is avoided.
        const mx::Vec3 away = length < 0.00001f ? p : p + mx::Vec3{dx / length, dy / length, 0} * 0.8f;
        mx::Weak<mx::Node> weak = icons[k];
        auto move = [weak](mx::Vec3 to, float seconds) -> mx::Tween& {
            return mx::Tweens::To<mx::Vec3>(
                       [weak] {
                           mx::Node* n = weak.Get();
                           return n ? n->WorldPosition() : mx::Vec3{};
                       },
                       [weak](const mx::Vec3& v) {
                           if (mx::Node* n = weak.Get()) n->SetWorldPosition(v);
                       },
                       to, seconds)
                .SetTarget(mx::NodeTarget(weak.Get()), mx::NodeAlive(weak.Get()));
        };
        mx::Sequence& flight = mx::Tweens::MakeSequence();
        // Icon k starts k x 0.1 seconds late and flies for 0.4, so five icons land at 0.4 to 0.8
        // seconds.
        flight.AppendInterval(static_cast<float>(k) * 0.1f);
        flight.Append(move(away, 0.2f).SetEase(mx::Ease::InOutCirc));
        flight.Append(move({limit_position.x, limit_position.y, p.z}, 0.2f));
        flight.AppendCallback([weak, counter] {
            if (mx::Node* n = weak.Get()) mx::Destroy(n);
            // The counter may be null, as it is for RewardFlight, and Pulse then does nothing.
            Pulse(counter.Get());
        });
        flight.SetTarget(mx::NodeTarget(icon), mx::NodeAlive(icon));
    }
    const mx::WaitSeconds flying(0.4);
    co_await flying;
    MyAudioHelper::PlaySound("coin_shengcheng");
    if (credit) credit();
    // Keeps the routine alive for the later icons: with five, 0.4 + 0.5 = 0.9 seconds, just past
    // the last landing at 0.8.
    const mx::WaitSeconds rest(static_cast<double>(icons.size()) * 0.1);
    co_await rest;
}
