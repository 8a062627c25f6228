#pragma once
// One instance of a skeleton drawn as a UI graphic: the pose of its shared SkeletonData,
// meshed in the node's local rect space (the root bone at the pivot) on the data's sheet
// texture. Sixteen tracks each play one entry (an animation and a loop flag); a higher track
// overrides the lower ones on each bone channel and slot it keys; setting an entry on a busy
// track cross-fades from the old one over kMixSeconds, while after ClearTrack the next entry
// starts clean over the rest pose. Time is scaled game time times time_scale.
//
// Every completion of an entry (each loop, or the end of a one-shot) calls the complete
// listeners; WaitForComplete is the same as a routine wait, and it also ends when the entry
// is replaced or cleared, the graphic is frozen or destroyed, or there is no entry at all.
// Without usable data the graphic draws nothing and every call ends at once. The graphic's
// colour multiplies the slots'; it hit-tests its rect and is no raycast target by default.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.hpp"
#include "engine/Routine.hpp"
#include "engine/skeleton/SkeletonData.hpp"
#include "engine/ui/Graphic.hpp"

namespace mx {

// One animation playing on a track. Shared with waits and callers; `ended` once it has been
// replaced, cleared or its graphic destroyed.
struct SkeletonTrackEntry {
    const SkeletonAnimation* animation = nullptr;
    int track = 0;
    bool loop = false;
    double time = 0;        // seconds played
    int completions = 0;    // loops completed (a one-shot: 1 at its end)
    int interruptions = 0;  // freezes since it started
    bool ended = false;

    const std::string& Name() const { return animation->name; }
    // Where in the animation the pose is taken: wrapped for a loop, held at the end otherwise.
    float AnimationTime() const;
};

class SkeletalGraphic final : public Graphic {
public:
    static constexpr int kTrackCount = 16;
    static constexpr float kMixSeconds = 0.2f;
    using EntryPtr = std::shared_ptr<SkeletonTrackEntry>;
    using CompleteListener = std::function<void(const SkeletonTrackEntry&)>;

    SkeletalGraphic();

    // "<name>.skeleton.json" from the loaded bundles, then the shipped resources; a missing
    // or refused file leaves the graphic without data (an error line says which).
    void SetSkeleton(std::string_view name);
    void SetSkeletonData(std::shared_ptr<const SkeletonData> data);
    const std::shared_ptr<const SkeletonData>& Data() const { return data_; }
    bool HasAnimation(std::string_view name) const;

    // Null (and nothing changes) for a track outside 0..15, an unknown name or no data.
    EntryPtr SetAnimation(int track, std::string_view name, bool loop);
    // Empties the track; its bones go back to what the tracks below (or the rest pose) give.
    void ClearTrack(int track);
    void ClearTracks();
    EntryPtr GetCurrent(int track) const;

    // Ends at the entry's next completion, or when it stops being current (see above).
    WaitUntil WaitForComplete(const EntryPtr& entry) const;

    // Called at every completion, after the entry's count has grown. Returns an id.
    int AddCompleteListener(CompleteListener listener);
    void RemoveCompleteListener(int id);

    float time_scale = 1;

    // No further animation updates; the pose stays as it is. Ends every wait on the tracks.
    void Freeze();
    void Unfreeze() { frozen_ = false; }
    bool Frozen() const { return frozen_; }
    // Poses the entries where they stand now, frozen or not.
    void UpdateOnce();
    // Advances the tracks by seconds of animation time and poses them, as a frame does with
    // its game time times time_scale; nothing while frozen.
    void Step(double seconds);

    // The bone's origin in world space (the node's world z); none for an unknown bone.
    std::optional<Vec3> BoneWorldPosition(std::string_view bone) const;
    // The bone's origin in the graphic's local rect space, from the last pose.
    std::optional<Vec2> BoneLocalPosition(std::string_view bone) const;

    // The first entry set on track 0 when the graphic wakes (templates).
    std::string start_animation;
    bool start_loop = true;

    SDL_Texture* GetTexture(SDL_Renderer* renderer) override;
    bool WantsTexture() const override { return Usable(); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

protected:
    void OnPopulateMesh(Mesh& mesh) override;
    bool NeedsRebuild() override { return pose_changed_; }

private:
    struct BonePose {
        float x = 0, y = 0, rotation = 0;
        Vec2 scale{1, 1};
    };
    struct SlotPose {
        Color color;
        int region = -1;
    };
    struct Track {
        EntryPtr current;
        EntryPtr mixing_from;  // faded out over kMixSeconds
        double mix_time = 0;
    };
    struct Affine2 {
        float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
        Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    };

    static bool Usable(const std::shared_ptr<const SkeletonData>& data);
    bool Usable() const { return Usable(data_); }
    void Advance(double dt);
    void Pose();
    void ApplyEntry(const SkeletonTrackEntry& entry, std::vector<BonePose>& bones,
                    std::vector<SlotPose>& slots);
    void EndEntry(const EntryPtr& entry);
    void Complete(SkeletonTrackEntry& entry);

    std::shared_ptr<const SkeletonData> data_;
    std::array<Track, kTrackCount> tracks_;
    std::vector<BonePose> bone_pose_;
    std::vector<SlotPose> slot_pose_;
    std::vector<Affine2> bone_world_;
    // Scratch poses for the cross-fade, kept to spare a frame's allocations.
    std::vector<BonePose> from_bones_, to_bones_;
    std::vector<SlotPose> from_slots_, to_slots_;
    std::vector<std::pair<int, CompleteListener>> listeners_;
    int next_listener_ = 1;
    bool frozen_ = false;
    bool pose_changed_ = true;
};

}  // namespace mx
