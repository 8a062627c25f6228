/*
 * Turns a skeleton's JSON text into a shared, read-only SkeletonData and computes the easing
 * between two keys. Decode and ParseRig both lead to Parse, which runs one SkeletonReader over the
 * document. The reader swaps names for indices as it goes, so each section may refer just to lists
 * already filled. A broken rule throws Refused from however deep the reading is; Parse catches it,
 * logs it and returns null, so a half-filled object never reaches a caller.
 */
#include "engine/skeleton/SkeletonData.hpp"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/Log.hpp"
#include "engine/bundle/Sprite.hpp"

namespace mx {

namespace {

using Json = nlohmann::json;

// A rule broken: the whole file is refused with this text.
struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being noreturn, this lets functions such as CurveOf end on a refusal without a return value. The
// exception must stay inside Parse, where it is caught.
[[noreturn]] void Refuse(const std::string& what) {
    throw Refused(what);
}

// A missing key gives the fallback, but a key that is present must hold a number: unlike in Text,
// an explicit null is refused.
float Number(const Json& object, const char* key, float fallback) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    if (!it->is_number()) Refuse(std::string("\"") + key + "\" is not a number");
    const float v = it->get<float>();
    // A JSON number can be finite as a double and still too large for a float, such as 1e39, so
    // the check comes after the narrowing.
    if (!std::isfinite(v)) Refuse(std::string("\"") + key + "\" is not finite");
    return v;
}

// Missing, null and "" all come back as an empty string, and the caller decides what that means: a
// refusal for a bone's name, a root for its parent, linear for a curve.
std::string Text(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return {};
    if (!it->is_string()) Refuse(std::string("\"") + key + "\" is not a string");
    return it->get<std::string>();
}

Vec2 Pair(const Json& object, const char* key, Vec2 fallback) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    // The size test stands before the indexing, so a short list is refused rather than read past
    // its end. A pair is taken whole; one axis can't be left to the fallback.
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        Refuse(std::string("\"") + key + "\" wants [x, y]");
    Vec2 v{(*it)[0].get<float>(), (*it)[1].get<float>()};
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) Refuse(std::string("\"") + key + "\" is not finite");
    return v;
}

Color ColorOf(const Json& value, const std::string& where) {
    if (!value.is_array() || (value.size() != 3 && value.size() != 4))
        Refuse(where + " wants [r, g, b(, a)]");
    // Alpha starts at 1 and is overwritten just when a fourth number is given: [1, 0.5, 0] becomes
    // (1, 0.5, 0, 1). Values outside 0..1 are kept as they are.
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number()) Refuse(where + " wants numbers");
        c[i] = value[i].get<float>();
        if (!std::isfinite(c[i])) Refuse(where + " is not finite");
    }
    return {c[0], c[1], c[2], c[3]};
}

SkeletonCurve CurveOf(const Json& key, const std::string& where) {
    const std::string curve = Text(key, "curve");
    if (curve.empty() || curve == "linear") return SkeletonCurve::Linear;
    if (curve == "stepped") return SkeletonCurve::Stepped;
    if (curve == "eased") return SkeletonCurve::Eased;
    Refuse(where + ": unknown curve \"" + curve + "\"");
}

const Json& ArrayAt(const Json& object, const char* key, const std::string& where) {
    // The function returns a reference, so a missing key needs an object that outlives the call;
    // the static empty list lets callers loop without a special case. Otherwise the reference
    // points into the document and is valid just as long as that is.
    static const Json empty = Json::array();
    auto it = object.find(key);
    if (it == object.end()) return empty;
    if (!it->is_array()) Refuse(where + " \"" + key + "\" is not a list");
    return *it;
}

const Json& ObjectAt(const Json& object, const char* key, const std::string& where) {
    static const Json empty = Json::object();
    auto it = object.find(key);
    if (it == object.end()) return empty;
    if (!it->is_object()) Refuse(where + " \"" + key + "\" is not an object");
    return *it;
}

}  // namespace

// Expects t in 0..1 and does not clamp it. Stepped stays at 0, which holds the first key's value
// until the next key takes over. Eased is half a cosine wave, slow at both ends: t = 0.25 gives
// about 0.146, 0.5 gives 0.5 and 1 gives 1.
float SkeletonCurveAt(SkeletonCurve curve, float t) {
    switch (curve) {
        case SkeletonCurve::Stepped:
            return 0;
        case SkeletonCurve::Eased:
            return 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * t);
        case SkeletonCurve::Linear:
            break;
    }
    return t;
}

// Reads one document into a SkeletonData, refusing it at the first broken rule.
struct SkeletonReader {
    SkeletonData& data;
    // Counted over every channel of every animation, so kMaxKeys limits the file as a whole and
    // not a single timeline.
    std::size_t keys = 0;

    void Bones(const Json& doc) {
        const Json& list = ArrayAt(doc, "bones", "the file's");
        if (list.empty()) Refuse("no bones");
        // Checked before any bone is built, which also bounds the name searches and the ordering
        // sweeps below, whose cost grows with the square of the count.
        if (list.size() > SkeletonData::kMaxBones)
            Refuse(std::to_string(list.size()) + " bones, more than " +
                   std::to_string(SkeletonData::kMaxBones));
        // Parent names wait here, at the same index as their bone in bones_, because a child may
        // be listed before its parent.
        std::vector<std::string> parents;
        for (const Json& b : list) {
            if (!b.is_object()) Refuse("a bone is not an object");
            SkeletonBone bone;
            bone.name = Text(b, "name");
            if (bone.name.empty()) Refuse("a bone has no name");
            // The new bone is not in the list yet, so a match can only be an earlier one.
            if (data.FindBone(bone.name) >= 0) Refuse("bone \"" + bone.name + "\" appears twice");
            bone.x = Number(b, "x", 0);
            bone.y = Number(b, "y", 0);
            bone.rotation = Number(b, "rotation", 0);
            bone.scale = Pair(b, "scale", {1, 1});
            parents.push_back(Text(b, "parent"));
            data.bones_.push_back(std::move(bone));
        }
        for (std::size_t i = 0; i < parents.size(); ++i) {
            // No parent name leaves the index at -1, which makes the bone a root; a rig may have
            // several.
            if (parents[i].empty()) continue;
            const int p = data.FindBone(parents[i]);
            if (p < 0)
                Refuse("bone \"" + data.bones_[i].name + "\" has unknown parent \"" + parents[i] + "\"");
            data.bones_[i].parent = p;
        }
        // Parents before children; a bone that never gets placed lies on a cycle.
        std::vector<bool> placed(data.bones_.size(), false);
        // Each sweep places the bones whose parent is already placed. With c (parent b), b (parent
        // a) and a listed in that order, the first sweep places a, the second b and the third c,
        // giving the order 2, 1, 0. Every sweep but a failing one places at least one bone, so
        // there are at most as many sweeps as bones.
        while (data.bone_order_.size() < data.bones_.size()) {
            bool progress = false;
            for (std::size_t i = 0; i < data.bones_.size(); ++i) {
                const int p = data.bones_[i].parent;
                // A parent placed earlier in the same sweep counts, so a list already in
                // parent-first order needs one sweep. A bone that names itself as parent never
                // passes.
                if (placed[i] || (p >= 0 && !placed[static_cast<std::size_t>(p)])) continue;
                placed[i] = true;
                data.bone_order_.push_back(static_cast<int>(i));
                progress = true;
            }
            // With nothing placed, another sweep would see the same state and the loop would not
            // end; the refusal is what stops it.
            if (!progress) {
                for (std::size_t i = 0; i < placed.size(); ++i)
                    if (!placed[i]) Refuse("bone \"" + data.bones_[i].name + "\" lies on a cycle of parents");
            }
        }
    }

    void Regions(const Json& doc, const Sprite* sheet) {
        const Json& regions = ObjectAt(doc, "regions", "the file's");
        // The library's default object type keeps its keys unique and sorted, so region indices
        // follow the names and not the order in the file, and no check for duplicates is needed.
        for (const auto& [name, r] : regions.items()) {
            const std::string where = "region \"" + name + "\"";
            if (!r.is_object()) Refuse(where + " is not an object");
            auto rect = r.find("rect");
            if (rect == r.end() || !rect->is_array() || rect->size() != 4)
                Refuse(where + " wants \"rect\": [x, y, w, h]");
            float f[4];
            for (std::size_t i = 0; i < 4; ++i) {
                if (!(*rect)[i].is_number()) Refuse(where + " wants a numeric rect");
                f[i] = (*rect)[i].get<float>();
                if (!std::isfinite(f[i])) Refuse(where + " has a rect that is not finite");
            }
            // Width and height must be above zero, while x and y may be zero, the sheet's left or
            // top edge.
            if (f[2] <= 0 || f[3] <= 0 || f[0] < 0 || f[1] < 0)
                Refuse(where + " has an empty or negative rect");
            SkeletonRegion region;
            region.name = name;
            // Without a sheet there are no dimensions to check or divide by, so the bounds go
            // untested and the texture coordinates keep their initial values.
            if (sheet) {
                const float w = static_cast<float>(sheet->Width()), h = static_cast<float>(sheet->Height());
                // Half a pixel of slack allows for fractional rects: on a sheet 256 wide, x = 200
                // with w = 56.4 passes and w = 57 is refused.
                if (f[0] + f[2] > w + 0.5f || f[1] + f[3] > h + 0.5f)
                    Refuse(where + " reaches past the sheet's " + std::to_string(sheet->Width()) + "x" +
                           std::to_string(sheet->Height()) + " pixels");
                // Pixels become fractions of the sheet: on 256x128, the rect [64, 32, 64, 32]
                // gives uv_min (0.25, 0.25) and uv_max (0.5, 0.5).
                region.uv_min = {f[0] / w, f[1] / h};
                region.uv_max = {(f[0] + f[2]) / w, (f[1] + f[3]) / h};
            }
            // The drawn size falls back to the rect's own pixels; giving "size" scales the picture
            // without touching what is cut from the sheet.
            region.size = Pair(r, "size", {f[2], f[3]});
            region.offset = Pair(r, "offset", {0, 0});
            region.rotation = Number(r, "rotation", 0);
            data.regions_.push_back(std::move(region));
        }
    }

    // Refuses instead of returning -1, since in a slot or a region key -1 already means that
    // nothing is shown. A misspelt name therefore can't pass for an empty one.
    int RegionNamed(const std::string& name, const std::string& where) {
        const int r = data.FindRegion(name);
        if (r < 0) Refuse(where + " names missing region \"" + name + "\"");
        return r;
    }

    void Slots(const Json& doc) {
        // Slots come from a list, not an object, so the file's order survives; it is the draw
        // order.
        for (const Json& s : ArrayAt(doc, "slots", "the file's")) {
            if (!s.is_object()) Refuse("a slot is not an object");
            SkeletonSlot slot;
            slot.name = Text(s, "name");
            if (slot.name.empty()) Refuse("a slot has no name");
            if (data.FindSlot(slot.name) >= 0) Refuse("slot \"" + slot.name + "\" appears twice");
            const std::string where = "slot \"" + slot.name + "\"";
            const std::string bone = Text(s, "bone");
            // A slot without "bone" is refused here too: Bones lets no empty name in, so the
            // search for "" finds nothing.
            slot.bone = data.FindBone(bone);
            if (slot.bone < 0) Refuse(where + " hangs on unknown bone \"" + bone + "\"");
            const std::string region = Text(s, "region");
            if (!region.empty()) slot.region = RegionNamed(region, where);
            if (auto c = s.find("color"); c != s.end()) slot.color = ColorOf(*c, where + " colour");
            data.slots_.push_back(std::move(slot));
        }
    }

    // Keys of one channel: each an object with "time" and what `read` takes; times rising.
    template <class T, class Read>
    void Keys(const Json& list, const std::string& where, std::vector<SkeletonKey<T>>& out, float duration,
              Read read) {
        if (!list.is_array()) Refuse(where + " is not a list of keys");
        // Starting below zero lets a first key at time 0 pass the order test further down.
        float last = -1;
        for (const Json& k : list) {
            if (!k.is_object()) Refuse(where + ": a key is not an object");
            // The count rises before the comparison, so exactly kMaxKeys keys are accepted and the
            // next one refuses the file.
            if (++keys > SkeletonData::kMaxKeys)
                Refuse("more than " + std::to_string(SkeletonData::kMaxKeys) + " keys");
            SkeletonKey<T> key;
            key.time = Number(k, "time", 0);
            // The small margin forgives rounding at the end: with a duration of 1.2, a key at
            // 1.20005 is accepted.
            if (key.time < 0 || key.time > duration + 1e-4f)
                Refuse(where + ": a key at " + std::to_string(key.time) + " s lies outside the animation");
            // Equal times are refused as well, so the span between two neighbouring keys is never
            // zero and can be divided by.
            if (key.time <= last) Refuse(where + ": keys out of time order");
            last = key.time;
            key.curve = CurveOf(k, where);
            key.value = read(k);
            out.push_back(key);
        }
    }

    void Animations(const Json& doc) {
        for (const auto& [name, a] : ObjectAt(doc, "animations", "the file's").items()) {
            const std::string where = "animation \"" + name + "\"";
            if (!a.is_object()) Refuse(where + " is not an object");
            SkeletonAnimation anim;
            anim.name = name;
            anim.duration = Number(a, "duration", 0);
            // A missing duration reads as 0 and is refused here as well. This has to come before
            // the channels, whose key times are checked against it.
            if (anim.duration <= 0) Refuse(where + " has no positive duration");
            for (const auto& [bone_name, b] : ObjectAt(a, "bones", where).items()) {
                const std::string at = where + " bone \"" + bone_name + "\"";
                SkeletonBoneTimeline line;
                line.bone = data.FindBone(bone_name);
                if (line.bone < 0) Refuse(where + " keys unknown bone \"" + bone_name + "\"");
                if (!b.is_object()) Refuse(at + " is not an object");
                if (auto r = b.find("rotate"); r != b.end())
                    Keys(*r, at + " rotate", line.rotate, anim.duration,
                         [](const Json& k) { return Number(k, "value", 0); });
                if (auto t = b.find("translate"); t != b.end())
                    Keys(*t, at + " translate", line.translate, anim.duration, [](const Json& k) {
                        // An axis left out adds nothing to the rest position.
                        return Vec2{Number(k, "x", 0), Number(k, "y", 0)};
                    });
                if (auto s = b.find("scale"); s != b.end())
                    Keys(*s, at + " scale", line.scale, anim.duration, [](const Json& k) {
                        // Scale multiplies, so an axis left out defaults to 1; a default of 0
                        // would flatten the bone.
                        return Vec2{Number(k, "x", 1), Number(k, "y", 1)};
                    });
                anim.bones.push_back(std::move(line));
            }
            for (const auto& [slot_name, s] : ObjectAt(a, "slots", where).items()) {
                const std::string at = where + " slot \"" + slot_name + "\"";
                SkeletonSlotTimeline line;
                line.slot = data.FindSlot(slot_name);
                if (line.slot < 0) Refuse(where + " keys unknown slot \"" + slot_name + "\"");
                if (!s.is_object()) Refuse(at + " is not an object");
                if (auto c = s.find("color"); c != s.end())
                    Keys(*c, at + " color", line.color, anim.duration, [&at](const Json& k) {
                        auto v = k.find("color");
                        // A key without a colour means white, not the slot's own colour.
                        return v == k.end() ? Color::White() : ColorOf(*v, at + " key colour");
                    });
                if (auto r = s.find("region"); r != s.end()) {
                    Keys(*r, at + " region", line.region, anim.duration, [this, &at](const Json& k) {
                        const std::string region = Text(k, "name");
                        // An empty or missing name is a valid key that shows no region from its
                        // time on, which is how an animation hides a slot.
                        return region.empty() ? -1 : RegionNamed(region, at);
                    });
                    // Indices can't be blended: halfway between regions 2 and 6 lies 4, an
                    // unrelated picture. Whatever curve the key named is replaced, though an
                    // unknown curve name has already refused the file.
                    for (auto& key : line.region) key.curve = SkeletonCurve::Stepped;
                }
                anim.slots.push_back(std::move(line));
            }
            data.animations_.push_back(std::move(anim));
        }
    }
};

std::shared_ptr<const SkeletonData> SkeletonData::Parse(std::string_view json, std::string_view file,
                                                        const SheetLookup& sheet) {
    // With exceptions turned off, a syntax error gives a discarded value, which the next test
    // handles together with documents that are not objects.
    Json doc = Json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        log::Errorf("[Skeleton] {} is not a skeleton (a JSON object); nothing of it is drawn", file);
        return nullptr;
    }
    auto data = std::make_shared<SkeletonData>();
    std::string name(file);
    // Folder and suffix are cut away, so "ui/cat.skeleton.json" is named "cat". A file called just
    // ".skeleton.json" keeps its name, so the result is not cut down to nothing.
    if (auto slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
    if (name.size() > kSuffix.size() && name.ends_with(kSuffix)) name.resize(name.size() - kSuffix.size());
    data->name_ = name;
    try {
        SkeletonReader reader{*data};
        data->sheet_name_ = Text(doc, "sheet");
        // Passing a lookup makes the sheet compulsory. An empty function, as ParseRig passes,
        // tests false and skips both the name check and the search.
        if (sheet) {
            if (data->sheet_name_.empty()) Refuse("no \"sheet\" names its image");
            data->sheet_ = sheet(data->sheet_name_);
            if (!data->sheet_) Refuse("its sheet \"" + data->sheet_name_ + "\" is missing");
        }
        // The order matters: slots look up bones and regions, and animations look up bones, slots
        // and regions. Moved earlier, a section would refuse names that are in the file.
        reader.Bones(doc);
        reader.Regions(doc, data->sheet_.get());
        reader.Slots(doc);
        reader.Animations(doc);
    } catch (const Refused& e) {
        log::Errorf("[Skeleton] {}: {}; nothing of it is drawn", file, e.what());
        return nullptr;
    } catch (const Json::exception& e) {
        log::Errorf("[Skeleton] {}: {}; nothing of it is drawn", file, e.what());
        return nullptr;
    }
    return data;
}

std::shared_ptr<const SkeletonData> SkeletonData::ParseRig(std::string_view json, std::string_view file) {
    return Parse(json, file, SheetLookup{});
}

// A wrong suffix gives null without a log line, unlike a skeleton that fails to parse.
std::shared_ptr<const SkeletonData> SkeletonData::Decode(const AssetLoadContext& ctx) {
    // Other JSON documents of a bundle are not skeletons.
    if (!ctx.path.ends_with(kSuffix)) return nullptr;
    return Parse(ctx.bytes, ctx.path, ctx.sibling_sprite);
}

// A plain scan with exact, case-sensitive comparison. The reader relies on -1 both to report
// unknown names and to detect duplicates.
int SkeletonData::FindBone(std::string_view name) const {
    for (std::size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].name == name) return static_cast<int>(i);
    return -1;
}

int SkeletonData::FindSlot(std::string_view name) const {
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].name == name) return static_cast<int>(i);
    return -1;
}

int SkeletonData::FindRegion(std::string_view name) const {
    for (std::size_t i = 0; i < regions_.size(); ++i)
        if (regions_[i].name == name) return static_cast<int>(i);
    return -1;
}

// The pointer leads into this object's own list, so the caller must keep the SkeletonData alive
// while using it.
const SkeletonAnimation* SkeletonData::FindAnimation(std::string_view name) const {
    for (const SkeletonAnimation& a : animations_)
        if (a.name == name) return &a;
    return nullptr;
}

}  // namespace mx
