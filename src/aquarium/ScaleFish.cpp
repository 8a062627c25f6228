/*
 * Derives a fish's scale and tint from its depth in an endless loop that runs at the end of each
 * frame.
 */
#include "aquarium/ScaleFish.hpp"

#include <algorithm>

#include "engine/Node.hpp"
#include "engine/skeleton/SkeletalGraphic.hpp"

float ScaleFish::ScaleAt(float start_scale, float z) {
    // Depth 5 gives 1 - 0.45 * 0.5 = 0.775 of start_scale.
    return start_scale * (1 - 0.45f * std::clamp(z / 10.f, 0.f, 1.f));
}

float ScaleFish::TintAt(float z) {
    if (z < 6) return 1;
    // Depth 8 gives 1 - 0.5 * 0.5 = 0.75.
    return 1 - 0.5f * std::clamp((z - 6) / 4.f, 0.f, 1.f);
}

void ScaleFish::StartScaleFish(float start_scale) {
    StartRoutine(LoopScaleFish(start_scale));
}

mx::Routine ScaleFish::LoopScaleFish(float start_scale) {
    skeleton_graphic = node()->GetComponentInChildren<mx::SkeletalGraphic>(true);
    co_await mx::EndOfFrame();
    for (;;) {
        const float z = node()->position.z;
        const float s = ScaleAt(start_scale, z);
        node()->scale = {s, s, s};
        // A fish without a graphic is still scaled.
        if (skeleton_graphic) {
            const float c = TintAt(z);
            skeleton_graphic->SetColor({c, c, c, 1});
        }
        co_await mx::EndOfFrame();
    }
}
