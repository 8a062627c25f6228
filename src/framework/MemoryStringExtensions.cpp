/*
 * Creates a toast from a template and animates it with one tween sequence. The image unfolds
 * vertically, holds and folds away, and the text folds slightly later. The static mark is set once
 * the toast exists and cleared by the sequence's kill callback, which also destroys the node, so
 * that callback is what allows the next toast.
 */
#include "framework/MemoryStringExtensions.hpp"

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "engine/Weak.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/UIEffectHelper.hpp"

void MemoryStringExtensions::showAsToast(const std::string& message_label, std::string_view template_name) {
    if (toast_showing_) return;
    auto asset = LoaderHelper::GetAsset<mx::Template>(template_name);
    if (!asset) {
        // Without this the mark would stay and no toast could show for the rest of the run.
        mx::log::Warningf("[Toast] no toast template {}; the message \"{}\" is not shown", template_name,
                          message_label);
        return;
    }
    UIEffectHelper* overlay = UIEffectHelper::Get(UIEffectHelper::kTopOrder);
    mx::Node* toast = asset->Instantiate(overlay->node());
    // The mark is still unset here, so a failed instantiation does not block later toasts.
    if (!toast) return;
    toast_showing_ = true;

    mx::Image* image = toast->GetComponentInChildren<mx::Image>(true);
    mx::Label* text = toast->GetComponentInChildren<mx::Label>(true);
    if (text) text->SetText(message_label);
    mx::Node* image_node = image ? image->node() : nullptr;
    mx::Node* text_node = text ? text->node() : nullptr;
    // Starts flat so that the first tween unfolds it from nothing.
    if (image_node) image_node->scale.y = 0;

    auto scale_y = [](mx::Node* n, float end, float seconds) -> mx::Tween& {
        // A missing image or text is replaced by an empty delay of the same length, which keeps
        // the timing of the rest.
        if (!n) return mx::Tweens::DelayedCall(seconds, nullptr);
        return mx::DOScaleY(n, end, seconds).SetEase(mx::Ease::Linear);
    };
    mx::Sequence& seq = mx::Tweens::MakeSequence();
    seq.SetTarget(mx::NodeTarget(toast), mx::NodeAlive(toast));
    seq.Append(scale_y(image_node, 1, 0.2f));
    seq.AppendInterval(1.7f);
    seq.Append(scale_y(image_node, 0, 0.2f));
    // The image runs 0.2 + 1.7 + 0.2 = 2.1 s; the text folds from 2.0 to 2.2 s and so sets the
    // total length.
    seq.Insert(2.0f, scale_y(text_node, 0, 0.2f));
    mx::Weak<mx::Node> weak(toast);
    // Every way out (the end, a kill, the toast destroyed early) frees the mark.
    seq.OnKill([weak] {
        toast_showing_ = false;
        if (mx::Node* n = weak.Get()) mx::Destroy(n);
    });
}
