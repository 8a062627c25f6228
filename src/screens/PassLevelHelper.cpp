/*
 * Records won coins and other reward lines, then plays the burst of icons that shows the coins.
 * The record is made first and the show follows, so when a screen, counter or icon template is
 * missing the counters are told at once and nothing flies. A burst is a routine run by a screen:
 * SpawnIcons fills a list of weak icon pointers, two label routines run beside it, tween sequences
 * carry the icons to the goal, and a CounterNotice in the routine's frame tells the counters. Its
 * steps are timed from the routine's own start, not from one another.
 */
#include "screens/PassLevelHelper.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "app/GameData.hpp"
#include "app/MyStackHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/Template.hpp"
#include "engine/Time.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/UiTweens.hpp"
#include "framework/BaseScene.hpp"
#include "framework/BeizerHelper.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/StringExtension.hpp"
#include "framework/UICanvas.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/HomeScene.hpp"
#include "screens/ShellStoreHelper.hpp"

namespace {

// With 12 icons there are 11 gaps, so the last icon appears 0.33 s after the first here and 0.22 s
// after it in the straight form.
constexpr float kSpawnInterval = 0.03f;
constexpr float kStraightSpawnInterval = 0.02f;
constexpr float kFadeSeconds = 0.15f;
constexpr float kPushDistance = 0.8f;
constexpr float kPushSeconds = 0.3f;
constexpr float kPathSeconds = 0.3f;
// The curve is flown as straight pieces between this many points; fewer would show corners, more
// cost one Bezier evaluation each per icon.
constexpr int kPathPoints = 12;
constexpr float kStagger = 0.03f;
// Counted from launch. The first icon is pushed until 0.3 s and lands at 0.6 s, so the counters
// are told while it is halfway along its path.
constexpr float kCreditDelay = 0.45f;

// Tells the counters of a booster once: at the burst's credit moment, or when the burst
// is cut short (its routine's frame goes with this guard).
class CounterNotice {
public:
    explicit CounterNotice(std::string booster) : booster_(std::move(booster)) {}
    // The routine's frame owns the guard, so ending the routine at any point, even between two
    // waits, still reaches the counters.
    ~CounterNotice() { Send(); }
    // A copy would carry its own sent_ flag and tell the counters a second time.
    CounterNotice(const CounterNotice&) = delete;
    CounterNotice& operator=(const CounterNotice&) = delete;
    void Send() {
        // The flag is set before the call goes out, so a listener that leads back here, or the
        // destructor after a normal credit, finds it already true.
        if (std::exchange(sent_, true)) return;
        BoosterHelper::BoosterInvoke(booster_);
    }

private:
    std::string booster_;
    bool sent_ = false;
};

// Until `seconds` of game time after `start`: the steps of a burst keep to its timeline
// however the frames fall.
mx::WaitUntil At(double start, double seconds) {
    // Compares against an absolute moment: a long frame delays the step it falls on, but the later
    // steps do not shift with it. The 1e-6 absorbs rounding in the sum, which could otherwise cost
    // one more frame.
    return mx::WaitUntil([start, seconds] { return mx::Time::GameTime() >= start + seconds - 1e-6; });
}

mx::Node* CanvasOf(BaseScene* scene) {
    ::UICanvas* canvas = scene ? scene->GetUICanvas() : nullptr;
    return canvas ? canvas->node() : nullptr;
}

// The direction from `from` to `to` in x and y, or nothing when they (nearly) meet.
bool AwayDirection(mx::Vec3 point, mx::Vec3 from, mx::Vec3& out) {
    // The unit vector runs from `from` towards `point`, with z left out: point (3, 4) and from (0,
    // 0) have length 5 and give (0.6, 0.8, 0).
    const float dx = point.x - from.x;
    const float dy = point.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Guards the division below. `out` is left unset in this case, so callers must test the result
    // before they read it.
    if (length < 0.00001f) return false;
    out = {dx / length, dy / length, 0};
    return true;
}

// Tweens the world position, so the end point means the same whatever parent the node has. The
// tween is returned for the caller to set an ease or append it to a sequence.
mx::Tweener<mx::Vec3>& WorldMove(mx::Node* node, mx::Vec3 end, float duration) {
    // The getter and setter run on later frames, when the node may be destroyed; through the weak
    // pointer they then do nothing instead of touching freed memory.
    mx::Weak<mx::Node> weak(node);
    auto& t = mx::Tweens::To<mx::Vec3>(
        [weak] {
            mx::Node* n = weak.Get();
            return n ? n->WorldPosition() : mx::Vec3{};
        },
        [weak](const mx::Vec3& v) {
            if (mx::Node* n = weak.Get()) n->SetWorldPosition(v);
        },
        end, duration);
    // Ties the tween to the node's life, so it ends along with the node.
    t.SetTarget(mx::NodeTarget(node), mx::NodeAlive(node));
    return t;
}

// The counterpart of WorldMove for a list of world points, with the same protection against a node
// destroyed in flight.
mx::PathTween& WorldPath(mx::Node* node, std::vector<mx::Vec3> points, float duration) {
    mx::Weak<mx::Node> weak(node);
    auto& t = mx::Tweens::Path(
        [weak] {
            mx::Node* n = weak.Get();
            return n ? n->WorldPosition() : mx::Vec3{};
        },
        [weak](const mx::Vec3& v) {
            if (mx::Node* n = weak.Get()) n->SetWorldPosition(v);
        },
        std::move(points), duration, mx::PathType::Linear);
    t.SetTarget(mx::NodeTarget(node), mx::NodeAlive(node));
    return t;
}

std::string PulseId(const mx::Node* target) {
    // Built from the instance id, so pulses on different nodes never cancel each other.
    return "reward_pulse_" + std::to_string(target->InstanceId());
}

// The arrival pulse of a counter or widget; the next arrival takes over from the last.
void Pulse(mx::Node* target) {
    if (!target) return;
    const std::string id = PulseId(target);
    // Icons can land 0.03 s apart while a pulse lasts 0.075 s. Without the kill, two sequences
    // would write the same scale at once.
    mx::Tweens::Kill(id);
    mx::Sequence& pulse = mx::Tweens::MakeSequence();
    // Both ends are absolute scales, so a pulse cut off at 1.03 does not add up with the next one.
    // The target is left at scale 1, whatever it had before.
    pulse.Append(mx::DOScale(target, 1.05f, 0.05f)).Append(mx::DOScale(target, 1.f, 0.025f));
    pulse.SetTarget(mx::NodeTarget(target), mx::NodeAlive(target));
    pulse.SetId(id);
}

// A label template under the scene's canvas at a world point, its text "number" set.
mx::Node* MakeLabel(BaseScene* scene, std::string_view template_name, mx::Vec3 at, const std::string& text) {
    // Null when the scene or its canvas is missing. Callers must expect a null label, since a
    // missing template ends here too.
    mx::Node* canvas = CanvasOf(scene);
    auto asset = LoaderHelper::GetAsset<mx::Template>(template_name);
    if (!canvas || !asset) {
        mx::log::Warningf("[PassLevel] no {} to show {}", canvas ? template_name : "screen canvas", text);
        return nullptr;
    }
    mx::Node* label = asset->Instantiate(canvas);
    // Set after the label has its parent, because the position is given in world space and not
    // relative to the canvas.
    label->SetWorldPosition(at);
    if (mx::Node* number = label->Find("number"))
        if (auto* l = number->GetComponent<mx::Label>()) l->SetText(text);
    return label;
}

// Fades the label's text (and its shadow through the graphic's colour) and lifts it.
void RiseAndFade(mx::Node* label, float rise, float duration) {
    if (!label) return;
    // The move and the fade are two separate tweens of equal length that run side by side. Neither
    // destroys the label; the calling routine does that after its own wait.
    WorldMove(label, label->WorldPosition() + mx::Vec3{0, rise, 0}, duration).SetEase(mx::Ease::Linear);
    if (mx::Node* number = label->Find("number"))
        if (auto* l = number->GetComponent<mx::Label>()) mx::DOFade(l, 0.f, duration);
}

// Returns whether there is something to show. `multiple` is a reference so that the caller's burst
// goes on with the corrected value, not the one it was given.
bool Credit(const std::string& booster, int number, int& multiple) {
    if (multiple < 1) {
        mx::log::Warningf("[PassLevel] a multiple of {} for {} counts as 1", multiple, booster);
        multiple = 1;
    }
    // Zero or a negative amount neither reaches the record nor starts a burst; the callers return
    // at once.
    if (number <= 0) return false;
    // The last argument leaves the counters untold. That duty passes to the burst, or to the
    // branch that replaces it, and each path after a true result has to meet it.
    BoosterHelper::RecordBooster(booster, number, multiple, false);
    return true;
}

}  // namespace

std::string PassLevelHelper::IconTemplate(std::string_view booster) {
    return "reward_fly_" + std::string(booster) + "_ui.prefab";
}

BaseScene* PassLevelHelper::FindHub() {
    // The cast picks the hub by type among the open scenes. One already due to be destroyed is
    // skipped, since a routine started on it would be cut short.
    for (BaseScene* s : MySceneManager::GetDefault()->GetScenes())
        if (auto* hub = dynamic_cast<HomeScene*>(s); hub && !hub->IsPendingDestroy()) return hub;
    return nullptr;
}

mx::Node* PassLevelHelper::FindCounter() {
    BaseScene* hub = FindHub();
    // Looked up afresh on each call, so the pointer belongs to the hub that is open now. Null
    // without a hub or when the path is not found.
    return hub ? hub->node()->Find(kCounterPath) : nullptr;
}

void PassLevelHelper::AppendBoosterConfigs(const std::vector<BoosterConfig>& booster_configs,
                                           int reward_multiple) {
    // A copy: a counter told of a credit may change the caller's list.
    const std::vector<BoosterConfig> lines = booster_configs;
    // A line of 0 fits none of the first three branches and reaches the last one, whatever its
    // booster.
    for (const BoosterConfig& line : lines) {
        if (line.number > 0 && line.booster == BoosterHelper::kCoins) {
            AppendCoins(nullptr, {0, 0, 0}, {}, line.number, reward_multiple);
        } else if (line.number > 0 && line.booster == BoosterHelper::kShell) {
            // The fly-in takes the finished product, 5 shells x 2 as 10, while the record below
            // takes the line and the multiple apart. A multiple under 1 counts as 1 here.
            ShellStoreHelper::AppendBoosterShell(line.number * std::max(1, reward_multiple));
            BoosterHelper::RecordBooster(&line, reward_multiple, true);
        } else if (line.number < 0) {
            // A negative line would take from the count it is meant to add to.
            mx::log::Warningf("[PassLevel] a reward line of {} {} is not paid", line.number, line.booster);
        } else {
            BoosterHelper::RecordBooster(&line, reward_multiple, true);
        }
    }
}

void PassLevelHelper::AppendCoins(BaseScene* base_scene, mx::Vec3 start_position, mx::Vec3 /*limit_position*/,
                                  int booster_coins, int reward_multiple) {
    // The credit stands before any question of screens or assets, so nothing ShowCoins finds
    // missing can lose the coins.
    if (!Credit(BoosterHelper::kCoins, booster_coins, reward_multiple)) return;
    ShowCoins(base_scene, start_position, booster_coins, reward_multiple);
}

void PassLevelHelper::AppendCoins(mx::Vec3 start_position, int booster_coins, int reward_multiple) {
    AppendCoins(nullptr, start_position, {}, booster_coins, reward_multiple);
}

void PassLevelHelper::ShowCoins(BaseScene* base_scene, mx::Vec3 start_position, int booster_coins,
                                int reward_multiple) {
    // The scene that runs the burst and the counter it flies to are looked up apart: icons may
    // live on another screen, but their goal is the hub's counter.
    BaseScene* scene = base_scene ? base_scene : FindHub();
    mx::Node* counter = FindCounter();
    // An inactive scene is refused along with a missing one, because the burst needs a screen that
    // can run its routine. The template must be in memory already; no load is started for it.
    if (!scene || !counter || !scene->node()->ActiveInHierarchy() ||
        !LoaderHelper::IsAssetInMemory(IconTemplate(BoosterHelper::kCoins))) {
        mx::log::Warningf("[PassLevel] {} coins x{}: no {}; credited without icons", booster_coins, reward_multiple,
                          !scene ? "screen" : !counter ? "hub coin counter" : "coin icon");
        // No burst means no CounterNotice, so the counters are told here; otherwise they would go
        // on showing the old amount.
        BoosterHelper::BoosterInvoke(BoosterHelper::kCoins);
        return;
    }
    scene->StartRoutine(BoosterRunning(scene, BoosterHelper::kCoins, start_position, counter, booster_coins,
                                       reward_multiple));
}

void PassLevelHelper::AppendCoinsByStacks(int booster_coins, int reward_multiple) {
    if (!Credit(BoosterHelper::kCoins, booster_coins, reward_multiple)) return;
    // Credit has run by now, so the lambda captures the corrected multiple. It holds plain numbers
    // and looks up the hub only when its turn comes.
    MyStackHelper::AppendStack(
        [booster_coins, reward_multiple] {
            ShowCoins(nullptr, kStackStart, booster_coins, reward_multiple);
            return false;
        },
        0, "PassLevelHelper::AppendCoinsByStacks");
}

void PassLevelHelper::AppendNoTransformCoins(BaseScene* base_scene, mx::Vec3 start_position,
                                             mx::Vec3 limit_position, int booster_coins, int reward_multiple) {
    if (!Credit(BoosterHelper::kCoins, booster_coins, reward_multiple)) return;
    // Unlike ShowCoins there is no fallback to the hub: the end point belongs to the given screen,
    // so without that screen the coins are only recorded and the counters told.
    if (!base_scene || !base_scene->node()->ActiveInHierarchy() ||
        !LoaderHelper::IsAssetInMemory(IconTemplate(BoosterHelper::kCoins))) {
        mx::log::Warningf("[PassLevel] {} coins x{}: no {}; credited without icons", booster_coins, reward_multiple,
                          base_scene ? "coin icon" : "screen");
        BoosterHelper::BoosterInvoke(BoosterHelper::kCoins);
        return;
    }
    base_scene->StartRoutine(BoosterRunning(base_scene, BoosterHelper::kCoins, start_position, limit_position,
                                            booster_coins, reward_multiple));
}

// Text and vectors are taken by value because the routine outlives the call that makes it. `icons`
// is not: it must point into a frame that stays alive until this routine ends, which the bursts
// ensure by awaiting it.
mx::Routine PassLevelHelper::SpawnIcons(BaseScene* scene, std::string template_name, mx::Vec3 start_position,
                                        float interval, mx::Vec2 spread, float scale, int count,
                                        std::vector<mx::Weak<mx::Node>>* icons) {
    auto asset = LoaderHelper::GetAsset<mx::Template>(template_name);
    mx::Weak<BaseScene> weak_scene(scene);
    const double start = mx::Time::GameTime();
    for (int i = 0; i < count; ++i) {
        // Asked again for each icon, since the screen may have gone during the wait. The burst
        // then ends with fewer icons in the list.
        mx::Node* canvas = CanvasOf(weak_scene.Get());
        if (!asset || !canvas) co_return;
        mx::Node* icon = asset->Instantiate(canvas);
        const mx::Vec2 u = mx::Random::InsideUnitCircle();
        // With start (1, 0), spread (0.6, 0.4) and u (0.5, -0.5) the icon lands at (1.3, -0.2).
        icon->SetWorldPosition(start_position + mx::Vec3{spread.x * u.x, spread.y * u.y, 0});
        icon->scale = {scale, scale, scale};
        auto* group = icon->GetComponent<mx::CanvasGroup>();
        // The fade needs a group; a template without one gets it here, and alpha 0 comes before
        // the tween so that the icon does not flash in.
        if (!group) group = icon->AddComponent<mx::CanvasGroup>();
        group->alpha = 0;
        mx::DOFade(group, 1.f, kFadeSeconds);
        // Inserting at the front keeps the newest first, which makes it the first to leave in both
        // flights.
        icons->insert(icons->begin(), icon);
        if (i + 1 < count) {
            // Icon i is due at i x interval from the routine's start. The last icon has no wait
            // after it, so the caller resumes as soon as that icon exists.
            const mx::WaitUntil next = At(start, (i + 1) * static_cast<double>(interval));
            co_await next;
        }
    }
}

int PassLevelHelper::LaunchIcons(const std::vector<mx::Weak<mx::Node>>& icons, mx::Vec3 start_position,
                                 mx::Weak<mx::Node> target) {
    int k = 0;
    mx::Node* goal = target.Get();
    if (!goal) return k;
    // Read once for all the icons: a counter that moves during the flight is not followed.
    const mx::Vec3 end_world = goal->WorldPosition();
    for (const mx::Weak<mx::Node>& weak : icons) {
        mx::Node* icon = weak.Get();
        // An icon already gone is passed over without advancing k, so it leaves no hole in the
        // stagger.
        if (!icon) continue;
        const mx::Vec3 p = icon->WorldPosition();
        // Keeps the icon's own depth, so the flight stays in the plane where the icon was spawned.
        const mx::Vec3 e{end_world.x, end_world.y, p.z};
        const float side = p.x > start_position.x ? 1.f : -1.f;
        // The control point is the midpoint moved 2 units outwards, on the side of the start where
        // the icon stands. From p (1.3, -0.2) to e (-3, 8), with the start at x = 1, it is (-0.85
        // + 2, 3.9) = (1.15, 3.9).
        const mx::Vec3 c = (p + e) * 0.5f + mx::Vec3{2 * side, 0, 0};
        std::vector<mx::Vec3> points;
        points.reserve(kPathPoints);
        // Begins at 1/12 because 0 would only repeat the icon's spot before the push; the last
        // step gives 1, which is the goal itself.
        for (int i = 1; i <= kPathPoints; ++i)
            points.push_back(BeizerHelper::GetBezierPoint(static_cast<float>(i) / kPathPoints, p, c, e));
        mx::Vec3 away;
        // An icon that already sits on the goal has no direction to spring in. It waits out the
        // push in place, so the timing stays the same.
        const mx::Vec3 pushed = AwayDirection(p, end_world, away) ? p + away * kPushDistance : p;

        mx::Sequence& flight = mx::Tweens::MakeSequence();
        flight.AppendInterval(static_cast<float>(k) * kStagger);
        flight.Append(WorldMove(icon, pushed, kPushSeconds).SetEase(mx::Ease::InSine));
        flight.Append(WorldPath(icon, std::move(points), kPathSeconds).SetEase(mx::Ease::InSine));
        flight.AppendCallback([weak, target] {
            // The icon goes first and the counter pulses whether or not the icon was still there.
            // Both are weak, as either may vanish during the flight.
            if (mx::Node* n = weak.Get()) mx::Destroy(n);
            Pulse(target.Get());
        });
        flight.SetTarget(mx::NodeTarget(icon), mx::NodeAlive(icon));
        // Advances after the icon is scheduled, so the returned k also holds the last draw: draws
        // of 2, 0 and 1 start three icons at 0, 0.06 and 0.06 s and return 3.
        k += mx::Random::Range(0, 3);
    }
    return k;
}

mx::Routine PassLevelHelper::BoosterRunning(BaseScene* scene, std::string booster, mx::Vec3 start_position,
                                            mx::Weak<mx::Node> counter, int booster_number, int reward_multiple) {
    // Comes first so that each way out of the routine from here on tells the counters.
    CounterNotice notice(booster);
    const double start = mx::Time::GameTime();
    std::vector<mx::Weak<mx::Node>> icons;
    mx::Routine spawn = SpawnIcons(scene, IconTemplate(booster), start_position, kSpawnInterval, {0.6f, 0.4f},
                                   1.f, kIcons, &icons);
    // `icons` lives in this frame and is filled through a pointer, so the list may be read only
    // after this wait.
    co_await spawn;
    // Both labels run as routines of their own; awaiting them here would hold the launch back by
    // their full length.
    scene->StartRoutine(RewardCoins(scene, start_position, booster_number));
    scene->StartRoutine(RewardMultiple(scene, start_position, reward_multiple));
    // 11 x 0.03 + 0.15 = 0.48 s: the last icon has then finished fading in, and the credit follows
    // at 0.93 s.
    const double launch = (kIcons - 1) * static_cast<double>(kSpawnInterval) + kFadeSeconds;
    const mx::WaitUntil settle = At(start, launch);
    co_await settle;
    MyAudioHelper::PlaySound("coin_shengcheng");
    const int k = LaunchIcons(icons, start_position, counter);
    const mx::WaitUntil credit = At(start, launch + kCreditDelay);
    co_await credit;
    notice.Send();
    // The larger k is, the longer the last icon waited to leave, so the routine stays alive
    // longer: k = 10 adds one second after the credit.
    const mx::WaitUntil rest = At(start, launch + kCreditDelay + k * 0.1);
    co_await rest;
}

mx::Routine PassLevelHelper::BoosterRunning(BaseScene* scene, std::string booster, mx::Vec3 start_position,
                                            mx::Vec3 end_position, int booster_number, int reward_multiple) {
    CounterNotice notice(booster);
    const double start = mx::Time::GameTime();
    MyAudioHelper::PlaySound("coin_shengcheng");
    std::vector<mx::Weak<mx::Node>> icons;
    mx::Routine spawn = SpawnIcons(scene, IconTemplate(booster), start_position, kStraightSpawnInterval,
                                   {0.4f, 0.25f}, 1.f, kIcons, &icons);
    co_await spawn;
    scene->StartRoutine(RewardCoins(scene, start_position, booster_number));
    scene->StartRoutine(RewardMultiple(scene, start_position, reward_multiple));
    // 11 x 0.02 + 0.15 = 0.37 s.
    const double launch = (kIcons - 1) * static_cast<double>(kStraightSpawnInterval) + kFadeSeconds;
    const mx::WaitUntil settle = At(start, launch);
    co_await settle;
    for (std::size_t i = 0; i < icons.size(); ++i) {
        mx::Node* icon = icons[i].Get();
        if (!icon) continue;
        const mx::Vec3 p = icon->WorldPosition();
        mx::Vec3 away;
        const mx::Vec3 pushed = AwayDirection(p, end_position, away) ? p + away * kPushDistance : p;
        mx::Sequence& flight = mx::Tweens::MakeSequence();
        // The delay goes by the place in the list, so here a vanished icon does leave a gap. The
        // twelfth leaves 1.1 s after launch and arrives at 1.5 s.
        flight.AppendInterval(static_cast<float>(i) * 0.1f);
        flight.Append(WorldMove(icon, pushed, 0.2f).SetEase(mx::Ease::InOutCirc));
        flight.Append(WorldMove(icon, {end_position.x, end_position.y, p.z}, 0.2f));
        flight.AppendCallback([weak = icons[i]] {
            if (mx::Node* n = weak.Get()) mx::Destroy(n);
        });
        flight.SetTarget(mx::NodeTarget(icon), mx::NodeAlive(icon));
    }
    // The first icon needs 0.2 s for the push and 0.2 s for the way, so the counters are told as
    // it arrives.
    const mx::WaitUntil credit = At(start, launch + 0.4);
    co_await credit;
    notice.Send();
    // Ends 1.6 s after launch, just past the last arrival at 1.5 s.
    const mx::WaitUntil rest = At(start, launch + 0.4 + kIcons * 0.1);
    co_await rest;
}

mx::Routine PassLevelHelper::RewardCoins(BaseScene* base_scene, mx::Vec3 start_position, int booster_coins) {
    // Held weakly because the label can be destroyed with its canvas during either wait; it is
    // asked for again after each.
    mx::Weak<mx::Node> label =
        MakeLabel(base_scene, kAmountLabel, start_position + mx::Vec3{0, -1, 0},
                  "x" + StringExtension::ToLongString(booster_coins));
    if (!label.Get()) co_return;
    const mx::WaitSeconds second(1);
    co_await second;
    RiseAndFade(label.Get(), 2, 1);
    co_await second;
    if (mx::Node* n = label.Get()) mx::Destroy(n);
}

mx::Routine PassLevelHelper::RewardMultiple(BaseScene* base_scene, mx::Vec3 start_position, int reward_multiple) {
    // A reward that is not multiplied gets no second label.
    if (reward_multiple <= 1) co_return;
    const mx::WaitSeconds first(0.1);
    co_await first;
    mx::Weak<mx::Node> label = MakeLabel(base_scene, kMultipleLabel, start_position + mx::Vec3{1.8f, 0, 0},
                                         "x" + StringExtension::ToLongString(reward_multiple));
    mx::Node* n = label.Get();
    if (!n) co_return;
    // Starts oversized so that the first tween slams it down to 0.9, before it swings to 1.1 and
    // settles at 1.
    n->scale = {3.5f, 3.5f, 3.5f};
    mx::Sequence& pop = mx::Tweens::MakeSequence();
    pop.Append(mx::DOScale(n, 0.9f, 0.25f)).Append(mx::DOScale(n, 1.1f, 0.1f)).Append(mx::DOScale(n, 1.f, 0.1f));
    pop.SetTarget(mx::NodeTarget(n), mx::NodeAlive(n));
    // The sum of the three scale tweens, 0.25 + 0.1 + 0.1, so the label rises only once it has
    // settled.
    const mx::WaitSeconds popped(0.45);
    co_await popped;
    RiseAndFade(label.Get(), 1, 0.8f);
    const mx::WaitSeconds faded(0.8);
    co_await faded;
    if (mx::Node* gone = label.Get()) mx::Destroy(gone);
}
