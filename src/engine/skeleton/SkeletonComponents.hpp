#pragma once
// Registers the skeleton's template type "SkeletalGraphic": "skeleton" (the name before
// ".skeleton.json"), "animation" and "loop" (the first entry on track 0), "time_scale",
// "color" and "raycast_target".

namespace mx {

void RegisterSkeletonComponents();

}  // namespace mx
