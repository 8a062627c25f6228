/*
 * Fills the particle components from template JSON. RegisterParticleComponents ties property names
 * to setters; a setter reads its value, warns through the TemplateValue on a bad one and then
 * keeps the old setting or takes a bounded one. The small readers for numbers, ranges and colours
 * report failure by a return value instead of throwing, and the readers for bursts, shapes and
 * lifetime keys are built on them. Bursts and key lists are replaced as a whole, while a shape
 * object changes just the fields it names.
 */
#include "engine/particles/ParticleComponents.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "engine/TemplateRegistry.hpp"
#include "engine/TemplateValue.hpp"
#include "engine/particles/ParticleSystem.hpp"
#include "engine/particles/ParticleSystemRenderer.hpp"

namespace mx {
namespace {

using Json = nlohmann::ordered_json;
using V = TemplateValue;

// Leaves out untouched on failure, and callers count on that: they preset it with the value to
// keep. A boolean or a quoted number such as "5" is refused.
bool Number(const Json& j, float& out) {
    if (!j.is_number()) return false;
    out = j.get<float>();
    return true;
}

// A number, or [min, max].
MinMax ReadMinMax(const V& v, const Json& j, MinMax fallback, std::string_view what) {
    // A lone 2 gives {2, 2}. The order of a pair is kept, so [3, 1] stays {3, 1}; MinMax::Draw
    // sorts the ends when it draws.
    float a = 0, b = 0;
    if (Number(j, a)) return {a, a};
    if (j.is_array() && j.size() == 2 && Number(j[0], a) && Number(j[1], b)) return {a, b};
    v.Warn(std::string(what) + ": expected a number or [min, max]");
    return fallback;
}

// Counts cannot be negative: such a value reads 0, with a warning.
MinMax ReadCount(const V& v, const Json& j, std::string_view what) {
    // The fallback is zero, so an unreadable count emits nothing. The two ends are raised
    // separately: [-2, 5] becomes {0, 5}.
    MinMax m = ReadMinMax(v, j, {0, 0}, what);
    if (m.min < 0 || m.max < 0) {
        v.Warn(std::string(what) + ": a negative count reads 0");
        m.min = std::max(0.f, m.min);
        m.max = std::max(0.f, m.max);
    }
    return m;
}

// Returns the digit's value, 11 for 'b' or 'B', and -1 for any other character, so a caller must
// test the sign before combining digits.
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes [r, g, b] with an optional alpha, stored as given, or "#rrggbb" with an optional "aa".
// Writes out on success alone and gives no warning; that is left to the caller, which may want to
// try another form first.
bool ReadColor(const Json& j, Color& out) {
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Alpha starts at 1, so a colour of three parts is opaque.
        float c[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < j.size(); ++i)
            if (!Number(j[i], c[i])) return false;
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        float c[4] = {1, 1, 1, 1};
        // Two digits make a channel: 7 characters give three rounds and 9 give four. "#ff8000"
        // reads 255, 128 and 0, which become 1, about 0.502 and 0.
        for (std::size_t i = 0; i < (s.size() - 1) / 2; ++i) {
            int hi = Hex(s[1 + i * 2]), lo = Hex(s[2 + i * 2]);
            if (hi < 0 || lo < 0) return false;
            c[i] = static_cast<float>(hi * 16 + lo) / 255.f;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    return false;
}

// The old bursts go first, so a value that is not a list leaves none. A burst with a bad field is
// still added, with that field at its default or its lower bound.
void ReadBursts(ParticleSystem& ps, const V& v) {
    ps.bursts.clear();
    if (!v.Json().is_array()) {
        v.Warn("expected a list of bursts");
        return;
    }
    for (const auto& b : v.Json()) {
        if (!b.is_object()) {
            v.Warn("a burst is not an object; skipped");
            continue;
        }
        // Fields the object leaves out keep the struct's defaults: time 0, count 0, one cycle.
        ParticleBurst burst;
        for (const auto& [key, value] : b.items()) {
            if (key == "time") {
                // When Number fails, burst.time still holds its default and the clamp below
                // changes nothing; a real -2 is raised to 0.
                if (!Number(value, burst.time) || burst.time < 0) {
                    v.Warn("burst time: expected a number from 0");
                    burst.time = std::max(0.f, burst.time);
                }
            } else if (key == "count") {
                burst.count = ReadCount(v, value, "burst count");
            } else if (key == "cycles") {
                // A fraction is cut, so 2.7 gives 2 cycles. A value that is not a number leaves c
                // at 1.
                float c = 1;
                if (!Number(value, c) || c < 1) v.Warn("burst cycles: expected 1 or more");
                burst.cycles = std::max(1, static_cast<int>(c));
            } else if (key == "interval") {
                // An interval of 0 is allowed and puts the burst's cycles at the same moment.
                if (!Number(value, burst.interval) || burst.interval < 0) {
                    v.Warn("burst interval: expected a number from 0");
                    burst.interval = std::max(0.f, burst.interval);
                }
            } else {
                v.Warn("unknown burst field \"" + key + "\" skipped");
            }
        }
        ps.bursts.push_back(burst);
    }
}

// The order must match ParticleShape, since ReadShape casts the index found here to the enum:
// "cone" is index 2, which is ParticleShape::Cone.
constexpr std::array<const char*, 5> kShapes{"point", "circle", "cone", "box", "edge"};

// An unknown type resets the shape to a point, whereas a bad number, size or flag leaves the
// former setting in place.
void ReadShape(ParticleSystem& ps, const V& v) {
    if (!v.Json().is_object()) {
        v.Warn("expected a shape object");
        return;
    }
    for (const auto& [key, value] : v.Json().items()) {
        if (key == "type") {
            // A type that is not a string takes the same path as an unknown name and ends as a
            // point.
            std::string s = value.is_string() ? value.get<std::string>() : std::string();
            auto it = std::find(kShapes.begin(), kShapes.end(), s);
            if (it == kShapes.end()) v.Warn("unknown shape \"" + s + "\"; a point is used");
            ps.shape =
                it == kShapes.end() ? ParticleShape::Point : static_cast<ParticleShape>(it - kShapes.begin());
        } else if (key == "radius" || key == "angle" || key == "arc" || key == "length") {
            // One check serves the four lengths and angles. The continue below skips the
            // assignment, so a negative value is dropped rather than raised to 0.
            float f = 0;
            if (!Number(value, f) || f < 0) {
                v.Warn("shape " + key + ": expected a number from 0");
                continue;
            }
            (key == "radius" ? ps.radius : key == "angle" ? ps.angle : key == "arc" ? ps.arc : ps.length) = f;
        } else if (key == "size") {
            // Unlike the fields above, negative sides are raised to 0 without a warning: [-1, 2]
            // gives {0, 2}.
            float x = 0, y = 0;
            if (value.is_array() && value.size() == 2 && Number(value[0], x) && Number(value[1], y))
                ps.box_size = {std::max(0.f, x), std::max(0.f, y)};
            else
                v.Warn("shape size: expected [x, y]");
        } else if (key == "on_edge") {
            if (value.is_boolean())
                ps.on_edge = value.get<bool>();
            else
                v.Warn("shape on_edge: expected true or false");
        } else {
            v.Warn("unknown shape field \"" + key + "\" skipped");
        }
    }
}

// [[t, value], ...] with t in 0..1, kept sorted by t.
template <class T, class Read>
void ReadKeys(std::vector<std::pair<float, T>>& out, const V& v, Read read) {
    // A value that is not a list leaves no keys, and Sample in ParticleSystem.cpp then returns its
    // fallback.
    out.clear();
    if (!v.Json().is_array()) {
        v.Warn("expected [[t, value], ...]");
        return;
    }
    for (const auto& k : v.Json()) {
        float t = 0;
        T value{};
        // The tests run left to right, so k is known to be a pair before it is indexed.
        if (!k.is_array() || k.size() != 2 || !Number(k[0], t) || !read(k[1], value)) {
            v.Warn("a key is not [t, value]; skipped");
            continue;
        }
        // A time outside the range moves to the nearer end: 1.5 is stored as 1.
        out.emplace_back(std::clamp(t, 0.f, 1.f), value);
    }
    // Sample walks the keys in ascending order. A stable sort keeps keys of equal t as written,
    // which allows a jump: [0.5, 1] followed by [0.5, 3] switches from 1 to 3 at that point.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

}  // namespace

// The setters capture nothing; they get the component to fill and the value to read. Many hand in
// the field's present value as the one to fall back on.
void RegisterParticleComponents() {
    using R = TemplateRegistry;
    using PS = ParticleSystem;
    // The floor on duration equals the one Simulate puts under its cycle length.
    R::Register<PS>("ParticleSystem")
        .Property("duration", [](PS& c, const V& v) { c.duration = std::max(0.01f, v.Float(c.duration)); })
        .Property("looping", [](PS& c, const V& v) { c.looping = v.Bool(c.looping); })
        .Property(
            "start_delay",
            [](PS& c, const V& v) { c.start_delay = ReadMinMax(v, v.Json(), c.start_delay, "start_delay"); })
        .Property("start_lifetime",
                  [](PS& c, const V& v) {
                      c.start_lifetime = ReadMinMax(v, v.Json(), c.start_lifetime, "start_lifetime");
                  })
        .Property(
            "start_speed",
            [](PS& c, const V& v) { c.start_speed = ReadMinMax(v, v.Json(), c.start_speed, "start_speed"); })
        .Property(
            "start_size",
            [](PS& c, const V& v) { c.start_size = ReadMinMax(v, v.Json(), c.start_size, "start_size"); })
        .Property("start_rotation",
                  [](PS& c, const V& v) {
                      c.start_rotation = ReadMinMax(v, v.Json(), c.start_rotation, "start_rotation");
                  })
        .Property("start_color",
                  [](PS& c, const V& v) {
                      // A single colour sets both ends, and Spawn then uses it unblended; a min
                      // and max pair is blended per particle. Nothing is stored unless both ends
                      // can be read.
                      const Json& j = v.Json();
                      Color a, b;
                      if (ReadColor(j, a)) {
                          c.start_color_min = c.start_color_max = a;
                      } else if (j.is_object() && j.contains("min") && j.contains("max") &&
                                 ReadColor(j["min"], a) && ReadColor(j["max"], b)) {
                          c.start_color_min = a;
                          c.start_color_max = b;
                      } else {
                          v.Warn("expected a colour or {\"min\": colour, \"max\": colour}");
                      }
                  })
        .Property("gravity", [](PS& c, const V& v) { c.gravity = v.Float(c.gravity); })
        .Property("simulation_space",
                  [](PS& c, const V& v) {
                      // Any other word leaves the space as it was.
                      std::string s = v.String();
                      if (s == "world" || s == "local")
                          c.world_space = s == "world";
                      else
                          v.Warn("expected \"local\" or \"world\"");
                  })
        .Property("max_particles",
                  [](PS& c, const V& v) {
                      // With 0, Emit adds no particles.
                      int n = v.Int(c.max_particles);
                      if (n < 0) v.Warn("a negative count reads 0");
                      c.max_particles = std::max(0, n);
                  })
        .Property("play_on_awake", [](PS& c, const V& v) { c.play_on_awake = v.Bool(c.play_on_awake); })
        .Property("rate",
                  [](PS& c, const V& v) {
                      float r = v.Float(c.rate);
                      if (r < 0) v.Warn("a negative rate reads 0");
                      c.rate = std::max(0.f, r);
                  })
        .Property("bursts", [](PS& c, const V& v) { ReadBursts(c, v); })
        .Property("shape", [](PS& c, const V& v) { ReadShape(c, v); })
        .Property("velocity_over_lifetime",
                  [](PS& c, const V& v) { c.velocity_over_lifetime = v.Vector2(c.velocity_over_lifetime); })
        .Property("color_over_lifetime",
                  [](PS& c, const V& v) { ReadKeys<Color>(c.color_over_lifetime, v, ReadColor); })
        .Property("size_over_lifetime",
                  [](PS& c, const V& v) { ReadKeys<float>(c.size_over_lifetime, v, Number); })
        .Property("rotation_over_lifetime", [](PS& c, const V& v) {
            c.rotation_over_lifetime =
                ReadMinMax(v, v.Json(), c.rotation_over_lifetime, "rotation_over_lifetime");
        });

    using PR = ParticleSystemRenderer;
    R::Register<PR>("ParticleSystemRenderer")
        .Property("sprite", [](PR& c, const V& v) { c.SetSprite(v.String()); })
        .Property("color", [](PR& c, const V& v) { c.SetColor(v.ToColor(c.GetColor())); })
        .Property("blend",
                  [](PR& c, const V& v) {
                      // The word is tested first, so an unknown one keeps the present blend
                      // instead of falling through to alpha.
                      std::string s = v.String();
                      if (s == "alpha" || s == "additive")
                          c.blend = s == "additive" ? ParticleBlend::Additive : ParticleBlend::Alpha;
                      else
                          v.Warn("unknown blend \"" + s + "\"; expected \"alpha\" or \"additive\"");
                  })
        .Property("sorting_order",
                  [](PR& c, const V& v) {
                      // The clamp must come before the cast: 40000 becomes 32767, where a bare
                      // cast to 16 bits would wrap to -25536.
                      c.SetSortingOrder(
                          static_cast<std::int16_t>(std::clamp(v.Int(c.GetSortingOrder()), -32768, 32767)));
                  })
        .Property("sort_in_canvas", [](PR& c, const V& v) { c.sort_in_canvas = v.Bool(c.sort_in_canvas); });
}

}  // namespace mx
