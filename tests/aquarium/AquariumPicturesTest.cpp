// An aquarium's pictures put into images by bundle state, the gift tip over the hub's
// collection-book button (its step, its sprites, its one close), and the fish help.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/MyStackHelper.hpp"
#include "aquarium/AquariumData.hpp"
#include "aquarium/AquariumScreenFixture.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/Input.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/Sprite.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/DelayBehaviour.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MouseDownHelper.hpp"
#include "framework/SpriteHelper.hpp"
#include "support/UiTap.hpp"

namespace {

// Cases run on a hub brought up by the base fixture, where game time moves only through the
// harness, so each wait below is chosen against the delays of the code under test. The tip is
// looked up afresh on each check instead of being kept, because a closed tip's pointer can't be
// used any more.
class AquariumPicturesTest : public AquariumScreenTest {
protected:
    // Gives null when the hub, its canvas or the clone is absent, and also when the clone is
    // already marked for destruction. A tip counts as closed from the moment its destruction is
    // asked for, not from the frame in which the node goes.
    static mx::Node* FindTip() {
        HomeScene* hub = MyAquariumHelper::FindHub();
        mx::Node* canvas = hub ? hub->node()->Find("tutorial_canvas") : nullptr;
        mx::Node* tip = canvas ? canvas->Find("message_little_label(Clone)") : nullptr;
        return tip && !tip->IsPendingDestroy() ? tip : nullptr;
    }
    // A press somewhere on the screen that hits nothing in particular.
    void PressAnywhere() { TapAt(run.Harness(), {540, 1200}); }
};

TEST_F(AquariumPicturesTest, PicturesComeFromTheThumbnailBundleByItsState) {
    StartOnHub(Record(2));
    // The picture updates are routines and need a behaviour to run on; the image nodes of the
    // cases hang below the same host.
    auto* host = mx::Node::Create("picture host")->AddComponent<DelayBehaviour>();
    // Stands for the sprite an image had before the update. It must not be null, or the "old" and
    // "none" results could not be told apart.
    auto fallback = LoaderHelper::GetAsset<mx::Sprite>("aquarium_picture_placeholder");
    ASSERT_NE(fallback, nullptr);
    enum class State { Loaded, OnDevice, Missing };
    enum class Kind { Thumbnail, Small, Background };
    struct Case {
        Kind kind;
        State state;
        bool old_sprite;
        bool shown;
        const char* sprite;  // "old", "none" or the bundle's picture
    };
    // A missing picture is handled differently by kind. Thumbnail and Small keep an old sprite,
    // and a Thumbnail with nothing to keep is switched off. Background drops the old sprite but
    // leaves the image enabled, hence "none" together with shown = true.
    const Case cases[] = {
        {Kind::Thumbnail, State::Loaded, false, true, "thumbnail.png"},
        {Kind::Thumbnail, State::OnDevice, false, true, "thumbnail.png"},
        {Kind::Thumbnail, State::Missing, true, true, "old"},
        {Kind::Thumbnail, State::Missing, false, false, "none"},
        {Kind::Small, State::OnDevice, true, true, "thumbnail_small.png"},
        {Kind::Small, State::Missing, true, true, "old"},
        {Kind::Background, State::Loaded, true, true, "background_small.png"},
        {Kind::Background, State::Missing, true, true, "none"},
    };
    for (const Case& c : cases) {
        // Missing is made by asking for another id, not by removing a file; the bundle prepared
        // below is that of aquarium_002 in every case.
        const std::string id = c.state == State::Missing ? "aquarium_009" : "aquarium_002";
        SCOPED_TRACE(id + " kind " + std::to_string(static_cast<int>(c.kind)) + " state " +
                     std::to_string(static_cast<int>(c.state)));
        const std::string bundle = MyAquariumHelper::ThumbnailBundle("aquarium_002");
        // Earlier cases may have left the bundle loaded, so it is unloaded first; otherwise
        // OnDevice would only repeat the Loaded case.
        if (c.state == State::OnDevice) AssetbundleHelper::UnloadAssetBundles(std::vector<std::string>{bundle}, true);
        if (c.state == State::Loaded) {
            ASSERT_TRUE(AssetbundleHelper::LoadBundleNow(bundle));
        }
        mx::Node* node = mx::Node::Create("image", host->node());
        auto* image = node->AddComponent<mx::Image>();
        // Without this step the image starts with no sprite, which is what separates the two
        // Missing thumbnail rows.
        if (c.old_sprite) image->SetSprite(fallback);
        switch (c.kind) {
            case Kind::Thumbnail:
                host->StartRoutine(MyAquariumHelper::UpdateAquariumThumbnail(id, node));
                break;
            case Kind::Small:
                host->StartRoutine(MyAquariumHelper::UpdateAquariumThumbnailSmall(id, node));
                break;
            case Kind::Background:
                host->StartRoutine(MyAquariumHelper::UpdateBackgroundSmall(id, node));
                break;
        }
        // The routine gets two frames to finish, also when it has to load the bundle itself.
        run.Harness().Frames(2);
        EXPECT_EQ(image->enabled, c.shown);
        const std::string want = c.sprite;
        // The expected picture is fetched by name from the bundle and compared by pointer, so a
        // copy or a picture of another name fails. For an OnDevice row this relies on the routine
        // having loaded the bundle.
        if (want == "old")
            EXPECT_EQ(image->GetSprite(), fallback);
        else if (want == "none")
            EXPECT_EQ(image->GetSprite(), nullptr);
        else
            EXPECT_EQ(image->GetSprite(), LoaderHelper::GetAsset<mx::Sprite>(std::vector<std::string>{bundle}, want));
    }
}

TEST_F(AquariumPicturesTest, TheGiftTipShowsTheRewardsBoxAndClosesOnceByPressOrTimer) {
    StartOnHub(Record(4, Owned(9)));  // nine fish and the arch: gifts 1 and 2 are reached
    HomeScene* hub = run.Hub();
    // Both times count from the end of the 0.25 s pop-in, not from the creation of the tip.
    struct Case {
        const char* name;
        double press_at;  // seconds after the pop-in; < 0: none
        double closed_by;
    };
    for (const Case& c : {Case{"a press at 2.9 s", 2.9, 3.1}, Case{"nobody presses", -1, 3.3}}) {
        SCOPED_TRACE(c.name);
        // The index is 0-based while the sprite names count from 1: index 1 is gift 2, so the
        // box's upper half is gift_2_2 and its lower half gift_2_1.
        mx::Node* tip = MyAquariumHelper::CreateGiftTips(hub->fish_button->node(), 1);
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(TextAt(std::string(tip->Path()) + "/message_label"), "A collection gift is ready!");
        EXPECT_EQ(ImageAt(tip->Find("gift/up"))->GetSprite(), SpriteHelper::GetSrpite("fish_gift_atlas", "gift_2_2"));
        EXPECT_EQ(ImageAt(tip->Find("gift/down"))->GetSprite(), SpriteHelper::GetSrpite("fish_gift_atlas", "gift_2_1"));
        run.Harness().Seconds(0.25);  // popped in
        if (c.press_at >= 0) {
            // Stops 0.05 s short of the listed time to see that the tip is still up just before
            // the press, so that its closing can be put down to the press.
            run.Harness().Seconds(c.press_at - 0.05);
            ASSERT_NE(FindTip(), nullptr);
            PressAnywhere();
        }
        // For the press this waits 3.1 - 2.9 + 0.2 = 0.4 s, which ends about 3.25 s after the
        // pop-in, before the 3.3 s listed for an untouched tip. With no press it waits 3.3 + 0.2 =
        // 3.5 s.
        run.Harness().Seconds(c.closed_by - (c.press_at >= 0 ? c.press_at : 0) + 0.2);
        EXPECT_EQ(FindTip(), nullptr);
        EXPECT_TRUE(MouseDownHelper::Get()->onMouseDownClick.empty()) << "its watcher goes with it";
        run.Harness().Seconds(3);  // a late timer finds nothing to close
    }
}

TEST_F(AquariumPicturesTest, TheGiftTipStepShowsOnlyWithAClaimableGiftAndTheBook) {
    struct Case {
        const char* name;
        int fishes;
        bool shown;
    };
    // The game is started once and both cases share it. Fish added by a case stay in the reef, so
    // the case with nothing to claim has to come first.
    bool started = false;
    for (const Case& c : {Case{"nothing to claim", 0, false}, Case{"gift 1 is waiting", 4, true}}) {
        SCOPED_TRACE(c.name);
        if (!started) StartOnHub(Record(4));
        started = true;
        AquariumData& reef = MyAquariumHelper::GetAquariumData("aquarium_001");
        // Adds fish 1 to 4 for the second case; with 0 the loop does nothing and the reef stays as
        // the record left it, without fish.
        for (int i = 1; i <= c.fishes; ++i) reef.AppendFish(std::to_string(i));
        bool next = false;
        MyAquariumHelper::AppendCollectRewardMessage();
        // A second step queued behind the tip's shows whether the queue was held. The lambda sets
        // the flag and returns true in one expression.
        MyStackHelper::AppendStack([&] { return next = true; }, 1, "next");
        MyStackHelper::UpdateStack();
        EXPECT_EQ(next, !c.shown) << "the queue goes on at once when nothing shows";
        run.Harness().Seconds(1.2);
        mx::Node* tip = FindTip();
        EXPECT_EQ(tip != nullptr, c.shown);
        if (tip) {
            EXPECT_EQ(ImageAt(tip->Find("gift/up"))->GetSprite(), SpriteHelper::GetSrpite("fish_gift_atlas", "gift_1_2"));
            // World units are a hundredth of canvas units here, so 200 units above the button read
            // as a difference of 2.
            EXPECT_NEAR(tip->WorldPosition().y - run.Hub()->fish_button->node()->WorldPosition().y, 2, 0.05)
                << "200 units above the button";
        }
        // The "next" step may still be waiting when the tip was shown, and its lambda refers to
        // this pass's local flag. It must be dropped before that flag goes out of scope.
        MyStackHelper::ClearStack();
    }
}

TEST_F(AquariumPicturesTest, TheHelpComesInPartByPartAndClosesOnlyThen) {
    StartOnHub(Record(2));
    BaseScene* help = MyAquariumHelper::ViewTutorialScene();
    ASSERT_NE(help, nullptr);
    const std::string close = Path("fish_tutorial_scene", "close_button");
    // Parts that have not come in yet exist at scale 0, so they are found by path from the start
    // and progress is read from their scale.
    EXPECT_FLOAT_EQ(At(close)->scale.x, 0);
    EXPECT_FLOAT_EQ(At(Path("fish_tutorial_scene", "tutorial_2"))->scale.x, 0);
    // At 0.8 s the first part is fully in while the close button is not usable yet; the further
    // 0.3 s brings the button to full scale, and only then does the back key count.
    run.Harness().Seconds(0.8);
    EXPECT_FLOAT_EQ(At(Path("fish_tutorial_scene", "tutorial_1"))->scale.x, 1);
    run.Back();  // not bound yet: the back key does nothing
    run.Harness().Frames(2);
    EXPECT_EQ(Top(), help);
    run.Harness().Seconds(0.3);
    EXPECT_FLOAT_EQ(At(close)->scale.x, 1);
    run.Back();
    run.Harness().Frames(2);
    EXPECT_EQ(Top(), run.Hub());
}

}  // namespace
