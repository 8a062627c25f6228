// The aquarium chooser as the player opens it from the hub: its items by level, their
// pictures, the pop-in, the level bar, the tips of a locked aquarium, and what choosing
// an open one does (close, toasts, or the switch to a new hub).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameData.hpp"
#include "app/MyStackHelper.hpp"
#include "aquarium/AquariumScreenFixture.hpp"
#include "aquarium/AquariumsScene.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/Time.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/Sprite.hpp"
#include "framework/LoaderHelper.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Canvas.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/MemoryStringExtensions.hpp"
#include "framework/TransformExtension.hpp"
#include "framework/UIProgress.hpp"
#include "screens/MyExperienceHelper.hpp"

namespace {

// Drives the chooser through real taps on node paths. A test first puts a record on the hub with
// StartOnHub, changes the catalogue or level tables if it needs to, and then opens the chooser,
// because the items are built from those tables on opening.
class AquariumChooserTest : public AquariumScreenTest {
protected:
    // The chooser as the aquarium button opens it, `seconds` later.
    AquariumsScene* Open(double seconds = 0.6) {
        // EXPECT is used because a gtest ASSERT cannot stand in a function that returns a value.
        // Callers therefore check the returned pointer themselves before they go on.
        EXPECT_TRUE(run.Tap(kAquariumButton));
        run.Harness().Seconds(seconds);
        return TopAs<AquariumsScene>();
    }
    // Builds the node path of an item or of something below it: Item("aquarium_003", "lock") ends
    // in content/aquarium_003/lock, and without a second argument no slash is left at the end.
    static std::string Item(std::string_view id, std::string_view below = {}) {
        std::string p = Path("aquariums_scene", "aquarium_view/viewport/content/") + std::string(id);
        if (!below.empty()) p += "/" + std::string(below);
        return p;
    }
    // The list scrolled so that the item stands in the middle of the view.
    void ScrollTo(const std::string& item) {
        TransformExtension::CenterToSelected(At(item), 0);
        run.Harness().Frames(2);
    }
    static bool AquariumDrawn() {
        // A missing background, a missing main_canvas and a missing Canvas each count as not
        // drawn, so a false result does not prove that the aquarium still exists.
        mx::Node* canvas = MyAquariumHelper::aquarium_background.Get();
        canvas = canvas ? canvas->Find("main_canvas") : nullptr;
        auto* c = canvas ? canvas->GetComponent<mx::Canvas>() : nullptr;
        return c && c->enabled;
    }
};

TEST_F(AquariumChooserTest, ItemsFollowTheCatalogueWithLockedOnesGreyAndTheComingSoonLast) {
    // The stored level counts from 0 and the shown one from 1, so a record of 4 appears as level
    // 5.
    StartOnHub(Record(4, "[]", R"({"total_experience": 50})"));  // shown level 5, half of its 100
    // Tapped directly instead of through Open, whose 0.6 seconds would let the pop-in pass before
    // it could be measured.
    ASSERT_TRUE(run.Tap(kAquariumButton));
    AquariumsScene* chooser = TopAs<AquariumsScene>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_FALSE(AquariumDrawn()) << "the live aquarium is hidden behind it";

    // The pop-in: child k grows from 0 after k x 0.05 s.
    mx::Node* list = At(Path("aquariums_scene", "aquarium_view/viewport/content"));
    ASSERT_NE(list, nullptr);
    // -1 means that the child has not been seen growing yet, which keeps the first sighting from
    // being overwritten by later frames.
    std::vector<double> started(4, -1);
    const double opened = mx::Time::GameTime();
    // Steps one frame at a time, because the start of a child is known no more exactly than a
    // frame. Half a second is ample, as the last of the four begins 0.15 seconds after the first.
    while (mx::Time::GameTime() - opened < 0.5) {
        run.Harness().Frames(1);
        for (std::size_t k = 0; k < list->ChildCount() && k < started.size(); ++k)
            if (started[k] < 0 && list->GetChild(k)->scale.x > 0) started[k] = mx::Time::GameTime() - opened;
    }
    ASSERT_EQ(list->ChildCount(), 4u);
    // Measured from child 0, so any delay before the list appears cancels out. The expected gaps
    // are 0.05, 0.10 and 0.15 seconds, with 0.02 allowed for frame length. A child that never grew
    // keeps its -1 and fails here.
    for (std::size_t k = 1; k < started.size(); ++k) EXPECT_NEAR(started[k] - started[0], 0.05 * k, 0.02) << k;
    EXPECT_EQ(list->GetChild(3)->name, "aquarium_thumbnail_comingsoon_item(Clone)");

    struct Expect {
        const char* id;
        bool ribbon, locked;
        const char* title;
    };
    // One item for each state: the aquarium being played has the ribbon, the second is open, and
    // the third needs level 10 while the player shows 5, so it has the lock, its label and a grey
    // picture.
    for (const Expect& e : {Expect{"aquarium_001", true, false, "Coral Reef"}, Expect{"aquarium_002", false, false, "Kelp Forest"},
                            Expect{"aquarium_003", false, true, "Deep Trench"}}) {
        SCOPED_TRACE(e.id);
        EXPECT_EQ(Shown(Item(e.id, "ribbon")), e.ribbon);
        EXPECT_EQ(Shown(Item(e.id, "lock")), e.locked);
        EXPECT_EQ(Shown(Item(e.id, "lock_label")), e.locked);
        EXPECT_EQ(TextAt(Item(e.id, "title_label")), e.title);
        EXPECT_EQ(ImageAt(At(Item(e.id, "background")))->GetGray(), e.locked);
        EXPECT_EQ(ImageAt(At(Item(e.id, "front")))->GetSprite() != nullptr, true);
        // Both pictures from the aquarium's thumbnail bundle.
        EXPECT_TRUE(ImageAt(At(Item(e.id, "Image")))->enabled);
        EXPECT_TRUE(ImageAt(At(Item(e.id, "background")))->enabled);
    }
    EXPECT_EQ(TextAt(Item("aquarium_003", "lock_label")), "Unlocks at level 10");
    EXPECT_EQ(TextAt(Item("aquarium_003", "lock_label/level_icon/level_label")), "10");
    // The list has four children but three entries here: the coming-soon item is not counted among
    // the aquariums.
    EXPECT_EQ(chooser->aquarium_thumbnail_items.size(), 3u);
    EXPECT_EQ(chooser->GetAquariumTransfromByName(*MyAquariumHelper::GetAquariumConfig("aquarium_002")),
              At(Item("aquarium_002")));

    // The level panel: shown level 5, 50 of 100.
    const std::string panel = Path("aquariums_scene", "default_layouts/level_panel/");
    EXPECT_EQ(TextAt(panel + "level_icon/level_label"), "5");
    EXPECT_EQ(TextAt(panel + "progress/title"), "50");
    EXPECT_FLOAT_EQ(At(panel + "progress")->GetComponent<UIProgress>()->Progress(), 0.5f);

    // A locked item opens its tips; OK closes them.
    ASSERT_TRUE(run.Tap(Item("aquarium_003")));
    run.Harness().Seconds(0.6);
    ASSERT_NE(At(Path("aquariums_tips_scene", "")), nullptr);
    EXPECT_EQ(TextAt(Path("aquariums_tips_scene", "exp/level")), "10");
    EXPECT_EQ(TextAt(Path("aquariums_tips_scene", "label_title")), "Unlocks at level 10");
    ASSERT_TRUE(run.Tap(Path("aquariums_tips_scene", "btn_ok")));
    run.Harness().Seconds(0.6);
    // Compares pointers, so the chooser must have stayed beneath the tips instead of being built
    // again.
    EXPECT_EQ(Top(), chooser);

    // The coming-soon item only says so.
    const std::string soon = Path("aquariums_scene", "aquarium_view/viewport/content/aquarium_thumbnail_comingsoon_item(Clone)");
    ScrollTo(soon);
    ASSERT_TRUE(run.Tap(soon));
    run.Harness().Frames(1);
    EXPECT_EQ(ToastText(), "More aquariums soon!");
    EXPECT_EQ(Top(), chooser);
}

TEST_F(AquariumChooserTest, ALevelEqualToTheUnlockLevelOpensItAndTheBarOfABandOfNoneIsEmpty) {
    // Stored 9 is shown as 10, exactly the unlock level of aquarium_003, so the comparison has to
    // include equality.
    StartOnHub(Record(9, "[]", R"({"total_experience": 30})"));  // shown level 10
    // The table is replaced after the hub has started and before the chooser opens. With 30
    // experience against a band of 0 a plain division would not give a usable number; the bar has
    // to show 0.
    MyExperienceHelper::level_experience_configs.clear();
    MyExperienceHelper::level_experience_configs.push_back({1, 99, 0});  // a band of 0
    AquariumsScene* chooser = Open();
    ASSERT_NE(chooser, nullptr);
    EXPECT_FALSE(Shown(Item("aquarium_003", "lock")));
    EXPECT_FALSE(ImageAt(At(Item("aquarium_003", "background")))->GetGray());
    EXPECT_FLOAT_EQ(At(Path("aquariums_scene", "default_layouts/level_panel/progress"))->GetComponent<UIProgress>()->Progress(),
                    0.f);
}

TEST_F(AquariumChooserTest, TheCurrentItemClosesLikeTheCloseButtonAndBothGiveTheAquariumBack) {
    StartOnHub(Record(4));
    // The second pass opens the chooser again after the first has closed it, so it also covers
    // loading the pictures anew.
    for (const std::string& close : {Path("aquariums_scene", "default_layouts/close_button"), Item("aquarium_001")}) {
        SCOPED_TRACE(close);
        ASSERT_NE(Open(), nullptr);
        // Shows that the bundle was loaded while the chooser was open; otherwise its absence after
        // closing would prove nothing.
        ASSERT_TRUE(mx::AssetBundles::Find("aquarium_002_thumbnail.assetbundle"));
        ASSERT_TRUE(run.Tap(close));
        run.Harness().Seconds(0.6);
        EXPECT_EQ(Top(), run.Hub());
        EXPECT_TRUE(AquariumDrawn());
        EXPECT_FALSE(mx::AssetBundles::Find("aquarium_002_thumbnail.assetbundle"))
            << "the pictures are let go";
        EXPECT_EQ(GameData::Get().play_string_aquarium, "aquarium_001");
    }
}

TEST_F(AquariumChooserTest, ChoosingAnotherOpenAquariumSwitchesOrSaysWhyNot) {
    StartOnHub(Record(4));
    // An open aquarium of the catalogue whose bundles this device lacks.
    AquariumConfig missing = *MyAquariumHelper::GetAquariumConfig("aquarium_002");
    // A copy of aquarium_002 under an id that has no bundles. Unlock level 1 is below the shown 5,
    // so the missing files are the reason for the refusal, not a lock.
    missing.string_aquarium = "aquarium_009";
    missing.unlock_level = 1;
    // Added at the end so that index 1 remains aquarium_002, which the loop below relies on.
    MyAquariumHelper::aquarium_configs.push_back(missing);
    struct Case {
        const char* name;
        const char* id;
        const char* start_version;  // of aquarium_002
        const char* toast;          // nullptr: the switch
    };
    // The switch has to come last, since it replaces the hub. The two refusals leave the chooser
    // open and close it by its button, so the next case starts from the hub again.
    for (const Case& c : {Case{"not on the device", "aquarium_009", "", "Still downloading, try again soon."},
                          Case{"too new for this version", "aquarium_002", "9.0", "Update the game to visit it."},
                          Case{"open and here", "aquarium_002", "", nullptr}}) {
        SCOPED_TRACE(c.name);
        // Set before opening in each pass, which also takes the "9.0" of the second case away
        // again for the third.
        MyAquariumHelper::aquarium_configs[1].start_version = c.start_version;
        ASSERT_NE(Open(), nullptr);
        ScrollTo(Item(c.id));
        ASSERT_TRUE(run.Tap(Item(c.id)));
        run.Harness().Frames(2);
        if (c.toast) {
            EXPECT_EQ(ToastText(), c.toast);
            run.Harness().Seconds(3);  // the toast goes
            ASSERT_NE(TopAs<AquariumsScene>(), nullptr) << "the chooser stays";
            ASSERT_TRUE(run.Tap(Path("aquariums_scene", "default_layouts/close_button")));
            run.Harness().Seconds(0.6);
            continue;
        }
        // The switch takes an unknown number of frames, so the test waits for the change scene to
        // appear, for at most 10 seconds.
        ASSERT_TRUE(run.Harness().RunUntil(
            [] { return At("_Scene_Manager/default/aquarium_change_scene(Clone)") != nullptr; }, 10, "the new hub"));
        // The id is held in three places: the live record, the stored record and the helper's own
        // static. All three must agree, or a restart could bring back the old aquarium.
        EXPECT_EQ(GameData::Get().play_string_aquarium, "aquarium_002");
        EXPECT_EQ(run.StoredRecord().play_string_aquarium, "aquarium_002") << "saved with the switch";
        EXPECT_EQ(MyAquariumHelper::play_string_aquarium, "aquarium_002");
        EXPECT_NE(run.Hub(), nullptr);
        // Looks through the whole stack, because a chooser left beneath the new hub would not be
        // seen from the top.
        for (BaseScene* scene : MySceneManager::GetDefault()->GetScenes())
            EXPECT_EQ(dynamic_cast<AquariumsScene*>(scene), nullptr) << "the new hub replaced the chooser";
    }
}

TEST_F(AquariumChooserTest, ASecondQuickTapOnAnotherOpenItemFallsInTheInputBlock) {
    StartOnHub(Record(4));
    // This makes the first tap harmless: it raises a toast and leaves the chooser open, so a
    // closing could come from the second tap alone.
    MyAquariumHelper::aquarium_configs[1].start_version = "9.0";  // the Kelp Forest only says why not
    AquariumsScene* chooser = Open();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(run.Tap(Item("aquarium_002")));
    ASSERT_TRUE(run.Tap(Item("aquarium_001")));  // would close it
    // Long enough for a close to finish, as the last tap below shows. The chooser still being on
    // top therefore means that the second tap was dropped, not that it was slow.
    run.Harness().Seconds(0.6);
    EXPECT_EQ(Top(), chooser);
    ASSERT_TRUE(run.Tap(Item("aquarium_001")));  // once the block has passed, it does
    run.Harness().Seconds(0.6);
    EXPECT_EQ(Top(), run.Hub());
}

TEST_F(AquariumChooserTest, AnItemWithoutItsPictureBundleShowsTheComingSoonPicture) {
    StartOnHub(Record(4));
    // The Kelp Forest's pictures are not on this device.
    AquariumConfig missing = *MyAquariumHelper::GetAquariumConfig("aquarium_002");
    // The copy keeps the unlock level and names of aquarium_002, and the new id is what leads to
    // bundles that do not exist.
    missing.string_aquarium = "aquarium_009";
    MyAquariumHelper::aquarium_configs.push_back(missing);
    ASSERT_NE(Open(), nullptr);
    mx::Image* big = ImageAt(At(Item("aquarium_009", "background")));
    mx::Image* small = ImageAt(At(Item("aquarium_009", "Image")));
    ASSERT_TRUE(big && small);
    EXPECT_TRUE(big->enabled);
    ASSERT_NE(big->GetSprite(), nullptr);
    // The same sprite object is expected, not merely a similar picture, so the fallback must come
    // from the shared asset.
    EXPECT_EQ(big->GetSprite(), LoaderHelper::GetAsset<mx::Sprite>(AquariumsScene::kComingSoonPicture));
    EXPECT_FALSE(small->enabled) << "no small picture";
}

}  // namespace
