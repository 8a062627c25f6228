/*
 * Binds a click on each star to light the row up to it and then report its number; the stars are
 * looked up on each call, so none are cached.
 */
#include "framework/UIRateStar.hpp"

#include "engine/Node.hpp"
#include "framework/UIRateStarItem.hpp"

std::vector<UIRateStarItem*> UIRateStar::Stars() const {
    return node() ? node()->GetComponentsInChildren<UIRateStarItem>(true) : std::vector<UIRateStarItem*>{};
}

void UIRateStar::OnStart(std::function<void(int)> callback) {
    const auto stars = Stars();
    for (std::size_t i = 0; i < stars.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        stars[i]->Initialized([this, number, callback] {
            UpdateNumber(number);
            if (callback) callback(number);
        });
    }
    UpdateNumber(0);
}

void UIRateStar::UpdateNumber(int star) {
    const auto stars = Stars();
    // True means unlit: with star = 3, indices 0 to 2 light up, and 0 clears the row.
    for (std::size_t i = 0; i < stars.size(); ++i) stars[i]->SetState(static_cast<int>(i) >= star);
}
