// MyAquariumHelper's pictures and small services around the aquarium: an aquarium's
// pictures from its thumbnail bundle into screen images, the gift tip over the hub's
// collection-book button, and the three-picture help of the collection.

#include <memory>
#include <string>
#include <vector>

#include "app/MyStackHelper.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "engine/bundle/Sprite.hpp"
#include "engine/layout/LayoutRebuilder.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/TweenHandle.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/BackgroundCanvas.hpp"
#include "framework/BaseScene.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MouseDownHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/SceneEffects.hpp"
#include "framework/SpriteHelper.hpp"
#include "framework/TransformExtension.hpp"
#include "screens/HomeScene.hpp"
#include "screens/SceneBinding.hpp"
#include "screens/TutorialHelper.hpp"

using namespace scenebinding;

namespace {

// Fills aquarium images from a per-aquarium thumbnail bundle, shows a gift tip by the hub's button
// and plays the help scene's staged entrance. The three public picture routines differ only in the
// enum value they hand to PutPicture, which looks for the sprite, loads the bundle on a miss and
// looks again. The gift tip's callbacks share one GiftTip record, whose Close drops the press
// watcher and the tweens before the node shrinks away. Code that resumes after a wait, or runs as
// a callback, reaches its nodes through weak references, because the scene may be gone by then.
enum class Picture { Thumbnail, Small, Background };

// A value outside the enum falls past the switch to the empty view, so each path returns
// something.
std::string_view SpriteName(Picture picture) {
    switch (picture) {
        case Picture::Thumbnail:
            return MyAquariumHelper::kThumbnail;
        case Picture::Small:
            return MyAquariumHelper::kThumbnailSmall;
        case Picture::Background:
            return MyAquariumHelper::kBackgroundSmall;
    }
    return {};
}

// Looks in this aquarium's own thumbnail bundle only. An empty result is what makes PutPicture
// load the bundle and ask a second time.
std::shared_ptr<const mx::Sprite> ThumbnailSprite(const std::string& string_aquarium, std::string_view sprite) {
    return LoaderHelper::GetAsset<mx::Sprite>(std::vector<std::string>{MyAquariumHelper::ThumbnailBundle(string_aquarium)},
                                              sprite);
}

// The one picture routine: the thumbnails hide the image while they look and keep its old
// sprite when none comes; the background strip takes whatever it finds.
mx::Routine PutPicture(std::string string_aquarium, mx::Node* image_node, Picture picture) {
    // Held weakly because the bundle load below can outlast the image; a null node gives an empty
    // reference and ends the routine at once.
    mx::Weak<mx::Image> weak(image_node ? image_node->GetComponent<mx::Image>() : nullptr);
    if (!weak) {
        mx::log::Warningf("[Aquarium] no image for {}'s {}", string_aquarium, SpriteName(picture));
        co_return;
    }
    const bool thumbnail = picture != Picture::Background;
    if (thumbnail) weak.Get()->enabled = false;
    std::shared_ptr<const mx::Sprite> sprite = ThumbnailSprite(string_aquarium, SpriteName(picture));
    if (!sprite) {
        if (mx::Image* image = weak.Get(); image && thumbnail) image->enabled = false;
        {
            // The braces end the load routine's life before the second lookup.
            mx::Routine load = AssetbundleHelper::LoadingBundle(MyAquariumHelper::ThumbnailBundle(string_aquarium));
            co_await load;
        }
        sprite = ThumbnailSprite(string_aquarium, SpriteName(picture));
    }
    // Fetched afresh after the wait: a pointer taken before the load could dangle by now.
    mx::Image* image = weak.Get();
    if (!image) co_return;
    if (!sprite)
        mx::log::Warningf("[Aquarium] {} has no {}", MyAquariumHelper::ThumbnailBundle(string_aquarium),
                          SpriteName(picture));
    // With no sprite, a thumbnail keeps its old one and is shown again if it had one, while the
    // background strip is set to the empty sprite and stays enabled.
    if (sprite || !thumbnail) image->SetSprite(sprite);
    // A thumbnail with nothing to show would be a blank rectangle: it stays hidden.
    image->enabled = !thumbnail || image->GetSprite() != nullptr;
    if (thumbnail) co_await mx::NextFrame();
}

// One gift tip: closed once, by the press watcher or the timer, which both go then.
struct GiftTip {
    mx::Weak<mx::Node> node;
    mx::Weak<mx::Node> gift;
    // Stays 0 until the pop-in has ended, since the watcher is only started then.
    std::uint64_t watcher = 0;
    mx::TweenHandle timer;
    mx::TweenHandle shake;
    bool closing = false;

    // Takes the record by shared pointer, so it outlives the callbacks that Close itself removes.
    static void Close(const std::shared_ptr<GiftTip>& tip) {
        if (tip->closing) return;
        // Set before anything is torn down, so a second call from the other trigger returns
        // straight away and the closing tween is started once.
        tip->closing = true;
        MouseDownHelper::RemoveMouseDownClick(tip->watcher);
        tip->timer.Kill();
        tip->shake.Kill();
        mx::Node* n = tip->node.Get();
        // The node may already have gone with its canvas; the watcher and tweens are released by
        // this point, so nothing else is left to do.
        if (!n || n->IsPendingDestroy()) return;
        mx::Weak<mx::Node> weak(n);
        TransformExtension::DOScale(n, 1.f, 1.1f, 0.05f, 0.f, 0.15f).OnComplete([weak] {
            if (mx::Node* gone = weak.Get()) mx::Destroy(gone);
        });
    }
};

// A missing node or image is passed over silently, but a missing sprite hides the node, so the
// model's placeholder picture is not shown as if it were the gift.
void SetGiftSprite(mx::Node* tip, std::string_view path, const std::string& sprite_name) {
    mx::Node* n = tip->Find(path);
    mx::Image* image = n ? n->GetComponent<mx::Image>() : nullptr;
    if (!image) return;
    auto sprite = SpriteHelper::GetSrpite(MyAquariumHelper::kGiftAtlas, sprite_name);
    if (!sprite) {
        mx::log::Warningf("[Aquarium] {} has no {}; the gift tip shows none", MyAquariumHelper::kGiftAtlas,
                          sprite_name);
        n->SetActive(false);
        return;
    }
    image->SetSprite(sprite);
}

}  // namespace

// For example "reef" gives "reef_thumbnail.assetbundle". Lookup and loading both build the name
// here, so they have to agree.
std::string MyAquariumHelper::ThumbnailBundle(std::string_view string_aquarium) {
    return std::string(string_aquarium) + "_thumbnail.assetbundle";
}

HomeScene* MyAquariumHelper::FindHub() {
    // A hub that is already being destroyed is skipped, so callers may start routines on the
    // result; they must still handle null.
    for (BaseScene* scene : MySceneManager::GetDefault()->GetScenes())
        if (auto* hub = dynamic_cast<HomeScene*>(scene); hub && !hub->IsPendingDestroy()) return hub;
    return nullptr;
}

// --- pictures ---

mx::Routine MyAquariumHelper::UpdateAquariumThumbnail(std::string string_aquarium, mx::Node* image) {
    mx::Routine put = PutPicture(std::move(string_aquarium), image, Picture::Thumbnail);
    co_await put;
}

mx::Routine MyAquariumHelper::UpdateAquariumThumbnailSmall(std::string string_aquarium, mx::Node* image) {
    mx::Routine put = PutPicture(std::move(string_aquarium), image, Picture::Small);
    co_await put;
}

mx::Routine MyAquariumHelper::UpdateBackgroundSmall(std::string string_aquarium, mx::Node* image) {
    mx::Routine put = PutPicture(std::move(string_aquarium), image, Picture::Background);
    co_await put;
}

// --- the gift tip ---

void MyAquariumHelper::AppendCollectRewardMessage() {
    MyStackHelper::AppendStack(
        [] {
            // -1 means no reward can be collected; 0 is a valid position, so the test must not
            // become a plain truth check.
            const int position = CollectionRewardAble();
            if (position == -1) return false;
            HomeScene* hub = FindHub();
            mx::Node* button = hub && hub->fish_button ? hub->fish_button->node() : nullptr;
            if (!button) return false;
            mx::Weak<mx::Node> weak(button);
            // The button is looked up again after the delay, and no tip is made if it has gone
            // meanwhile.
            MyStackHelper::DelayStack(1, [weak, position] {
                if (mx::Node* b = weak.Get()) CreateGiftTips(b, position);
            });
            return true;
        },
        0, "MyAquariumHelper::AppendCollectRewardMessage");
}

mx::Node* MyAquariumHelper::CreateGiftTips(mx::Node* button, int position) {
    BaseScene* screen = button ? button->GetComponentInParent<BaseScene>() : nullptr;
    auto model = LoaderHelper::GetAsset<mx::Template>(kGiftTip);
    BackgroundCanvas* canvas = screen ? TutorialHelper::FindCanvas(screen, TutorialHelper::kCanvas, 5) : nullptr;
    if (!model || !canvas) {
        mx::log::Errorf("[Aquarium] no gift tip: {}", !model ? std::string(kGiftTip) + " is missing"
                                                               : std::string("the button is on no screen"));
        return nullptr;
    }
    // Created under the button first and then moved to the canvas. The offset of 200 comes after
    // the move, so it is applied under the tip's final parent.
    mx::Node* tip = model->Instantiate(button);
    tip->SetParent(canvas->node(), true);
    tip->position.y += 200;
    SetText(tip, "message_label", Text("message_gift_unlock"));
    // Positions count from zero and sprite names from one: position 0 uses "gift_1_2" for the
    // upper part and "gift_1_1" for the lower.
    const std::string number = std::to_string(position + 1);
    SetGiftSprite(tip, "gift/up", "gift_" + number + "_2");
    SetGiftSprite(tip, "gift/down", "gift_" + number + "_1");
    // Must follow the text and the sprites, because the layout is worked out from what they
    // contain.
    mx::LayoutRebuilder::ForceRebuild(tip);

    auto life = std::make_shared<GiftTip>();
    life->node = tip;
    life->gift = tip->Find("gift");
    // The watcher and the timer start only when the pop-in completes, so a press during the growth
    // does not close the tip and kGiftTipSeconds counts from full size.
    TransformExtension::DOScale(tip, 0.5f, 1.1f, 0.15f, 1.f, 0.05f).OnComplete([life] {
        if (life->closing) return;
        if (mx::Node* gift = life->gift.Get())
            life->shake = TransformExtension::DOShakeRotateZ(gift, 10, 4, 1).SetLoops(-1);
        life->watcher = MouseDownHelper::StartMouseDownClick([life] { GiftTip::Close(life); });
        mx::Tween& timer = mx::Tweens::DelayedCall(kGiftTipSeconds, [life] { GiftTip::Close(life); });
        // Ties the timer to the tip's node, so the delayed call does not depend on the record
        // alone.
        if (mx::Node* n = life->node.Get()) timer.SetTarget(mx::NodeTarget(n), mx::NodeAlive(n));
        life->timer = timer;
    });
    MyStackHelper::AppendInputBusy(0.5f, nullptr);
    return tip;
}

// --- the help pages ---

BaseScene* MyAquariumHelper::ViewTutorialScene() {
    BaseScene* help = MySceneManager::GetDefault()->Popup<BaseScene>(kHelpScene, {}, {}, {}, 0.9f);
    if (!help) {
        mx::log::Errorf("[Aquarium] {} cannot be opened; no help", kHelpScene);
        return nullptr;
    }
    // Run on the help scene itself, not on the caller's scene, as it animates that scene's own
    // nodes.
    help->StartRoutine(UpdateTutorialScene(help));
    return help;
}

mx::Routine MyAquariumHelper::UpdateTutorialScene(BaseScene* tutorial_scene) {
    if (!tutorial_scene) co_return;
    mx::Node* root = tutorial_scene->node()->Find("main_canvas/root");
    if (!root) co_return;
    std::vector<mx::Weak<mx::Node>> parts;
    // The order here is the order of appearance. A missing part still takes a slot as an empty
    // reference, so the others keep their timing.
    for (std::string_view path : {"tutorial_1", "next_1", "tutorial_2", "next_2", "tutorial_3", "close_button"}) {
        mx::Node* part = root->Find(path);
        // All the parts are hidden in this loop, before the first wait, so none shows ahead of its
        // turn.
        if (part) part->scale = {0, 0, 1};
        parts.emplace_back(part);
    }
    const mx::WaitSeconds between(0.15);
    for (const mx::Weak<mx::Node>& weak : parts) {
        // Each part grows for 0.25 s but the next starts after 0.15 s, so they overlap. The sixth
        // starts at about 0.75 s and the click is bound at about 0.9 s, shortly before that part
        // reaches full size.
        if (mx::Node* part = weak.Get()) mx::DOScale(part, 1.f, 0.25f);
        co_await between;
    }
    // Only now may it close; the close button's back-key binding presses it from here on.
    mx::Weak<BaseScene> self(tutorial_scene);
    OnClick(root, "close_button", [self] {
        if (BaseScene* s = self.Get())
            MySceneManager::GetDefault()->Close(s, &SceneEffects::ColorFadeOutEffect);
    });
}
