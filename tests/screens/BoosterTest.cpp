// Boosters: one store of counts with table defaults, clamps, refused prices, listeners
// told from a snapshot, counters that count up, and every change saved that frame.

#include <gtest/gtest.h>

#include <climits>

#include "ScreenFixture.hpp"
#include "engine/BundleTestZip.hpp"
#include "engine/Log.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "screens/BoosterBehaviour.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/NumberUI.hpp"
#include "screens/PassLevelHelper.hpp"

namespace {

// Drives BoosterHelper against the counts in GameData and the defaults in play_boosters.csv. Tests
// let an id take its table default, swap the table, or write booster_configs directly to start
// from a known or damaged count. Counters are built on real nodes, so they hear changes through
// their own listeners.
class BoosterTest : public ScreenTest {
protected:
    // The boosters table replaced by this text (the shipped config bundle set aside).
    void UseTable(const std::string& text) {
        if (auto config = mx::AssetBundles::Find("config.assetbundle"))
            mx::AssetBundles::Unload(config, false);
        bundle_test::WriteZip(folder_ / "boosters.assetbundle",
                              {{"assets/builds/config/play_boosters.csv", text}});
        mx::AssetBundles::LoadFromFile(folder_ / "boosters.assetbundle");
    }
    // Loaded bundles are shared state that outlives a test, so the shipped ones are loaded back
    // for the next one.
    void TearDown() override {
        if (auto b = mx::AssetBundles::Find("boosters.assetbundle")) mx::AssetBundles::Unload(b, false);
        mx::AssetBundles::LoadFolder(MX_DATA_DIR);
    }
    static int Lines(const std::string& id) {
        int n = 0;
        for (const auto& line : GameData::Get().booster_configs) n += line.booster == id;
        return n;
    }
    // A counter of that kind on a new node.
    // A counter of that kind on a new node, made as a template makes it (its id set before
    // it wakes); `active` false hides it afterwards.
    template <class T>
    T* Counter(const std::string& id, bool active = true) {
        mx::Node* n = mx::Node::Create("counter");
        mx::Node::Create("label", n)->AddComponent<mx::Label>();
        n->SetActive(false);
        auto* c = n->AddComponent<T>();
        c->booster = id;
        n->SetActive(true);
        if (!active) n->SetActive(false);
        return c;
    }
    static std::string Shown(StaticBoosterNumberUI* c) { return c->number_label->GetText(); }

    bundle_test::TempFolder folder_;
};

// The first read writes a line of 100 from the shipped table into the record. After that the
// record decides, so a table saying 7 changes nothing and no second line appears.
TEST_F(BoosterTest, ANewIdTakesItsTableDefaultOnceAndKeepsItsLine) {
    EXPECT_EQ(BoosterHelper::GetBoosterNumber("booster_coins"), 100);
    EXPECT_EQ(BoosterHelper::GetBoosterNumber("booster_shell"), 0);
    EXPECT_EQ(BoosterHelper::GetBoosterNumber("booster_unknown"), 0);
    // The table is not read again: without it the line still answers.
    UseTable("id,booster,number\n1,booster_coins,7\n");
    EXPECT_EQ(BoosterHelper::GetBoosterNumber("booster_coins"), 100);
    EXPECT_EQ(Lines("booster_coins"), 1);
}

TEST_F(BoosterTest, MissingOrDamagedDefaultsStartAtZero) {
    // A word and a negative number both count as 0, the row with too few columns does no harm to
    // the one after it, and the spaces around 12 are trimmed.
    UseTable("id,booster,number\n1,booster_coins,abc\n2,booster_shell,-5\n3,short\n4,booster_gem, 12 \n");
    EXPECT_EQ(BoosterHelper::GetBoosterNumber("booster_coins"), 0);
    EXPECT_EQ(BoosterHelper::GetBoosterNumber("booster_shell"), 0);
    EXPECT_EQ(BoosterHelper::GetBoosterNumber("booster_gem"), 12);
    EXPECT_TRUE(AppHarness::LogContains("is not a count"));

    if (auto b = mx::AssetBundles::Find("boosters.assetbundle")) mx::AssetBundles::Unload(b, false);
    // An id not asked for before is needed here: the earlier ones already have lines and would not
    // look at the table.
    EXPECT_EQ(BoosterHelper::GetBoosterNumber("booster_new"), 0);
    EXPECT_TRUE(AppHarness::LogContains("play_boosters.csv is missing"));
}

// A price equal to the count is paid (100 - 100 leaves 0), one above it is refused with nothing
// taken. A price of 0 succeeds and still tells the listeners once; a refusal tells nobody.
TEST_F(BoosterTest, SpendingChecksTheCountAndRefusesNegativePrices) {
    const struct {
        int have, price;
        bool ok;
        int left;
        int told;
    } cases[] = {
        {100, 100, true, 0, 1}, {100, 101, false, 100, 0}, {100, 0, true, 100, 1}, {100, -5, false, 100, 0}};
    for (const auto& c : cases) {
        GameData::Get().booster_configs = {{"booster_coins", c.have}};
        int told = 0;
        BoosterHelper::AddBoosterListener("booster_coins", 7, [&] { ++told; });
        EXPECT_EQ(BoosterHelper::UseBooster("booster_coins", c.price), c.ok) << c.price;
        EXPECT_EQ(BoosterHelper::GetBoosterNumber("booster_coins"), c.left) << c.price;
        EXPECT_EQ(told, c.told) << c.price;
        BoosterHelper::RemoveBoosterListener(7);
    }
    EXPECT_TRUE(AppHarness::LogContains("a price of -5 booster_coins is refused"));
}

// The new count is have + number x multiple, held within 0 and INT_MAX: 10 + 5 x 3 is 25, and 10 +
// 1073741823 x 3 would be 3221225479, so it stops at 2147483647.
TEST_F(BoosterTest, CreditsStayWithinZeroAndTheLargestCount) {
    const struct {
        int have, number, multiple, after;
    } cases[] = {{10, 5, 3, 25},
                 {10, INT_MAX / 2, 3, INT_MAX},  // n x multiple overflows 32 bits
                 {INT_MAX, 1, 1, INT_MAX},
                 {10, -20, 1, 0},  // a negative credit does not go below 0
                 {-40, 5, 1, 5}};  // a damaged negative count reads 0
    for (const auto& c : cases) {
        GameData::Get().booster_configs = {{"booster_shell", c.have}};
        BoosterHelper::RecordBooster("booster_shell", c.number, c.multiple, true);
        // Read from the record itself, as GetBoosterNumber shows a negative line as 0 and would
        // hide one left there.
        EXPECT_EQ(GameData::Get().booster_configs[0].number, c.after) << c.have << " + " << c.number;
    }
    EXPECT_TRUE(AppHarness::LogContains("kept within 0..2147483647"));
}

// The first coins line, 30, wins over the later 900. Reading it twice must report the repeat once,
// not once per read.
TEST_F(BoosterTest, ADamagedRecordCountsTheFirstOfRepeatedLinesAndReadsNegativeAsZero) {
    GameData::Get().booster_configs = {{"booster_coins", 30}, {"booster_shell", -3}, {"booster_coins", 900}};
    EXPECT_EQ(BoosterHelper::GetBoosterNumber("booster_coins"), 30);
    EXPECT_EQ(BoosterHelper::GetBoosterNumber("booster_coins"), 30);
    EXPECT_EQ(BoosterHelper::GetBoosterNumber("booster_shell"), 0);
    int reports = 0;
    for (const auto& line : mx::log::Recent())
        reports += line.text.find("more than once") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

TEST_F(BoosterTest, ListenersAreToldFromASnapshotAndGoneOwnersAreSkipped) {
    std::vector<std::string> heard;
    BoosterHelper::AddBoosterListener("booster_coins", 1, [&] {
        heard.push_back("first");
        // Changes during a notification count from the next one.
        BoosterHelper::AddBoosterListener("booster_coins", 3, [&] { heard.push_back("late"); });
        BoosterHelper::RemoveBoosterListener(2);
    });
    BoosterHelper::AddBoosterListener("booster_coins", 2, [&] { heard.push_back("second"); });
    BoosterHelper::AddBoosterListener("booster_shell", 4, [&] { heard.push_back("shell"); });
    // Listener 1 adds 3 and removes 2 while this credit is being told, yet 2 is heard and 3 is
    // not: the round works on the list as it stood at the start.
    BoosterHelper::RecordBoosterCoins(1, 1, true);
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));

    // A counter destroyed while others are told is not called.
    heard.clear();
    BoosterHelper::RemoveBoosterListener(1);
    BoosterHelper::RemoveBoosterListener(3);
    auto* doomed = Counter<StaticBoosterNumberUI>("booster_coins");
    BoosterHelper::AddBoosterListener(
        "booster_coins", 5, [&] { mx::Destroy(doomed->node()); }, nullptr);
    // Puts listener 5 ahead of the doomed counter: the list runs shell, counter, 5 and becomes 5,
    // counter, shell. The destruction then happens before the counter's turn, which is the case
    // under test.
    std::swap(BoosterHelper::boosterlisteners.front(), BoosterHelper::boosterlisteners.back());
    const std::string before = Shown(doomed);
    BoosterHelper::RecordBoosterCoins(50, 1, true);
    // The old text shows that the counter was skipped. This read comes before the next frame,
    // after which its listener must be gone from the list.
    EXPECT_EQ(Shown(doomed), before);
    h.Frames(1);
    EXPECT_TRUE(
        std::none_of(BoosterHelper::boosterlisteners.begin(), BoosterHelper::boosterlisteners.end(),
                     [](const Boosterlistener& l) { return l.booster == "booster_coins" && l.group != 5; }));
}

TEST_F(BoosterTest, ADynamicCounterCountsUpInAboutHalfASecondAndShowsFallsAtOnce) {
    GameData::Get().booster_configs = {{"booster_coins", 0}};
    auto* counter = Counter<DynamicBoosterNumberUI>("booster_coins");
    auto* other = Counter<StaticBoosterNumberUI>("booster_coins");
    EXPECT_EQ(Shown(counter), "0");
    BoosterHelper::RecordBoosterCoins(1000, 1, true);
    EXPECT_EQ(Shown(other), "1,000");
    h.Frames(1);
    EXPECT_LT(counter->booster_number, 1000);
    h.Seconds(0.52);
    EXPECT_EQ(Shown(counter), "1,000");
    EXPECT_EQ(counter->last_count_up_steps, 91);  // 90 of 11 and a last one of 10

    ASSERT_TRUE(BoosterHelper::UseBooster("booster_coins", 300));
    EXPECT_EQ(Shown(counter), "700");

    // A second rise while counting starts again from what is shown.
    BoosterHelper::RecordBoosterCoins(100, 1, true);
    h.Frames(5);
    const int midway = counter->booster_number;
    EXPECT_GT(midway, 700);
    // The first rise aims at 800; this credit moves the goal to 900, and the label must not end at
    // the old goal.
    BoosterHelper::RecordBoosterCoins(100, 1, true);
    h.Seconds(0.6);
    EXPECT_EQ(Shown(counter), "900");

    // Destroying one counter leaves the other listening.
    mx::Destroy(other->node());
    h.Frames(1);
    BoosterHelper::RecordBoosterCoins(1, 1, true);
    h.Seconds(0.6);
    EXPECT_EQ(Shown(counter), "901");
}

TEST_F(BoosterTest, AHiddenCounterShowsAtOnceAndACreditWithoutNoticeWaits) {
    GameData::Get().booster_configs = {{"booster_coins", 5}};
    auto* hidden = Counter<DynamicBoosterNumberUI>("booster_coins", false);
    BoosterHelper::RecordBoosterCoins(45, 1, true);
    EXPECT_EQ(hidden->booster_number, 50);

    auto* shown = Counter<DynamicBoosterNumberUI>("booster_coins");
    // The false keeps listeners from being told: the record goes to 60, the counter on screen
    // stays at 50, and a counter made afterwards reads 60.
    BoosterHelper::RecordBoosterCoins(10, 1, false);
    h.Seconds(0.6);
    EXPECT_EQ(Shown(shown), "50");
    EXPECT_EQ(Shown(Counter<StaticBoosterNumberUI>("booster_coins")), "60");
}

TEST_F(BoosterTest, AnInvisibleCounterShowsItsNodeOnlyAboveZero) {
    GameData::Get().booster_configs = {{"booster_shell", 0}};
    auto* c = Counter<DynamicInvisibleBoosterNumberUI>("booster_shell");
    EXPECT_FALSE(c->node()->ActiveSelf());
    // The counter has switched its own node off, yet it must still hear this credit, or it could
    // not show itself again. So its listener cannot depend on the node being active.
    BoosterHelper::RecordBoosterShell(2, 1, true);
    EXPECT_TRUE(c->node()->ActiveSelf());
    ASSERT_TRUE(BoosterHelper::UseBooster("booster_shell", 2));
    EXPECT_FALSE(c->node()->ActiveSelf());
}

TEST_F(BoosterTest, EveryChangeIsSavedAtTheEndOfItsFrame) {
    // This read creates the default line of 100 and the frame saves it, giving a stored base for
    // the checks below: 100 + 5 + 7 = 112.
    BoosterHelper::GetBoosterNumber("booster_coins");
    h.Frames(1);
    BoosterHelper::RecordBoosterCoins(5, 1, true);
    BoosterHelper::RecordBoosterCoins(7, 1, true);
    EXPECT_TRUE(GameData::SavePending());
    EXPECT_EQ(StoredBooster("booster_coins"), 100) << "not before the frame ends";
    h.Frames(1);
    EXPECT_FALSE(GameData::SavePending());
    EXPECT_EQ(StoredBooster("booster_coins"), 112);
    // A killed process keeps it.
    Restart();
    EXPECT_EQ(BoosterHelper::GetBoosterNumber("booster_coins"), 112);
}

TEST_F(BoosterTest, CoinsAndRewardLinesArePaidInTheCall) {
    // 10 x 3 adds 30 to the default 100; the negative amount on the next line is ignored, which
    // keeps 130.
    PassLevelHelper::AppendNoTransformCoins(nullptr, {}, {}, 10, 3);
    PassLevelHelper::AppendNoTransformCoins(nullptr, {}, {}, -10, 1);
    EXPECT_EQ(BoosterHelper::GetBoosterNumber("booster_coins"), 130);
    // The multiple applies to the line's number, 5 x 3 = 15 shells, while the lines of 0 and -4
    // coins pay nothing and take nothing.
    PassLevelHelper::AppendBoosterConfigs({{"booster_coins", 0}, {"booster_shell", 5}, {"booster_coins", -4}},
                                          3);
    EXPECT_EQ(BoosterHelper::GetBoosterNumber("booster_shell"), 15);
    EXPECT_EQ(BoosterHelper::GetBoosterNumber("booster_coins"), 130);
}

TEST_F(BoosterTest, NumberLabelsAndRewardLinesShowTheirCounts) {
    mx::Node* item = mx::Node::Create("item");
    mx::Node* icon = mx::Node::Create("icon", item);
    icon->AddComponent<mx::Image>();
    mx::Node* number = mx::Node::Create("number", item);
    number->AddComponent<mx::Label>();
    number->AddComponent<XLongNumberUI>();
    auto* ui = item->AddComponent<BoosterNumberUI>();
    const BoosterConfig line{"booster_coins", 12345};
    ui->UpdateBoosterUI(&line);
    // A null line leaves the item as it was, so the checks below still see the values of the line
    // before.
    ui->UpdateBoosterUI(nullptr);
    EXPECT_EQ(number->GetComponent<mx::Label>()->GetText(), "x12,345");
    EXPECT_EQ(icon->GetComponent<mx::Image>()->SpriteName(), "icon_booster_coins.png");
    ui->UpdateRotate({0, 0, 15});
    EXPECT_EQ(number->SiblingIndex(), 0);
    EXPECT_FLOAT_EQ(icon->rotation_z, 15);
}

}  // namespace
