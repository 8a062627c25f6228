/*
 * Builds deals from fixture files, pile lists or fixed decks, then drives the board through a real
 * pointer in a headless app. SetUp resets the shared game data and loads the bundles before Start
 * opens the play scene from them. Start fills scene_ and board_, which the card helpers
 * dereference without a check, so a deal must be started first. Sounds and results arrive through
 * callbacks and pile up in sounds_ and results_ over every deal of a test until the test clears
 * them.
 */
#include "BoardTestSupport.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/GameData.hpp"
#include "app/GameTypes.hpp"
#include "board/view/DefaultStack.hpp"
#include "engine/Node.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "framework/MySceneManager.hpp"
#include "support/UiTap.hpp"

namespace boardtest {

namespace {

// A file that can't be opened gives an empty string, not an error, so it is left to the caller's
// parsing to notice.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::filesystem::path FixtureDir() {
    return std::filesystem::path(MX_SOURCE_DIR) / "tests/board/view/fixtures";
}

}  // namespace

void Prepare() {
    GameTypes::Register();
    mx::AssetBundles::LoadFolder(MX_DATA_DIR);
}

SolitaireStart Fixture(const std::string& name) {
    auto start = SolitaireStart::FromJson(ReadText(FixtureDir() / name));
    // ADD_FAILURE marks the test failed but does not stop it, so the caller carries on with a
    // default description.
    if (!start) {
        ADD_FAILURE() << "fixture " << name << " is not a description";
        return {};
    }
    return *start;
}

SolitaireStart Layout(std::vector<std::vector<int>> tableau, std::vector<std::vector<int>> foundations,
                      std::vector<int> waste, bool rest_to_stock) {
    SolitaireStart s;
    s.reverse_clone_data = true;
    // Callers may name only the first piles; the rest become empty, and piles past the seventh or
    // the fourth would be cut off.
    tableau.resize(7);
    foundations.resize(4);
    // Indexed by card number 1 to 52, with slot 0 unused. The numbers are used as indices before
    // Validate runs, so callers must keep to that range; only the tableau may hold negative ones.
    std::vector<bool> used(53);
    for (const auto& p : tableau)
        for (int c : p) used[static_cast<std::size_t>(c < 0 ? -c : c)] = true;
    for (const auto& f : foundations)
        for (int c : f) used[static_cast<std::size_t>(c)] = true;
    for (int c : waste) used[static_cast<std::size_t>(c)] = true;
    if (rest_to_stock)
        for (int c = 1; c <= 52; ++c)
            if (!used[static_cast<std::size_t>(c)]) s.next_hide_pokers.push_back(c);
    s.normal_pokers = std::move(tableau);
    s.collect_pokers = std::move(foundations);
    s.next_open_pokers = std::move(waste);
    if (std::string why = s.Validate(); !why.empty()) ADD_FAILURE() << "layout is not a deal: " << why;
    return s;
}

SolitaireStart Deck(const std::string& name, bool three) {
    // With exceptions off, text that is not JSON yields a value that is no array; cards then stays
    // empty and FromList has to judge it.
    auto j = nlohmann::json::parse(ReadText(FixtureDir() / ("deck_" + name + ".json")), nullptr, false);
    std::vector<int> cards;
    if (j.is_array())
        for (const auto& v : j) cards.push_back(v.get<int>());
    auto start = SolitaireStart::FromList(cards, three);
    if (!start) {
        ADD_FAILURE() << "deck " << name << " is not a deck";
        return {};
    }
    return *start;
}

void BoardTest::SetUp() {
    GameData::ResetForTests();
    GameData::Get().fast_mode_setting = false;  // the finish tests switch it on themselves
    Prepare();
    SolitaireBoard::sound_listener = [this](std::string_view key) { sounds_.emplace_back(key); };
}

void BoardTest::TearDown() {
    // The listener is static and captures this fixture, so it must be gone before the fixture is
    // destroyed.
    SolitaireBoard::sound_listener = nullptr;
    for (auto* m : MySceneManager::ExistingManagers()) m->Clear({});
    app_.Frames(2);
}

void BoardTest::Start(const SolitaireStart& start) {
    // Later deals in the same test reuse the open scene and only restart its board, which is how a
    // test can loop over several layouts.
    if (!scene_) {
        scene_ = MySceneManager::GetDefault()->Navigation<PlayScene>("play_scene.prefab");
        ASSERT_NE(scene_, nullptr);
        board_ = scene_->GetBoard();
        ASSERT_NE(board_, nullptr);
        // The board alone, without the play screen's set-up: its button bar shows from the
        // start (the play screen slides it in after the deal).
        if (mx::Node* bar = board_->ButtonBar()) bar->SetActive(true);
        app_.Frames(1);
    }
    board_->StartBoard(scene_, start, [this](const SolitaireResult& r) { results_.push_back(r); });
    app_.Frames(1);
}

void BoardTest::StartPlayable(const SolitaireStart& start) {
    Start(start);
    ASSERT_TRUE(app_.RunUntil([this] { return board_->Available(); }, 10, "board playable"))
        << "core " << (board_->game() ? "made" : "refused") << " playing " << board_->solitaire_playing();
    app_.Seconds(0.6);  // the start routine's last wait, and the flips
}

mx::Vec2 BoardTest::CardScreen(int card) const {
    mx::Vec2 at;
    NormalPoker* p = Card(card);
    if (!p || !NodeScreenCenter(p->node(), at)) ADD_FAILURE() << "no card view " << card;
    // The card's top strip, which shows even when cards lie over it.
    return at + mx::Vec2{0, 85};
}

void BoardTest::TapCard(int card) {
    TapAt(app_, CardScreen(card));
}

void BoardTest::TapStock() {
    mx::Vec2 at;
    ASSERT_TRUE(NodeScreenCenter(board_->Stack(board::kStock)->node(), at));
    TapAt(app_, at);
}

// Each point is measured from where the press began, not from the card, which moves with the
// finger. With by = {77, -60} and 8 steps the first move is {9.625, -7.5} and the eighth lands on
// by exactly. With steps at 0 there is only the press.
void BoardTest::PressAndMove(int card, mx::Vec2 by, int steps, int finger) {
    const mx::Vec2 from = CardScreen(card);
    app_.Input().Press(finger, from);
    app_.Frames(1);
    for (int i = 1; i <= steps; ++i) {
        app_.Input().MoveTo(finger, from + by * (static_cast<float>(i) / static_cast<float>(steps)));
        app_.Frames(1);
    }
}

void BoardTest::Release(int finger) {
    app_.Input().Release(finger);
    app_.Frames(2);
}

void BoardTest::DragCard(int card, mx::Vec2 by, int steps) {
    PressAndMove(card, by, steps);
    Release();
}

// Looks through everything since the last ForgetSounds, so a sound from an earlier deal or from
// the dealing itself counts too.
bool BoardTest::Heard(const std::string& key) const {
    for (const auto& s : sounds_)
        if (s == key) return true;
    return false;
}

}  // namespace boardtest
