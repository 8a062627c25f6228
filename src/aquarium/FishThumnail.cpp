/*
 * Switches one fish skeleton between a moving and a frozen state, with ViewFish enabled only in
 * the moving one. Awake finds the skeleton, so it has to run before SetStatus can change the
 * picture.
 */
#include "aquarium/FishThumnail.hpp"

#include "app/SystemInfoHelper.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "aquarium/ViewFish.hpp"
#include "engine/Node.hpp"
#include "engine/skeleton/SkeletalGraphic.hpp"

void FishThumnail::Awake() {
    skeleton_graphic = node()->GetComponentInChildren<mx::SkeletalGraphic>(true);
}

void FishThumnail::SetFish(std::string_view string_fish) {
    const FishConfig* config = MyAquariumHelper::GetFishConfig(string_fish);
    if (!config) return;
    const float s = config->view_scale;
    node()->scale = {s, s, s};
}

void FishThumnail::SetStatus(bool unlock) {
    unlock_ = unlock;
    if (unlock && SystemInfoHelper::system_available) {
        PlayAnim();
        return;
    }
    // Reached by a locked fish on any device, and by an unlocked one when system_available is
    // false.
    StopAnim();
    if (!unlock && skeleton_graphic) skeleton_graphic->SetColor({color_value, color_value, color_value, 1});
}

void FishThumnail::PlayAnim() {
    // A picture shown locked or still before comes back to its own colours and moves again.
    if (skeleton_graphic) {
        skeleton_graphic->Unfreeze();
        skeleton_graphic->SetColor(mx::Color::White());
    }
    if (!viewFish) viewFish = GetComponent<ViewFish>();
    // Added only when the node has none, so repeated calls share one ViewFish.
    if (!viewFish) viewFish = node()->AddComponent<ViewFish>();
    viewFish->enabled = true;
}

void FishThumnail::StopAnim() {
    if (skeleton_graphic) {
        skeleton_graphic->SetAnimation(0, "youdong1", true);
        // The pose is applied once before the freeze, or the picture could hold what it showed
        // earlier.
        skeleton_graphic->UpdateOnce();
        skeleton_graphic->Freeze();
    }
    if (!viewFish) viewFish = GetComponent<ViewFish>();
    if (viewFish) viewFish->enabled = false;
}
