// The shell store screen on its own: which fish it sells, its shelves and prices, and a
// confirmation closed without buying.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenFixture.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/Log.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/SceneEffects.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/MessageFishScene.hpp"
#include "screens/ShellStoreHelper.hpp"
#include "screens/ShellStoreScene.hpp"

namespace {

// Checks the shell store through its data and its screen. The fish come from the shared table in
// MyAquariumHelper, filled either by LoadTables or by hand with Special; ShellStoreHelper picks
// those on sale, and the screen builds one item per fish under this content path. The table has to
// be ready before the screen opens. Buying itself isn't carried out here; the last test goes as
// far as the confirmation and backs out.
const std::string kContent = "main_canvas/root/store_scroll_view/viewport/content";

// A fish with just the fields the store looks at, so a test can choose its price and whether it is
// on sale.
FishConfig Special(const std::string& id, int price, bool on_sale) {
    FishConfig fish;
    fish.string_fish = id;
    fish.isSpecial = true;
    fish.shell_buy_price = price;
    fish.shell_buy_unlock = on_sale;
    return fish;
}

class ShellStoreTest : public ScreenTest {
protected:
    // Tests replace the shared fish table, so it is reset when each one ends and the next test
    // doesn't inherit it.
    ~ShellStoreTest() override { MyAquariumHelper::ResetForTests(); }
    ShellStoreScene* Open() {
        // Popup creates the screen and StartShellStore then starts it with its data, in that
        // order. A failed popup comes back as null for the caller to assert on.
        auto* store = MySceneManager::GetDefault()->Popup<ShellStoreScene>(ShellStoreScene::kTemplate,
                                                                           &SceneEffects::ScaleFadeInEffect, {}, {},
                                                                           ShellStoreScene::kGray);
        if (store) store->StartShellStore({});
        h.Seconds(0.6);
        return store;
    }
    // Returns the ids in the helper's own order, so comparing the lists checks the order along
    // with the contents.
    static std::vector<std::string> OnSale() {
        std::vector<std::string> ids;
        for (const FishConfig& f : ShellStoreHelper::GetShellBuyUnlockFishes()) ids.push_back(f.string_fish);
        return ids;
    }
};

}  // namespace

// Fish 15 has to appear between 14 and 29 and not at the end, because the list follows the table
// and not the time of unlocking. The tables are loaded again after the restart, so its place on
// the list then has to come from the saved record.
TEST_F(ShellStoreTest, AFishOffSaleComesOnWhenTheBattlePassUnlocksItAndStays) {
    MyAquariumHelper::LoadTables();
    EXPECT_EQ(OnSale(), (std::vector<std::string>{"14", "29", "44"}));
    ShellStoreHelper::UnlockFish("15");
    EXPECT_TRUE(AppHarness::LogContains("贝壳商店解锁鱼[15]"));
    EXPECT_EQ(OnSale(), (std::vector<std::string>{"14", "15", "29", "44"})) << "in table order";
    h.Frames(1);
    Restart();
    MyAquariumHelper::LoadTables();
    EXPECT_EQ(OnSale(), (std::vector<std::string>{"14", "15", "29", "44"})) << "kept in the record";
}

// Shelves are the fish count divided by three, rounded up: 7 fish need 3 shelves, 3 need 1 and
// none need 0. The price 1250 has to appear without a thousands separator.
TEST_F(ShellStoreTest, OneShelfPerRowOfThreeAndPricesInPlainDigits) {
    const struct {
        int fish;
        std::size_t shelves;
    } cases[] = {{7, 3}, {3, 1}, {0, 0}};
    for (const auto& c : cases) {
        // The table outlives a case, so it is emptied before the next set of fish goes in.
        MyAquariumHelper::marivexes.clear();
        for (int i = 0; i < c.fish; ++i) MyAquariumHelper::marivexes.push_back(Special(std::to_string(100 + i), 1250, true));
        // This fish must add neither an item nor a shelf; with it counted, the case of 3 fish
        // would need a second shelf.
        MyAquariumHelper::marivexes.push_back(Special("off_sale", 5, false));
        ShellStoreScene* store = Open();
        ASSERT_NE(store, nullptr);
        mx::Node* content = At(store, kContent);
        // The extra child is the shelf holder geban_list, which is there even when no fish is on
        // sale.
        EXPECT_EQ(content->ChildCount(), static_cast<std::size_t>(c.fish) + 1) << c.fish << " fish";
        EXPECT_EQ(content->Find("geban_list")->ChildCount(), c.shelves) << c.fish << " fish";
        if (c.fish > 0) {
            EXPECT_EQ(TextOf(content->Find("shell_store_item(Clone)/button_buy/shell_label")), "1250");
        }
        store->Close();
        h.Seconds(0.6);
    }
}

// The player could afford the fish, with 40 shells against a price of 30, so the 40 left at the
// end shows that closing the dialog is not taken as a yes.
TEST_F(ShellStoreTest, ClosingTheConfirmationSpendsNothingAndShowsTheCounterAgain) {
    MyAquariumHelper::LoadTables();
    BoosterHelper::RecordBooster(BoosterHelper::kShell, 40, 1, true);
    ShellStoreScene* store = Open();
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(Shown(store, "main_canvas/root/diamond"));
    ASSERT_TRUE(Tap(store, kContent + "/shell_store_item(Clone)"));
    h.Seconds(0.6);
    auto* confirm = dynamic_cast<MessageFishScene*>(Top());
    ASSERT_NE(confirm, nullptr);
    // The store's own shell counter is hidden while the confirmation is up and has to return when
    // it closes.
    EXPECT_FALSE(Shown(store, "main_canvas/root/diamond"));
    EXPECT_EQ(TextOf(confirm, "main_canvas/root/cost_bg/cost_num"), "30");
    Back();  // the back key presses its close button
    h.Seconds(0.6);
    EXPECT_EQ(Top(), store);
    EXPECT_TRUE(Shown(store, "main_canvas/root/diamond"));
    EXPECT_EQ(BoosterHelper::GetBoosterNumber(BoosterHelper::kShell), 40);
    Back();  // and on the store, its close
    h.Seconds(0.6);
    EXPECT_EQ(Top(), nullptr);
}
