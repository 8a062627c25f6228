/*
 * Builds the motion of each decoration when its component starts. The tweened loops go through
 * NewLoop, which returns an empty endless sequence for Start to fill and keeps its handle for
 * OnDestroy. Rotate needs no tween and turns a little every frame, while LocalMoveInScene slides
 * in answer to its screen's state events.
 */
#include "framework/DecorationEffects.hpp"

#include "engine/Node.hpp"
#include "engine/Time.hpp"
#include "engine/Weak.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/SpriteRenderer.hpp"
#include "engine/ui/UiTweens.hpp"
#include "framework/BaseScene.hpp"

mx::Sequence& LoopingDecoration::NewLoop() {
    // A component owns one loop at most, so an earlier one ends before its handle is overwritten.
    loop_.Kill();
    mx::Sequence& s = mx::Tweens::MakeSequence();
    s.SetLoops(-1).SetTarget(mx::NodeTarget(node()), mx::NodeAlive(node()));
    loop_ = s;
    return s;
}

void Breathe::Start() {
    mx::Node* n = node();
    n->scale = {scale, scale, scale};
    // With scale 1, x/y go to 0.95/1.05, then 1.05/0.95, then 1/1: three steps of `duration`, 1.5
    // seconds at the default.
    mx::Sequence& s = NewLoop();
    s.Append(mx::DOScaleX(n, scale * 0.95f, duration)).Join(mx::DOScaleY(n, scale * 1.05f, duration));
    s.Append(mx::DOScaleX(n, scale * 1.05f, duration)).Join(mx::DOScaleY(n, scale * 0.95f, duration));
    s.Append(mx::DOScaleX(n, scale, duration)).Join(mx::DOScaleY(n, scale, duration));
}

void Breathe2::Start() {
    mx::Node* n = node();
    n->scale = {scale, scale, scale};
    mx::Sequence& s = NewLoop();
    s.Append(mx::DOScale(n, fudu * scale, duration));
    s.Append(mx::DOScale(n, scale, duration));
}

void FloatEffect::Start() {
    mx::Node* n = node();
    // The resting height is read once, so later rounds return to it without drifting.
    const float y0 = n->position.y;
    mx::Sequence& s = NewLoop();
    s.Append(mx::DOLocalMoveY(n, y0 + localPosition_y, duration));
    s.Append(mx::DOLocalMoveY(n, y0, duration));
}

void LoopMoveEffect::Start() {
    mx::Node* n = node();
    n->position = {startPosition.x, startPosition.y, 0};
    mx::Sequence& s = NewLoop();
    s.Append(mx::DOLocalMove(n, {endPosition.x, endPosition.y, 0}, 1));
    // Insert takes times from the sequence start, so the fades run beside the one-second move: in
    // from 0 to 0.5, out from 0.5 to 1.
    for (mx::SpriteRenderer* r : n->GetComponentsInChildren<mx::SpriteRenderer>(true)) {
        r->SetColor({1, 1, 1, 0});
        s.Insert(0, mx::DOFade(r, 1, 0.5f));
        s.Insert(0.5f, mx::DOFade(r, 0, 0.5f));
    }
}

void Rotate::Update() {
    node()->rotation_z -= speed * static_cast<float>(mx::Time::DeltaTime());
}

void LocalMoveInScene::Awake() {
    node()->SetAnchoredPosition(hidePosition);
    BaseScene* scene = node()->GetComponentInParent<BaseScene>();
    if (!scene) return;
    scene_ = scene;
    // The listener may outlive this component, so it holds a weak reference.
    mx::Weak<LocalMoveInScene> self(this);
    listener_ = scene->AddListener([self](const std::string& state, BaseScene*) {
        LocalMoveInScene* me = self.Get();
        if (!me) return;
        const bool shown = state == BaseScene::_Opened || state == BaseScene::_Showed;
        me->Slide(shown ? me->showPosition : me->hidePosition);
    });
}

void LocalMoveInScene::OnDestroy() {
    slide_.Kill();
    // The screen may be going at the same time; its listeners go with it then.
    if (BaseScene* scene = scene_.Get(); scene && listener_) scene->RemoveListener(listener_);
}

void LocalMoveInScene::Slide(mx::Vec2 to) {
    // A state change in mid-slide starts from the current position, with no old tween pulling the
    // other way.
    slide_.Kill();
    slide_ = mx::DOAnchorPos(node(), to, kSlideSeconds);
}
