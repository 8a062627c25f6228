/*
 * Sets a text along an arc: it splits the text into characters, copies the template for each, and
 * turns each copy about a pivot by its own angle.
 */
#include "framework/UIRoundLabel.hpp"

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/Node.hpp"
#include "engine/ui/Label.hpp"
#include "framework/WidgetCopy.hpp"

namespace {

// UTF-8 characters, so a Chinese text turns letter by letter too.
std::vector<std::string> Characters(std::string_view s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: 0xE4 >> 4 is 0xE, so 3 bytes. A byte that cannot lead
        // counts as one character, so the loop always moves on.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A character cut off at the end takes the bytes that are left.
        if (i + n > s.size()) n = s.size() - i;
        out.emplace_back(s.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace

void UIRoundLabel::SetContent(std::string_view content) {
    mx::Node* self = node();
    if (!self) return;
    // Backwards, so removing a child does not shift those still to be visited.
    for (std::size_t i = self->ChildCount(); i-- > 0;) {
        mx::Node* child = self->GetChild(i);
        if (!child->ActiveSelf()) continue;  // the letter template stays
        child->SetActive(false);
        mx::Destroy(child);
    }
    const mx::Node* prefab = prefab_label.Get();
    const auto letters = Characters(content);
    // The old letters are already gone here, so empty content clears the label.
    if (!prefab || letters.empty()) return;
    const mx::Vec2 pivot{point.x, point.y};
    const float n = static_cast<float>(letters.size());
    for (std::size_t k = 0; k < letters.size(); ++k) {
        mx::Node* letter = WidgetCopy::Copy(*prefab, self);
        letter->SetActive(true);
        if (auto* label = letter->GetComponent<mx::Label>()) label->SetText(letters[k]);
        // Centres the fan on the template's place: 3 letters at 10 degrees get 10, 0 and -10.
        const float angle = single_angle * (n - 1) / 2 - static_cast<float>(k) * single_angle;
        const float rad = angle * std::numbers::pi_v<float> / 180.0f;
        // Turn the letter's place about the pivot (both local to this label), then the letter.
        const float dx = letter->position.x - pivot.x;
        const float dy = letter->position.y - pivot.y;
        // Uses dx and dy taken before, as y must turn from the old x.
        letter->position.x = pivot.x + dx * std::cos(rad) - dy * std::sin(rad);
        letter->position.y = pivot.y + dx * std::sin(rad) + dy * std::cos(rad);
        // Added, so a tilt of the template itself is kept.
        letter->rotation_z += angle;
    }
}
