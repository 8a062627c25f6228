/*
 * Turns the shipped tables into lists of card backs, card fronts and win animations, puts the
 * chosen back and front on the cards, picks theme prizes and flies the cards along a path after a
 * win. LoadTables has to run before Initialize, because the defaults, the prizes and the loading
 * all search those lists. The two loading routines wait for a bundle, store its art in shared
 * static state and then tell the cards of the open play scene to redraw. Pointers handed out point
 * into the lists and die when the tables are loaded again or reset.
 */
#include "screens/ThemeHelper.hpp"

#include <algorithm>
#include <charconv>

#include "app/GameData.hpp"
#include "board/core/Card.hpp"
#include "board/view/NormalPoker.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/Scene.hpp"
#include "engine/bundle/TextAsset.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/TweenPath.hpp"
#include "engine/ui/RectTransformUtility.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/BehaviourScript.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/NormalExtensions.hpp"
#include "screens/PlayScene.hpp"
#include "screens/ThemeScene.hpp"

namespace {

constexpr float kReferenceWidth = 1080;
constexpr float kReferenceHeight = 1920;
// Taken off the width once, for both sides together: 1080 - 72 leaves 1008 pixels for a path.
constexpr float kScreenMargin = 72;

// The pieces are views into the text, which must outlive them. Empty pieces are kept: "a,,b" gives
// three, and an empty text gives one empty piece.
std::vector<std::string_view> Split(std::string_view text, char by) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(by, start);
        out.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

// Also removes the '\r' of a line that ends in "\r\n". The casts are needed because isspace is
// undefined for a negative char.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The whole cell must be a number: an empty cell, "12x" or a value too large for an int gives 0.
// The plus sign is dropped first because from_chars does not accept one.
int ToInt(std::string_view s) {
    int v = 0;
    s = Trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() ? v : 0;
}

// Unlike ToInt it trims nothing, so a space or '\r' left on the token makes it 0.
float ToFloat(std::string_view s) {
    float v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() ? v : 0.f;
}

// Cuts at the last dot only: "a.b.png" becomes "a.b".
std::string WithoutExtension(std::string_view file) {
    const auto dot = file.rfind('.');
    return std::string(dot == std::string_view::npos ? file : file.substr(0, dot));
}

bool Contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

std::optional<std::string> TextAssetText(std::string_view name) {
    auto asset = LoaderHelper::GetAsset<mx::TextAsset>(name);
    if (!asset) return std::nullopt;
    return asset->text;
}

// The result points into the list and is good only until the list changes. With duplicate ids the
// first entry wins.
template <class C>
const C* ByIdentifier(const std::vector<C>& list, std::string_view id) {
    for (const auto& c : list)
        if (c.identifier == id) return &c;
    return nullptr;
}

// The entry in play: the chosen one when it is in the table and its bundle is on the
// device, else the first entry.
const ThemeConfig* InPlay(const std::vector<ThemeConfig>& table, const std::string& chosen) {
    // Null only for an empty table. The first entry is returned without asking whether its own
    // bundle is on the device.
    if (table.empty()) return nullptr;
    const ThemeConfig* c = chosen.empty() ? nullptr : ByIdentifier(table, chosen);
    if (!c || !AssetbundleHelper::IsAtLocal(c->asset_bundle)) return &table.front();
    return c;
}

// A path point (world units from the design screen's centre) in the node's local space.
mx::Vec3 ToLocal(mx::Node* node, mx::Vec3 p) {
    // World units become pixels counted from the corner of the design screen. The local point
    // starts as the offset from the screen's centre, which remains the answer should the
    // conversion leave it untouched.
    const mx::Vec2 screen{kReferenceWidth / 2 + p.x * ThemeHelper::kPixelsPerUnit,
                          kReferenceHeight / 2 + p.y * ThemeHelper::kPixelsPerUnit};
    mx::Vec2 local{screen.x - kReferenceWidth / 2, screen.y - kReferenceHeight / 2};
    mx::RectTransformUtility::ScreenPointToLocalPointInRectangle(node, screen, local);
    return {local.x, local.y, 0};
}

// Depth first, a node before its children, so the cards come out in the order of the node tree.
void EachCardBelow(mx::Node* root, std::vector<NormalPoker*>& out) {
    if (!root) return;
    if (auto* p = root->GetComponent<NormalPoker>()) out.push_back(p);
    for (std::size_t i = 0; i < root->ChildCount(); ++i) EachCardBelow(root->GetChild(i), out);
}

// Weak handles, because the callers wait a frame between cards and a card may be destroyed
// meanwhile. Empty when no play scene is open.
std::vector<mx::Weak<NormalPoker>> PlayCards() {
    std::vector<mx::Weak<NormalPoker>> cards;
    if (auto* play = mx::Scene::FindObjectOfType<PlayScene>()) {
        std::vector<NormalPoker*> found;
        EachCardBelow(play->node(), found);
        for (auto* p : found) cards.emplace_back(p);
    }
    return cards;
}

}  // namespace

// ---- tables ---------------------------------------------------------------------------

std::vector<ThemeConfig> ThemeHelper::ParseBackgrounds(std::string_view text) {
    std::vector<ThemeConfig> out;
    for (std::string_view line : Split(text, '\n')) {
        auto cells = Split(line, ',');
        // Drops blank lines too, such as the one after a final line break: they split into a
        // single cell.
        if (cells.size() < 2) continue;
        const std::string file(Trim(cells[1]));
        if (file.empty()) continue;
        ThemeConfig c;
        c.identifier = std::string(cells[0]);
        // A file cell "back_03.png" gives the path ending in "back_03.png" and the bundle
        // "poker_backgrounds_back_03.assetbundle".
        c.asset_path = "assets/builds/themes/poker_backgrounds/" + file;
        c.asset_bundle = "poker_backgrounds_" + WithoutExtension(file) + ".assetbundle";
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<ThemeConfig> ThemeHelper::ParseFronts(std::string_view text) {
    std::vector<ThemeConfig> out;
    for (std::string_view line : Split(text, '\n')) {
        auto cells = Split(line, ',');
        if (cells.size() < 2) continue;
        ThemeConfig c;
        c.identifier = std::string(Trim(cells[0]));
        // The clamp keeps the number to three digits, so it fits the folder buffer: "12" becomes
        // "012", and a cell that is not a number becomes "000".
        const int n = std::clamp(ToInt(cells[1]), 0, 999);
        char folder[8];
        std::snprintf(folder, sizeof folder, "%03d", n);
        c.asset_path = std::string("Assets/Builds/themes/poker_fronts/") + folder + "/prefabs";
        c.textures_path = std::string("Assets/Builds/themes/poker_fronts/") + folder + "/textures";
        c.asset_bundle = std::string("poker_fronts_") + folder + ".assetbundle";
        out.push_back(std::move(c));
    }
    return out;
}

// Reads lines of "x y x y ..." in pixels of the 1080 by 1920 design screen and turns them into
// units of 100 pixels from its centre: "640 960" becomes (1, 0). The path is then centred
// sideways; its height is left as drawn.
std::vector<mx::Vec3> ThemeHelper::ParsePath(std::string_view text) {
    std::vector<mx::Vec3> points;
    for (std::string_view line : Split(text, '\n')) {
        // ToFloat does not trim, so with the '\r' left on, the last y of the line would read as 0.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        auto tokens = Split(line, ' ');
        // Takes the tokens in pairs; an odd one at the end of a line is dropped, and a blank line
        // gives no point.
        for (std::size_t i = 0; i + 1 < tokens.size(); i += 2) {
            if (tokens.size() == 1 && tokens[0].empty()) break;
            const float x = ToFloat(tokens[i]);
            const float y = ToFloat(tokens[i + 1]);
            points.push_back({(x - 540) * 0.01f, (y - 960) * 0.01f, 0});
        }
    }
    if (points.empty()) return points;
    float lo = points.front().x, hi = points.front().x;
    for (const auto& p : points) {
        lo = std::min(lo, p.x);
        hi = std::max(hi, p.x);
    }
    // The middle of the extent, not the average of the points: x from 2 to 4 has its centre at 3
    // and becomes -1 to 1.
    const float c = (hi + lo) / 2;
    for (auto& p : points) p.x -= c;
    return points;
}

// Each row needs a path text, asked for by folder and identifier; without a path_text function no
// row is kept. A text that exists but holds no points keeps its row with an empty path, and the
// win then only fades the cards.
std::vector<AnimationConfig> ThemeHelper::ParseAnimations(
    std::string_view text, const std::function<std::optional<std::string>(std::string_view)>& path_text) {
    std::vector<AnimationConfig> out;
    for (std::string_view line : Split(text, '\n')) {
        auto cells = Split(line, ',');
        if (cells.size() < 3) continue;
        AnimationConfig c;
        c.identifier = std::string(cells[0]);
        const std::string thumb(Trim(cells[1]));
        c.thumbnail = "assets/builds/themes/play_animations/" + thumb;
        c.asset_bundle = "play_animations_" + WithoutExtension(thumb) + ".assetbundle";
        // A cell that is not a whole number counts as 0, and ApplyDefaults takes the first row of
        // 0 or less as the animation a new record starts with.
        c.number_coins = ToInt(cells[2]);
        c.start_position = true;
        auto path = path_text ? path_text(std::string(kPathFolder) + c.identifier) : std::nullopt;
        if (!path) {
            mx::log::Warningf("[Theme] the path file {} is missing: the animation {} is left out", c.identifier,
                              c.identifier);
            continue;
        }
        c.running_paths = ParsePath(*path);
        out.push_back(std::move(c));
    }
    return out;
}

// A missing table becomes an empty text, which parses to an empty list, so the other two kinds
// still load. Assigning the lists invalidates pointers taken from them earlier.
void ThemeHelper::LoadTables() {
    auto load = [](std::string_view name, const char* kind) -> std::string {
        auto text = TextAssetText(name);
        if (!text || text->empty()) {
            mx::log::Errorf("[Theme] the table {} is missing or empty: no {} this run", name, kind);
            return {};
        }
        return *text;
    };
    poker_backgrounds = ParseBackgrounds(load(kBackTable, "card backs"));
    poker_fronts = ParseFronts(load(kFrontTable, "card fronts"));
    poker_animations = ParseAnimations(load(kPathTable, "win animations (the cards only fade)"), &TextAssetText);
}

mx::Routine ThemeHelper::StartInitialized() {
    LoadTables();
    co_await mx::NextFrame();
}

// ---- defaults and loading -------------------------------------------------------------

void ThemeHelper::ApplyDefaults() {
    // Fills only what the record lacks, so running it on each start keeps the player's choices. It
    // does not ask for a save itself.
    GameData& data = GameData::Get();
    if (data.poker_animations.empty()) {
        for (const auto& a : poker_animations) {
            if (a.number_coins <= 0) {
                data.poker_animations = {a.identifier};
                data.poker_animations_unlock = {a.identifier};
                break;
            }
        }
    }
    // Gives the optional list a value, so that it exists, though empty, from here on.
    if (!data.bedisplayed_animations) data.bedisplayed_animations = std::vector<std::string>{};
    // Chosen only when the table has the id; otherwise the selection stays empty and InPlay falls
    // back to the first entry.
    if (data.select_poker_front.empty() && ByIdentifier(poker_fronts, "12")) {
        data.select_poker_front = "12";
        data.select_poker_front_last = "12";
        data.poker_fronts = {"12"};
    }
    // Applies to existing records as well as new ones. The check against the owned list keeps the
    // ids from piling up with each start.
    for (const char* id : {"13", "14"})
        if (!Contains(data.poker_fronts, id) && ByIdentifier(poker_fronts, id)) data.poker_fronts.push_back(id);
    if (data.select_poker_background.empty() && !poker_backgrounds.empty()) {
        data.select_poker_background = poker_backgrounds.front().identifier;
        data.poker_backgrounds = {poker_backgrounds.front().identifier};
    }
}

// Fronts and backs have a host each, because an update stops all the routines of its host: on a
// shared one, changing the back would cancel a front still loading.
BehaviourScript* ThemeHelper::FrontHost() {
    return BehaviourScript::Host("poker_front_behaviour_script");
}

BehaviourScript* ThemeHelper::BackHost() {
    return BehaviourScript::Host("poker_background_behaviour_script");
}

// Looks up the chosen entry itself rather than the one in play, which is the first entry for as
// long as the chosen bundle is not on the device.
void ThemeHelper::OnBundleArrived(std::string_view name) {
    // A chosen theme whose bundle arrives during the run is put in play at once.
    GameData& data = GameData::Get();
    if (const ThemeConfig* f = ByIdentifier(poker_fronts, data.select_poker_front); f && f->asset_bundle == name)
        UpdateThemePokerFront();
    if (const ThemeConfig* b = ByIdentifier(poker_backgrounds, data.select_poker_background);
        b && b->asset_bundle == name)
        UpdateThemePokerBackground();
}

mx::Routine ThemeHelper::Initialize() {
    FrontHost();
    BackHost();
    // Must come before the two loads below, which read the selections it fills in.
    ApplyDefaults();
    // One listener is enough for the run: a second Initialize would otherwise start each reload
    // twice.
    if (!listening_) {
        listening_ = true;
        AssetbundleHelper::AddArrivalListener([](std::string_view name) { OnBundleArrived(name); });
    }
    co_await UpdatePokerBackground();
    co_await UpdatePokerFront();
}

// The close action runs exactly once here when the screen cannot open, so a caller waiting for it
// still goes on; otherwise it is handed to the screen.
void ThemeHelper::ViewThemeScene(std::function<void()> close_action) {
    auto* manager = MySceneManager::GetDefault();
    ThemeScene* scene = manager ? manager->Popup<ThemeScene>(kThemeScene, {}, {}, {}, 0.8f) : nullptr;
    if (!scene) {
        mx::log::Errorf("[Theme] the template {} is missing: the theme screen does not open", kThemeScene);
        if (close_action) close_action();
        return;
    }
    scene->StartTheme(poker_backgrounds, poker_fronts, poker_animations, std::move(close_action));
}

// Suit and rank count from 0 and the file names from 1: suit 0 with rank 12 gives
// "poker_1_13.prefab".
std::string ThemeHelper::PokerFrontName(std::string_view asset_path, int poker_number) {
    return std::string(asset_path) + "/poker_" + std::to_string(board::PokerSuit(poker_number) + 1) + "_" +
           std::to_string(board::PokerRank(poker_number) + 1) + ".prefab";
}

std::shared_ptr<const mx::Template> ThemeHelper::PokerFront(int poker_number) {
    if (!board::IsCard(poker_number)) return nullptr;
    // A face that was missing when the front loaded is stored as null and comes back as null; the
    // default front steps in only while no front has loaded at all.
    if (auto it = faces_.find(poker_number); it != faces_.end()) return it->second;
    // Before the first front has loaded (tools, tests of the board alone): front 012.
    if (faces_.empty()) return PokerFront(kDefaultFrontPath, poker_number);
    return nullptr;
}

std::shared_ptr<const mx::Template> ThemeHelper::PokerFront(std::string_view asset_path, int poker_number) {
    if (!board::IsCard(poker_number)) return nullptr;
    return LoaderHelper::GetAsset<mx::Template>(PokerFrontName(asset_path, poker_number));
}

std::shared_ptr<const mx::Sprite> ThemeHelper::PokerBackground() {
    if (poker_background_sprite_) return poker_background_sprite_;
    return LoaderHelper::GetAsset<mx::Sprite>(kDefaultBackground);
}

const ThemeConfig* ThemeHelper::PlayPokerBackground() {
    return InPlay(poker_backgrounds, GameData::Get().select_poker_background);
}

const ThemeConfig* ThemeHelper::PlayPokerFrontConfig() {
    return InPlay(poker_fronts, GameData::Get().select_poker_front);
}

// The running load is stopped first, so that a slow load of an earlier choice cannot finish later
// and replace the newer one.
void ThemeHelper::UpdateThemePokerBackground() {
    BehaviourScript* host = BackHost();
    host->StopAllRoutines();
    host->StartRoutine(UpdatePokerBackground());
}

// Stopping a load halfway is harmless to the faces in use: the new set is a local of the routine
// until it is swapped in.
void ThemeHelper::UpdateThemePokerFront() {
    BehaviourScript* host = FrontHost();
    host->StopAllRoutines();
    host->StartRoutine(UpdatePokerFront());
}

mx::Routine ThemeHelper::UpdatePokerBackground() {
    const ThemeConfig* c = PlayPokerBackground();
    if (!c) co_return;
    // A copy, since the table may be reloaded during the wait for the bundle and the pointer would
    // then dangle.
    const ThemeConfig config = *c;
    co_await AssetbundleHelper::LoadingBundle(config.asset_bundle);
    auto sprite = LoaderHelper::GetAsset<mx::Sprite>(config.asset_path);
    if (!sprite) {
        mx::log::Errorf("[Theme] the card back {} is not there; the back stays as it was", config.asset_path);
        co_return;
    }
    // Stored before the cards are told, so that PokerBackground already answers with the new
    // sprite, also for a card made during the loop below.
    poker_background_sprite_ = std::move(sprite);
    for (const auto& w : PlayCards()) {
        if (NormalPoker* p = w.Get()) p->StartPokerBackground();
        co_await mx::EndOfFrame{};
    }
}

mx::Routine ThemeHelper::UpdatePokerFront() {
    const ThemeConfig* c = PlayPokerFrontConfig();
    if (!c) co_return;
    const ThemeConfig config = *c;
    mx::log::Warning("本次加载正面牌资源：" + config.asset_bundle);
    co_await AssetbundleHelper::LoadingBundleWithAzure(config.asset_bundle);
    // Card 1 stands for the whole front: when its face cannot be found, the old set is kept.
    if (!PokerFront(config.asset_path, 1)) {
        mx::log::Errorf("[Theme] the front {} did not load; the faces stay as they were", config.asset_bundle);
        co_return;
    }
    // Built aside and swapped in whole: a card made meanwhile never finds half a front.
    std::map<int, std::shared_ptr<const mx::Template>> faces;
    // One face a frame spreads the loading over 52 frames instead of one long stall.
    for (int n = 1; n <= 52; ++n) {
        faces[n] = PokerFront(config.asset_path, n);
        co_await mx::NextFrame();
    }
    // The old faces now sit in the local map and are held until the routine ends, after the cards
    // have been told to change.
    faces_.swap(faces);
    for (const auto& w : PlayCards()) {
        if (NormalPoker* p = w.Get()) p->StartPokerFront();
        co_await mx::EndOfFrame{};
    }
}

// ---- prizes ---------------------------------------------------------------------------

const ThemeConfig* ThemeHelper::RandomThemePokerFront() {
    // Nothing is random here: it is the first entry in table order that the player does not own,
    // so repeated calls agree until the record changes. NextThemeReward relies on this when it
    // asks twice.
    const auto& owned = GameData::Get().poker_fronts;
    for (const auto& c : poker_fronts)
        if (!Contains(owned, c.identifier)) return &c;
    return nullptr;
}

const ThemeConfig* ThemeHelper::RandomThemePokerBackground() {
    const auto& owned = GameData::Get().poker_backgrounds;
    for (const auto& c : poker_backgrounds)
        if (!Contains(owned, c.identifier)) return &c;
    return nullptr;
}

bool ThemeHelper::IsThemePoskerRewardAble() {
    // Counted by table entries, so owned ids no longer in a table skew nothing.
    return RandomThemePokerFront() || RandomThemePokerBackground();
}

// Chance decides only between back and front, and only among the kinds that still have an unowned
// entry. When both are used up the pointer is null and the kind means nothing. The record is not
// changed.
std::pair<ThemeRewardType, const ThemeConfig*> ThemeHelper::NextThemeReward() {
    std::vector<ThemeRewardType> kinds;
    if (RandomThemePokerBackground()) kinds.push_back(ThemeRewardType::poker_back);
    if (RandomThemePokerFront()) kinds.push_back(ThemeRewardType::poker_front);
    if (kinds.empty()) return {ThemeRewardType::poker_front, nullptr};
    const ThemeRewardType kind = NormalExtensions::RandomOne(kinds);
    return {kind, kind == ThemeRewardType::poker_back ? RandomThemePokerBackground() : RandomThemePokerFront()};
}

// The owned lists are rebuilt from the tables, so ids no longer in a table disappear from the
// record. The selections and the animations stay as they are.
void ThemeHelper::OpenAllPoker() {
    GameData& data = GameData::Get();
    data.poker_backgrounds.clear();
    for (const auto& c : poker_backgrounds) data.poker_backgrounds.push_back(c.identifier);
    data.poker_fronts.clear();
    for (const auto& c : poker_fronts) data.poker_fronts.push_back(c.identifier);
    GameData::SaveAtEndOfFrame();
}

namespace {
// Here the entry itself is drawn at random, unlike in NextThemeReward. The list is a reference
// into the record, so the push is the award; with everything owned nothing changes and no save is
// asked for.
void AddRandomUnowned(const std::vector<ThemeConfig>& table, std::vector<std::string>& owned) {
    std::vector<std::string> unowned;
    for (const auto& c : table)
        if (!Contains(owned, c.identifier)) unowned.push_back(c.identifier);
    if (unowned.empty()) return;
    owned.push_back(NormalExtensions::RandomOne(unowned));
    GameData::SaveAtEndOfFrame();
}
}  // namespace

void ThemeHelper::RandomPokerBackground() {
    AddRandomUnowned(poker_backgrounds, GameData::Get().poker_backgrounds);
}

void ThemeHelper::RandomPokerFront() {
    AddRandomUnowned(poker_fronts, GameData::Get().poker_fronts);
}

// ---- the flight -----------------------------------------------------------------------

std::vector<mx::Vec3> ThemeHelper::CloneVector3(const std::vector<mx::Vec3>& running_paths, int start_index) {
    const int n = static_cast<int>(running_paths.size());
    std::vector<mx::Vec3> out;
    if (n == 0) return out;
    out.reserve(n);
    // The second modulo brings a negative index into range: with 5 points, -1 starts at 4. The
    // points are then rotated, so {a, b, c} from 1 becomes b, c, a.
    const int start = ((start_index % n) + n) % n;
    for (int i = 0; i < n; ++i) out.push_back(running_paths[(start + i) % n]);
    return out;
}

// Shrinks in place and never enlarges. A path 2016 pixels wide gets 1008 / 2016 * 0.95 = 0.475 and
// ends at 957.6. That is below the room of 1008, so fitting the same path again changes nothing.
void ThemeHelper::FitWidth(std::vector<mx::Vec3>& path) {
    if (path.empty()) return;
    float lo = path.front().x, hi = path.front().x;
    for (const auto& p : path) {
        lo = std::min(lo, p.x);
        hi = std::max(hi, p.x);
    }
    const float width = (hi - lo) * kPixelsPerUnit;
    const float room = kReferenceWidth - kScreenMargin;
    if (width <= room) return;
    const float f = room / width * 0.95f;
    for (auto& p : path) p = {p.x * f, p.y * f, p.z * f};
}

std::vector<mx::Vec3> ThemeHelper::SamplePath(const std::vector<mx::Vec3>& local_points, int cards) {
    std::vector<mx::Vec3> samples;
    if (local_points.empty() || cards <= 0) return samples;
    // With more than 8 cards the last 8 ride on the first samples again; with 8 or fewer
    // each card has a sample of its own.
    const int n = cards > 8 ? cards - 8 : cards;
    const mx::TweenPath curve(local_points, mx::PathType::CatmullRom, 10);
    samples.reserve(n);
    // Counting from 1 leaves out the start of the curve and includes its end: 52 cards give 44
    // samples at 1/44, 2/44 and so on up to 1.
    for (int i = 1; i <= n; ++i) samples.push_back(curve.PointAt(std::clamp(static_cast<float>(i) / n, 0.f, 1.f)));
    return samples;
}

// A win first shows an animation from the record's list of those still to be displayed, each one
// once; then a random one of those in the record's poker_animations; failing that, the first of
// the table. Null only when the table is empty.
AnimationConfig* ThemeHelper::ChooseWinAnimation() {
    GameData& data = GameData::Get();
    if (data.bedisplayed_animations) {
        auto& fresh = *data.bedisplayed_animations;
        for (auto it = fresh.begin(); it != fresh.end(); ++it) {
            // An id not in poker_animations is passed over but stays in the list for a later win.
            if (!Contains(data.poker_animations, *it)) continue;
            // Copied because the erase destroys the string the iterator points to. The iterator is
            // not used again: both ways out of the block leave the loop, and an id missing from
            // the table falls through to the random choice.
            const std::string id = *it;
            fresh.erase(it);
            GameData::SaveAtEndOfFrame();
            for (auto& a : poker_animations)
                if (a.identifier == id) return &a;
            break;
        }
    }
    std::vector<AnimationConfig*> on;
    for (auto& a : poker_animations)
        if (Contains(data.poker_animations, a.identifier)) on.push_back(&a);
    if (!on.empty()) return on[static_cast<std::size_t>(mx::Random::Range(0, static_cast<int>(on.size())))];
    return poker_animations.empty() ? nullptr : &poker_animations.front();
}

mx::Routine ThemeHelper::LevelCompletedAnimationRunning(SolitaireBoard* solitaire_board,
                                                        std::vector<mx::Weak<NormalPoker>> running_pokers) {
    AnimationConfig* config = ChooseWinAnimation();
    mx::Node* board = solitaire_board ? solitaire_board->node() : nullptr;
    co_await LevelCompletedAnimationRunning(board, config, std::move(running_pokers));
}

// Launches the cards one after another, holds, then fades them one by one. The animation entry is
// read only before the first wait, so a later reload of the table does not matter; the board and
// the cards are weak handles checked again after each wait.
mx::Routine ThemeHelper::LevelCompletedAnimationRunning(mx::Node* solitaire_board, AnimationConfig* animation_config,
                                                        std::vector<mx::Weak<NormalPoker>> running_pokers) {
    mx::Weak<mx::Node> board(solitaire_board);
    std::vector<mx::Vec3> samples;
    if (board.Get() && animation_config && !animation_config->running_paths.empty()) {
        FitWidth(animation_config->running_paths);  // kept: later wins find it fitted
        std::vector<mx::Vec3> local;
        local.reserve(animation_config->running_paths.size());
        for (const auto& p : animation_config->running_paths) local.push_back(ToLocal(board.Get(), p));
        samples = SamplePath(local, static_cast<int>(running_pokers.size()));
    }
    const int n = static_cast<int>(samples.size());
    for (std::size_t k = 0; k < running_pokers.size(); ++k) {
        // The wait comes before the checks, so a card that is gone still uses up its turn and the
        // rhythm of the others stays the same.
        co_await mx::WaitSeconds(kLaunchGap);
        NormalPoker* p = running_pokers[k].Get();
        mx::Node* b = board.Get();
        if (!p || !b || n == 0) continue;  // no path: the cards only fade
        p->KillTweens();
        mx::Node* card = p->node();
        // The samples are in the board's local space, so the card has to be the board's child
        // before it moves to one.
        card->SetParent(b, true);
        // The rotated path begins at the sample the card flies to first, so there is no jump
        // between the two moves. With 44 samples, card 45 goes to sample 1 and its pass starts
        // there. The callback owns a copy, as it runs after this turn of the loop is over.
        const auto pass = CloneVector3(samples, static_cast<int>(k) % n);
        mx::Weak<mx::Node> weak(card);
        mx::DOLocalMove(card, samples[k % n], kToSampleSeconds).SetEase(mx::Ease::Linear).OnComplete([weak, pass] {
            if (mx::Node* c = weak.Get()) mx::DOLocalPath(c, pass, kPassSeconds).SetEase(mx::Ease::Linear);
        });
        mx::DOScale(card, kFlightScale, kShrinkSeconds);
    }
    co_await mx::WaitSeconds(kHoldSeconds);
    // Goes through the whole list again, so cards that had no path to fly still fade out.
    for (const auto& w : running_pokers) {
        co_await mx::WaitSeconds(kFadeGap);
        if (NormalPoker* p = w.Get())
            mx::BindTween<float>(
                p, [](NormalPoker& c) { return c.Alpha(); }, [](NormalPoker& c, float a) { c.StartAlpha(a); },
                0.f, kFadeSeconds)
                .SetEase(mx::Ease::Linear);
    }
}

// Plays the theme screen's preview: the cards are put straight onto the fitted path and circle it
// in a loop, without the launch and the fade of a win.
mx::Routine ThemeHelper::ThemeAnimationRunning(mx::Node* anchor, const AnimationConfig* animation_config,
                                               std::vector<mx::Weak<mx::Node>> running_pokers) {
    if (!anchor || !animation_config) co_return;
    mx::Weak<mx::Node> weak_anchor(anchor);
    std::vector<mx::Vec3> path = animation_config->running_paths;  // a copy: the preview fits its own
    FitWidth(path);
    // 0.3 of the flight's size, or larger so the path fills most of the preview area: at
    // 0.3 a phone shows the 52 cards as one clump.
    float scale = 0.3f;
    if (!path.empty()) {
        float lo_x = path[0].x, hi_x = lo_x, lo_y = path[0].y, hi_y = lo_y;
        for (const auto& p : path) {
            lo_x = std::min(lo_x, p.x);
            hi_x = std::max(hi_x, p.x);
            lo_y = std::min(lo_y, p.y);
            hi_y = std::max(hi_y, p.y);
        }
        // A path of 1000 by 1400 pixels in an area of 800 by 800 allows 640 / 1000 = 0.64 across
        // and 560 / 1400 = 0.4 up; the smaller, 0.4, beats the 0.3 floor. An area without a size,
        // or a path flat in one direction, keeps 0.3.
        const mx::Vec2 area = anchor->RectSize();
        const float w = (hi_x - lo_x) * kPixelsPerUnit, h = (hi_y - lo_y) * kPixelsPerUnit;
        if (w > 0 && h > 0 && area.x > 0 && area.y > 0)
            scale = std::max(scale, std::min(area.x * 0.8f / w, area.y * 0.7f / h));
    }
    // Centred in the area.
    float mid_y = 0;
    if (!path.empty()) {
        float lo = path[0].y, hi = lo;
        for (const auto& p : path) {
            lo = std::min(lo, p.y);
            hi = std::max(hi, p.y);
        }
        // Needed only for the height: ParsePath has already centred the path sideways.
        mid_y = (lo + hi) / 2;
    }
    for (auto& p : path) p = {p.x * scale * kPixelsPerUnit, (p.y - mid_y) * scale * kPixelsPerUnit, 0};
    const auto samples = SamplePath(path, static_cast<int>(running_pokers.size()));
    const int n = static_cast<int>(samples.size());
    // Without a path the cards are left untouched and the closing wait is skipped.
    if (n == 0) co_return;
    for (std::size_t k = 0; k < running_pokers.size(); ++k) {
        mx::Node* card = running_pokers[k].Get();
        if (!card) continue;
        // The loops below have no end, so one left from an earlier preview would go on pulling at
        // the card.
        mx::DOKill(card);
        card->SetParent(anchor, true);
        card->position = samples[k % n];
        card->scale = {0.4f, 0.4f, 0.4f};
        mx::DOLocalPath(card, CloneVector3(samples, static_cast<int>(k) % n), 10.f)
            .SetEase(mx::Ease::Linear)
            .SetLoops(-1, mx::LoopType::Restart);
    }
    // The routine ends after a second, but the loops go on until something kills them.
    co_await mx::WaitSeconds(1);
}

// ---- unloading ------------------------------------------------------------------------

void ThemeHelper::DestoryPorkerBackgroundBundles() {
    // Compared by bundle name and not by entry, so a bundle that another entry shares with the one
    // in play stays loaded too.
    const ThemeConfig* keep = PlayPokerBackground();
    std::vector<std::string> names;
    for (const auto& c : poker_backgrounds)
        if (!keep || c.asset_bundle != keep->asset_bundle) names.push_back(c.asset_bundle);
    AssetbundleHelper::UnloadAssetBundles(names, true);
}

void ThemeHelper::DestoryPokerFrontsBundles() {
    const ThemeConfig* keep = PlayPokerFrontConfig();
    std::vector<std::string> names;
    for (const auto& c : poker_fronts)
        if (!keep || c.asset_bundle != keep->asset_bundle) names.push_back(c.asset_bundle);
    AssetbundleHelper::UnloadAssetBundles(names, true);
}

void ThemeHelper::DestoryPlayAnimationBundles() {
    // No exception for an animation in use: the flight needs only the points, which were parsed
    // into the table when it loaded.
    std::vector<std::string> names;
    for (const auto& c : poker_animations) names.push_back(c.asset_bundle);
    AssetbundleHelper::UnloadAssetBundles(names, true);
}

// Drops the tables and the loaded art, so faces and back come from the defaults again. The
// player's record is not touched, and the next Initialize registers a listener again.
void ThemeHelper::ResetProcess() {
    poker_backgrounds.clear();
    poker_fronts.clear();
    poker_animations.clear();
    poker_background_sprite_.reset();
    faces_.clear();
    listening_ = false;
}
