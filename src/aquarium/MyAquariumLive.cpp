// MyAquariumHelper's live aquarium: choosing and loading the aquarium behind the hub, the
// switches other screens use while they cover it, and the spawn queue that keeps up to ten
// placed fish (five on a low tier) crossing it in their depth bands.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <utility>

#include "app/GameData.hpp"
#include "app/LoadingScene.hpp"
#include "app/MyStackHelper.hpp"
#include "app/SystemInfoHelper.hpp"
#include "aquarium/AquariumData.hpp"
#include "aquarium/ClickFish.hpp"
#include "aquarium/MoveFish.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "aquarium/MyDecorationsHelper.hpp"
#include "aquarium/ScaleFish.hpp"
#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/Template.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/TextAsset.hpp"
#include "engine/particles/ParticleSystem.hpp"
#include "engine/skeleton/SkeletalGraphic.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/GraphicRaycaster.hpp"
#include "events/rewards/GashaponHelper.hpp"
#include "events/rewards/WheelHelper.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/VersionNumber.hpp"
#include "framework/BehaviourScript.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/OrderByZUI.hpp"
#include "framework/UIEmpty.hpp"
#include "framework/UISelectable.hpp"
#include "screens/HomeScene.hpp"
#include "screens/MyDirtyHelper.hpp"
#include "services/MyVideoHelper.hpp"

namespace {

constexpr std::string_view kMainCanvas = "main_canvas";
constexpr std::string_view kFront = "background_front";

// Turns an id into its bundle file name, "aquarium_002" into "aquarium_002.assetbundle". Loading,
// unloading and the on-device test all go through here, so they agree on the name.
std::string AquariumBundle(std::string_view string_aquarium) {
    return std::string(string_aquarium) + ".assetbundle";
}

// The bundle name carries a "fish_" prefix that the template inside does not: id X is looked up as
// X.prefab in fish_X.assetbundle.
std::string FishBundle(std::string_view string_fish) {
    return "fish_" + std::string(string_fish) + ".assetbundle";
}

// Null both before an aquarium is loaded and when its root has no such child; the switches below
// then leave the canvas alone.
mx::Node* MainCanvas() {
    mx::Node* root = MyAquariumHelper::aquarium_background.Get();
    return root ? root->Find(kMainCanvas) : nullptr;
}

// The list in a fresh random order: every element a random key, sorted by it.
template <class T>
void RandomOrder(std::vector<T>& items) {
    // Keys are drawn once per element before sorting, so the comparison stays consistent during
    // the sort. Only the key is compared, so T needs no ordering of its own, and equal keys keep
    // their former order.
    std::vector<std::pair<float, T>> keyed;
    keyed.reserve(items.size());
    for (T& item : items) keyed.emplace_back(mx::Random::Value(), std::move(item));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    items.clear();
    for (auto& [key, item] : keyed) items.push_back(std::move(item));
}

// Compares pointers, not fish ids: two copies of one fish are two separate entries, and each
// swim-in asks only about its own.
bool Reserved(const DepthFishConfigPtr& entry) {
    const auto& list = MyAquariumHelper::view_depth_fishes;
    return std::find(list.begin(), list.end(), entry) != list.end();
}

// Does nothing when the entry is already out, for example after a load replaced the list, so a
// late caller may drop it again.
void Drop(const DepthFishConfigPtr& entry) {
    std::erase(MyAquariumHelper::view_depth_fishes, entry);
}

}  // namespace

// --- choosing and loading ---

std::optional<std::vector<long long>> MyAquariumHelper::ParseVersion(std::string_view version) {
    return VersionNumber::Parse(version);
}

bool MyAquariumHelper::VersionNotAvailable(const AquariumConfig* config,
                                           std::string_view application_version) {
    // No config counts as not available, while an empty start_version sets no lower limit.
    // Otherwise both texts must parse: an aquarium asking for 1.2.0 is held back on application
    // 1.2, while one asking for 1.2 shows on 1.2.0.
    if (!config) return true;
    if (config->start_version.empty()) return false;
    const auto wanted = ParseVersion(config->start_version);
    const auto have = ParseVersion(application_version);
    if (!wanted || !have) {
        mx::log::Warningf("[Aquarium] {} asks for version \"{}\", which is not a version; it is not shown",
                          config->string_aquarium, config->start_version);
        return true;
    }
    // A missing component ranks below any present one: 1.2 is lower than 1.2.0.
    return VersionNumber::Compare(*wanted, *have) > 0;
}

bool MyAquariumHelper::VersionNotAvailable(const AquariumConfig* config) {
    return VersionNotAvailable(config, AssetbundleHelper::ApplicationVersion());
}

bool MyAquariumHelper::AssetBundleNotAvailable(const AquariumConfig* config) {
    return !config || !AssetbundleHelper::IsAtLocal(AquariumBundle(config->string_aquarium));
}

void MyAquariumHelper::LoadAquarium(const std::function<void(const std::string&)>& callback) {
    const std::string saved = GameData::Get().play_string_aquarium;
    if (aquarium_configs.empty()) {
        // Nothing to show: the hub still opens.
        mx::log::Error("[Aquarium] the catalogue has no aquarium; the hub opens without one");
        // The callback runs here within the call itself; on the normal path it comes from a
        // routine, several frames later.
        play_string_aquarium = saved;
        if (callback) callback(play_string_aquarium);
        return;
    }
    play_string_aquarium = saved.empty() ? aquarium_configs.front().string_aquarium : saved;
    const AquariumConfig* config = GetAquariumConfig(play_string_aquarium);
    // The first aquarium is the fallback, even when it fails the same tests.
    if (AssetBundleNotAvailable(config)) config = &aquarium_configs.front();
    // By now config is not null: an unknown id gave null, which the bundle test above already
    // replaced with the first aquarium.
    if (VersionNotAvailable(config)) config = &aquarium_configs.front();
    last_string_aquarium = play_string_aquarium;
    BehaviourScript* host = Host();
    // Also ends a load still under way, whose callback then does not run. It must come before
    // StartRoutine, or it would stop the new load as well.
    host->StopAllRoutines();
    // The id is copied because the callback needs it frames later, when the load ends.
    const std::string id = config->string_aquarium;
    host->StartRoutine(LoadAquariumRunning(id, [callback, id] {
        if (callback) callback(id);
    }));
}

mx::Routine MyAquariumHelper::LoadAquariumRunning(std::string string_aquarium, std::function<void()> done) {
    // Only the aquarium about to show keeps its assets in memory.
    std::vector<std::string> bundles;
    // Bundles are released in four groups, fish, aquariums, thumbnails and decorations, with a
    // frame between them. The list of aquariums includes the one about to load, so its bundle is
    // fetched again below.
    for (const FishConfig& fish : marivexes) bundles.push_back(FishBundle(fish.string_fish));
    AssetbundleHelper::UnloadAssetBundles(bundles, true);
    co_await mx::NextFrame();
    bundles.clear();
    for (const AquariumConfig& aquarium : aquarium_configs)
        bundles.push_back(AquariumBundle(aquarium.string_aquarium));
    AssetbundleHelper::UnloadAssetBundles(bundles, true);
    co_await mx::NextFrame();
    bundles.clear();
    for (const AquariumConfig& aquarium : aquarium_configs)
        bundles.push_back(aquarium.string_aquarium + "_thumbnail.assetbundle");
    AssetbundleHelper::UnloadAssetBundles(bundles, true);
    co_await mx::NextFrame();
    MyDecorationsHelper::DestoryAssetBundles();
    co_await mx::NextFrame();
    // Comes after the four releases, since assets count as unused only once nothing holds them any
    // more.
    mx::AssetBundles::UnloadUnusedAssets();
    co_await mx::NextFrame();

    const std::string bundle = AquariumBundle(string_aquarium);
    // The loading routine hands back no value, so its result arrives through this shared flag. It
    // starts false, and the load goes on only if it has become true.
    auto there = std::make_shared<bool>(false);
    {
        mx::Routine load = AssetbundleHelper::LoadingBundleWithAzure(bundle, kAquariumWaitSeconds, there);
        co_await load;
    }
    if (!*there) {
        // The saved choice stays: the aquarium may come with a later start.
        mx::log::Errorf("[Aquarium] {} did not come; the hub opens without the aquarium", bundle);
        if (done) done();
        co_return;
    }
    // Cleared before the lookup, so an aquarium without a table gets the default band and not the
    // rows of the one shown before.
    aquarium_depth_configs.clear();
    if (auto table = LoaderHelper::GetAsset<mx::TextAsset>(std::vector<std::string>{bundle},
                                                           "aquarium_depth_config.csv"))
        aquarium_depth_configs = ParseDepthConfigs(table->text);
    else
        mx::log::Errorf("[Aquarium] {} has no aquarium_depth_config.csv; its fish swim in one default band",
                        bundle);

    // Both the shown id and the saved one change only once the bundle is there. After a fallback
    // this replaces the player's earlier choice with the id really loaded; last_string_aquarium
    // still holds the earlier one.
    play_string_aquarium = string_aquarium;
    GameData::Get().play_string_aquarium = string_aquarium;

    if (mx::Node* old = aquarium_background.Get()) mx::Destroy(old);
    // Both handles are emptied before the templates are checked, so the early exits below leave no
    // fish parent behind: the particle switch returns at once and a swim-in gives up its
    // reservation.
    aquarium_background.Reset();
    play_aquarium_background.Reset();
    auto root_template = LoaderHelper::GetAsset<mx::Template>(kRootTemplate);
    auto background_template =
        LoaderHelper::GetAsset<mx::Template>(std::vector<std::string>{bundle}, kBackgroundTemplate);
    if (!root_template || !background_template) {
        mx::log::Errorf(
            "[Aquarium] {} is missing; the hub opens without the aquarium and no fish swim",
            !root_template ? std::string(kRootTemplate) + ".prefab" : bundle + "/background.prefab");
        if (done) done();
        co_return;
    }
    mx::Node* root = root_template->Instantiate(nullptr);
    aquarium_background = root;
    mx::Node* canvas = root->Find(kMainCanvas);
    if (!canvas) {
        mx::log::Errorf("[Aquarium] {}.prefab has no {}; the hub opens without the aquarium", kRootTemplate,
                        kMainCanvas);
        if (done) done();
        co_return;
    }
    // The canvas draws through the main camera: a camera canvas with none set takes it.

    mx::Node* background = background_template->Instantiate(canvas);
    background->name = "background";
    background->AddComponent<OrderByZUI>();
    background->SetAsFirstSibling();
    play_aquarium_background = background;

    // Each effect is put at the front of the child list, so right after these calls the sun rays
    // come first, then the underwater effect, then the background's own art. An effect without a
    // template is skipped.
    if (SystemInfoHelper::system_available) {
        if (auto under = LoaderHelper::GetAsset<mx::Template>(std::vector<std::string>{bundle}, kUnderWater))
            under->Instantiate(background)->SetAsFirstSibling();
        if (auto rays = LoaderHelper::GetAsset<mx::Template>(kSunRays))
            rays->Instantiate(background)->SetAsFirstSibling();
    } else {
        // A low tier keeps still pictures and no foreground layer.
        for (auto* art : background->GetComponentsInChildren<mx::SkeletalGraphic>(false)) art->Freeze();
        if (mx::Node* front = background->Find(kFront)) front->SetActive(false);
    }
    MyDirtyHelper::UpdateLayer(canvas, kLayer);
    MyDecorationsHelper::StartByDecorations(Host(), background, string_aquarium);
    StartHome();
    // Called before the first pass, so the hub does not wait for the fish: a pass of ten takes 14
    // seconds. The early exits above call it too, which is why the hub opens even without an
    // aquarium.
    if (done) done();

    // Emptied before the pass, which counts each entry here as a swimming fish; leftovers of the
    // former aquarium would take places from the new one's fish.
    view_depth_fishes = {};
    // Swim-ins queued for the previous aquarium were dropped with it.
    view_fishes.clear();
    mx::Routine pass = LoadingFishByQueueRunning();
    co_await pass;
}

void MyAquariumHelper::LoadAquariumWithLoading(const AquariumConfig& config) {
    // A copy, because the closures below run after this call has returned and the caller's config
    // may be gone by then.
    const std::string id = config.string_aquarium;
    LoadingScene* cover = MySceneManager::GetFront()->Navigation<LoadingScene>(kTransitionScene);
    mx::Weak<LoadingScene> weak_cover(cover);
    auto load = [id, weak_cover] {
        BehaviourScript* host = Host();
        host->StopAllRoutines();
        // Read before the load starts, because the load overwrites the saved id; the hub's change
        // notice needs both the old and the new one.
        last_string_aquarium = GameData::Get().play_string_aquarium;
        // Runs for a failed load as well, so the cover closes then too. The cover is held weakly
        // because it may have gone while the load waited for its bundle.
        host->StartRoutine(LoadAquariumRunning(id, [id, weak_cover] {
            HomeScene* hub = MySceneManager::GetDefault()->Navigation<HomeScene>("home_scene.prefab");
            if (hub) {
                hub->StartHome(id);
                hub->InitMessage(last_string_aquarium, id);
            }
            // The player's choice outlives a kill, like anything else they chose.
            GameData::SaveAtEndOfFrame();
            // Clearing comes before the Append calls below, or it would drop the steps they have
            // just queued.
            MyStackHelper::ClearStack();
            WheelHelper::AppendWheelStack();
            GashaponHelper::UpdateGashapon();
            MyVideoHelper::AppendRewardVideoStack();
            if (hub) MyStackHelper::BanndingScene(hub);
            if (LoadingScene* c = weak_cover.Get()) MySceneManager::GetFront()->Close(c);
        }));
    };
    // Without a cover the load starts at once, in plain view.
    if (cover)
        cover->StartTransition(load);
    else
        load();
}

void MyAquariumHelper::NavigationHomeScene(const std::function<void(HomeScene*)>& callback) {
    HomeScene* hub = MySceneManager::GetDefault()->Navigation<HomeScene>("home_scene.prefab");
    UpdateVisable(true);
    SystemInfoHelper::RevertBackground();
    if (hub) hub->StartHome(play_string_aquarium);
    StartHome();
    // The hub's entrance first: the queue and the player wait a moment.
    mx::Weak<HomeScene> weak(hub);
    // The hub is held weakly over the 0.1 s; if it is destroyed in that time, the callback
    // receives null, just as when its template is missing.
    MyStackHelper::DelayStack(0.1f, [weak, callback] {
        if (callback) callback(weak.Get());
    });
}

// --- switches ---

void MyAquariumHelper::UpdateVisable(bool visable) {
    // Only the canvas component is switched off; the nodes under it stay active. Particle effects
    // are switched separately, by their nodes.
    if (mx::Node* canvas = MainCanvas())
        if (auto* c = canvas->GetComponent<mx::Canvas>()) c->enabled = visable;
    UpdateParticleVisable(visable);
}

void MyAquariumHelper::UpdateParticleVisable(bool visable) {
    mx::Node* background = play_aquarium_background.Get();
    if (!background) return;
    // The search must include inactive nodes: a call with false deactivates the effects, and the
    // later call with true would otherwise not find them again.
    for (auto* effect : background->GetComponentsInChildren<mx::ParticleSystem>(true))
        effect->node()->SetActive(visable);
}

void MyAquariumHelper::UpdateRaycaster(bool raycaster) {
    if (mx::Node* canvas = MainCanvas())
        if (auto* r = canvas->GetComponent<mx::GraphicRaycaster>()) r->enabled = raycaster;
}

// The counterpart of StartPlay. The finger setting belongs to the whole input, not to the
// aquarium, so it changes even when no aquarium is loaded and the raycaster part does nothing.
void MyAquariumHelper::StartHome() {
    UpdateRaycaster(true);
    mx::Input::Instance().SetMultiTouchEnabled(false);
}

void MyAquariumHelper::StartPlay() {
    UpdateRaycaster(false);
    mx::Input::Instance().SetMultiTouchEnabled(true);
}

void MyAquariumHelper::DestoryAssetBundlesWithFish() {
    const std::vector<std::string> owned = GetAquariumData().GetFishes();
    std::vector<std::string> bundles;
    for (const FishConfig& fish : marivexes)
        if (std::find(owned.begin(), owned.end(), fish.string_fish) == owned.end())
            bundles.push_back(FishBundle(fish.string_fish));
    AssetbundleHelper::UnloadAssetBundles(bundles, true);
}

// --- the spawn queue ---

MyAquariumHelper::BandSizes MyAquariumHelper::BandSizesFor(int target) {
    // Target 10 gives 4 first, 1 last, 5 middle; target 5 gives 2, 1, 2. For target 1 both
    // ceilings are 1, and the clamp leaves 1, 0, 0, so the three add up to the target. Keep the
    // product in float: 0.4f widened to double makes 10 x 0.4f slightly more than 4, and the
    // ceiling would be 5.
    BandSizes sizes;
    const float t = static_cast<float>(target);
    sizes.first = static_cast<int>(std::ceil(t * 0.4f));
    sizes.last = static_cast<int>(std::ceil(t * 0.1f));
    sizes.first = std::min(sizes.first, target);
    sizes.last = std::min(sizes.last, target - sizes.first);
    sizes.middle = target - sizes.first - sizes.last;
    return sizes;
}

mx::Routine MyAquariumHelper::LoadingFishByQueueRunning() {
    std::vector<std::string> candidates;
    for (std::string& fish : GetFishesInAquarium(play_string_aquarium))
        if (GetFishConfig(fish)) candidates.push_back(std::move(fish));  // an unknown id never swims
    RandomOrder(candidates);
    // Counted before the swimming copies are taken out, because the target covers those too. With
    // 12 placed and 9 swimming, the target is 10 and one more fish may come, not 3.
    const int placed = static_cast<int>(candidates.size());
    // Removes a single copy per call: of three placed copies with one swimming, two remain
    // candidates.
    auto take_out = [&candidates](const std::string& fish) {
        if (auto it = std::find(candidates.begin(), candidates.end(), fish); it != candidates.end())
            candidates.erase(it);
    };
    for (const DepthFishConfigPtr& entry : view_depth_fishes) take_out(entry->string_fish);
    // Copies waiting in the hub's queue will swim in by themselves; picking them here would show
    // them twice.
    for (const std::string& fish : view_fishes) take_out(fish);
    if (candidates.empty()) co_return;

    const int cap = SystemInfoHelper::system_available ? kFishCap : kLowTierFishCap;
    const int target = std::min(placed, cap);
    // Includes copies that are reserved but not yet made, so overlapping passes do not fill the
    // same place twice.
    const int swimming = static_cast<int>(view_depth_fishes.size());
    const int first_now = static_cast<int>(std::count_if(view_depth_fishes.begin(), view_depth_fishes.end(),
                                                         [](const auto& e) { return e->min_depth; }));
    const int last_now = static_cast<int>(std::count_if(view_depth_fishes.begin(), view_depth_fishes.end(),
                                                        [](const auto& e) { return e->max_depth; }));

    const std::vector<AquariumDepthConfig> rows = aquarium_depth_configs;  // four rows at most
    if (rows.empty())
        mx::log::Error("[Aquarium] the depth table is empty; every fish swims in the default band");
    auto band = [&rows](std::size_t i) -> std::optional<AquariumDepthConfig> {
        if (rows.empty()) return std::nullopt;
        // The index is held to the last row, so a short table still gives every band a row.
        return rows[std::min(i, rows.size() - 1)];
    };
    std::vector<DepthFishConfigPtr> picks;
    auto take = [&candidates, &picks](int n, auto make) {
        // A negative n is possible, since ViewFish adds first-band fish past the cap. With 6 of
        // them and a share of 4, n is -2: nothing is taken and 0 is returned, so the middle count
        // below is not raised by 2.
        n = std::min(n, static_cast<int>(candidates.size()));
        for (int i = 0; i < n; ++i) {
            auto entry = std::make_shared<DepthFishConfig>();
            // Taking from the front is already a random choice, as the candidates were shuffled
            // above.
            entry->string_fish = candidates.front();
            candidates.erase(candidates.begin());
            make(*entry);
            picks.push_back(std::move(entry));
        }
        return std::max(n, 0);
    };
    const float t = static_cast<float>(target);
    // The same shares as in BandSizesFor, less what the band already holds, so change them
    // together. Example: target 10, 9 swimming, 3 of them in the first band and 1 in the last: one
    // fish goes to the first band, none to the last or the middle, and the gap is filled where it
    // arose.
    const int first = take(static_cast<int>(std::ceil(t * 0.4f)) - first_now, [&band](DepthFishConfig& e) {
        e.depth_config = band(0);
        e.min_depth = true;
    });
    const int last =
        take(static_cast<int>(std::ceil(t * 0.1f)) - last_now, [&band, &rows](DepthFishConfig& e) {
            e.depth_config = band(rows.empty() ? 0 : rows.size() - 1);
            // These two flags are what later passes count as first_now and last_now; middle fish
            // carry neither.
            e.max_depth = true;
        });
    // The middle rows; a table of one or two rows lends all its rows instead.
    take(target - swimming - first - last, [&rows](DepthFishConfig& e) {
        if (rows.empty()) return;
        // The upper bound is exclusive: four rows give index 1 or 2, three rows give 1, leaving
        // out the first and last band. With two rows or fewer there is no row between, so the
        // choice runs from 0.
        if (rows.size() < 3)
            e.depth_config =
                rows[static_cast<std::size_t>(mx::Random::Range(0, static_cast<int>(rows.size())))];
        else
            e.depth_config =
                rows[static_cast<std::size_t>(mx::Random::Range(1, static_cast<int>(rows.size()) - 1))];
    });
    if (picks.empty()) co_return;
    // The picks were gathered band by band; without a second shuffle the first-band fish would all
    // enter before the others.
    RandomOrder(picks);
    // Every pick is reserved at once, so a pass starting meanwhile counts them all.
    for (const DepthFishConfigPtr& entry : picks) view_depth_fishes.push_back(entry);
    // Walks the local picks, because view_depth_fishes can change during the waits.
    for (const DepthFishConfigPtr& entry : picks) {
        // RealseViewFish may have withdrawn the entry while the pass waited, so it is checked at
        // its turn. The swim-in runs as its own routine, so a slow bundle does not hold up the
        // fish behind it.
        if (Reserved(entry)) Host()->StartRoutine(LoadInstantiateViewFish(entry));
        co_await mx::WaitSeconds(kSpawnInterval);
    }
}

mx::Routine MyAquariumHelper::LoadInstantiateViewFish(DepthFishConfigPtr entry) {
    mx::Routine make = InstantiateViewFish(std::move(entry), false);
    co_await make;
}

mx::Routine MyAquariumHelper::BuyInstantiateViewFish(DepthFishConfigPtr entry) {
    mx::Routine make = InstantiateViewFish(std::move(entry), true);
    co_await make;
}

// Shared path of both entrances; join only selects StartJoin or StartMove. The entry is taken by
// value, so it outlives its removal from the list while this routine waits.
mx::Routine MyAquariumHelper::InstantiateViewFish(DepthFishConfigPtr entry, bool join) {
    co_await mx::NextFrame();
    if (!Reserved(entry)) co_return;  // taken back before it came
    const std::string id = entry->string_fish;
    const std::string bundle = FishBundle(id);
    auto there = std::make_shared<bool>(false);
    {
        mx::Routine load = AssetbundleHelper::LoadingBundleWithAzure(bundle, kBundleWaitSeconds, there);
        co_await load;
    }
    // Config and background are looked up after the wait, not before: the bundle may take seconds,
    // and the background may be destroyed in that time.
    const FishConfig* config = GetFishConfig(id);
    mx::Node* background = play_aquarium_background.Get();
    std::shared_ptr<const mx::Template> model;
    if (*there)
        model = LoaderHelper::GetAsset<mx::Template>(std::vector<std::string>{bundle}, id + ".prefab");
    // The reservation is checked a second time because the copy may have been taken back during
    // the wait; that case ends without a warning.
    if (!Reserved(entry) || !background || !config || !model) {
        if (Reserved(entry))
            mx::log::Warningf("[Aquarium] fish {} cannot swim: {}", id,
                              !config       ? "it is not in the fish table"
                              : !background ? "there is no live aquarium"
                                            : bundle + " or its template did not come");
        // The place is given up without starting a new pass, which could pick the same failing
        // copy again straight away. It is filled again by the next pass that runs.
        Drop(entry);
        co_return;
    }
    mx::Node* fish = model->Instantiate(background);
    // RealseViewFish finds a swimming copy by this name, so it must stay the bare fish id.
    fish->name = id;
    auto* move = fish->AddComponent<MoveFish>();
    // Captures this copy's own entry, so the right reservation goes when several copies of the
    // same fish swim.
    auto on_leave = [entry] { OnFishLeft(entry); };
    if (join)
        move->StartJoin(*config, entry, on_leave);
    else
        move->StartMove(*config, entry, on_leave);
    fish->AddComponent<ScaleFish>()->StartScaleFish(config->normal_scale);
    fish->AddComponent<ClickFish>()->StartClickFish(id);
    // Taps reach the fish through its own rect.
    fish->AddComponent<UIEmpty>();
    fish->AddComponent<UISelectable>();
    MyDirtyHelper::UpdateLayer(fish, kLayer);
}

void MyAquariumHelper::OnFishLeft(const DepthFishConfigPtr& entry) {
    // Must come before the pass: a fish still listed would count as swimming, and its place would
    // stay empty. Once dropped, the same copy is a candidate again.
    Drop(entry);
    Host()->StartRoutine(LoadingFishByQueueRunning());
}

void MyAquariumHelper::ViewFish(std::string_view string_fish) {
    auto entry = std::make_shared<DepthFishConfig>();
    entry->string_fish = std::string(string_fish);
    // Marks the copy as first band, so later passes count it there and pick fewer fish for that
    // band. No depth row is assigned here.
    entry->min_depth = true;
    // Listed before the routine starts, because InstantiateViewFish quits for an entry that is not
    // in the list.
    view_depth_fishes.push_back(entry);
    Host()->StartRoutine(BuyInstantiateViewFish(entry));
}

void MyAquariumHelper::RealseViewFish(std::string_view string_fish) {
    mx::Node* background = play_aquarium_background.Get();
    if (background) {
        for (std::size_t i = 0; i < background->ChildCount(); ++i) {
            mx::Node* child = background->GetChild(i);
            // A destroyed child can still be among the children for a while. Skipping it lets two
            // calls in a row remove two different copies.
            if (child->IsPendingDestroy() || child->name != string_fish) continue;
            // The first one of that name decides, as the fish were named.
            auto* move = child->GetComponent<MoveFish>();
            if (!move) return;
            // The entry is dropped here directly and not through OnFishLeft, which would start a
            // pass and might bring the fish straight back.
            Drop(move->depth_config);
            mx::Destroy(child);
            return;
        }
    }
    // Not made yet: its reservation goes, so it never comes.
    std::vector<DepthFishConfig*> made;
    if (background)
        for (auto* move : background->GetComponentsInChildren<MoveFish>(true))
            made.push_back(move->depth_config.get());
    for (const DepthFishConfigPtr& entry : view_depth_fishes)
        if (entry->string_fish == string_fish &&
            std::find(made.begin(), made.end(), entry.get()) == made.end()) {
            const DepthFishConfigPtr reserved = entry;  // the list's own element goes with the erase
            Drop(reserved);
            // Leaves the loop at once, since the erase has invalidated its iterators; one call
            // withdraws a single copy.
            return;
        }
}
