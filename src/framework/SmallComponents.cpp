/*
 * Small behaviours for screens: frame animation, a pulsing fade, a rotating set of children,
 * opening and closing sounds, an inset correction and a drag-end event. The timed ones start a
 * coroutine or tween in Start and return at once. Whatever runs later reaches its targets through
 * weak handles and tests them first, because a node can be destroyed between two steps.
 */
#include "framework/SmallComponents.hpp"

#include <algorithm>

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/CanvasScaler.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiTweens.hpp"
#include "framework/BaseScene.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/ScreenSizeHelper.hpp"

void AnimationFrameUI::Start() {
    if (frame_sprites.empty()) {
        mx::log::Warningf("[UI] {}: a frame animation without frames does nothing", node()->Path());
        return;
    }
    StartRoutine(Frames());
}

mx::Routine AnimationFrameUI::Frames() {
    mx::Image* image = node()->GetComponentInChildren<mx::Image>(true);
    if (!image) {
        mx::log::Warningf("[UI] {}: no image to animate", node()->Path());
        co_return;
    }
    mx::Weak<mx::Image> weak(image);
    do {
        for (std::size_t i = 0; i < frame_sprites.size(); ++i) {
            // Fetched anew for each frame, since the image may have been destroyed during the
            // wait; the routine then ends.
            mx::Image* img = weak.Get();
            if (!img) co_return;
            img->SetSprite(frame_sprites[i]);
            // The last frame of a single run stays; a loop shows it as long as the others.
            if (i + 1 < frame_sprites.size() || loop) co_await mx::WaitSeconds(duration);
        }
    } while (loop);
}

void FadeEffect::Start() {
    auto* group = GetComponent<mx::CanvasGroup>();
    if (!group) {
        mx::log::Warningf("[UI] {}: FadeEffect needs a canvas group; nothing fades", node()->Path());
        return;
    }
    mx::Sequence& s = mx::Tweens::MakeSequence();
    s.Append(mx::DOFade(group, 0.5f, 1)).Append(mx::DOFade(group, 1, 1));
    // The check passed along holds the group weakly and reports it gone as soon as its destruction
    // is pending, so the repeating sequence never keeps it alive.
    s.SetLoops(-1).SetTarget(group->InstanceId(), [weak = mx::Weak<mx::CanvasGroup>(group)] {
        mx::CanvasGroup* g = weak.Get();
        return g && !g->IsPendingDestroy();
    });
}

void Marquee::Start() {
    childs.clear();
    // The list is taken once, so children added later don't join the cycle.
    for (std::size_t i = 0; i < node()->ChildCount(); ++i) childs.emplace_back(node()->GetChild(i));
    if (childs.empty()) return;  // nothing to cycle through
    ShowChild();
    StartRoutine(Cycle());
}

void Marquee::ShowChild() {
    if (childs.empty()) return;
    // Steps first and shows afterwards, so show_dex names the child on display; with three
    // children, 2 wraps to 0. A destroyed child keeps its slot, and nothing shows during its turn.
    show_dex = (show_dex + 1) % static_cast<int>(childs.size());
    for (std::size_t i = 0; i < childs.size(); ++i)
        if (mx::Node* c = childs[i].Get()) c->SetActive(static_cast<int>(i) == show_dex);
}

mx::Routine Marquee::Cycle() {
    for (;;) {
        ShowChild();
        co_await mx::WaitSeconds(duration);
    }
}

void SceneSound::Awake() {
    BaseScene* scene = GetComponent<BaseScene>();
    if (!scene) {
        mx::log::Warningf("[UI] {}: SceneSound sits on no screen; it stays silent", node()->Path());
        return;
    }
    scene_ = scene;
    listener_ = scene->AddListener([](const std::string& state, BaseScene*) {
        if (state == BaseScene::_Opening) MyAudioHelper::PlaySound("ui_open");
        if (state == BaseScene::_Closing) MyAudioHelper::PlaySound("ui_close");
    });
}

void SceneSound::OnDestroy() {
    // The screen may be destroyed first, and listener_ is unset if Awake found no screen. The
    // callback captures nothing of this component, so left registered it would go on playing
    // sounds.
    if (BaseScene* scene = scene_.Get(); scene && listener_) scene->RemoveListener(listener_);
}

void ScreenOffset::Start() {
    // The inset is in screen pixels; the rect is in canvas units.
    float scale = 1;
    if (auto* scaler = node()->GetComponentInParent<mx::CanvasScaler>()) scale = scaler->ScaleFactor();
    // Written as a negation so that NaN is caught along with zero and negative scales before the
    // division.
    if (!(scale > 0)) scale = 1;
    const float t = ScreenSizeHelper::ScreenOffsetTop() / scale;
    mx::Vec2 d, s;
    // d is the direction of a move, s the sign of a size change; the amount is the top inset
    // whichever edge is chosen. An inset of 88 pixels at scale 2 gives t = 44: Top moves the rect
    // down by 44 or makes it 44 taller, Bottom moves it the same way or makes it 44 shorter.
    switch (Edge) {
        case RectEdge::Left:
            d = {1, 0};
            s = {1, 0};
            break;
        case RectEdge::Right:
            d = {1, 0};
            s = {-1, 0};
            break;
        case RectEdge::Top:
            d = {0, -1};
            s = {0, 1};
            break;
        case RectEdge::Bottom:
            d = {0, -1};
            s = {0, -1};
            break;
    }
    mx::Node* n = node();
    // The leading :: reaches the global enum, which the member of the same name hides here.
    if (ModifyProperty == ::ModifyProperty::Position)
        n->SetAnchoredPosition(n->AnchoredPosition() + d * t);
    else
        n->size += s * t;
}

void DefaultScrollRect::OnEndDrag(mx::PointerEventData& e) {
    // The base class finishes the drag first, so listeners run after its own handling.
    ScrollRect::OnEndDrag(e);
    hand_drag_end.Invoke();
}
