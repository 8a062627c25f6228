/*
 * Plays skeleton animations on a stack of tracks and turns the resulting pose into textured quads.
 * In a frame, Update calls Step, which moves the entries on through Advance, firing completions,
 * and then calls Pose. Pose rebuilds all bones and slots from the rest pose, lays the tracks over
 * it in rising order and composes the bone matrices. It also sets pose_changed_, through which
 * OnPopulateMesh is asked for a new mesh. Entries point into the animations of the data, so the
 * tracks are emptied before the data is exchanged.
 */
#include "engine/skeleton/SkeletalGraphic.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Time.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/Resources.hpp"
#include "engine/render/TextureCache.hpp"

namespace mx {

namespace {

Vec2 Mul(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}

Color Mul(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}
Vec2 Mix(Vec2 a, Vec2 b, float t) {
    return {Mix(a.x, b.x, t), Mix(a.y, b.y, t)};
}
Color Mix(const Color& a, const Color& b, float t) {
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}
int Mix(int a, int b, float t) {
    return t < 0.5f ? a : b;
}

// The channel's value at t: held before the first key and after the last, eased between.
template <class T>
T Sample(const std::vector<SkeletonKey<T>>& keys, float t) {
    // The list must not be empty and must be sorted by time; ApplyEntry checks for emptiness
    // before it calls.
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    std::size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
    // Here a.time <= t < b.time, so the division is never by zero, even if keys share a time: the
    // search moves on to the last of them. With keys at 0, 1 and 3 and t = 2, i is 1 and the curve
    // is read at 0.5.
    const SkeletonKey<T>& a = keys[i];
    const SkeletonKey<T>& b = keys[i + 1];
    const float p = SkeletonCurveAt(a.curve, (t - a.time) / (b.time - a.time));
    return Mix(a.value, b.value, p);
}

std::shared_ptr<const SkeletonData> FindSkeleton(std::string_view name) {
    const std::string file = std::string(name) + std::string(SkeletonData::kSuffix);
    // The first loaded bundle that has the file wins; the shipped resources are asked only when
    // none does.
    for (const auto& b : AssetBundles::GetAllLoadedAssetBundles())
        if (b && b->IsLoaded())
            if (auto data = b->LoadAsset<SkeletonData>(file)) return data;
    return Resources::Load<SkeletonData>(std::string(name) + ".skeleton");
}

}  // namespace

float SkeletonTrackEntry::AnimationTime() const {
    // Wrapping is done in double, so a loop that has run for long keeps its precision. With a
    // duration of 1.5 and 4 seconds played, a loop stands at 1.0 and a one-shot at 1.5.
    const double d = animation->duration;
    if (loop) return static_cast<float>(std::fmod(time, d));
    return static_cast<float>(std::min(time, d));
}

SkeletalGraphic::SkeletalGraphic() {
    raycast_target = false;
}

void SkeletalGraphic::SetSkeleton(std::string_view name) {
    std::shared_ptr<const SkeletonData> data;
    // An empty name takes the skeleton away without an error line.
    if (!name.empty()) {
        data = FindSkeleton(name);
        if (!data)
            log::Errorf("[Skeleton] {}{} is missing or refused; {} draws nothing", name,
                        SkeletonData::kSuffix, node() ? node()->Path() : std::string("a graphic"));
    }
    SetSkeletonData(std::move(data));
}

void SkeletalGraphic::SetSkeletonData(std::shared_ptr<const SkeletonData> data) {
    // Must come before data_ changes: the entries point at animations inside the old data, and the
    // poses below would otherwise read them against the new bones.
    ClearTracks();
    data_ = Usable(data) ? std::move(data) : nullptr;
    bone_pose_.clear();
    slot_pose_.clear();
    bone_world_.clear();
    if (data_) Pose();
    // Set even without data, so that the old mesh is replaced by an empty one.
    pose_changed_ = true;
    SetVerticesDirty();
}

bool SkeletalGraphic::Usable(const std::shared_ptr<const SkeletonData>& data) {
    return data && data->Sheet();
}

bool SkeletalGraphic::HasAnimation(std::string_view name) const {
    return data_ && data_->FindAnimation(name) != nullptr;
}

SkeletalGraphic::EntryPtr SkeletalGraphic::SetAnimation(int track, std::string_view name, bool loop) {
    if (!data_ || track < 0 || track >= kTrackCount) return nullptr;
    const SkeletonAnimation* animation = data_->FindAnimation(name);
    if (!animation) return nullptr;
    Track& t = tracks_[static_cast<std::size_t>(track)];
    auto entry = std::make_shared<SkeletonTrackEntry>();
    entry->animation = animation;
    entry->track = track;
    entry->loop = loop;
    // Ending the old entry releases its waits at once, though it goes on moving while it fades.
    // Setting the name that is already playing also starts a new entry with a fade.
    if (t.current) {
        // The old entry fades out from where it stands; an older fade is dropped.
        EndEntry(t.current);
        t.mixing_from = t.current;
        t.mix_time = 0;
    } else {
        t.mixing_from.reset();
    }
    t.current = entry;
    // Posed right away, so bone positions are valid before the next frame. During a fade the
    // weight is still 0 here, so the old entry's pose shows.
    Pose();
    return entry;
}

void SkeletalGraphic::ClearTrack(int track) {
    if (track < 0 || track >= kTrackCount) return;
    Track& t = tracks_[static_cast<std::size_t>(track)];
    if (t.current) EndEntry(t.current);
    t.current.reset();
    t.mixing_from.reset();
    t.mix_time = 0;
    if (data_) Pose();
}

void SkeletalGraphic::ClearTracks() {
    for (int i = 0; i < kTrackCount; ++i) {
        Track& t = tracks_[static_cast<std::size_t>(i)];
        if (t.current) EndEntry(t.current);
        t = Track{};
    }
    if (data_) Pose();
}

SkeletalGraphic::EntryPtr SkeletalGraphic::GetCurrent(int track) const {
    if (track < 0 || track >= kTrackCount) return nullptr;
    return tracks_[static_cast<std::size_t>(track)].current;
}

WaitUntil SkeletalGraphic::WaitForComplete(const EntryPtr& entry) const {
    if (!entry || entry->ended) return WaitUntil([] { return true; });
    // The counts are taken now, so only later events end the wait: a loop with 3 completions waits
    // for the 4th. A one-shot that has already finished will not complete again, so its wait ends
    // only through a freeze or the entry's end.
    const int completions = entry->completions;
    const int interruptions = entry->interruptions;
    // The condition holds the entry, not the graphic, so it can still be tested after the graphic
    // is gone.
    return WaitUntil([entry, completions, interruptions] {
        return entry->ended || entry->completions > completions || entry->interruptions > interruptions;
    });
}

int SkeletalGraphic::AddCompleteListener(CompleteListener listener) {
    const int id = next_listener_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void SkeletalGraphic::RemoveCompleteListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void SkeletalGraphic::Freeze() {
    frozen_ = true;
    // A count rather than a flag, so a wait begun after this freeze is not ended by it. Entries
    // that are fading out need no count, as they ended when they were replaced.
    for (Track& t : tracks_)
        if (t.current) ++t.current->interruptions;
}

void SkeletalGraphic::UpdateOnce() {
    if (!data_) return;
    Pose();
}

std::optional<Vec2> SkeletalGraphic::BoneLocalPosition(std::string_view bone) const {
    if (!data_) return std::nullopt;
    const int b = data_->FindBone(bone);
    // The matrices are emptied together with the data and exist only after a pose, hence the size
    // check.
    if (b < 0 || static_cast<std::size_t>(b) >= bone_world_.size()) return std::nullopt;
    const Affine2& m = bone_world_[static_cast<std::size_t>(b)];
    return Vec2{m.tx, m.ty};
}

std::optional<Vec3> SkeletalGraphic::BoneWorldPosition(std::string_view bone) const {
    std::optional<Vec2> local = BoneLocalPosition(bone);
    if (!local || !node()) return std::nullopt;
    const Vec2 world = node()->TransformPoint(*local);
    return Vec3{world.x, world.y, node()->WorldPosition().z};
}

SDL_Texture* SkeletalGraphic::GetTexture(SDL_Renderer* renderer) {
    return data_ ? TextureCache::Get(renderer, data_->Sheet(), false) : nullptr;
}

void SkeletalGraphic::Awake() {
    // An animation already set on track 0 takes precedence over the start animation.
    if (data_ && !start_animation.empty() && !tracks_[0].current)
        SetAnimation(0, start_animation, start_loop);
}

void SkeletalGraphic::Update() {
    Step(Time::DeltaTime() * static_cast<double>(time_scale));
}

void SkeletalGraphic::Step(double seconds) {
    if (!data_ || frozen_) return;
    bool playing = false;
    // With no track in use the pose cannot change, and skipping it spares a mesh rebuild in each
    // idle frame. A finished one-shot still counts as playing, since it holds its last pose.
    for (const Track& t : tracks_) playing = playing || t.current;
    if (!playing) return;
    Advance(seconds);
    // A listener may have taken the data away.
    if (data_) Pose();
}

void SkeletalGraphic::OnDestroy() {
    // Marks the entries as ended, so that routines waiting on them can finish; nothing is posed
    // any more.
    for (Track& t : tracks_) {
        if (t.current) EndEntry(t.current);
        t = Track{};
    }
    listeners_.clear();
}

void SkeletalGraphic::EndEntry(const EntryPtr& entry) {
    entry->ended = true;
}

void SkeletalGraphic::Complete(SkeletonTrackEntry& entry) {
    // Raised before the listeners run, so they see the new count.
    ++entry.completions;
    if (listeners_.empty()) return;
    // A listener may add or remove listeners, or set the track anew.
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners)
        if (listener) listener(entry);
}

void SkeletalGraphic::Advance(double dt) {
    // Time does not run backwards: a negative time_scale holds the entries still.
    if (dt < 0) dt = 0;
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        Track& t = tracks_[i];
        // The outgoing entry keeps moving during its fade but reports no completions, since only
        // the current one is checked below.
        if (t.mixing_from) {
            t.mix_time += dt;
            t.mixing_from->time += dt;
            if (t.mix_time >= kMixSeconds) t.mixing_from.reset();
        }
        if (!t.current) continue;
        EntryPtr entry = t.current;  // kept alive through its own callbacks
        // Read before any callback: a listener may replace the skeleton data, and the animation
        // with it.
        const double d = entry->animation->duration;
        const double before = entry->time;
        entry->time += dt;
        // With a duration of 1, going from 0.9 to 3.2 crosses 1, 2 and 3 and completes three
        // times. The count stops early if a listener ends the entry.
        if (entry->loop) {
            // Each loop completed in this step counts, however long the step.
            const auto loops = static_cast<long long>(std::floor(entry->time / d)) -
                               static_cast<long long>(std::floor(before / d));
            for (long long n = 0; n < loops && !entry->ended; ++n) Complete(*entry);
        } else if (before < d && entry->time >= d) {
            Complete(*entry);
        }
    }
}

void SkeletalGraphic::ApplyEntry(const SkeletonTrackEntry& entry, std::vector<BonePose>& bones,
                                 std::vector<SlotPose>& slots) {
    const float t = entry.AnimationTime();
    const auto& rest = data_->Bones();
    // Bone keys are relative to the rest pose, not to what a lower track left: a rest rotation of
    // 30 and a key of 15 give 45 whatever lies below. That is how a higher track overrides a keyed
    // channel, while channels without keys keep the lower track's value.
    for (const SkeletonBoneTimeline& line : entry.animation->bones) {
        const auto b = static_cast<std::size_t>(line.bone);
        BonePose& p = bones[b];
        if (!line.rotate.empty()) p.rotation = rest[b].rotation + Sample(line.rotate, t);
        if (!line.translate.empty()) {
            const Vec2 v = Sample(line.translate, t);
            p.x = rest[b].x + v.x;
            p.y = rest[b].y + v.y;
        }
        if (!line.scale.empty()) p.scale = Mul(rest[b].scale, Sample(line.scale, t));
    }
    // Slot keys, unlike bone keys, replace the value outright; a region of -1 hides the slot.
    for (const SkeletonSlotTimeline& line : entry.animation->slots) {
        SlotPose& p = slots[static_cast<std::size_t>(line.slot)];
        if (!line.color.empty()) p.color = Sample(line.color, t);
        if (!line.region.empty()) p.region = Sample(line.region, t);
    }
}

void SkeletalGraphic::Pose() {
    const auto& bones = data_->Bones();
    const auto& slots = data_->Slots();
    // Starting from the rest pose each time keeps offsets from piling up and lets a channel that
    // is no longer keyed fall back by itself.
    bone_pose_.resize(bones.size());
    for (std::size_t i = 0; i < bones.size(); ++i)
        bone_pose_[i] = {bones[i].x, bones[i].y, bones[i].rotation, bones[i].scale};
    slot_pose_.resize(slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i) slot_pose_[i] = {slots[i].color, slots[i].region};

    for (const Track& t : tracks_) {
        if (!t.current) continue;
        if (!t.mixing_from) {
            ApplyEntry(*t.current, bone_pose_, slot_pose_);
            continue;
        }
        // Both sides of the fade start from what the lower tracks gave. A channel keyed by only
        // one of the two animations therefore blends to or from that lower value instead of
        // jumping.
        from_bones_ = bone_pose_;
        from_slots_ = slot_pose_;
        ApplyEntry(*t.mixing_from, from_bones_, from_slots_);
        to_bones_ = bone_pose_;
        to_slots_ = slot_pose_;
        ApplyEntry(*t.current, to_bones_, to_slots_);
        // After 0.05 of the 0.2 seconds the weight is 0.25. Rotations mix as plain degrees and not
        // along the shorter arc, so halfway from 350 to 10 is 180.
        const float w = std::clamp(static_cast<float>(t.mix_time / kMixSeconds), 0.f, 1.f);
        for (std::size_t i = 0; i < bone_pose_.size(); ++i) {
            const BonePose& a = from_bones_[i];
            const BonePose& b = to_bones_[i];
            bone_pose_[i] = {Mix(a.x, b.x, w), Mix(a.y, b.y, w), Mix(a.rotation, b.rotation, w),
                             Mix(a.scale, b.scale, w)};
        }
        for (std::size_t i = 0; i < slot_pose_.size(); ++i)
            slot_pose_[i] = {Mix(from_slots_[i].color, to_slots_[i].color, w),
                             Mix(from_slots_[i].region, to_slots_[i].region, w)};
    }

    // Scale, then rotation, then position, as nodes compose.
    bone_world_.resize(bones.size());
    // The order must put parents before their children, because each bone reads its parent's
    // matrix from this same pass.
    for (int i : data_->BoneOrder()) {
        const auto b = static_cast<std::size_t>(i);
        const BonePose& p = bone_pose_[b];
        Affine2 local;
        float cs = 1, sn = 0;
        if (p.rotation != 0) {
            const float rad = p.rotation * std::numbers::pi_v<float> / 180.f;
            cs = std::cos(rad);
            sn = std::sin(rad);
        }
        // (a, b) and (c, d) are the images of the x and y axes. A rotation of 90 with scale (2, 1)
        // gives (0, 2) and (-1, 0), so the point (1, 0) lands on (0, 2) before the position is
        // added.
        local = {cs * p.scale.x, sn * p.scale.x, -sn * p.scale.y, cs * p.scale.y, p.x, p.y};
        const int parent = bones[b].parent;
        if (parent < 0) {
            bone_world_[b] = local;
            continue;
        }
        const Affine2& q = bone_world_[static_cast<std::size_t>(parent)];
        // Parent times local: the child takes on the parent's whole transform, including scale and
        // any skew that results from it.
        bone_world_[b] = {q.a * local.a + q.c * local.b,          q.b * local.a + q.d * local.b,
                          q.a * local.c + q.c * local.d,          q.b * local.c + q.d * local.d,
                          q.a * local.tx + q.c * local.ty + q.tx, q.b * local.tx + q.d * local.ty + q.ty};
    }
    pose_changed_ = true;
}

void SkeletalGraphic::OnPopulateMesh(Mesh& mesh) {
    // Cleared before the check for data, or a graphic without data would ask for a rebuild again
    // and again.
    pose_changed_ = false;
    if (!data_) return;
    const auto& slots = data_->Slots();
    const auto& regions = data_->Regions();
    const Color tint = GetColor();
    // Slots are emitted in list order, so a later slot is drawn over an earlier one. The second
    // bound covers poses that have been emptied.
    for (std::size_t i = 0; i < slots.size() && i < slot_pose_.size(); ++i) {
        const SlotPose& sp = slot_pose_[i];
        if (sp.region < 0) continue;
        const Color c = Mul(sp.color, tint);
        if (c.a <= 0) continue;
        const SkeletonRegion& r = regions[static_cast<std::size_t>(sp.region)];
        const Affine2& m = bone_world_[static_cast<std::size_t>(slots[i].bone)];
        float cs = 1, sn = 0;
        if (r.rotation != 0) {
            const float rad = r.rotation * std::numbers::pi_v<float> / 180.f;
            cs = std::cos(rad);
            sn = std::sin(rad);
        }
        const Vec2 half = r.size * 0.5f;
        const Vec2 corners[4] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
        // Texture v runs down the sheet: the bottom corners take the region's lower edge.
        const Vec2 uvs[4] = {{r.uv_min.x, r.uv_max.y},
                             {r.uv_max.x, r.uv_max.y},
                             {r.uv_max.x, r.uv_min.y},
                             {r.uv_min.x, r.uv_min.y}};
        const int base = static_cast<int>(mesh.vertices.size());
        for (int k = 0; k < 4; ++k) {
            const Vec2 p = corners[k];
            // The region is turned about its centre, then shifted, and only then placed by its
            // bone. For a size of 20 x 10, a rotation of 90 and an offset of (5, 0), the corner
            // (-10, -5) becomes (10, -10) in the bone's space.
            const Vec2 on_bone{r.offset.x + cs * p.x - sn * p.y, r.offset.y + sn * p.x + cs * p.y};
            mesh.vertices.push_back({m.Apply(on_bone), c, uvs[k]});
        }
        // Indices count from base, since earlier slots have already put their vertices into the
        // same mesh; the two triangles share the diagonal from bottom left to top right.
        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

}  // namespace mx
