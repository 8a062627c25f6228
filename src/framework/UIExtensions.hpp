#pragma once
// UI tween shapes and bindings: alpha fades of texts, graphics and whole subtrees, a
// counting "{0}/{1}" text, and a one-shot button binding. Durations are seconds of game
// time; each fade returns its tween (a subtree fade, one sequence of all its parts).

#include <functional>

#include "engine/tween/Tweens.hpp"

namespace mx {
class Node;
class Label;
class Graphic;
class Button;
}  // namespace mx

class UIExtensions {
public:
    // The text's alpha over duration, each of its shadows (and outlines) over duration / 2.
    static mx::Tween& DOGraphicFade(mx::Label* text, float start, float end, float duration);
    static mx::Tween& DOGraphicFade(mx::Label* text, float end, float duration);
    // On the active nodes below (and at) transform: plain graphics over duration; texts (with
    // their shadows over duration / 4) and sprite renderers over duration / 2.
    static mx::Tween& DOGraphicFade(mx::Node* transform, float start, float end, float duration);
    static mx::Tween& DOGraphicFade(mx::Node* transform, float end, float duration);

    // Counts from start_number to limit_number, shown as "<n>/<total_number>".
    static mx::Tween& DOText(mx::Label* text, int start_number, int limit_number, int total_number,
                             float duration);

    // The next click (only) calls action; nothing for a null button.
    static void ButtonBanding(mx::Button* button, std::function<void()> action);

private:
    static mx::Tween& FadeGraphic(mx::Graphic* graphic, float end, float duration);
    static mx::Tween& FadeTree(mx::Node* transform, float start, float end, float duration, bool set_start);
    static mx::Tween& FadeText(mx::Label* text, float start, float end, float duration, bool set_start);
};
