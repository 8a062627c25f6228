/*
 * Turns the hub's feature buttons into endlessly moving icons by building looping tween sequences.
 * When an effect starts, it looks up the named children, binds a loop to the node being animated,
 * adds the timed steps and hands the loop to the base class. The base class holds the handles and
 * kills the loops when the component is destroyed. RegisterHubIconEffects ties the class names to
 * the types, so templates can name them.
 */
#include "screens/HubIconEffects.hpp"

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/TemplateRegistry.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiTweens.hpp"

namespace {

// The sequence comes back empty: the caller adds the steps, and may set a delay, after the endless
// repeat and the target are in place.
mx::Sequence& Loop(mx::Node* target) {
    mx::Sequence& s = mx::Tweens::MakeSequence();
    s.SetLoops(-1).SetTarget(mx::NodeTarget(target), mx::NodeAlive(target));
    return s;
}

}  // namespace

// The loops are bound to child nodes and not to this component, so they are ended here by handle.
void HubIconEffect::OnDestroy() {
    for (const mx::TweenHandle& h : loops_) h.Kill();
    loops_.clear();
}

mx::Node* HubIconEffect::Part(const char* name) const {
    mx::Node* n = node()->Find(name);
    if (!n) mx::log::Warningf("[Hub] {} has no {}; its animation is left out", node()->Path(), name);
    return n;
}

void BattlePassEffect::Start() {
    mx::Node* n = Part("icon");
    icon = n;
    if (!n) return;
    mx::Sequence& s = Loop(n);
    s.Append(mx::DORotateZ(n, 10, 1, mx::RotateMode::Shortest));
    s.Append(mx::DORotateZ(n, -10, 2, mx::RotateMode::Shortest));
    s.Append(mx::DORotateZ(n, 0, 1, mx::RotateMode::Shortest));
    // The rocking takes 1 + 2 + 1 s and this rest makes it 8. The middle swing gets 2 s because it
    // covers 20 degrees where the others cover 10.
    s.AppendInterval(4);
    Keep(s);
}

void EndlessEffect::Start() {
    mx::Node* shines = Part("shines");
    if (!shines) return;
    for (std::size_t i = 0; i < shines->ChildCount(); ++i) {
        mx::Node* shine = shines->GetChild(i);
        auto* image = shine->GetComponent<mx::Image>();
        // A child without an image still uses up its index, so the stagger keeps a gap there:
        // child 2 starts at 0.5 * 2 + 1 = 2 s either way.
        if (!image) continue;
        mx::Sequence& s = Loop(shine);
        s.Append(mx::DOFade(image, 1, 1));
        s.Append(mx::DOFade(image, 0, 1));
        s.AppendInterval(1);
        // One after another, half a second apart, the first a second in.
        s.SetDelay(0.5f * static_cast<float>(i) + 1);
        Keep(s);
    }
}

void VideoEffect::Start() {
    mx::Node* bg = Part("background_icon");
    mx::Node* icon = Part("icon");
    mx::Node* fr = Part("front_icon");
    background = bg;
    video = icon;
    front = fr;
    // Only the icon is required, since the loop is bound to it; the other two parts are skipped
    // one by one below.
    if (!icon) return;
    const float icon_y = icon->position.y;
    mx::Sequence& s = Loop(icon);
    s.Insert(0, mx::DOScale(icon, mx::Vec3{0.9f, 1.1f, 1}, 0.3f));
    s.Insert(0, mx::DOLocalMoveY(icon, icon_y + 30, 0.3f).SetEase(mx::Ease::OutCirc));
    // The icon rises until 0.3 s, hangs until 0.4 and lands at 0.6, the moment its squash and the
    // bob of the other parts begin.
    s.Insert(0.4f, mx::DOLocalMoveY(icon, icon_y, 0.2f));
    s.Insert(0.6f, mx::DOScale(icon, mx::Vec3{1.1f, 0.9f, 1}, 0.2f));
    s.Insert(0.8f, mx::DOScale(icon, mx::Vec3{1, 1, 1}, 0.2f));
    for (mx::Node* part : {bg, fr}) {
        if (!part) continue;
        const float y = part->position.y;
        s.Insert(0.6f, mx::DOLocalMoveY(part, y + 20, 0.2f));
        s.Insert(0.8f, mx::DOLocalMoveY(part, y, 0.2f));
    }
    // A hop every five seconds: the last step ends at 1 s.
    s.AppendInterval(4);
    s.SetDelay(3);
    Keep(s);
}

void WheelEffect::Start() {
    mx::Node* n = Part("background");
    round_transform = n;
    if (!n) return;
    mx::Sequence& s = Loop(n);
    s.Append(mx::DORotateZ(n, 20, 0.5f, mx::RotateMode::Shortest));
    // Full keeps the whole turns that Shortest would drop. The end angle of -1080 is exactly three
    // turns, so the wheel rests upright.
    s.Append(mx::DORotateZ(n, -1080, 1.5f, mx::RotateMode::Full));
    s.AppendInterval(5);
    Keep(s);
}

void RegisterHubIconEffects() {
    mx::TemplateRegistry::Register<BattlePassEffect>("BattlePassEffect");
    mx::TemplateRegistry::Register<EndlessEffect>("EndlessEffect");
    mx::TemplateRegistry::Register<StoreEffect>("StoreEffect");
    mx::TemplateRegistry::Register<VideoEffect>("VideoEffect");
    mx::TemplateRegistry::Register<WheelEffect>("WheelEffect");
}
