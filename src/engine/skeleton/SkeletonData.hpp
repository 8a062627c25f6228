#pragma once
// The asset "<name>.skeleton.json": one rig and its animations, decoded once and shared by
// every graphic that shows it. Bones form a tree (position, rotation in degrees, scale,
// relative to the parent; y up, reference pixels); slots list what is drawn, in draw order,
// each a region of the one sheet PNG the file names, hung on a bone; animations key bones
// (rotation added to the rest pose, translation added, scale multiplied) and slots (colour,
// region). Each key says how it runs to the next: linear, stepped or eased.
//
//   {"sheet": "37_sheet.png",
//    "bones": [{"name": "root"}, {"name": "tail", "parent": "root", "x": -90, "rotation": 0,
//               "scale": [1, 1]}],
//    "regions": {"tail": {"rect": [x, y, w, h], "size": [w, h], "offset": [x, y], "rotation": 0}},
//    "slots": [{"name": "tail", "bone": "tail", "region": "tail", "color": [1, 1, 1, 1]}],
//    "animations": {"youdong1": {"duration": 1.2,
//        "bones": {"tail": {"rotate": [{"time": 0, "value": -12, "curve": "eased"}, ...],
//                           "translate": [{"time": 0, "x": 0, "y": 0}], "scale": [...]}},
//        "slots": {"eye": {"color": [{"time": 0, "color": [1, 1, 1, 1]}],
//                          "region": [{"time": 0.6, "name": "eye_shut"}]}}}}}
//
// Region rects are sheet pixels from the top-left. A file that breaks the rules (an unknown
// parent, bone, slot or region, a cycle, more than kMaxBones bones or kMaxKeys keys, keys
// out of time order, no sheet) is refused whole, with an error line naming the file.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.hpp"
#include "engine/bundle/AssetLoadContext.hpp"

namespace mx {

class Sprite;

enum class SkeletonCurve { Linear, Stepped, Eased };

struct SkeletonBone {
    std::string name;
    int parent = -1;
    float x = 0, y = 0, rotation = 0;
    Vec2 scale{1, 1};
};

struct SkeletonRegion {
    std::string name;
    Vec2 uv_min, uv_max;  // in the sheet, 0..1 from the top-left
    Vec2 size;            // drawn size
    Vec2 offset;          // centre, in the bone's space
    float rotation = 0;   // on the bone, degrees
};

struct SkeletonSlot {
    std::string name;
    int bone = 0;
    int region = -1;  // none: nothing drawn until a key gives one
    Color color = Color::White();
};

template <class T>
struct SkeletonKey {
    float time = 0;
    T value{};
    SkeletonCurve curve = SkeletonCurve::Linear;
};

struct SkeletonBoneTimeline {
    int bone = 0;
    std::vector<SkeletonKey<float>> rotate;
    std::vector<SkeletonKey<Vec2>> translate;
    std::vector<SkeletonKey<Vec2>> scale;
};

struct SkeletonSlotTimeline {
    int slot = 0;
    std::vector<SkeletonKey<Color>> color;
    std::vector<SkeletonKey<int>> region;  // always stepped
};

struct SkeletonAnimation {
    std::string name;
    float duration = 0;
    std::vector<SkeletonBoneTimeline> bones;
    std::vector<SkeletonSlotTimeline> slots;
};

class SkeletonData {
public:
    static constexpr std::size_t kMaxBones = 64;
    static constexpr std::size_t kMaxKeys = 4096;
    static constexpr std::string_view kSuffix = ".skeleton.json";

    // Entries "*.skeleton.json" (the extension filter sees "json"; Decode checks the rest).
    static constexpr std::string_view kDefaultExtension = "";
    static bool AcceptsExtension(std::string_view ext) { return ext == "json"; }
    static std::shared_ptr<const SkeletonData> Decode(const AssetLoadContext& ctx);

    // Null, with an error line naming `file`, when the text breaks a rule above. `sheet`
    // finds the named PNG (a bundle's sibling); null without one leaves the data unusable.
    using SheetLookup = std::function<std::shared_ptr<const Sprite>(std::string_view)>;
    static std::shared_ptr<const SkeletonData> Parse(std::string_view json, std::string_view file,
                                                     const SheetLookup& sheet);
    // The same without a sheet (tools and tests check rigs; nothing can be drawn).
    static std::shared_ptr<const SkeletonData> ParseRig(std::string_view json, std::string_view file);

    const std::string& Name() const { return name_; }
    const std::string& SheetName() const { return sheet_name_; }
    const std::shared_ptr<const Sprite>& Sheet() const { return sheet_; }
    const std::vector<SkeletonBone>& Bones() const { return bones_; }
    // Bone indices with every parent before its children.
    const std::vector<int>& BoneOrder() const { return bone_order_; }
    const std::vector<SkeletonRegion>& Regions() const { return regions_; }
    const std::vector<SkeletonSlot>& Slots() const { return slots_; }
    const std::vector<SkeletonAnimation>& Animations() const { return animations_; }

    int FindBone(std::string_view name) const;
    int FindSlot(std::string_view name) const;
    int FindRegion(std::string_view name) const;
    const SkeletonAnimation* FindAnimation(std::string_view name) const;

private:
    friend struct SkeletonReader;
    std::string name_;
    std::string sheet_name_;
    std::shared_ptr<const Sprite> sheet_;
    std::vector<SkeletonBone> bones_;
    std::vector<int> bone_order_;
    std::vector<SkeletonRegion> regions_;
    std::vector<SkeletonSlot> slots_;
    std::vector<SkeletonAnimation> animations_;
};

// Progress 0..1 between two keys by the first key's curve.
float SkeletonCurveAt(SkeletonCurve curve, float t);

}  // namespace mx
