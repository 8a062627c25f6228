// The fish and decoration info screens from the collection book: counts, buttons and the
// tank bar by what the player holds, a copy taken out of the tank and put back (the book's
// card, the records and the live aquarium follow), a screen closed mid-flight, the rarity
// markers and a decoration's texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/GameData.hpp"
#include "aquarium/AquariumData.hpp"
#include "aquarium/AquariumScreenFixture.hpp"
#include "aquarium/FishDecorationInfoScene.hpp"
#include "aquarium/FishInfoScene.hpp"
#include "aquarium/FishScene.hpp"
#include "aquarium/FishThumbnailItem.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "aquarium/MyDecorationsHelper.hpp"
#include "engine/ui/Button.hpp"
#include "framework/UIProgress.hpp"

namespace {

TEST(FishRarityTest, TheMarkerFollowsTheStyleAndSpecialFishHaveTheirOwn) {
    struct Case {
        int style;
        bool special;
        const char* marker;
    };
    // Being special wins over the style: style 1 would be common otherwise. Styles outside 1 to 3
    // get no marker at all, unlike the card templates, which take the nearest one.
    for (const Case& c : {Case{1, false, "common"}, Case{2, false, "rare"}, Case{3, false, "epic"},
                          Case{4, false, ""}, Case{0, false, ""}, Case{1, true, "special"}}) {
        FishConfig fish;
        fish.fish_style = c.style;
        fish.isSpecial = c.special;
        EXPECT_EQ(FishInfoScene::RarityMarker(fish), c.marker) << c.style << " " << c.special;
    }
}

class FishInfoTest : public AquariumScreenTest {
protected:
    static std::string Info(std::string_view below) { return Path("fish_info_scene", below); }
    // Reads the number printed on the button. Without a text std::stoi throws, which fails the
    // test.
    static int Count(const char* button) { return std::stoi(TextAt(Info(std::string("button_layouts/") + button + "/fish_count"))); }
    static bool Active(const char* button) { return Shown(Info(std::string("button_layouts/") + button)); }
    // The info of the fish from its card in the book.
    FishInfoScene* OpenInfo(const std::string& fish) {
        // Opens the book, waits for its cards, then searches the normal list before the special
        // one. A null result has already been reported as a failure.
        EXPECT_TRUE(run.Tap(kBookButton));
        run.Harness().Seconds(2.5);
        mx::Node* layout = At(Path("fish_scene", "normal_fish_view/viewport/content/normal_layout"));
        mx::Node* unique = At(Path("fish_scene", "normal_fish_view/viewport/content/unique_layout"));
        for (mx::Node* list : {layout, unique})
            for (std::size_t i = 0; list && i < list->ChildCount(); ++i)
                if (auto* card = list->GetChild(i)->GetComponent<FishThumbnailItem>();
                    card && card->fish_config.string_fish == fish) {
                    // Kept so that a test can look at the card behind the info screen. It belongs
                    // to the book and is good only while the book stays open.
                    card_ = list->GetChild(i);
                    // Invoked directly instead of tapped, so a card scrolled out of view answers
                    // too.
                    if (auto* b = card_->GetComponent<mx::Button>()) b->onClick.Invoke();
                    run.Harness().Seconds(0.6);
                    return TopAs<FishInfoScene>();
                }
        ADD_FAILURE() << "no card of fish " << fish;
        return nullptr;
    }
    // Counts entries of the live aquarium, not of the record, so it shows whether the swimming
    // fish really followed a move. Each comparison adds 0 or 1.
    static int Swimming(const std::string& fish) {
        int n = 0;
        for (const DepthFishConfigPtr& e : MyAquariumHelper::view_depth_fishes) n += e->string_fish == fish;
        return n;
    }
    mx::Node* card_ = nullptr;
};

TEST_F(FishInfoTest, ACopyTakenOutAndPutBackMovesCountsBarIconAndTheTanksFish) {
    // Fish 1: 4 copies, 1 swimming, in a full tank of 10.
    std::string fishes = R"([{"string_fish": "1", "fish_number": 4, "fish_number_aquarium": 1})";
    // Nine more fish with one swimming copy each fill the tank: 1 + 9 = 10.
    for (int i = 2; i <= 10; ++i)
        fishes += R"(, {"string_fish": ")" + std::to_string(i) + R"(", "fish_number": 1, "fish_number_aquarium": 1})";
    StartOnHub(Record(4, fishes + "]"));
    run.Harness().Seconds(15);  // the spawn queue has the tank's fish swimming
    ASSERT_EQ(Swimming("1"), 1);
    FishInfoScene* info = OpenInfo("1");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(TextAt(Info("title_background/title_label")), "Sunny Tang");
    EXPECT_EQ(TextAt(Info("message_label")), "A cheerful yellow grazer that keeps the coral tips clean all day.");
    EXPECT_TRUE(Shown(Info("fish_display/xiyoudu/common")));
    EXPECT_FALSE(Shown(Info("fish_display/xiyoudu/epic")));
    EXPECT_EQ(TextAt(Info("aquarium_panel/progress_label")), "10/10");
    // The collect button carries the kept copies, 4 - 1 = 3, and the put button the swimming ones.
    // When a move is impossible its disabled twin takes the place and the number.
    EXPECT_EQ(Count("button_collect"), 3);
    EXPECT_EQ(Count("button_put_disable"), 1);
    EXPECT_TRUE(Active("button_collect"));
    EXPECT_FALSE(Active("button_put")) << "no room";
    EXPECT_TRUE(Active("button_put_disable"));
    EXPECT_TRUE(card_->Find("collect_icon")->ActiveSelf());

    // Out of the tank.
    ASSERT_TRUE(run.Tap(Info("button_layouts/button_collect")));
    EXPECT_FALSE(info->GetGraphicRaycaster()) << "no second move during the flight";
    // Long enough for the flight to end; counts, bar and record change with it, not with the tap.
    run.Harness().Seconds(1.5);
    EXPECT_TRUE(info->GetGraphicRaycaster());
    EXPECT_EQ(TextAt(Info("aquarium_panel/progress_label")), "9/10");
    EXPECT_NEAR(At(Info("aquarium_panel/progress_bg"))->GetComponent<UIProgress>()->Progress(), 0.9f, 1e-4);
    // All four copies are kept and none swims, so there is nothing left to take out and the twin
    // shows the count.
    EXPECT_EQ(Count("button_collect_disable"), 4);
    EXPECT_EQ(Count("button_put"), 0);
    EXPECT_FALSE(Active("button_collect"));
    EXPECT_TRUE(Active("button_put"));
    EXPECT_EQ(Swimming("1"), 0) << "its copy left the live aquarium";
    EXPECT_EQ(MyAquariumHelper::GetAquariumData().GetFishData("1").fish_number_aquarium, 0);
    // Fish 1 was written first into the record, which is why front() finds it. Reading storage
    // proves that the move was saved, not only shown.
    EXPECT_EQ(run.StoredRecord().aquarium_datas->front().string_fishes.front().fish_number_aquarium, 0) << "saved";

    // And back in: it drops into the live aquarium at once.
    ASSERT_TRUE(run.Tap(Info("button_layouts/button_put")));
    run.Harness().Seconds(1.5);
    EXPECT_EQ(TextAt(Info("aquarium_panel/progress_label")), "10/10");
    EXPECT_EQ(Count("button_collect"), 3);
    // The spawn queue needed its time at the start; a fish put back by hand is there within the
    // 1.5 s.
    EXPECT_EQ(Swimming("1"), 1);
    EXPECT_TRUE(card_->Find("collect_icon")->ActiveSelf());
}

TEST_F(FishInfoTest, TheCollectIconFollowsTheLastKeptCopy) {
    StartOnHub(Record(4, R"([{"string_fish": "2", "fish_number": 1, "fish_number_aquarium": 1}])"));
    FishInfoScene* info = OpenInfo("2");
    ASSERT_NE(info, nullptr);
    // The icon stands for kept copies, owned minus swimming: 1 - 1 = 0 here, and 1 once the fish
    // is taken out.
    EXPECT_FALSE(card_->Find("collect_icon")->ActiveSelf()) << "its one copy swims";
    ASSERT_TRUE(run.Tap(Info("button_layouts/button_collect")));
    run.Harness().Seconds(1.5);
    EXPECT_TRUE(card_->Find("collect_icon")->ActiveSelf()) << "shown at once";
    ASSERT_TRUE(run.Tap(Info("button_layouts/button_put")));
    run.Harness().Seconds(1.5);
    EXPECT_FALSE(card_->Find("collect_icon")->ActiveSelf());
}

TEST_F(FishInfoTest, ASpecialFishCountsItsSharedCopiesInAnyAquarium) {
    // The copies stand in the shared unique_fishes record, outside any aquarium. Two owned and
    // none swimming gives 2 kept and 0 in the tank, which holds no fish at all.
    StartOnHub(Record(4, "[]", R"({"unique_fishes": [{"string_fish": "29", "fish_number": 2, "fish_number_aquarium": 0}]})"));
    FishInfoScene* info = OpenInfo("29");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(Shown(Info("fish_display/xiyoudu/special")));
    EXPECT_EQ(Count("button_put"), 0);
    EXPECT_EQ(Count("button_collect_disable"), 2);
    EXPECT_TRUE(Active("button_put")) << "the tank has room";
    EXPECT_FALSE(Active("button_collect"));
}

TEST_F(FishInfoTest, ATankOfNoPlacesReadsItsCountOverZeroOnAnEmptyBar) {
    StartOnHub(Record(4, Owned(1)));
    // Changed after the start, when the table is loaded. One fish over zero places must not
    // divide: the label reads 1/0 and the bar stays empty.
    MyAquariumHelper::aquarium_configs[0].total_number = 0;
    ASSERT_NE(OpenInfo("1"), nullptr);
    EXPECT_EQ(TextAt(Info("aquarium_panel/progress_label")), "1/0");
    EXPECT_FLOAT_EQ(At(Info("aquarium_panel/progress_bg"))->GetComponent<UIProgress>()->Progress(), 0.f);
    // One fish already exceeds zero places, so there is no room.
    EXPECT_FALSE(Active("button_put"));
}

TEST_F(FishInfoTest, AScreenClosedMidFlightMovesNothingAndLeavesNoLock) {
    StartOnHub(Record(4, R"([{"string_fish": "2", "fish_number": 2, "fish_number_aquarium": 1}])"));
    FishInfoScene* info = OpenInfo("2");
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(run.Tap(Info("button_layouts/button_collect")));
    // Short enough to land inside the flight, whose end the other tests wait 1.5 s for.
    run.Harness().Seconds(0.2);
    // Closed from code, since the screen takes no taps while the copy is flying.
    MySceneManager::GetDefault()->Close(info);
    run.Harness().Seconds(1.5);
    // The record changes only when the flight arrives, so an interrupted one leaves the copy in
    // the tank.
    EXPECT_EQ(MyAquariumHelper::GetAquariumData().GetFishData("2").fish_number_aquarium, 1);
    FishScene* book = TopAs<FishScene>();
    ASSERT_NE(book, nullptr);
    // The book must take taps again although the screen above it closed while locked.
    EXPECT_TRUE(book->GetGraphicRaycaster());
}

TEST_F(FishInfoTest, ADecorationShowsItsTextsOrElseItsName) {
    StartOnHub(Record(4));
    // The case with texts has to come first, because the other one drops the table of texts for
    // good.
    for (const bool with_text : {true, false}) {
        SCOPED_TRACE(with_text);
        if (!with_text) MyDecorationsHelper::solitaire_decorations_describe.reset();
        auto* info = MySceneManager::GetDefault()->Popup<FishDecorationInfoScene>("fish_decoration_info_scene");
        ASSERT_NE(info, nullptr);
        bool closed = false;
        // closed lives in this round of the loop, so the screen must be closed before the round
        // ends.
        info->StartScene(*MyDecorationsHelper::GetDecorationConfig("shell_arch"), [&] { closed = true; });
        run.Harness().Frames(3);
        const std::string base = Path("fish_decoration_info_scene", "");
        // The title is the same in both rounds: without a text entry it comes from the name, while
        // the message stays empty.
        EXPECT_EQ(TextAt(base + "title_background/title_label"), "Shell Arch");
        EXPECT_EQ(TextAt(base + "message_label"),
                  with_text ? "A shell arch the fish love to swim through, again and again." : "");
        EXPECT_NE(At(base + "fish_display/fish_thumbnail/shell_arch_thumbnail(Clone)"), nullptr);
        ASSERT_TRUE(run.Tap(base + "button_layouts/button_ok"));
        // No frame has run since the tap, so the callback comes with the button press, before the
        // screen has finished closing.
        EXPECT_TRUE(closed);
        // Lets the old screen go before the next round opens another of the same name.
        run.Harness().Seconds(0.6);
    }
}

TEST_F(FishInfoTest, TheBooksOtherCardsAndItsHelpButtonAnswer) {
    StartOnHub(Record(4, Owned(2)));  // fish 1 and 2: then the arch, then fish 13 (epic, not owned)
    ASSERT_TRUE(run.Tap(kBookButton));
    run.Harness().Seconds(2.5);
    const std::string cards = Path("fish_scene", "normal_fish_view/viewport/content/normal_layout/");
    ASSERT_TRUE(run.Tap(cards + "fish_thumbnail_item_decoration(Clone)"));
    run.Harness().Seconds(0.6);
    ASSERT_NE(TopAs<FishDecorationInfoScene>(), nullptr);
    EXPECT_EQ(TextAt(Path("fish_decoration_info_scene", "title_background/title_label")), "Shell Arch");
    ASSERT_TRUE(run.Tap(Path("fish_decoration_info_scene", "title_background/close_button")));
    run.Harness().Seconds(0.6);
    ASSERT_NE(TopAs<FishScene>(), nullptr);

    // A fish not collected yet only says so.
    ASSERT_TRUE(run.Tap(cards + "fish_thumbnail_item_3(Clone)"));
    run.Harness().Seconds(0.3);
    EXPECT_NE(TopAs<FishScene>(), nullptr);
    mx::Node* canvas = TopAs<FishScene>()->node()->Find("tutorial_canvas");
    bool said = false;
    // The tips share the canvas with other children, so each child is asked for its message.
    for (std::size_t i = 0; canvas && i < canvas->ChildCount(); ++i)
        said = said || TextAt(canvas->GetChild(i)->Path() + "/message_label") == "Not collected yet.";
    EXPECT_TRUE(said);
    // Gives the message time to go before the next button is tried.
    run.Harness().Seconds(3.5);

    ASSERT_TRUE(run.Tap(Path("fish_scene", "default_layouts/title_background/help_button")));
    run.Harness().Seconds(0.2);
    EXPECT_NE(At(Path("fish_tutorial_scene", "tutorial_1")), nullptr);
}

}  // namespace
