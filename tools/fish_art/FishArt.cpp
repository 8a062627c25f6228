/*
 * Turns a JSON description of fish and plants into drawn sheets (SVG), skeleton documents and, for
 * fish, prefab documents. FishArt::Files parses the text, fills one description per entry and
 * hands it to a rig builder, which joins bones, drawn parts and sampled animation keys by name;
 * Emit then packs the parts on a sheet and builds the documents. Parts are drawn with y down while
 * bones use y up, so the sign flips where a part's offset is computed. A description error
 * discards the whole result. FishArt::Write is a separate step that rewrites just the files whose
 * text changed.
 */
#include "FishArt.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
constexpr double kPi = std::numbers::pi;

// --- numbers and colours -------------------------------------------------------------

// One decimal, no trailing zeros: the same bytes on every machine.
std::string N(double v) {
    // Values this small would print as "0.0" or "-0.0"; returning "0" gives both signs the same
    // text.
    if (std::abs(v) < 0.05) return "0";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    std::string s = buf;
    // Drops an empty fraction: 12 prints as "12.0" and becomes "12", while 12.5 is kept as it is.
    if (s.size() > 2 && s.ends_with(".0")) s.resize(s.size() - 2);
    return s;
}

// Three decimals for skeleton values (times, scales).
double R3(double v) {
    double r = std::round(v * 1000.0) / 1000.0;
    return r == 0 ? 0.0 : r;  // no "-0"
}
// One decimal for positions and sizes in the skeleton document, the same precision that N gives
// the SVG text. A result of -0 is turned into 0 here too.
double R1(double v) {
    double r = std::round(v * 10.0) / 10.0;
    return r == 0 ? 0.0 : r;
}

// Channels run from 0 to 1. Mix does not clamp, so a value can leave that range in between; Hex
// clamps when the colour is written.
struct Rgb {
    double r = 1, g = 1, b = 1;
};

// Accepts exactly "#rrggbb" in either letter case; the short "#fff" form or a stray character
// gives nullopt. "#ff8000" yields the digits 15, 15, 8, 0, 0, 0 and so the channels 1.0, 128/255
// and 0.
std::optional<Rgb> ParseColor(std::string_view hex) {
    if (hex.size() != 7 || hex[0] != '#') return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    int v[6];
    for (int i = 0; i < 6; ++i) {
        v[i] = digit(hex[static_cast<std::size_t>(i) + 1]);
        if (v[i] < 0) return std::nullopt;
    }
    return Rgb{(v[0] * 16 + v[1]) / 255.0, (v[2] * 16 + v[3]) / 255.0, (v[4] * 16 + v[5]) / 255.0};
}

// Rounds instead of truncating, so a colour read by ParseColor comes back unchanged: 128/255 times
// 255 gives 128, "80". The clamp holds a channel to two digits, which is what makes eight bytes
// enough: the hash, six digits and the terminator.
std::string Hex(const Rgb& c) {
    auto to = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", to(c.r), to(c.g), to(c.b));
    return buf;
}

// Linear per channel: t 0 gives a, t 1 gives b, and 0.5 of black and white gives mid grey.
Rgb Mix(const Rgb& a, const Rgb& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
// Moves towards a very dark blue and not towards black, so outlines keep a cool tint. A full red
// channel darkened by 0.45 becomes 1 - 0.95 * 0.45 = 0.5725.
Rgb Darker(const Rgb& c, double t) {
    return Mix(c, {0.05, 0.07, 0.12}, t);
}
Rgb Lighter(const Rgb& c, double t) {
    return Mix(c, {1, 1, 1}, t);
}

// A small fixed generator for spot patterns: the same spots on every run.
struct Dice {
    // The whole state. One step of it is taken per Next, so adding or dropping a draw in a pattern
    // shifts the numbers that follow and moves the later spots.
    std::uint32_t s;
    // Folds the text in byte by byte, xor and then multiply, with unsigned arithmetic that wraps
    // by definition. The cast to uint8_t keeps the result the same whether char is signed or not.
    explicit Dice(std::string_view seed) : s(2166136261u) {
        for (char c : seed) s = (s ^ static_cast<std::uint8_t>(c)) * 16777619u;
    }
    // Returns a value from 0 up to but not including 1: the upper 24 bits of the state divided by
    // 2^24. The low 8 bits are dropped because they repeat quickly in this kind of generator.
    double Next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<double>(s >> 8) / static_cast<double>(1u << 24);
    }
};

// --- shapes ----------------------------------------------------------------------------

struct P {
    // The direction of y depends on the use: down in the drawing of a part, up for bone positions
    // in RestPositions.
    double x = 0, y = 0;
};

// A smooth closed path through the points (Catmull-Rom turned into cubic curves).
std::string SmoothClosed(const std::vector<P>& p) {
    const std::size_t n = p.size();
    // Fewer than three points enclose no area, so the result is an empty path.
    if (n < 3) return {};
    std::string d = "M" + N(p[0].x) + "," + N(p[0].y);
    // One cubic per point, running from p1 to p2 and shaped by the neighbours on either side, with
    // indexes that wrap. With four points, i = 3 uses points 2, 3, 0 and 1 and so closes the curve
    // back on the start.
    for (std::size_t i = 0; i < n; ++i) {
        // n is added before 1 is taken away because the index is unsigned: i = 0 would wrap to a
        // huge number otherwise.
        const P& p0 = p[(i + n - 1) % n];
        const P& p1 = p[i];
        const P& p2 = p[(i + 1) % n];
        const P& p3 = p[(i + 2) % n];
        // The handle follows the line between the two neighbours, a sixth of its length. With p0
        // (0,0), p1 (6,0) and p2 (12,6) it lies at (6 + 2, 0 + 1) = (8,1). The next curve uses the
        // same direction at its start, so no corner shows at a shared point.
        const P c1{p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6};
        const P c2{p2.x - (p3.x - p1.x) / 6, p2.y - (p3.y - p1.y) / 6};
        d += " C" + N(c1.x) + "," + N(c1.y) + " " + N(c2.x) + "," + N(c2.y) + " " + N(p2.x) + "," + N(p2.y);
    }
    return d + " Z";
}

// The same, open (a stroke along the points).
std::string SmoothOpen(const std::vector<P>& p) {
    const std::size_t n = p.size();
    if (n < 2) return {};
    std::string d = "M" + N(p[0].x) + "," + N(p[0].y);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // There is no point before the first or after the last, so the end point stands in for its
        // own neighbour. With two points this gives a straight line.
        const P& p0 = p[i == 0 ? 0 : i - 1];
        const P& p1 = p[i];
        const P& p2 = p[i + 1];
        const P& p3 = p[i + 2 < n ? i + 2 : n - 1];
        const P c1{p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6};
        const P c2{p2.x - (p3.x - p1.x) / 6, p2.y - (p3.y - p1.y) / 6};
        d += " C" + N(c1.x) + "," + N(c1.y) + " " + N(c2.x) + "," + N(c2.y) + " " + N(p2.x) + "," + N(p2.y);
    }
    return d;
}

// Straight edges and sharp corners, for shapes such as stripes, fangs and spines where
// SmoothClosed would round the points off.
std::string Poly(const std::vector<P>& p) {
    std::string d;
    for (std::size_t i = 0; i < p.size(); ++i) d += (i ? " L" : "M") + N(p[i].x) + "," + N(p[i].y);
    return d + " Z";
}

// The side outline of a fish body of length L and height H, tail (x 0) to nose (x L), in a
// frame with y down: half-heights grow from the peduncle to their peak and close at the nose.
struct Profile {
    double peak = 0.55;      // where the body is highest, 0 tail .. 1 nose
    double blunt = 0.7;      // below 1: a fuller, rounder front
    double peduncle = 0.22;  // the height at the tail, of the full height
    double nose = 0.12;      // the height at the nose, of the full height
    double top = 0.5;        // share of the height above the centre line
};

// Returns 39 points: 19 along the back from tail to nose, one for the nose's tip and 19 along the
// belly back to the tail. With y down that order is clockwise on screen, and the spikes in
// BodyPart depend on it. x0 shifts the outline sideways; callers add their own margin in y.
std::vector<P> BodyOutline(double L, double H, const Profile& pr, double x0 = 0) {
    const int steps = 18;
    // Warps t so that the sine's top falls at the wanted peak: peak^a = 0.5. For peak 0.55, a = ln
    // 0.5 / ln 0.55, about 1.16. The clamp keeps the logarithm away from 0, where it has no value,
    // and from 1, where it would put a zero under the division.
    const double a = std::log(0.5) / std::log(std::clamp(pr.peak, 0.05, 0.95));
    auto half = [&](double t) {
        // The floor runs in a straight line from the tail's height to the nose's, and the arch
        // adds the rest. At t = 0 and t = 1 the sine is 0 and the floor alone remains; at the peak
        // the result is 1, the full half-height.
        const double base = pr.peduncle * (1 - t) + pr.nose * t;
        // The exponent shapes the flanks: a sine of 0.5 raised to 0.7 gives about 0.62, so a blunt
        // below 1 fills the outline out between the ends.
        return base + (1 - base) * std::pow(std::sin(kPi * std::pow(t, a)), pr.blunt);
    };
    // The centre line, from which back and belly are measured separately. With H 150 and top 0.5
    // it lies at 75; with top 0.6 it lies at 90, leaving 60 for the belly. Either way the outline
    // spans 0 to H at its peak.
    const double yc = H * pr.top;
    std::vector<P> pts;
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        pts.push_back({x0 + t * L, yc - H * pr.top * half(t)});
    }
    // The nose's tip, a touch below the centre line, then the belly back to the tail.
    pts.push_back({x0 + L + H * 0.02, yc + H * 0.02});
    for (int i = steps; i >= 0; --i) {
        const double t = static_cast<double>(i) / steps;
        pts.push_back({x0 + t * L, yc + H * (1 - pr.top) * half(t)});
    }
    return pts;
}

// Where the back (top) and belly (bottom) edges lie at a point t (0 tail .. 1 nose) of a body
// of height H, y up from the middle of the body's frame: where fins are set on it.
double BackAt(double H, const Profile& pr, double t) {
    // The same curve as in BodyOutline, worked out for one t. The three copies have to change
    // together, or fins will float off the body or sink into it.
    const double a = std::log(0.5) / std::log(std::clamp(pr.peak, 0.05, 0.95));
    const double base = pr.peduncle * (1 - t) + pr.nose * t;
    const double half = base + (1 - base) * std::pow(std::sin(kPi * std::pow(t, a)), pr.blunt);
    // Turns the outline's y (down from the frame's top) into y up from its middle. With H 100 and
    // top 0.6 the peak gives 50 - 60 + 60 = 50, the frame's upper edge.
    return H / 2 - H * pr.top + H * pr.top * half;
}
// The counterpart of BackAt for the lower edge, in the same y-up frame. With H 100 and top 0.6 the
// peak gives 50 - 60 - 40 = -50, the frame's lower edge.
double BellyAt(double H, const Profile& pr, double t) {
    const double a = std::log(0.5) / std::log(std::clamp(pr.peak, 0.05, 0.95));
    const double base = pr.peduncle * (1 - t) + pr.nose * t;
    const double half = base + (1 - base) * std::pow(std::sin(kPi * std::pow(t, a)), pr.blunt);
    return H / 2 - H * pr.top - H * (1 - pr.top) * half;
}

// --- parts and sheets ------------------------------------------------------------------

// One region of a sheet: SVG drawn in its own frame (w x h, y down), hung on a bone at its
// anchor point.
struct Part {
    // Also used as the SVG group id, the region name and the slot name, so it has to be unique
    // within a rig; a repeated name would overwrite the earlier region in SkeletonJson.
    std::string name;
    // Has to name a bone of the same rig: RestBox looks it up with at(), which throws for an
    // unknown name.
    std::string bone;
    double w = 10, h = 10;
    double ax = 5, ay = 5;  // anchor, in the part's frame
    std::string defs;       // gradients and clips, ids made unique by the caller
    std::string body;       // the drawing
};

// A bone has to come after its parent in the list, because RestPositions adds up positions in a
// single pass. An empty parent marks a bone that hangs on nothing.
struct Bone {
    std::string name;
    std::string parent;
    double x = 0, y = 0;  // y up, relative to the parent
};

// What a rig builder hands to Emit. Parts earlier in the list are drawn behind later ones, and
// bone names tie parts and animation channels together. Some code also reaches bones by index, so
// their order matters beyond the parents.
struct Rig {
    std::vector<Bone> bones;
    std::vector<Part> parts;  // draw order
    Json animations = Json::object();
};

struct Placed {
    double x = 0, y = 0;  // the cell's top-left in the sheet
};

// Empty margin on each side of a part. Two neighbours on a shelf are thus at least 6 units apart,
// which keeps one from bleeding into the other when the sheet is scaled.
constexpr double kPad = 3;
// Where a shelf wraps. It is not a hard limit: a part wider than this still gets a shelf of its
// own and widens the sheet.
constexpr double kSheetWidth = 1024;

// Shelf packing, in draw order: the sheet's size and each part's cell.
std::vector<Placed> Pack(const std::vector<Part>& parts, double& width, double& height) {
    std::vector<Placed> out;
    double x = 0, y = 0, row = 0;
    width = 0;
    for (const Part& p : parts) {
        // Rounded up so that the cells start on whole units: a part 246.5 wide takes 247 + 6 =
        // 253.
        const double cw = std::ceil(p.w) + 2 * kPad, ch = std::ceil(p.h) + 2 * kPad;
        // Starts a new shelf when the part would not fit: at x = 900 a cell of 253 would end at
        // 1153, past 1024. The test for x > 0 lets an oversized part stay on a fresh shelf, where
        // wrapping again would just leave an empty row.
        if (x > 0 && x + cw > kSheetWidth) {
            x = 0;
            y += row;
            row = 0;
        }
        // The stored corner lies inside the padding, so the drawing and the region's rect can use
        // it as it is.
        out.push_back({x + kPad, y + kPad});
        x += cw;
        row = std::max(row, ch);
        width = std::max(width, x);
    }
    // The loop adds a shelf's height when it wraps, so the last shelf is still to be counted. With
    // no parts the sheet comes out 0 by 0.
    height = y + row;
    width = std::ceil(width);
    height = std::ceil(height);
    return out;
}

// Parts and cells are matched by index, so the cells must come from Pack on the same list in the
// same order. The definitions of all parts share one block, which is why their ids carry the
// owner's id and the part's name.
std::string SheetSvg(const std::vector<Part>& parts, const std::vector<Placed>& cells, double w, double h) {
    std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + N(w) + "\" height=\"" + N(h) +
                    "\" viewBox=\"0 0 " + N(w) + " " + N(h) + "\">\n<defs>\n";
    for (const Part& p : parts) s += p.defs;
    s += "</defs>\n";
    for (std::size_t i = 0; i < parts.size(); ++i)
        s += "<g id=\"" + parts[i].name + "\" transform=\"translate(" + N(cells[i].x) + "," + N(cells[i].y) +
             ")\">\n" + parts[i].body + "</g>\n";
    return s + "</svg>\n";
}

// Bone positions in the art's space at rest (no bone turns at rest).
std::map<std::string, P> RestPositions(const std::vector<Bone>& bones) {
    std::map<std::string, P> at;
    for (const Bone& b : bones) {
        P p{b.x, b.y};
        if (!b.parent.empty()) {
            // Throws when the parent has not been placed yet, so a bone listed before its parent
            // fails here and does not land in a wrong place.
            const P& q = at.at(b.parent);
            p = {q.x + b.x, q.y + b.y};
        }
        at[b.name] = p;
    }
    return at;
}

struct Box {
    // Starts inside out, so the first point added sets all four edges. A box that got no point
    // keeps these values.
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    void Add(double x, double y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
};

// Measures the rig as drawn at rest, from the full frames of its parts with their margins. Emit
// centres or grounds the art by it, and NettedRig sizes the net by it.
Box RestBox(const Rig& rig) {
    const auto at = RestPositions(rig.bones);
    Box box;
    for (const Part& p : rig.parts) {
        const P o = at.at(p.bone);
        // From the bone to the part's middle, with the sign of y turned because the part's frame
        // points down. A part 100 wide with its anchor at 95 has its middle 45 to the left of the
        // bone. SkeletonJson writes the same offset, so the two have to agree.
        const double cx = o.x + (p.w / 2 - p.ax), cy = o.y - (p.h / 2 - p.ay);
        box.Add(cx - p.w / 2, cy - p.h / 2);
        box.Add(cx + p.w / 2, cy + p.h / 2);
    }
    return box;
}

// The skeleton document of a rig drawn on its sheet.
Json SkeletonJson(const Rig& rig, const std::string& sheet, const std::vector<Placed>& cells) {
    Json doc = Json::object();
    doc["sheet"] = sheet;
    Json bones = Json::array();
    for (const Bone& b : rig.bones) {
        Json j = Json::object();
        j["name"] = b.name;
        // A missing parent and coordinates that round to 0 are left out of the document, so the
        // root bone usually consists of its name alone.
        if (!b.parent.empty()) j["parent"] = b.parent;
        if (R1(b.x) != 0) j["x"] = R1(b.x);
        if (R1(b.y) != 0) j["y"] = R1(b.y);
        bones.push_back(j);
    }
    doc["bones"] = bones;
    Json regions = Json::object();
    Json slots = Json::array();
    for (std::size_t i = 0; i < rig.parts.size(); ++i) {
        const Part& p = rig.parts[i];
        Json r = Json::object();
        // Where the part lies on the sheet. The width and height are the part's own, without the
        // padding that Pack adds around it.
        r["rect"] = {R1(cells[i].x), R1(cells[i].y), R1(p.w), R1(p.h)};
        // The vector from the bone to the middle of the region, y up. A fin with h 56 and its
        // anchor at 49 gives -(28 - 49) = 21: the picture stands above its bone.
        r["offset"] = {R1(p.w / 2 - p.ax), R1(-(p.h / 2 - p.ay))};
        regions[p.name] = r;
        // One slot per part, in the list's order, which carries the draw order over into the
        // document. Animations that fade a part address it by this slot name.
        Json s = Json::object();
        s["name"] = p.name;
        s["bone"] = p.bone;
        s["region"] = p.name;
        slots.push_back(s);
    }
    doc["regions"] = regions;
    doc["slots"] = slots;
    doc["animations"] = rig.animations;
    return doc;
}

// --- animation keys ----------------------------------------------------------------------

using Fn = std::function<double(double)>;

// A channel sampled from a function every `step` seconds over the duration; linear between
// samples, which reads as smooth at this density.
Json Sampled(const Fn& f, double duration, double step, const char* field = "value") {
    Json keys = Json::array();
    // The number of steps, with at least two so that a short channel still has a middle. 1.2 s at
    // 0.05 makes 24 steps and, with both ends, 25 keys.
    const int n = std::max(2, static_cast<int>(std::lround(duration / step)));
    for (int i = 0; i <= n; ++i) {
        // Computed from i and not by adding up the step, so no error builds up and the last key
        // lands on the duration. If the step does not divide the duration, the spacing is
        // stretched a little to fit.
        const double t = duration * i / n;
        Json k = Json::object();
        k["time"] = R3(t);
        k[field] = R3(f(t));
        keys.push_back(k);
    }
    return keys;
}

// Two channels at once ("x" and "y"): a translation or a scale.
Json SampledPair(const Fn& fx, const Fn& fy, double duration, double step) {
    Json keys = Json::array();
    // The same key times as in Sampled for an equal duration and step, so x and y share one key.
    const int n = std::max(2, static_cast<int>(std::lround(duration / step)));
    for (int i = 0; i <= n; ++i) {
        const double t = duration * i / n;
        keys.push_back({{"time", R3(t)}, {"x", R3(fx(t))}, {"y", R3(fy(t))}});
    }
    return keys;
}

// A wave of `cycles` whole periods over the duration, so a loop joins up.
Fn Wave(double amplitude, double duration, double cycles, double phase) {
    // The phase is a share of a cycle and delays the wave. With phase 0.25 the value at t = 0 is
    // the sine of -90 degrees, the lowest point. Whole cycles make the value at the end equal to
    // the one at the start; 1.5 cycles would jump when looped.
    return [=](double t) { return amplitude * std::sin(2 * kPi * (cycles * t / duration - phase)); };
}

// Eases from 0 to 1 with no slope at either end: 0.25 gives 0.156 and 0.5 gives 0.5. Input outside
// the range is clamped, so callers may pass times before the start or after the end of a move.
double Smooth(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// The tap: the whole fish swells to 1.25 with a wiggle and comes back.
Fn TapScale(double duration) {
    return [duration](double t) {
        // Growth ends at a quarter of the duration and shrinking begins at 70 %. For 0.8 s that is
        // 0.2 s and 0.56 s; at 0.1 s the scale is 1 + 0.25 * 0.5 = 1.125. Both ends give 1, the
        // rest size.
        const double up = 0.25 * duration, down = 0.7 * duration;
        if (t <= up) return 1 + 0.25 * Smooth(t / up);
        if (t >= down) return 1.25 - 0.25 * Smooth((t - down) / (duration - down));
        return 1.25;
    };
}
Fn TapWiggle(double duration, double degrees) {
    return [duration, degrees](double t) {
        // The wiggle sits inside the swollen phase: for 0.8 s it runs from 0.16 s to 0.6 s. It
        // makes three swings, and the half sine over them brings it to 0 at both edges so that it
        // joins the rest pose without a jump.
        const double a = 0.2 * duration, b = 0.75 * duration;
        if (t <= a || t >= b) return 0.0;
        const double u = (t - a) / (b - a);
        return degrees * std::sin(2 * kPi * 3 * u) * std::sin(kPi * u);
    };
}

// youdong2's envelope: a quick flick of strong beats, then a glide that settles to rest.
Fn Flick(double amplitude, double duration, double phase) {
    return [=](double t) {
        // The strong part takes 55 % of the time and holds two beats. For a duration of 1.6 s that
        // is 0.88 s, with a beat of 0.44 s.
        const double flick = 0.55 * duration;
        // Full strength during the flick, then a straight fall to 0 over the next 35 %. With 1.6 s
        // the swing dies at 0.88 + 0.56 = 1.44 s, and max stops the envelope from going negative
        // and swinging again in reverse.
        const double env = t < flick ? 1.6 : 1.6 * std::max(0.0, 1 - (t - flick) / (0.35 * duration));
        const double beats = 2 * kPi * (t / (flick / 2) - phase);
        const double value = amplitude * env * std::sin(beats);
        // Eased in from rest and out again, so it starts and ends on the rest pose.
        const double in = Smooth(t / (0.08 * duration));
        return (t > duration * 0.9 ? value * (1 - (t - duration * 0.9) / (duration * 0.1)) : value) * in;
    };
}

// Creates the "bones" object on first use, so an animation may start out as a bare duration.
// Setting a channel that is already there replaces its keys and does not blend with them; the rig
// builders use this to swap a slow pectoral or dorsal wave from SwimOne for a faster one.
void BoneChannel(Json& animation, const std::string& bone, const char* channel, Json keys) {
    if (!animation.contains("bones")) animation["bones"] = Json::object();
    animation["bones"][bone][channel] = std::move(keys);
}

// --- what a fish description gives ------------------------------------------------------

struct Fins {
    // Selects the outline in FinPart, TailPart or PectoralPart. For the dorsal and anal fins an
    // empty shape means that no part is drawn.
    std::string shape;
    double w = 0, h = 0;
};

// One fish as read by ReadFish, passed on to the rig builders without further change. Some rigs
// give a field another use: the seahorse takes H as its standing height and L as its width, the
// ray takes its wing size from dorsal, and longfin hangs anal on its "pelvic" bone.
struct Fish {
    std::string id;
    std::string rig;
    std::string form;  // a rig's variant ("seahorse", "jelly", "squid", ...), empty for the plain one
    double L = 240, H = 150;
    Profile profile;
    Rgb back, belly, fin, accent, eye;
    std::string pattern = "none";
    int pattern_count = 0;
    Fins tail{"fork", 80, 110}, dorsal{"sail", 90, 50}, anal{"", 0, 0}, pectoral{"tear", 44, 26};
    double eye_r = 12;
    // Switches by name, tested one at a time while drawing. A name that no drawing code asks for
    // has no effect and causes no error.
    std::set<std::string> extras;
    // Amplitudes of the swim loop. pulse is a share of the scale and not an angle: 0.1 lets the
    // body swell to 1.1, and 0 leaves the breathing out. period is the length of the loop in
    // seconds.
    double tail_amp = 14, body_amp = 2, fin_amp = 22, pulse = 0, period = 1.2;
};

// One plant. Its blades are chains of equal segments, so the count of bones and parts is blades
// times segments: 3 and 4 give 12 parts and, with the root, 13 bones.
struct PlantDesc {
    std::string id;
    std::string bundle;
    std::string kind;  // kelp, fan, grass, tube
    double height = 600, width = 120;
    int segments = 4;
    Rgb color, tip;
    int blades = 3;
    double period = 3.6;
};

// A value of the wrong type counts as missing, so "peak": "high" quietly keeps the fallback.
double NumberOr(const Json& j, const char* key, double fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<double>() : fallback;
}

// As NumberOr, for text: a number or null in this place gives the fallback and no error.
std::string TextOr(const Json& j, const char* key, std::string fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// Sets both values or neither. False stands for a missing key as well as a malformed one; ReadFish
// treats that as an error for "body", while ReadFins ignores it and so keeps the default size.
bool ReadPair(const Json& j, const char* key, double& a, double& b) {
    auto it = j.find(key);
    if (it == j.end()) return false;
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) return false;
    a = (*it)[0].get<double>();
    b = (*it)[1].get<double>();
    return true;
}

// Stricter than NumberOr: a missing colour is fine and leaves the preset in place, but one that is
// present and unreadable fails the whole document, with the owner and the key in the message.
bool ReadColor(const Json& j, const char* key, Rgb& out, std::string& error, const std::string& who) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    std::optional<Rgb> c = it->is_string() ? ParseColor(it->get<std::string>()) : std::nullopt;
    if (!c) {
        error = who + ": colour \"" + key + "\" is not #rrggbb";
        return false;
    }
    out = *c;
    return true;
}

// Lays the given keys over defaults that the caller has already set. A null clears the shape and
// keeps the size, which removes a dorsal or anal fin; a missing key or a value that is not an
// object changes nothing.
void ReadFins(const Json& j, const char* key, Fins& fins) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_null()) {
        fins.shape.clear();
        return;
    }
    if (!it->is_object()) return;
    fins.shape = TextOr(*it, "shape", fins.shape);
    ReadPair(*it, "size", fins.w, fins.h);
}

// --- drawing pieces ----------------------------------------------------------------------

struct Ink {
    std::string fill, line;
    double width = 3;
};

// An empty stroke leaves the stroke attributes out altogether. The extra text is appended as it
// is, so it has to begin with a space.
std::string PathEl(const std::string& d, const std::string& fill, const std::string& stroke, double sw,
                   const std::string& extra = {}) {
    std::string s = "<path d=\"" + d + "\" fill=\"" + fill + "\"";
    if (!stroke.empty())
        s += " stroke=\"" + stroke + "\" stroke-width=\"" + N(sw) + "\" stroke-linejoin=\"round\"";
    return s + extra + "/>\n";
}

// Given in the part's own coordinates, so the shading follows y0 and y1 and not the bounds of
// whichever shape is filled. The middle colour sits a little below half way, at 55 %.
std::string VerticalGradient(const std::string& id, const Rgb& top, const Rgb& mid, const Rgb& bottom,
                             double y0, double y1) {
    return "<linearGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"" + N(y0) +
           "\" x2=\"0\" y2=\"" + N(y1) + "\"><stop offset=\"0\" stop-color=\"" + Hex(top) +
           "\"/><stop offset=\"0.55\" stop-color=\"" + Hex(mid) + "\"/><stop offset=\"1\" stop-color=\"" +
           Hex(bottom) + "\"/></linearGradient>\n";
}

// The lighter end is at x0. Tail and pectoral pass the right edge first and 0 second, which puts
// the light at their root on the right.
std::string FinGradient(const std::string& id, const Rgb& fin, double x0, double x1) {
    return "<linearGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" x1=\"" + N(x0) +
           "\" y1=\"0\" x2=\"" + N(x1) + "\" y2=\"0\"><stop offset=\"0\" stop-color=\"" +
           Hex(Lighter(fin, 0.25)) + "\"/><stop offset=\"1\" stop-color=\"" + Hex(fin) +
           "\"/></linearGradient>\n";
}

// Fin rays: thin lines fanning from the base point out to the edge points.
std::string Rays(P from, const std::vector<P>& edge, const Rgb& fin) {
    std::string d;
    // Rays share one path: a new move to the base before each line keeps them from being joined to
    // one another.
    for (const P& e : edge) d += "M" + N(from.x) + "," + N(from.y) + " L" + N(e.x) + "," + N(e.y) + " ";
    return "<path d=\"" + d + "\" stroke=\"" + Hex(Darker(fin, 0.35)) +
           "\" stroke-width=\"1.6\" stroke-opacity=\"0.45\" fill=\"none\"/>\n";
}

// The patterns on a body, clipped to it. `clip` is the clip id; the box is the body's.
std::string Pattern(const Fish& f, const std::string& clip, double x0, double L, double H) {
    const std::string acc = Hex(f.accent);
    // Everything below is drawn inside this clip, so shapes may run past the body's edge. x0 is
    // where the tail end lies in the part's frame, and it can be negative for the front pieces of
    // a segmented body.
    std::string s = "<g clip-path=\"url(#" + clip + ")\">\n";
    // Seeded anew on each call. The three pieces of a segmented body therefore draw the same spots
    // at the same places along the body, and a spot lying on a joint continues from one piece to
    // the next.
    Dice dice(f.id);
    // At least one, so a count of 0 or less still draws something and the spacing below has a
    // valid divisor.
    const int n = std::max(1, f.pattern_count);
    if (f.pattern == "stripes") {
        // Bands across the body, leaning with its curve.
        for (int i = 0; i < n; ++i) {
            // Spreads the stripes evenly from 22 % to 78 % of the length: three of them sit at
            // 0.22, 0.5 and 0.78. A single one goes to the middle, which also avoids a division by
            // n - 1 = 0.
            const double cx = x0 + L * (0.22 + 0.56 * (n == 1 ? 0.5 : static_cast<double>(i) / (n - 1)));
            const double w = L * 0.07;
            s += PathEl(Poly({{cx - w, -5}, {cx + w * 0.4, -5}, {cx + w, H + 5}, {cx - w * 0.4, H + 5}}), acc,
                        "", 0, " opacity=\"0.9\"");
        }
    } else if (f.pattern == "bands") {
        for (int i = 0; i < n; ++i) {
            // The same spread as for stripes, over 30 % to 70 % of the height; a single band runs
            // at half height.
            const double y = H * (0.3 + 0.4 * (n == 1 ? 0.5 : static_cast<double>(i) / (n - 1)));
            s += "<path d=\"M" + N(x0 - 5) + "," + N(y + H * 0.05) + " Q" + N(x0 + L * 0.5) + "," +
                 N(y - H * 0.08) + " " + N(x0 + L + 5) + "," + N(y) + "\" stroke=\"" + acc +
                 "\" stroke-width=\"" + N(H * 0.07) +
                 "\" fill=\"none\" opacity=\"0.85\" stroke-linecap=\"round\"/>\n";
        }
    } else if (f.pattern == "spots" || f.pattern == "dots" || f.pattern == "glow") {
        // Fewer than six spots are raised to six, so a low pattern_count shows no difference here.
        const int count = std::max(n, 6);
        for (int i = 0; i < count; ++i) {
            const double x = x0 + L * (0.12 + 0.72 * dice.Next());
            // Glowing points stay in the lower part, 62 % to 84 % of the height, while spots and
            // dots range over 18 % to 78 %.
            const double y = H * (f.pattern == "glow" ? 0.62 + 0.22 * dice.Next() : 0.18 + 0.6 * dice.Next());
            // A spot draws a third random number for its radius and the other two kinds do not, so
            // changing the pattern's name also moves the points after the first. A glow adds a
            // pale disc of 2.2 times the radius before the point itself, so that the point stays
            // on top.
            const double r = f.pattern == "spots" ? H * (0.05 + 0.04 * dice.Next()) : H * 0.025 + 1.5;
            if (f.pattern == "glow")
                s += "<circle cx=\"" + N(x) + "\" cy=\"" + N(y) + "\" r=\"" + N(r * 2.2) + "\" fill=\"" +
                     acc + "\" opacity=\"0.35\"/>\n";
            s += "<circle cx=\"" + N(x) + "\" cy=\"" + N(y) + "\" r=\"" + N(r) + "\" fill=\"" + acc + "\"" +
                 (f.pattern == "dots" ? " opacity=\"0.8\"" : "") + "/>\n";
        }
    } else if (f.pattern == "saddle") {
        for (int i = 0; i < n; ++i) {
            // Centres from 25 % to 75 % of the length. They sit near the top edge, so the clip
            // cuts the ellipses into saddles lying over the back.
            const double cx = x0 + L * (0.25 + 0.5 * (n == 1 ? 0.5 : static_cast<double>(i) / (n - 1)));
            s += "<ellipse cx=\"" + N(cx) + "\" cy=\"" + N(H * 0.08) + "\" rx=\"" + N(L * 0.09) + "\" ry=\"" +
                 N(H * 0.32) + "\" fill=\"" + acc + "\" opacity=\"0.85\"/>\n";
        }
    } else if (f.pattern == "patches") {
        for (int i = 0; i < std::max(n, 4); ++i) {
            const double x = x0 + L * (0.15 + 0.65 * dice.Next());
            const double y = H * (0.15 + 0.55 * dice.Next());
            s += "<ellipse cx=\"" + N(x) + "\" cy=\"" + N(y) + "\" rx=\"" +
                 N(L * (0.07 + 0.06 * dice.Next())) + "\" ry=\"" + N(H * (0.07 + 0.06 * dice.Next())) +
                 "\" fill=\"" + acc + "\" opacity=\"0.9\"/>\n";
        }
    } else if (f.pattern == "scales") {
        // Scale size follows the body's height: at H 100 the radius is 9, rows are 11.7 apart and
        // neighbours in a row 18. The loops stop at 80 % of the length, which leaves the head
        // plain.
        const double r = H * 0.09;
        for (double y = H * 0.15; y < H * 0.9; y += r * 1.3)
            for (double x = x0 + L * 0.1 + (static_cast<int>(y / r) % 2) * r; x < x0 + L * 0.8; x += r * 2)
                s += "<path d=\"M" + N(x - r) + "," + N(y) + " Q" + N(x) + "," + N(y + r * 1.1) + " " +
                     N(x + r) + "," + N(y) + "\" stroke=\"" + acc +
                     "\" stroke-width=\"1.6\" fill=\"none\" opacity=\"0.5\"/>\n";
    }
    // Comes after the pattern, so the band across the head covers any spot or stripe below it.
    if (f.extras.count("mask"))
        s += PathEl(
            Poly({{x0 + L * 0.7, -5}, {x0 + L * 0.8, -5}, {x0 + L * 0.84, H + 5}, {x0 + L * 0.74, H + 5}}),
            Hex(Darker(f.accent, 0.3)), "", 0, " opacity=\"0.9\"");
    // Light from above: a soft sheen along the back.
    s += "<ellipse cx=\"" + N(x0 + L * 0.55) + "\" cy=\"" + N(H * 0.28) + "\" rx=\"" + N(L * 0.3) +
         "\" ry=\"" + N(H * 0.1) + "\" fill=\"#ffffff\" opacity=\"0.22\"/>\n";
    return s + "</g>\n";
}

// A whole fish body (the tang and longfin rigs' disc, the puffer's ball): gradient fill,
// its pattern, the gill arc and mouth, and the outline on top.
Part BodyPart(const Fish& f, const std::string& name, const std::string& bone, double L, double H,
              const Profile& pr) {
    Part p;
    p.name = name;
    p.bone = bone;
    const double m = 4;  // room for the outline
    // Room for the outline on both sides, plus the nose's tip, which sticks out past L.
    p.w = L + 2 * m + H * 0.03;
    p.h = H + 2 * m;
    std::vector<P> outline = BodyOutline(L, H, pr, m);
    // BodyOutline can shift sideways but not down, so the top margin is added here. Everything
    // that follows works in the part's frame.
    for (P& q : outline) q.y += m;
    const std::string d = SmoothClosed(outline);
    // Definitions end up in one block per sheet, so the ids combine fish and part; two equal ids
    // would let one part take the other's gradient or clip.
    const std::string gid = f.id + "_" + name + "_g", cid = f.id + "_" + name + "_c";
    p.defs = VerticalGradient(gid, f.back, Mix(f.back, f.belly, 0.5), f.belly, m, m + H) + "<clipPath id=\"" +
             cid + "\"><path d=\"" + d + "\"/></clipPath>\n";
    p.body = PathEl(d, "url(#" + gid + ")", "", 0);
    // Passes the height of the whole frame, margins included, because the pattern measures y from
    // the frame's top edge.
    p.body += Pattern(f, cid, m, L, H + 2 * m);
    const Rgb line = Darker(f.back, 0.45);
    // Gill arc and mouth near the nose.
    const double gx = m + L * 0.74;
    p.body += "<path d=\"M" + N(gx) + "," + N(m + H * 0.3) + " Q" + N(gx - L * 0.05) + "," + N(m + H * 0.55) +
              " " + N(gx) + "," + N(m + H * 0.78) + "\" stroke=\"" + Hex(line) +
              "\" stroke-width=\"2.2\" fill=\"none\" opacity=\"0.45\" stroke-linecap=\"round\"/>\n";
    const double nx = m + L, ny = m + H * pr.top;
    p.body += "<path d=\"M" + N(nx - L * 0.05) + "," + N(ny + H * 0.06) + " Q" + N(nx - L * 0.02) + "," +
              N(ny + H * 0.08) + " " + N(nx) + "," + N(ny + H * 0.03) + "\" stroke=\"" + Hex(line) +
              "\" stroke-width=\"2\" fill=\"none\" stroke-linecap=\"round\"/>\n";
    if (f.extras.count("blush"))
        p.body += "<ellipse cx=\"" + N(m + L * 0.8) + "\" cy=\"" + N(m + H * 0.6) + "\" rx=\"" + N(L * 0.05) +
                  "\" ry=\"" + N(H * 0.05) + "\" fill=\"#ff7a8a\" opacity=\"0.45\"/>\n";
    if (f.extras.count("fangs")) {
        // Three teeth stepping back from the nose by 3.5 % of the length, hanging down from just
        // below the centre line.
        for (int i = 0; i < 3; ++i) {
            const double x = nx - L * (0.03 + 0.035 * i);
            p.body += PathEl(Poly({{x, ny + H * 0.05}, {x + 4, ny + H * 0.05}, {x + 2, ny + H * 0.16}}),
                             "#f4f7ff", Hex(line), 1);
        }
    }
    if (f.extras.count("spikes")) {
        // Short spines over the whole ball, standing off its outline.
        for (std::size_t i = 2; i + 2 < outline.size(); i += 3) {
            const P a = outline[i], b = outline[(i + 1) % outline.size()];
            const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
            // Two points in the same place give no direction, and the division by len below would
            // fail.
            if (len < 1e-3) continue;
            const P mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
            // The outline runs clockwise on screen, so turning the edge by a quarter this way
            // points out. Along the back dx is positive and dy is near 0, which gives (0,-1): up,
            // away from the body.
            const double nxv = dy / len, nyv = -dx / len;  // outward for this winding
            p.body += "<path d=\"M" + N(mid.x) + "," + N(mid.y) + " L" + N(mid.x + nxv * 7) + "," +
                      N(mid.y + nyv * 7) + "\" stroke=\"" + Hex(line) + "\" stroke-width=\"2\"/>\n";
        }
    }
    // Drawn last so that it hides the edge where fill and pattern were clipped, and the bases of
    // the spines.
    p.body += PathEl(d, "none", Hex(line), 3);
    // The anchor is the middle of the L by H body, the same point from which BackAt and BellyAt
    // measure. Moving it would shift the body against its fins.
    p.ax = m + L * 0.5;
    p.ay = m + H * 0.5;
    return p;
}

// A fin of the given shape in a w x h frame, with its base along the bottom (dorsal) or the
// top (anal, flipped).
Part FinPart(const Fish& f, const std::string& name, const std::string& bone, const Fins& fins, bool below) {
    Part p;
    p.name = name;
    p.bone = bone;
    const double m = 3, w = fins.w, h = fins.h;
    // The outline itself is drawn in a plain w by h frame; a group then moves it in by the margin.
    p.w = w + 2 * m;
    p.h = h + 2 * m;
    std::vector<P> shape;
    std::vector<P> tips;
    if (fins.shape == "spiky" || fins.shape == "crown") {
        // The crown has 5 points and the spiky fin 7. Both counts are used as a divisor less one,
        // so neither may drop to 1.
        const int spines = fins.shape == "crown" ? 5 : 7;
        shape.push_back({0, h});
        for (int i = 0; i < spines; ++i) {
            const double x = w * (0.05 + 0.9 * i / (spines - 1));
            // y points down, so a small value is a tall spine. The crown alternates between 0 and
            // 0.35 h. The spiky fin is tallest at its third spine, 0.05 h, and falls off to 0.25 h
            // at the last one.
            const double top =
                fins.shape == "crown" ? h * (i % 2 ? 0.35 : 0) : h * (0.05 + 0.25 * std::abs(i - 2) / 5);
            shape.push_back({x, top});
            tips.push_back({x, top});
            // A notch half way to the next spine: spines are 0.9 w / (spines - 1) apart and this
            // is 0.45 of the same. The last spine has no neighbour, so it goes straight down to
            // the base.
            if (i + 1 < spines)
                shape.push_back({x + w * 0.45 / (spines - 1), h * (fins.shape == "crown" ? 0.45 : 0.5)});
        }
        shape.push_back({w, h});
        std::string d = Poly(shape);
        const std::string gid = f.id + "_" + name + "_g";
        p.defs = FinGradient(gid, f.fin, 0, w + 2 * m);
        std::string body =
            PathEl(d, "url(#" + gid + ")", Hex(Darker(f.fin, 0.4)), 2.2, " fill-opacity=\"0.92\"");
        body += Rays({w * 0.5, h}, tips, f.fin);
        // The inner transform maps y to h - y for a fin below the body, so one drawing serves both
        // sides and the base moves from the bottom to the top.
        p.body = "<g transform=\"translate(" + N(m) + "," + N(m) + ")" +
                 (below ? " translate(0," + N(h) + ") scale(1,-1)" : std::string()) + "\">\n" + body +
                 "</g>\n";
    } else if (fins.shape == "lure") {
        // A thin rod arching forward to a glowing bulb.
        std::string body = "<path d=\"M" + N(w * 0.15) + "," + N(h) + " Q" + N(w * 0.2) + "," + N(h * 0.05) +
                           " " + N(w * 0.85) + "," + N(h * 0.22) + "\" stroke=\"" + Hex(Darker(f.back, 0.3)) +
                           "\" stroke-width=\"4\" fill=\"none\" stroke-linecap=\"round\"/>\n";
        // A pale disc first and the bright bulb on top of it, about half as wide. This shape uses
        // plain colours and needs no definitions.
        body += "<circle cx=\"" + N(w * 0.85) + "\" cy=\"" + N(h * 0.25) + "\" r=\"" + N(h * 0.2) +
                "\" fill=\"" + Hex(f.accent) + "\" opacity=\"0.35\"/>\n<circle cx=\"" + N(w * 0.85) +
                "\" cy=\"" + N(h * 0.25) + "\" r=\"" + N(h * 0.11) + "\" fill=\"" +
                Hex(Lighter(f.accent, 0.5)) + "\"/>\n";
        p.body = "<g transform=\"translate(" + N(m) + "," + N(m) + ")\">\n" + body + "</g>\n";
    } else {
        // sail, tall, long, low: a curved blade, its peak forward (sail, tall) or trailing back (long).
        double peak_x = 0.4, peak_y = 0;
        if (fins.shape == "long") peak_x = 0.02;
        if (fins.shape == "low") peak_y = h * 0.35;
        if (fins.shape == "tall") peak_x = 0.3;
        shape = {{w * 0.98, h},
                 {w * 0.85, h * 0.55},
                 {w * (peak_x + 0.2), peak_y + h * 0.08},
                 {w * peak_x, peak_y},
                 {w * std::max(0.0, peak_x - 0.12), peak_y + h * 0.18},
                 {w * 0.05, h * 0.75},
                 {w * 0.02, h}};
        // The long fin is too different to come from the peak alone, so its outline is replaced as
        // a whole; its tip lies at the rear top corner.
        if (fins.shape == "long")
            shape = {{w, h},      {w * 0.8, h * 0.45},  {w * 0.4, h * 0.12},
                     {0, 0},      {w * 0.12, h * 0.45}, {w * 0.25, h * 0.85},
                     {w * 0.3, h}};
        // Leaves out the first and last points, which are the two ends of the base: rays should
        // run to the free edge.
        for (std::size_t i = 1; i + 1 < shape.size(); ++i) tips.push_back(shape[i]);
        std::string d = SmoothClosed(shape);
        const std::string gid = f.id + "_" + name + "_g";
        p.defs = FinGradient(gid, f.fin, 0, w + 2 * m);
        std::string body =
            PathEl(d, "url(#" + gid + ")", Hex(Darker(f.fin, 0.4)), 2.2, " fill-opacity=\"0.9\"");
        body += Rays({w * 0.55, h}, tips, f.fin);
        p.body = "<g transform=\"translate(" + N(m) + "," + N(m) + ")" +
                 (below ? " translate(0," + N(h) + ") scale(1,-1)" : std::string()) + "\">\n" + body +
                 "</g>\n";
    }
    p.ax = m + w * 0.5;
    // Four units in from the base line. The bone sits close to the body's edge, so the base
    // reaches into the body and leaves no gap when the fin turns.
    p.ay = below ? m + 4 : m + h - 4;  // tucked a little into the body
    return p;
}

// A tail fin; its root (the right middle) sits on the tail bone.
Part TailPart(const Fish& f, const std::string& name, const std::string& bone, const Fins& tail) {
    Part p;
    p.name = name;
    p.bone = bone;
    const double m = 3, w = tail.w, h = tail.h;
    p.w = w + 2 * m;
    p.h = h + 2 * m;
    // The middle line; the shapes are given as offsets from it. They all start at the upper end of
    // the root on the right, go round the free edge on the left and end at the lower end of the
    // root.
    const double c = h / 2;
    std::vector<P> shape;
    const std::string& s = tail.shape;
    if (s == "fork")
        shape = {{w, c - h * 0.12},        {w * 0.55, c - h * 0.28}, {0, 0}, {w * 0.3, c}, {0, h},
                 {w * 0.55, c + h * 0.28}, {w, c + h * 0.12}};
    else if (s == "lunate")
        shape = {{w, c - h * 0.1}, {w * 0.5, c - h * 0.3},   {0, 0}, {w * 0.45, c - h * 0.12},
                 {w * 0.5, c},     {w * 0.45, c + h * 0.12}, {0, h}, {w * 0.5, c + h * 0.3},
                 {w, c + h * 0.1}};
    else if (s == "round" || s == "fan")
        shape = {{w, c - h * 0.15}, {w * 0.6, c - h * 0.42},  {w * 0.15, c - h * 0.45}, {0, c - h * 0.1},
                 {0, c + h * 0.1},  {w * 0.15, c + h * 0.45}, {w * 0.6, c + h * 0.42},  {w, c + h * 0.15}};
    else if (s == "fluke")
        shape = {{w, c - h * 0.1}, {w * 0.45, c - h * 0.2}, {0, 0},          {w * 0.25, c},
                 {0, h},           {w * 0.45, c + h * 0.2}, {w, c + h * 0.1}};
    else if (s == "wedge")
        // The root of a flowing tail: narrow at the body, opening towards the trailing piece.
        shape = {{w, c - h * 0.16}, {w * 0.45, c - h * 0.34}, {0, c - h * 0.5}, {w * 0.08, c},
                 {0, c + h * 0.5},  {w * 0.45, c + h * 0.34}, {w, c + h * 0.16}};
    else if (s == "point")
        shape = {
            {w, c - h * 0.45}, {w * 0.5, c - h * 0.25}, {0, c}, {w * 0.5, c + h * 0.25}, {w, c + h * 0.45}};
    else if (s == "long")
        shape = {{w, c - h * 0.2}, {w * 0.6, c - h * 0.45}, {w * 0.15, 0}, {0, c - h * 0.2},
                 {w * 0.1, c},     {0, c + h * 0.25},       {w * 0.2, h},  {w * 0.65, c + h * 0.42},
                 {w, c + h * 0.2}};
    else  // split
        shape = {{w, c - h * 0.1}, {w * 0.4, c - h * 0.2}, {0, 0},          {w * 0.55, c},
                 {0, h},           {w * 0.4, c + h * 0.2}, {w, c + h * 0.1}};
    // Drops the two root points so that the rays reach the free edge alone.
    std::vector<P> tips(shape.begin() + 1, shape.end() - 1);
    std::string d = SmoothClosed(shape);
    const std::string gid = f.id + "_" + name + "_g";
    // Runs from right to left: the light end lies at the root, next to the body.
    p.defs = FinGradient(gid, f.fin, w + 2 * m, 0);
    std::string body = PathEl(d, "url(#" + gid + ")", Hex(Darker(f.fin, 0.4)), 2.2, " fill-opacity=\"0.95\"");
    body += Rays({w, c}, tips, f.fin);
    if (f.extras.count("tailspot"))
        body += "<circle cx=\"" + N(w * 0.78) + "\" cy=\"" + N(c) + "\" r=\"" + N(h * 0.07) + "\" fill=\"" +
                Hex(f.accent) + "\"/>\n";
    p.body = "<g transform=\"translate(" + N(m) + "," + N(m) + ")\">\n" + body + "</g>\n";
    // Five units in from the right edge of the fin, so the root overlaps the body and stays joined
    // while the tail swings.
    p.ax = m + w - 5;
    p.ay = m + c;
    return p;
}

// Tentacles or arms hanging from their root (the top middle), gently curled.
Part TentaclePart(const Fish& f, const std::string& name, const std::string& bone, double w, double h,
                  int count, bool trailing_left) {
    Part p;
    p.name = name;
    p.bone = bone;
    // Wider than for the fins because the curls swing out past the w by h frame.
    const double m = 6;
    p.w = w + 2 * m;
    p.h = h + 2 * m;
    std::string body;
    const Rgb col = Mix(f.back, f.fin, 0.4);
    for (int i = 0; i < count; ++i) {
        // Spreads the arms evenly from 0 to 1; a lone arm takes the middle and avoids a division
        // by 0.
        const double u = count == 1 ? 0.5 : static_cast<double>(i) / (count - 1);
        std::vector<P> line;
        for (int k = 0; k <= 6; ++k) {
            const double v = k / 6.0;
            double x, y;
            // Trailing arms run from right to left and fan out: at the root they cover 0.8 * 0.3 =
            // 0.24 of the height, at the tips 0.8 * 1.3 = 1.04. The sine bends them, shifted by u
            // so that the neighbours do not run parallel.
            if (trailing_left) {
                x = w * (1 - v);
                y = h * (0.5 + (u - 0.5) * 0.8 * (0.3 + v)) + std::sin(v * 5 + u * 3) * h * 0.06;
            } else {
                // Hanging arms start between 15 % and 85 % of the width and go straight down apart
                // from the curl.
                x = w * (0.15 + 0.7 * u) + std::sin(v * 4 + u * 5) * w * 0.06;
                y = h * v;
            }
            line.push_back({x + m, y + m});
        }
        // Thickness shares out the side across which the arms stand: 6 arms on a width of 216 are
        // 216 / 13.2, about 16 wide. The gaps between them stay a little larger than the arms.
        const double width = (trailing_left ? h : w) / (count * 2.2);
        // The darker and wider stroke goes first; what shows of it beside the second one is the
        // outline, 1.25 on each side.
        body += "<path d=\"" + SmoothOpen(line) + "\" stroke=\"" + Hex(Darker(col, 0.35)) +
                "\" stroke-width=\"" + N(width + 2.5) + "\" fill=\"none\" stroke-linecap=\"round\"/>\n";
        body += "<path d=\"" + SmoothOpen(line) + "\" stroke=\"" + Hex(col) + "\" stroke-width=\"" +
                N(width) + "\" fill=\"none\" stroke-linecap=\"round\"/>\n";
        if (f.extras.count("suckers"))
            for (int k = 1; k < 6; k += 2)
                body += "<circle cx=\"" + N(line[static_cast<std::size_t>(k)].x) + "\" cy=\"" +
                        N(line[static_cast<std::size_t>(k)].y) + "\" r=\"" + N(width * 0.22) + "\" fill=\"" +
                        Hex(Lighter(col, 0.5)) + "\"/>\n";
    }
    p.body = body;
    // The anchor lies at the root, 3 units in: the right middle for trailing arms, the top middle
    // for hanging ones.
    if (trailing_left) {
        p.ax = m + w - 3;
        p.ay = m + h * 0.5;
    } else {
        p.ax = m + w * 0.5;
        p.ay = m + 3;
    }
    return p;
}

// The side fin, laid over the body and not tucked behind it. Any shape other than "long" gives the
// teardrop. The root is at the top right and the blade points back and down.
Part PectoralPart(const Fish& f, const std::string& name, const std::string& bone, const Fins& fins) {
    Part p;
    p.name = name;
    p.bone = bone;
    const double m = 3, w = fins.w, h = fins.h;
    p.w = w + 2 * m;
    p.h = h + 2 * m;
    // A teardrop from its root (top right) trailing back and down.
    std::vector<P> shape = {{w * 0.95, h * 0.05}, {w * 0.55, h * 0.05}, {w * 0.1, h * 0.5},
                            {w * 0.02, h * 0.9},  {w * 0.35, h * 0.85}, {w * 0.85, h * 0.45}};
    if (fins.shape == "long")
        shape = {{w * 0.97, h * 0.05}, {w * 0.6, h * 0.1}, {w * 0.05, h * 0.75}, {0, h},
                 {w * 0.3, h * 0.8},   {w * 0.85, h * 0.4}};
    const std::string gid = f.id + "_" + name + "_g";
    p.defs = FinGradient(gid, f.fin, w + 2 * m, 0);
    std::string body = PathEl(SmoothClosed(shape), "url(#" + gid + ")", Hex(Darker(f.fin, 0.4)), 2,
                              " fill-opacity=\"0.85\"");
    body += Rays({w * 0.92, h * 0.08}, {{w * 0.1, h * 0.6}, {w * 0.2, h * 0.8}, {w * 0.45, h * 0.75}}, f.fin);
    p.body = "<g transform=\"translate(" + N(m) + "," + N(m) + ")\">\n" + body + "</g>\n";
    // The same point from which the rays start, moved by the margin, so the fin turns about the
    // place where its rays meet.
    p.ax = m + w * 0.92;
    p.ay = m + h * 0.08;
    return p;
}

// Builds the eye from stacked discs, back to front: white, iris, pupil and highlight. Their
// centres shift to the right step by step, 0.12, 0.18 and 0.35 of the radius, so the fish looks
// the way it swims.
Part EyePart(const Fish& f, const std::string& bone) {
    Part p;
    p.name = "eye";
    p.bone = bone;
    const double r = f.eye_r, m = 3;
    p.w = p.h = 2 * r + 2 * m;
    const double c = r + m;
    p.body = "<circle cx=\"" + N(c) + "\" cy=\"" + N(c) + "\" r=\"" + N(r) + "\" fill=\"#fbfdff\" stroke=\"" +
             Hex(Darker(f.back, 0.55)) + "\" stroke-width=\"2\"/>\n";
    p.body += "<circle cx=\"" + N(c + r * 0.12) + "\" cy=\"" + N(c) + "\" r=\"" + N(r * 0.66) + "\" fill=\"" +
              Hex(f.eye) + "\"/>\n";
    p.body += "<circle cx=\"" + N(c + r * 0.18) + "\" cy=\"" + N(c) + "\" r=\"" + N(r * 0.4) +
              "\" fill=\"#101418\"/>\n";
    p.body += "<circle cx=\"" + N(c + r * 0.35) + "\" cy=\"" + N(c - r * 0.3) + "\" r=\"" + N(r * 0.2) +
              "\" fill=\"#ffffff\"/>\n";
    // Put in front of the text so far, which places the glow behind the eye. Its radius stays half
    // a unit inside the frame.
    if (f.extras.count("glow_eye"))
        p.body = "<circle cx=\"" + N(c) + "\" cy=\"" + N(c) + "\" r=\"" + N(r + m - 0.5) + "\" fill=\"" +
                 Hex(f.accent) + "\" opacity=\"0.45\"/>\n" + p.body;
    p.ax = c;
    p.ay = c;
    return p;
}

// Whiskers (koi) or feelers (shrimp) curving back from their root at the right end.
Part FeelerPart(const Fish& f, const std::string& name, const std::string& bone, double w, double h,
                bool up) {
    Part p;
    p.name = name;
    p.bone = bone;
    const double m = 3;
    p.w = w + 2 * m;
    p.h = h + 2 * m;
    const std::string col = Hex(Darker(f.back, 0.25));
    std::string body;
    // Two strands from the same root; the second bends 0.55 as far as the first, so they open like
    // a V.
    for (int i = 0; i < 2; ++i) {
        const double spread = i ? 0.55 : 1.0;
        std::vector<P> line = {{m + w * 0.05, m + (up ? h : 0)},
                               {m + w * 0.4, m + (up ? h * (1 - 0.6 * spread) : h * 0.6 * spread)},
                               {m + w * 0.8, m + (up ? h * (1 - 0.9 * spread) : h * 0.9 * spread)},
                               {m + w, m + (up ? h * (1 - spread) : h * spread)}};
        // Drawn from the tip back to the root: the root is the right end.
        for (P& q : line) q.x = 2 * m + w - q.x;
        body += "<path d=\"" + SmoothOpen(line) + "\" stroke=\"" + col +
                "\" stroke-width=\"2.4\" fill=\"none\" stroke-linecap=\"round\"/>\n";
    }
    p.body = body;
    p.ax = m + w * 0.95;
    // Strands that rise have their root at the bottom of the frame, and strands that hang have it
    // at the top.
    p.ay = up ? m + h : m;
    return p;
}

// One piece of a segmented body between x0 and x1 (of the whole body's length), its rear
// edge fading out over the overlap so the joint reads as one body.
Part SegmentPart(const Fish& f, const std::string& name, const std::string& bone, double L, double H,
                 const Profile& pr, double x0, double x1, double overlap_rear, double overlap_front,
                 double anchor_x, bool last) {
    Part p;
    p.name = name;
    p.bone = bone;
    const double m = 4;
    // The piece's span in body coordinates, widened by the overlaps and held within the body. A
    // caller may pass an x1 far beyond the nose to say "up to the end"; the limit includes the
    // nose's tip.
    const double left = std::max(0.0, x0 - overlap_rear), right = std::min(L + H * 0.03, x1 + overlap_front);
    p.w = right - left + 2 * m;
    p.h = H + 2 * m;
    // Draws the whole body, shifted so that the span's left end falls on the margin. Every piece
    // thus has exactly the same curve, and the edges meet at the joints.
    std::vector<P> outline = BodyOutline(L, H, pr, m - left);
    for (P& q : outline) q.y += m;
    const std::string d = SmoothClosed(outline);
    const std::string gid = f.id + "_" + name + "_g", cid = f.id + "_" + name + "_c",
                      mid = f.id + "_" + name + "_m";
    p.defs = VerticalGradient(gid, f.back, Mix(f.back, f.belly, 0.5), f.belly, m, m + H) + "<clipPath id=\"" +
             cid + "\"><path d=\"" + d + "\"/></clipPath>\n";
    const double fade = overlap_rear;
    // A piece needs the fade when another one lies behind it. The tail-most piece keeps a hard
    // end.
    const bool faded = !last && fade > 0 && x0 > 0;
    // The mask goes from clear to solid over the overlap. Left of the gradient's start its first
    // stop continues, so the margin is hidden too, and with it the outline.
    if (faded)
        p.defs += "<linearGradient id=\"" + mid + "_f\" gradientUnits=\"userSpaceOnUse\" x1=\"" + N(m) +
                  "\" y1=\"0\" x2=\"" + N(m + fade) +
                  "\" y2=\"0\"><stop offset=\"0\" stop-color=\"#fff\" stop-opacity=\"0\"/><stop offset=\"1\" "
                  "stop-color=\"#fff\" stop-opacity=\"1\"/></linearGradient>\n<mask id=\"" +
                  mid + "\" maskUnits=\"userSpaceOnUse\" x=\"0\" y=\"0\" width=\"" + N(p.w) + "\" height=\"" +
                  N(p.h) + "\"><rect x=\"0\" y=\"0\" width=\"" + N(p.w) + "\" height=\"" + N(p.h) +
                  "\" fill=\"url(#" + mid + "_f)\"/></mask>\n";
    std::string body = PathEl(d, "url(#" + gid + ")", "", 0);
    // The pattern gets the same shift as the outline, so it is placed along the whole body and
    // continues across the joint.
    body += Pattern(f, cid, m - left, L, H + 2 * m);
    // True for the piece that reaches the nose, so the face is drawn once. gx and nx are body
    // positions moved into this piece's frame.
    if (x1 >= L) {
        // The head: gill arc, mouth, and what the head carries.
        const Rgb line = Darker(f.back, 0.45);
        const double gx = m - left + L * 0.82, nx = m - left + L, ny = m + H * pr.top;
        body += "<path d=\"M" + N(gx) + "," + N(m + H * 0.28) + " Q" + N(gx - L * 0.03) + "," +
                N(m + H * 0.55) + " " + N(gx) + "," + N(m + H * 0.8) + "\" stroke=\"" + Hex(line) +
                "\" stroke-width=\"2.2\" fill=\"none\" opacity=\"0.45\"/>\n";
        body += "<path d=\"M" + N(nx - L * 0.04) + "," + N(ny + H * 0.07) + " L" + N(nx) + "," +
                N(ny + H * 0.03) + "\" stroke=\"" + Hex(line) +
                "\" stroke-width=\"2\" stroke-linecap=\"round\"/>\n";
        if (f.extras.count("fangs"))
            for (int i = 0; i < 3; ++i) {
                const double x = nx - L * (0.02 + 0.025 * i);
                body += PathEl(Poly({{x, ny + H * 0.05}, {x + 3, ny + H * 0.05}, {x + 1.5, ny + H * 0.2}}),
                               "#f4f7ff", Hex(line), 1);
            }
    }
    if (f.extras.count("leaves")) {
        // Leafy flaps standing off the back and belly of each piece.
        const Rgb leaf = Mix(f.fin, f.back, 0.3);
        // Starts at the piece's own x0 and not at its overlap, so the neighbour behind does not
        // get the same flap twice.
        for (double x = std::max(x0, 8.0); x < x1; x += L * 0.12) {
            const double lx = m - left + x;
            body += PathEl(
                SmoothClosed({{lx, m + H * 0.2}, {lx - 6, m - 2}, {lx + 8, m + 1}, {lx + 6, m + H * 0.25}}),
                Hex(leaf), Hex(Darker(leaf, 0.4)), 1.5);
            body += PathEl(
                SmoothClosed(
                    {{lx, m + H * 0.8}, {lx - 8, m + H + 1}, {lx + 6, m + H - 2}, {lx + 6, m + H * 0.75}}),
                Hex(leaf), Hex(Darker(leaf, 0.4)), 1.5);
        }
    }
    body += PathEl(d, "none", Hex(Darker(f.back, 0.45)), 3);
    // Cut to this piece's span (with its overlaps).
    const std::string span = f.id + "_" + name + "_s";
    // The whole body was drawn above, and a sheet has no walls between its cells. Without this
    // clip the rest of the body would run over the neighbouring parts.
    p.defs += "<clipPath id=\"" + span + "\"><rect x=\"0\" y=\"0\" width=\"" + N(p.w) + "\" height=\"" +
              N(p.h) + "\"/></clipPath>\n";
    p.body = "<g clip-path=\"url(#" + span + ")\"" + (faded ? " mask=\"url(#" + mid + ")\"" : std::string()) +
             ">\n" + body + "</g>\n";
    // anchor_x is a position along the whole body; this moves it into the piece's frame. It has to
    // be the joint at which the bone stands, or the piece will turn about the wrong point.
    p.ax = m + (anchor_x - left);
    p.ay = m + H * 0.5;
    return p;
}

// --- the five rigs --------------------------------------------------------------------------

void SwimTwoAndTap(Rig& rig, const std::vector<std::pair<std::string, double>>& wag,
                   const std::vector<std::pair<std::string, double>>& flutter) {
    // youdong2: a flick of the tail and body, then a glide with the fins laid back.
    const double d2 = 1.6;
    Json two = Json::object();
    double phase = 0;
    for (const auto& [bone, amp] : wag) {
        BoneChannel(two, bone, "rotate", Sampled(Flick(amp, d2, phase), d2, 0.05));
        // Each bone in the list trails the one before by 0.12 of a beat, so the caller's order,
        // from front to back, makes the bend travel to the tail.
        phase += 0.12;
    }
    for (const auto& fin : flutter) {
        const double amp = fin.second;
        BoneChannel(two, fin.first, "rotate",
                    Sampled(
                        [amp, d2](double t) {
                            // Folds the fins over the first 0.4 s, holds them, and opens them from
                            // 1.1 s to the end. Between 0.88 s and 1.1 s the second branch gets a
                            // negative time, which Smooth clamps to 0, so the fold stays at 1 and
                            // the branches meet without a jump.
                            const double fold =
                                t < 0.55 * d2 ? Smooth(t / (0.25 * d2)) : 1 - Smooth((t - 1.1) / (d2 - 1.1));
                            // The absolute value folds the fin the same way whatever the sign of
                            // its amplitude: 22 gives at most -13.2.
                            return -std::abs(amp) * 0.6 * fold;
                        },
                        d2, 0.1));
    }
    // The duration is set first and the bones are merged in after it, which puts it at the head of
    // the entry in the ordered document.
    rig.animations[std::string(FishArt::kSwimTwo)] = {{"duration", d2}};
    rig.animations[std::string(FishArt::kSwimTwo)].update(two);

    // dianji_fangda: the whole fish swells to 1.25 with a wiggle and back; fins flare.
    const double d3 = 0.8;
    Json tap = Json::object();
    // Scale and turn sit on the root, so the parts hanging below it swell together and no bone
    // needs keys of its own for that.
    BoneChannel(tap, "root", "scale", SampledPair(TapScale(d3), TapScale(d3), d3, 0.05));
    BoneChannel(tap, "root", "rotate", Sampled(TapWiggle(d3, 7), d3, 0.025));
    for (const auto& fin : flutter) {
        const double amp = fin.second;
        // Half a sine over the tap: the fins open to 1.2 times their swim amplitude in the middle
        // and are back at rest at both ends.
        BoneChannel(tap, fin.first, "rotate",
                    Sampled([amp, d3](double t) { return amp * 1.2 * std::sin(kPi * t / d3); }, d3, 0.05));
    }
    // The last bone of the list, the tail end, adds three quick beats. The test is needed because
    // back() on an empty list is undefined.
    if (!wag.empty())
        BoneChannel(tap, wag.back().first, "rotate",
                    Sampled(Wave(wag.back().second * 1.2, d3, 3, 0), d3, 0.025));
    rig.animations[std::string(FishArt::kTap)] = {{"duration", d3}};
    rig.animations[std::string(FishArt::kTap)].update(tap);
}

// Builds the swim loop: one wave over the period for each listed turn, and an up and down drift
// for each listed move. Both use one whole cycle, so the last key equals the first. A rig that
// wants a faster fin sets that channel again on the result.
Json SwimOne(const Fish& f, const std::vector<std::tuple<std::string, double, double>>& channels,
             const std::vector<std::pair<std::string, double>>& moves = {}) {
    // youdong1: a loop of whole wave periods; each channel its amplitude and phase.
    const double d = f.period;
    Json one = {{"duration", d}};
    for (const auto& [bone, amp, phase] : channels)
        BoneChannel(one, bone, "rotate", Sampled(Wave(amp, d, 1, phase), d, 0.05));
    for (const auto& [bone, amp] : moves)
        BoneChannel(one, bone, "translate",
                    SampledPair([](double) { return 0.0; }, Wave(amp, d, 1, 0.25), d, 0.1));
    // The drift starts at its lowest point because of the quarter phase, while a turn with phase 0
    // starts in the middle.
    return one;
}

// The plain fish: one stiff body with its fins as children, so a turn of the body takes them
// along. Dorsal, anal and tail fins go into the list before the body and are hidden at their base;
// the pectoral fin and the eye come after it.
Rig TangRig(const Fish& f) {
    Rig rig;
    const double L = f.L, H = f.H;
    // The body's middle is its bone, so a bone at x sits at t = 0.5 + x / L on the profile: -0.08
    // L matches 0.42 and -0.12 L matches 0.38. Change the two together. The 2 units sink the fin's
    // base into the body, and the tail stands half way between back and belly.
    rig.bones = {{"root", "", 0, 0},
                 {"body", "root", 0, 0},
                 {"tail", "body", -L * 0.47, (BackAt(H, f.profile, 0) + BellyAt(H, f.profile, 0)) / 2},
                 {"dorsal", "body", -L * 0.08, BackAt(H, f.profile, 0.42) - 2},
                 {"anal", "body", -L * 0.12, BellyAt(H, f.profile, 0.38) + 2},
                 {"pectoral", "body", L * 0.14, -H * 0.1},
                 {"eye", "body", L * 0.3, H * 0.08}};
    if (!f.dorsal.shape.empty()) rig.parts.push_back(FinPart(f, "dorsal", "dorsal", f.dorsal, false));
    if (!f.anal.shape.empty()) rig.parts.push_back(FinPart(f, "anal", "anal", f.anal, true));
    rig.parts.push_back(TailPart(f, "tail", "tail", f.tail));
    rig.parts.push_back(BodyPart(f, "body", "body", L, H, f.profile));
    if (f.extras.count("barbels")) {
        // Hung under the mouth.
        rig.bones.push_back({"barbels", "body", L * 0.46, -H * 0.08});
        rig.parts.push_back(FeelerPart(f, "barbels", "barbels", L * 0.22, H * 0.25, false));
    }
    rig.parts.push_back(PectoralPart(f, "pectoral", "pectoral", f.pectoral));
    rig.parts.push_back(EyePart(f, "eye"));
    rig.animations[std::string(FishArt::kSwim)] = SwimOne(f,
                                                          {{"tail", f.tail_amp, 0},
                                                           {"body", f.body_amp, 0.5},
                                                           {"dorsal", f.body_amp * 2, 0.2},
                                                           {"anal", -f.body_amp * 2, 0.2},
                                                           {"pectoral", f.fin_amp, 0.1}},
                                                          {{"body", 2.5}});
    // Pectorals flutter twice a beat.
    BoneChannel(rig.animations[std::string(FishArt::kSwim)], "pectoral", "rotate",
                Sampled(Wave(f.fin_amp, f.period, 2, 0), f.period, 0.05));
    // The order sets the delay: the body leads and the tail follows.
    SwimTwoAndTap(rig, {{"body", f.body_amp * 1.5}, {"tail", f.tail_amp * 1.4}}, {{"pectoral", f.fin_amp}});
    return rig;
}

// The long fish: its body is cut into three pieces on a chain of bones, each the child of the one
// before, so that the turns add up towards the tail and the body bends like a wave.
Rig DartRig(const Fish& f) {
    Rig rig;
    const double L = f.L, H = f.H;
    // Joints along the body, from the nose back: head | mid | rear | tail.
    const double j1 = L * 0.62, j2 = L * 0.36, j3 = L * 0.04;
    const double cx = L * 0.5;  // the body's centre is the art's origin
    // Positions are relative to the parent, so the chain takes differences of the joints. With L
    // 240 the joints lie at 148.8 and 86.4: front is at 28.8 and rear at -62.4 from there, which
    // is 86.4 - 120 = -33.6 overall. front and mid share a joint, so head and middle turn about
    // the same point.
    rig.bones = {{"root", "", 0, 0},
                 {"front", "root", j1 - cx, 0},
                 {"mid", "front", 0, 0},
                 {"rear", "mid", j2 - j1, 0},
                 {"tail", "rear", j3 - j2, 0},
                 {"dorsal", "mid", -(j1 - j2) * 0.45, BackAt(H, f.profile, (j1 + j2) / 2 / L) - 2},
                 {"pectoral", "front", L * 0.08, -H * 0.12},
                 {"eye", "front", L * 0.24, H * 0.1}};
    // The overlap at a joint grows with the body's height, because a thicker body opens a wider
    // gap when it bends.
    const double ov = H * 0.25;
    rig.parts.push_back(TailPart(f, "tail", "tail", f.tail));
    if (!f.dorsal.shape.empty()) rig.parts.push_back(FinPart(f, "dorsal", "dorsal", f.dorsal, false));
    // From tail to head: each later piece lays its faded rear edge over the solid front overlap of
    // the piece behind it. In another order the fade would show what lies behind the fish.
    rig.parts.push_back(SegmentPart(f, "body_rear", "rear", L, H, f.profile, 0, j2, 0, ov, j2, true));
    rig.parts.push_back(SegmentPart(f, "body_mid", "mid", L, H, f.profile, j2, j1, ov, ov, j1, false));
    // L + H lies past the nose for any height. SegmentPart cuts it back to the body's end and
    // takes it as the sign to draw the face.
    rig.parts.push_back(SegmentPart(f, "body_front", "front", L, H, f.profile, j1, L + H, ov, 0, j1, false));
    if (f.extras.count("antennae")) {
        rig.bones.push_back({"antennae", "front", L * 0.36, H * 0.12});
        rig.parts.push_back(FeelerPart(f, "antennae", "antennae", L * 0.5, H * 0.9, true));
    }
    rig.parts.push_back(PectoralPart(f, "pectoral", "pectoral", f.pectoral));
    rig.parts.push_back(EyePart(f, "eye"));
    // The wave runs from the head back, growing as it goes.
    rig.animations[std::string(FishArt::kSwim)] = SwimOne(f, {{"front", f.body_amp, 0},
                                                              {"mid", f.body_amp * 2.5, 0.12},
                                                              {"rear", f.body_amp * 4, 0.24},
                                                              {"tail", f.tail_amp, 0.36},
                                                              {"dorsal", f.body_amp * 2, 0.2}});
    BoneChannel(rig.animations[std::string(FishArt::kSwim)], "pectoral", "rotate",
                Sampled(Wave(f.fin_amp, f.period, 2, 0), f.period, 0.05));
    // Guarded like the bone above, so that no channel refers to a bone that this fish lacks.
    if (f.extras.count("antennae"))
        BoneChannel(rig.animations[std::string(FishArt::kSwim)], "antennae", "rotate",
                    Sampled(Wave(5, f.period, 1, 0.3), f.period, 0.1));
    // Here too the order runs from the front back, with growing strength, and the tail comes last
    // to take the quick beats of the tap.
    SwimTwoAndTap(rig, {{"mid", f.body_amp * 3}, {"rear", f.body_amp * 5}, {"tail", f.tail_amp * 1.3}},
                  {{"pectoral", f.fin_amp}});
    return rig;
}

// Seahorse: the dart rig's chain stood upright (head on top, the tail curling below).
Rig SeahorseRig(const Fish& f) {
    Rig rig;
    const double H = f.H;  // overall height; f.L is the width of the body
    // The chain runs downwards, y up: front at 0.22 H, rear 0.3 H below it at -0.08 H, and the
    // tail at -0.3 H. With a head above and a tail below, the figure fills roughly the height H.
    rig.bones = {{"root", "", 0, 0},
                 {"front", "root", 0, H * 0.22},
                 {"mid", "front", 0, 0},
                 {"rear", "mid", 0, -H * 0.3},
                 {"tail", "rear", 0, -H * 0.22},
                 {"dorsal", "mid", -f.L * 0.35, -H * 0.1},
                 {"pectoral", "front", f.L * 0.05, -H * 0.05},
                 {"eye", "front", f.L * 0.2, H * 0.12}};
    const Rgb line = Darker(f.back, 0.45);
    auto ridged = [&](const std::string& name, const std::string& bone, double w, double h, double ax,
                      double ay, const std::vector<P>& shape) {
        // Draws one piece of the body from its outline: fill, contour and cross ridges. The anchor
        // is passed in because each piece hangs from another spot near its upper or lower end.
        Part p;
        p.name = name;
        p.bone = bone;
        p.w = w;
        p.h = h;
        p.ax = ax;
        p.ay = ay;
        const std::string gid = f.id + "_" + name + "_g";
        // Without userSpaceOnUse the gradient fits the bounds of the shape: the back's colour is
        // on the left and the belly's on the right, as the seahorse faces right.
        p.defs = "<linearGradient id=\"" + gid +
                 "\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\"><stop offset=\"0\" stop-color=\"" + Hex(f.back) +
                 "\"/><stop offset=\"1\" stop-color=\"" + Hex(f.belly) + "\"/></linearGradient>\n";
        const std::string d = SmoothClosed(shape);
        p.body = PathEl(d, "url(#" + gid + ")", Hex(line), 3);
        // A ridge every 12 units, kept away from the top and bottom and within the middle half of
        // the width.
        for (double y = 10; y < h - 8; y += 12)
            p.body += "<path d=\"M" + N(w * 0.25) + "," + N(y) + " L" + N(w * 0.75) + "," + N(y + 3) +
                      "\" stroke=\"" + Hex(line) + "\" stroke-width=\"1.5\" opacity=\"0.35\"/>\n";
        return p;
    };
    const double W = f.L;
    // Head with its snout pointing right, on the neck's joint.
    rig.parts.push_back(ridged("tail", "tail", W * 0.9, H * 0.32, W * 0.45, 6,
                               {{W * 0.25, 4},
                                {W * 0.65, 4},
                                {W * 0.55, H * 0.16},
                                {W * 0.8, H * 0.26},
                                {W * 0.55, H * 0.3},
                                {W * 0.35, H * 0.22},
                                {W * 0.3, H * 0.1}}));
    rig.parts.push_back(FinPart(f, "dorsal", "dorsal", {"sail", W * 0.4, H * 0.16}, false));
    // Moves the anchor from the middle of the base to the right edge, so the fin stands off the
    // back to the left and fans about the place where it is attached.
    rig.parts.back().ax = rig.parts.back().w - 4;
    // The pieces are added from the tail upwards, so each one covers the top end of the piece
    // below it.
    rig.parts.push_back(ridged("body_rear", "rear", W * 0.9, H * 0.36, W * 0.45, H * 0.06,
                               {{W * 0.2, 4},
                                {W * 0.8, 6},
                                {W * 0.7, H * 0.22},
                                {W * 0.55, H * 0.34},
                                {W * 0.35, H * 0.3},
                                {W * 0.25, H * 0.16}}));
    rig.parts.push_back(ridged("body_mid", "mid", W, H * 0.4, W * 0.45, H * 0.06,
                               {{W * 0.2, 4},
                                {W * 0.75, 8},
                                {W * 0.92, H * 0.2},
                                {W * 0.8, H * 0.38},
                                {W * 0.25, H * 0.36},
                                {W * 0.12, H * 0.2}}));
    rig.parts.push_back(ridged("body_front", "front", W * 1.25, H * 0.3, W * 0.45, H * 0.26,
                               {{W * 0.25, H * 0.28},
                                {W * 0.15, H * 0.1},
                                {W * 0.45, 4},
                                {W * 0.7, H * 0.07},
                                {W * 1.2, H * 0.11},
                                {W * 1.2, H * 0.19},
                                {W * 0.75, H * 0.21},
                                {W * 0.65, H * 0.28}}));
    rig.parts.push_back(PectoralPart(f, "pectoral", "pectoral", f.pectoral));
    rig.parts.push_back(EyePart(f, "eye"));
    rig.animations[std::string(FishArt::kSwim)] = SwimOne(
        f, {{"front", 3, 0}, {"mid", 3, 0.15}, {"rear", 5, 0.3}, {"tail", 9, 0.45}, {"dorsal", f.fin_amp, 0}},
        {{"root", 6}});
    // Replaces the single slow wave just set. With a period of 1.2 s three beats take 0.4 s each,
    // and the finer step of 0.04 gives ten keys a beat.
    BoneChannel(rig.animations[std::string(FishArt::kSwim)], "dorsal", "rotate",
                Sampled(Wave(f.fin_amp, f.period, 3, 0), f.period, 0.04));
    SwimTwoAndTap(rig, {{"rear", 6}, {"tail", 12}}, {{"dorsal", f.fin_amp}});
    return rig;
}

// Round animals on one body bone. f.form selects the variant: "jelly" and "octopus" hang their
// arms below, "nautilus" puts them at the front, and any other value gives a ball with an ordinary
// tail fin. The arms use the "tail" bone, so the same animations serve all of them.
Rig PufferRig(const Fish& f) {
    Rig rig;
    const double L = f.L, H = f.H;
    const bool hanging = f.form == "jelly" || f.form == "octopus";
    // Entries 2 (tail) and 5 (eye) are replaced by index further down. Inserting or moving a bone
    // here means changing those numbers as well.
    rig.bones = {{"root", "", 0, 0},
                 {"body", "root", 0, 0},
                 {"tail", "body", hanging ? 0 : -L * 0.46, hanging ? -H * 0.32 : 0},
                 {"dorsal", "body", -L * 0.05, H * 0.45},
                 {"pectoral", "body", L * 0.1, -H * 0.05},
                 {"eye", "body", L * 0.22, H * 0.1}};
    if (hanging) {
        rig.parts.push_back(
            TentaclePart(f, "tail", "tail", L * 0.9, f.tail.h, f.form == "jelly" ? 6 : 5, false));
    } else if (f.form == "nautilus") {
        rig.bones[2] = {"tail", "body", L * 0.4, -H * 0.1};
        rig.parts.push_back(TentaclePart(f, "tail", "tail", f.tail.w, f.tail.h, 7, false));
        // Hangs the bunch from a point 30 % along its width, so most of it lies to the right of
        // the bone, ahead of the shell.
        rig.parts.back().ax = rig.parts.back().w * 0.3;
    } else {
        rig.parts.push_back(TailPart(f, "tail", "tail", f.tail));
    }
    if (!f.dorsal.shape.empty()) rig.parts.push_back(FinPart(f, "dorsal", "dorsal", f.dorsal, false));
    // Made for the other forms too, because the frame, the anchor and the names are wanted. The
    // block below then replaces the drawing and its definitions, which keeps the fins and the eye
    // in their places.
    Part body = BodyPart(f, "body", "body", L, H, f.profile);
    if (f.form == "jelly" || f.form == "nautilus" || f.form == "octopus") {
        // A bell, a coiled shell or a mantle instead of a fish's body.
        const double m = 4;
        const std::string gid = f.id + "_body_g";
        std::string d;
        if (f.form == "jelly")
            d = SmoothClosed({{m, m + H * 0.9},
                              {m + L * 0.08, m + H * 0.35},
                              {m + L * 0.5, m},
                              {m + L * 0.92, m + H * 0.35},
                              {m + L, m + H * 0.9},
                              {m + L * 0.75, m + H * 0.82},
                              {m + L * 0.5, m + H},
                              {m + L * 0.25, m + H * 0.82}});
        else if (f.form == "octopus")
            d = SmoothClosed({{m + L * 0.1, m + H * 0.85},
                              {m, m + H * 0.4},
                              {m + L * 0.3, m},
                              {m + L * 0.75, m + H * 0.05},
                              {m + L, m + H * 0.45},
                              {m + L * 0.85, m + H},
                              {m + L * 0.45, m + H * 0.92}});
        else
            d = SmoothClosed({{m + L * 0.5, m},
                              {m + L * 0.9, m + H * 0.2},
                              {m + L, m + H * 0.6},
                              {m + L * 0.7, m + H},
                              {m + L * 0.25, m + H * 0.95},
                              {m, m + H * 0.55},
                              {m + L * 0.15, m + H * 0.15}});
        // Overwrites the earlier definitions and does not add to them: the ids are the same as
        // BodyPart's, and each may appear once on a sheet.
        body.defs = VerticalGradient(gid, f.back, Mix(f.back, f.belly, 0.5), f.belly, m, m + H) +
                    "<clipPath id=\"" + f.id + "_body_c\"><path d=\"" + d + "\"/></clipPath>\n";
        body.body = PathEl(d, "url(#" + gid + ")", "", 0, f.form == "jelly" ? " fill-opacity=\"0.85\"" : "");
        body.body += Pattern(f, f.id + "_body_c", m, L, H + 2 * m);
        if (f.form == "nautilus") {
            // The shell's coil and its chambers.
            std::vector<P> coil;
            for (int i = 0; i <= 40; ++i) {
                // A spiral that tightens as it turns: the radius starts at 0.42 L and shrinks by
                // exp(-0.14 a). a ends at 8, about one and a quarter turns, with about 0.14 L
                // left. The sine is subtracted because y points down.
                const double a = i * 0.2, r = (L * 0.42) * std::exp(-0.14 * a);
                coil.push_back({m + L * 0.45 + r * std::cos(a) * 0.95, m + H * 0.55 - r * std::sin(a) * 0.9});
            }
            body.body += "<path d=\"" + SmoothOpen(coil) + "\" stroke=\"" + Hex(Darker(f.back, 0.4)) +
                         "\" stroke-width=\"3\" fill=\"none\"/>\n";
            for (int i = 0; i < 7; ++i) {
                // Seven lines from the coil's centre, from 0.6 to 3.9 radians, for the walls
                // between chambers.
                const double a = 0.6 + i * 0.55;
                body.body += "<path d=\"M" + N(m + L * 0.45) + "," + N(m + H * 0.55) + " L" +
                             N(m + L * 0.45 + L * 0.5 * std::cos(a)) + "," +
                             N(m + H * 0.55 - H * 0.5 * std::sin(a)) + "\" stroke=\"" + Hex(f.accent) +
                             "\" stroke-width=\"2\" opacity=\"0.5\"/>\n";
            }
        }
        // The replaced drawing took BodyPart's outline with it, so it is drawn again from the new
        // shape.
        body.body += PathEl(d, "none", Hex(Darker(f.back, 0.45)), 3);
    }
    rig.parts.push_back(body);
    // The bone stays even when nothing hangs on it, so the pectoral channels set below still name
    // a bone that exists.
    if (f.form != "jelly" && f.form != "nautilus")
        rig.parts.push_back(PectoralPart(f, "pectoral", "pectoral", f.pectoral));
    if (f.form != "jelly") rig.parts.push_back(EyePart(f, "eye"));
    if (f.form == "jelly") {
        // A jelly has no eye: a glow at its heart instead, on the same bone.
        Part glow;
        glow.name = "eye";
        glow.bone = "eye";
        glow.w = glow.h = 2 * f.eye_r + 6;
        glow.ax = glow.ay = f.eye_r + 3;
        glow.body = "<circle cx=\"" + N(glow.ax) + "\" cy=\"" + N(glow.ay) + "\" r=\"" + N(f.eye_r) +
                    "\" fill=\"" + Hex(f.accent) + "\" opacity=\"0.7\"/>\n";
        rig.parts.push_back(glow);
        // Moves the glow from the face to the centre line. The part keeps the name "eye" and so
        // needs no special case elsewhere.
        rig.bones[5] = {"eye", "body", 0, H * 0.1};
    }
    Json one =
        SwimOne(f, {{"tail", f.tail_amp, 0}, {"pectoral", f.fin_amp, 0.1}, {"dorsal", f.body_amp * 2, 0.3}},
                {{"body", 4}});
    BoneChannel(one, "pectoral", "rotate", Sampled(Wave(f.fin_amp, f.period, 3, 0), f.period, 0.04));
    // Height shrinks while width grows, by 0.8 of the amount, so the body seems to keep its
    // volume. A pulse of 0.1 gives 1.1 by 0.92 a quarter into the loop and 0.9 by 1.08 at three
    // quarters.
    if (f.pulse > 0) {
        // A bell or a ball that breathes.
        const double p = f.pulse, d = f.period;
        BoneChannel(
            one, "body", "scale",
            SampledPair([p, d](double t) { return 1 + p * std::sin(2 * kPi * t / d); },
                        [p, d](double t) { return 1 - p * 0.8 * std::sin(2 * kPi * t / d); }, d, 0.05));
    }
    rig.animations[std::string(FishArt::kSwim)] = one;
    SwimTwoAndTap(rig, {{"tail", f.tail_amp * 1.5}}, {{"pectoral", f.fin_amp}});
    // The puffer's tap puffs the body itself further up.
    BoneChannel(rig.animations[std::string(FishArt::kTap)], "body", "scale",
                SampledPair([](double t) { return 1 + 0.12 * std::sin(kPi * std::clamp(t / 0.8, 0.0, 1.0)); },
                            [](double t) { return 1 + 0.12 * std::sin(kPi * std::clamp(t / 0.8, 0.0, 1.0)); },
                            0.8, 0.05));
    return rig;
}

// A flat fish seen from above: its wings beat by changing their scale and not by turning. It
// therefore builds its own three animations and does not call SwimTwoAndTap, whose lists describe
// turns.
Rig RayRig(const Fish& f) {
    Rig rig;
    const double L = f.L, H = f.H;  // H: the body's height seen from above
    rig.bones = {{"root", "", 0, 0},
                 {"body", "root", 0, 0},
                 {"wing_far", "body", -L * 0.05, H * 0.3},
                 {"wing_near", "body", -L * 0.05, -H * 0.3},
                 {"tail", "body", -L * 0.42, 0},
                 {"eye", "body", L * 0.32, H * 0.12}};
    const Rgb line = Darker(f.back, 0.45);
    auto wing = [&](const std::string& name, const std::string& bone, bool far) {
        Part p;
        p.name = name;
        p.bone = bone;
        // A ray has no dorsal fin of its own, so the size given for "dorsal" is the size of one
        // wing.
        const double w = f.dorsal.w, h = f.dorsal.h, m = 4;
        p.w = w + 2 * m;
        p.h = h + 2 * m;
        const std::string gid = f.id + "_" + name + "_g";
        const Rgb top = far ? Darker(f.back, 0.2) : f.back;
        // The colours run in opposite directions for the two wings, so that both have the belly's
        // colour at the root and the back's at the tip.
        p.defs =
            VerticalGradient(gid, far ? top : f.belly, Mix(top, f.belly, 0.5), far ? f.belly : top, m, m + h);
        // The wing's root runs along its bottom (far wing) or top (near wing); its tip sweeps back.
        std::vector<P> s = {{m + w * 0.95, m + h},
                            {m + w * 0.55, m + h * 0.55},
                            {m + w * 0.1, m + h * 0.02},
                            {m + w * 0.22, m + h * 0.55},
                            {m + w * 0.1, m + h}};
        // Mirrors the far wing's outline top to bottom within the frame: the root at m + h moves
        // to m.
        if (!far)
            for (P& q : s) q.y = 2 * m + h - q.y;
        p.body = PathEl(SmoothClosed(s), "url(#" + gid + ")", Hex(line), 3);
        p.ax = m + w * 0.55;
        // Three units inside the root line, so the wing still overlaps the body when its scale
        // shrinks towards this point.
        p.ay = far ? m + h - 3 : m + 3;
        return p;
    };
    rig.parts.push_back(wing("wing_far", "wing_far", true));
    Part tail;
    tail.name = "tail";
    tail.bone = "tail";
    tail.w = f.tail.w + 6;
    tail.h = f.tail.h + 6;
    tail.ax = tail.w - 4;
    tail.ay = tail.h / 2;
    // A thin double-curved spike whose tip lies at x = 3. Its size comes from the tail's
    // description; the shape name plays no part.
    tail.body = "<path d=\"M" + N(tail.w - 2) + "," + N(tail.h / 2 - 4) + " Q" + N(tail.w * 0.5) + "," +
                N(tail.h * 0.3) + " 3," + N(tail.h / 2) + " Q" + N(tail.w * 0.5) + "," + N(tail.h * 0.7) +
                " " + N(tail.w - 2) + "," + N(tail.h / 2 + 4) + " Z\" fill=\"" + Hex(Darker(f.back, 0.15)) +
                "\" stroke=\"" + Hex(line) + "\" stroke-width=\"2\"/>\n";
    rig.parts.push_back(tail);
    Profile pr = f.profile;
    rig.parts.push_back(BodyPart(f, "body", "body", L, H, pr));
    // Added after the body and so drawn over it, while the far wing lies beneath: this gives
    // depth.
    rig.parts.push_back(wing("wing_near", "wing_near", false));
    rig.parts.push_back(EyePart(f, "eye"));
    // Wings beat by folding towards the body (seen from above, they shorten).
    const double d = f.period;
    Json one = {{"duration", d}};
    auto beat = [d](double lo) {
        // Starts at 1, falls to lo at half the period and returns: with 0.55 the wing is at its
        // narrowest half way through. A cosine has no slope at the ends, so the loop shows no
        // kink.
        return [d, lo](double t) { return 1 - (1 - lo) * (0.5 - 0.5 * std::cos(2 * kPi * t / d)); };
    };
    auto one_fn = [](double) { return 1.0; };
    BoneChannel(one, "wing_far", "scale", SampledPair(one_fn, beat(0.55), d, 0.05));
    BoneChannel(one, "wing_near", "scale", SampledPair(one_fn, beat(0.55), d, 0.05));
    BoneChannel(one, "wing_far", "rotate", Sampled(Wave(6, d, 1, 0), d, 0.05));
    // The opposite sign to the far wing, since the two are mirror images: both tips sweep the same
    // way along the body.
    BoneChannel(one, "wing_near", "rotate", Sampled(Wave(-6, d, 1, 0), d, 0.05));
    BoneChannel(one, "tail", "rotate", Sampled(Wave(f.tail_amp, d, 1, 0.3), d, 0.05));
    BoneChannel(one, "body", "translate",
                SampledPair([](double) { return 0.0; }, Wave(5, d, 1, 0.25), d, 0.1));
    rig.animations[std::string(FishArt::kSwim)] = one;
    const double d2 = 1.6;
    Json two = {{"duration", d2}};
    auto flap = [](double t) {
        // Two quick beats, then the wings held out for a glide.
        if (t > 0.8) return 1.0;
        // A beat lasts 0.4 s and goes down to 0.5 at 0.2 s. At 0.8 s two beats are complete and
        // the value is 1 again, so the glide follows on without a jump.
        return 1 - 0.5 * (0.5 - 0.5 * std::cos(2 * kPi * t / 0.4));
    };
    BoneChannel(two, "wing_far", "scale", SampledPair(one_fn, flap, d2, 0.05));
    BoneChannel(two, "wing_near", "scale", SampledPair(one_fn, flap, d2, 0.05));
    BoneChannel(two, "tail", "rotate", Sampled(Flick(f.tail_amp, d2, 0), d2, 0.05));
    rig.animations[std::string(FishArt::kSwimTwo)] = two;
    const double d3 = 0.8;
    Json tap = {{"duration", d3}};
    // The same tap as the other rigs have, with the root growing to 1.25, but a slightly smaller
    // wiggle. The wings then open on top of it to 1.2 in the middle of the tap.
    BoneChannel(tap, "root", "scale", SampledPair(TapScale(d3), TapScale(d3), d3, 0.05));
    BoneChannel(tap, "root", "rotate", Sampled(TapWiggle(d3, 6), d3, 0.025));
    BoneChannel(tap, "wing_far", "scale",
                SampledPair(
                    one_fn, [](double t) { return 1 + 0.2 * std::sin(kPi * t / 0.8); }, d3, 0.05));
    BoneChannel(tap, "wing_near", "scale",
                SampledPair(
                    one_fn, [](double t) { return 1 + 0.2 * std::sin(kPi * t / 0.8); }, d3, 0.05));
    rig.animations[std::string(FishArt::kTap)] = tap;
    return rig;
}

// Fish with long, flowing tails, and the squid. The tail is two parts on two bones, tail_tip being
// the child of tail, so the trailing half adds its own delayed swing to that of the root half.
Rig LongfinRig(const Fish& f) {
    Rig rig;
    const double L = f.L, H = f.H;
    const bool squid = f.form == "squid";
    // Entries 6 (pectoral) and 7 (eye) are replaced by index for the squid, so new bones belong at
    // the end of the list.
    rig.bones = {{"root", "", 0, 0},
                 {"body", "root", 0, 0},
                 {"tail", "body", -L * 0.46, 0},
                 {"tail_tip", "tail", -f.tail.w * 0.32, 0},
                 {"dorsal", "body", -L * 0.05, BackAt(H, f.profile, 0.45) - 2},
                 {"pelvic", "body", L * 0.05, BellyAt(H, f.profile, 0.55) + 2},
                 {"pectoral", "body", L * 0.15, -H * 0.1},
                 {"eye", "body", L * 0.3, H * 0.08}};
    // The flowing tail in two pieces: the root half and the trailing half.
    Fins half = f.tail;
    half.w = f.tail.w * 0.55;
    if (squid) {
        // The squid's arms take the tail's place, so its head is at the left end: the eye goes
        // back there and the fin moves to the front.
        rig.bones[6] = {"pectoral", "body", L * 0.35, H * 0.3};
        rig.bones[7] = {"eye", "body", -L * 0.3, H * 0.05};
        rig.parts.push_back(TentaclePart(f, "tail_tip", "tail_tip", f.tail.w * 0.6, f.tail.h, 4, true));
        rig.parts.push_back(TentaclePart(f, "tail", "tail", f.tail.w * 0.55, f.tail.h * 0.8, 5, true));
    } else {
        // The tip starts 0.32 of the tail's width behind the root and is 0.7 wide, which together
        // come to about the described width. It is added first, so the root piece covers the
        // joint.
        Part tip = TailPart(f, "tail_tip", "tail_tip", {f.tail.shape, f.tail.w * 0.7, f.tail.h});
        rig.parts.push_back(tip);
        // Takes the "wedge" outline whatever the description says; the chosen shape shows on the
        // trailing piece.
        rig.parts.push_back(TailPart(f, "tail", "tail", {"wedge", f.tail.w * 0.55, f.tail.h * 0.8}));
    }
    if (!f.dorsal.shape.empty()) rig.parts.push_back(FinPart(f, "dorsal", "dorsal", f.dorsal, false));
    if (!f.anal.shape.empty()) rig.parts.push_back(FinPart(f, "pelvic", "pelvic", f.anal, true));
    Profile pr = f.profile;
    Part body = BodyPart(f, "body", "body", L, H, pr);
    rig.parts.push_back(body);
    if (f.extras.count("barbels")) {
        rig.bones.push_back({"barbels", "body", L * 0.46, -H * 0.05});
        rig.parts.push_back(FeelerPart(f, "barbels", "barbels", L * 0.25, H * 0.3, false));
    }
    rig.parts.push_back(PectoralPart(f, "pectoral", "pectoral", f.pectoral));
    rig.parts.push_back(EyePart(f, "eye"));
    // tail_tip swings wider and 0.15 of a cycle later than tail. The fins above and below get
    // opposite signs and so open and close together.
    Json one = SwimOne(f,
                       {{"tail", f.tail_amp, 0},
                        {"tail_tip", f.tail_amp * 1.3, 0.15},
                        {"body", f.body_amp, 0.5},
                        {"dorsal", f.fin_amp * 0.5, 0.25},
                        {"pelvic", -f.fin_amp * 0.5, 0.3}},
                       {{"body", 3}});
    BoneChannel(one, "pectoral", "rotate", Sampled(Wave(f.fin_amp, f.period, 2, 0), f.period, 0.05));
    rig.animations[std::string(FishArt::kSwim)] = one;
    SwimTwoAndTap(rig,
                  {{"body", f.body_amp * 1.5}, {"tail", f.tail_amp * 1.3}, {"tail_tip", f.tail_amp * 1.6}},
                  {{"pectoral", f.fin_amp}});
    return rig;
}

// --- plants ---------------------------------------------------------------------------------

Rig PlantRig(const PlantDesc& d) {
    Rig rig;
    rig.bones.push_back({"root", "", 0, 0});
    // ReadPlant keeps the number of segments between 2 and 8, so this does not divide by zero.
    const double seg = d.height / d.segments;
    // Each blade is its own chain of segments; pieces overlap so bends stay closed, and only
    // the sides (and the last piece's top) are outlined, so no joint shows.
    Json sway = {{"duration", d.period}};
    for (int b = 0; b < d.blades; ++b) {
        // The blade's distance from the middle: three blades give -1, 0 and 1, four give -1.5,
        // -0.5, 0.5 and 1.5.
        const double off = d.blades == 1 ? 0 : b - (d.blades - 1) / 2.0;
        const double bx = off * d.width * (d.kind == "fan" ? 0.3 : 0.42);
        // The outermost blades are the shortest: with three or more they get 0.8 of the height.
        // The max keeps the divisor at 1 for one or two blades, so two blades are both 0.9 as
        // tall.
        const double scale = 1 - 0.2 * std::abs(off) / std::max(1.0, (d.blades - 1) / 2.0);
        std::string parent = "root";
        for (int s = 0; s < d.segments; ++s) {
            const std::string name = "b" + std::to_string(b) + "_" + std::to_string(s);
            // The first bone of a blade carries the sideways offset, and later ones stand on the
            // piece below, 2 units short of its length to tighten the overlap.
            rig.bones.push_back({name, parent, s == 0 ? bx : 0, s == 0 ? 0 : seg * scale - 2});
            parent = name;
            Part p;
            p.name = name;
            p.bone = name;
            const double m = 4;
            const double t0 = static_cast<double>(s) / d.segments,
                         t1 = static_cast<double>(s + 1) / d.segments;
            // Half-widths at the bottom and top of the piece.
            auto half = [&](double t) {
                // Half the width at t, measured over the whole blade from 0 at the bottom to 1 at
                // the top, not over the piece. The added constants keep grass and kelp from
                // thinning out to nothing.
                if (d.kind == "grass") return d.width * 0.07 * (1 - 0.85 * t) + 1.5;
                if (d.kind == "fan")
                    return d.width * (0.12 + 0.3 * std::sin(kPi * std::min(1.0, t * 0.9 + 0.1)));
                if (d.kind == "tube") return d.width * 0.13 * (1 - 0.25 * t);
                return d.width * 0.16 * (1 - 0.45 * t) + 3;  // kelp
            };
            // The top of one piece and the bottom of the next are taken at the same t, so their
            // sides meet.
            const double w0 = half(t0), w1 = half(t1);
            const bool last = s + 1 == d.segments;
            // With a height of 600 and 4 segments a piece is 162 tall. Its bone is 6 above its
            // foot and the next bone 148 higher, so the next piece starts at 142 while this one
            // ends at 156: they share 14 units.
            const double h = seg * scale + 12;  // overlaps the next piece
            // The ruffle of a kelp blade widens it by up to 12 %; a quarter more and 6 units leave
            // room for that and for the contour.
            const double wmax = std::max(w0, w1) * 1.25 + 6;
            p.w = wmax * 2 + 2 * m;
            // The rounded tip of the last piece rises w1 above the sides and needs that much more
            // frame. A tube ends flat and does not.
            p.h = h + 2 * m + (last && d.kind != "tube" ? w1 : 0);
            const double cx = p.w / 2, base = p.h - m;
            // Colours are taken at the same two points as the widths, so the shading also passes
            // through a joint without a step.
            const Rgb col = Mix(d.color, d.tip, t0), col2 = Mix(d.color, d.tip, t1);
            const std::string gid = d.id + "_" + name + "_g";
            p.defs = "<linearGradient id=\"" + gid + "\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"" +
                     N(base) + "\" x2=\"0\" y2=\"" + N(base - h) + "\"><stop offset=\"0\" stop-color=\"" +
                     Hex(col) + "\"/><stop offset=\"1\" stop-color=\"" + Hex(col2) +
                     "\"/></linearGradient>\n";
            // The sides, bottom to top, with a kelp blade's ruffle.
            std::vector<P> left, right;
            const int k = 6;
            for (int i = 0; i <= k; ++i) {
                const double u = static_cast<double>(i) / k;
                double w = w0 + (w1 - w0) * u;
                // The wave depends on the place along the whole blade and not within the piece, so
                // the ruffle continues over the joints. Adding b shifts it from blade to blade.
                if (d.kind == "kelp") w *= 1 + 0.12 * std::sin((t0 + u / d.segments) * 40 + b);
                left.push_back({cx - w, base - u * h});
                right.push_back({cx + w, base - u * h});
            }
            std::vector<P> outline = left;
            if (last && d.kind != "tube") {
                // A rounded tip.
                outline.push_back({cx - w1 * 0.6, base - h - w1 * 0.7});
                outline.push_back({cx, base - h - w1});
                outline.push_back({cx + w1 * 0.6, base - h - w1 * 0.7});
            }
            // The right side was collected from the bottom up; going backwards closes the outline
            // round the top and down again.
            for (auto it = right.rbegin(); it != right.rend(); ++it) outline.push_back(*it);
            const Rgb line = Darker(col, 0.35);
            p.body = PathEl(SmoothClosed(outline), "url(#" + gid + ")", "", 0);
            const std::string cid = d.id + "_" + name + "_c";
            // The veins below are drawn wider and longer than the piece, and this clip trims them
            // to its outline.
            p.defs += "<clipPath id=\"" + cid + "\"><path d=\"" + SmoothClosed(outline) + "\"/></clipPath>\n";
            p.body += "<g clip-path=\"url(#" + cid + ")\">\n";
            if (d.kind == "fan")
                for (double y = base - 6; y > base - h - w1; y -= 13)
                    p.body += "<path d=\"M" + N(cx - wmax) + "," + N(y) + " L" + N(cx + wmax) + "," +
                              N(y - 5) + "\" stroke=\"" + Hex(Lighter(col, 0.4)) +
                              "\" stroke-width=\"1.6\" opacity=\"0.5\"/>\n";
            if (d.kind == "fan")
                for (int i = -2; i <= 2; ++i)
                    p.body += "<path d=\"M" + N(cx + i * w0 * 0.15) + "," + N(base) + " L" +
                              N(cx + i * w1 * 0.4) + "," + N(base - h) + "\" stroke=\"" +
                              Hex(Darker(col, 0.15)) + "\" stroke-width=\"2\" opacity=\"0.6\"/>\n";
            else
                p.body += "<path d=\"M" + N(cx) + "," + N(base) + " L" + N(cx) + "," + N(base - h) +
                          "\" stroke=\"" + Hex(Lighter(col, 0.3)) +
                          "\" stroke-width=\"2\" opacity=\"0.55\"/>\n";
            p.body += "</g>\n";
            std::vector<P> top_side = left;
            // The last piece gets one stroke up the left side, over the tip and down the right.
            // The others get two separate strokes, because a line across the top or the foot would
            // mark the joint.
            if (last && d.kind != "tube") {
                top_side.push_back({cx - w1 * 0.6, base - h - w1 * 0.7});
                top_side.push_back({cx, base - h - w1});
                top_side.push_back({cx + w1 * 0.6, base - h - w1 * 0.7});
                for (auto it = right.rbegin(); it != right.rend(); ++it) top_side.push_back(*it);
                p.body += "<path d=\"" + SmoothOpen(top_side) + "\" stroke=\"" + Hex(line) +
                          "\" stroke-width=\"2.2\" fill=\"none\"/>\n";
            } else {
                p.body += "<path d=\"" + SmoothOpen(left) + "\" stroke=\"" + Hex(line) +
                          "\" stroke-width=\"2.2\" fill=\"none\"/>\n";
                p.body += "<path d=\"" + SmoothOpen(right) + "\" stroke=\"" + Hex(line) +
                          "\" stroke-width=\"2.2\" fill=\"none\"/>\n";
            }
            if (d.kind == "kelp" && !last)
                // A gas float where the next piece joins.
                p.body += "<ellipse cx=\"" + N(cx + w1 * 0.9) + "\" cy=\"" + N(base - h + 10) +
                          "\" rx=\"6\" ry=\"8\" fill=\"" + Hex(Lighter(d.tip, 0.2)) + "\" stroke=\"" +
                          Hex(line) + "\" stroke-width=\"1.5\"/>\n";
            // The mouth of the tube: a wide rim in the tip's colour with a darker opening in it,
            // laid over the flat end.
            if (d.kind == "tube" && last)
                p.body += "<ellipse cx=\"" + N(cx) + "\" cy=\"" + N(base - h + 3) + "\" rx=\"" +
                          N(w1 * 1.15) + "\" ry=\"6\" fill=\"" + Hex(d.tip) + "\" stroke=\"" + Hex(line) +
                          "\" stroke-width=\"1.5\"/>\n" + "<ellipse cx=\"" + N(cx) + "\" cy=\"" +
                          N(base - h + 3) + "\" rx=\"" + N(w1 * 0.6) + "\" ry=\"3\" fill=\"" +
                          Hex(Darker(col2, 0.4)) + "\"/>\n";
            p.ax = cx;
            // The bone sits 6 units above the foot, so the piece reaches below its joint and
            // covers the gap when it bends.
            p.ay = base - 6;
            rig.parts.push_back(p);
            // Upper pieces swing more, and on top of what the pieces below them already do: a
            // kelp's fourth piece has 2.4 + 4.2 = 6.6. The phase grows along the blade and from
            // blade to blade, and odd blades swing the other way at 0.8 of the strength.
            const double amp = (d.kind == "fan" ? 1.2 : 2.4) + 1.4 * s;
            BoneChannel(
                sway, name, "rotate",
                Sampled(Wave(amp * (b % 2 ? -0.8 : 1.0), d.period, 1, 0.08 * s + 0.13 * b), d.period, 0.1));
        }
    }
    rig.animations[std::string(FishArt::kSway)] = sway;
    return rig;
}

// --- reading the document -------------------------------------------------------------------

bool ReadFish(const Json& j, Fish& f, std::string& error) {
    f.id = TextOr(j, "id", "");
    // The id becomes part of file paths and of SVG ids, so it is held to lower-case letters,
    // digits and underscores.
    if (f.id.empty() ||
        f.id.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz_") != std::string::npos) {
        error = "a fish has no id of digits, letters and underscores";
        return false;
    }
    const std::string who = "fish " + f.id;
    f.rig = TextOr(j, "rig", "");
    // Files treats whatever is left after four comparisons as longfin, so an unknown name has to
    // be stopped here. A new rig needs an entry in both places.
    static const std::set<std::string> rigs = {"tang", "dart", "puffer", "ray", "longfin"};
    if (!rigs.count(f.rig)) {
        error = who + ": rig \"" + f.rig + "\" is not tang, dart, puffer, ray or longfin";
        return false;
    }
    f.form = TextOr(j, "form", "");
    // The one required measure: a missing or malformed pair fails just like a size out of range.
    // The limits are 40 to 600 for the length and 20 to 500 for the height.
    if (!ReadPair(j, "body", f.L, f.H) || f.L < 40 || f.H < 20 || f.L > 600 || f.H > 500) {
        error = who + ": \"body\" wants [length, height] of sensible size";
        return false;
    }
    if (auto it = j.find("profile"); it != j.end() && it->is_object()) {
        f.profile.peak = NumberOr(*it, "peak", f.profile.peak);
        f.profile.blunt = NumberOr(*it, "blunt", f.profile.blunt);
        f.profile.peduncle = NumberOr(*it, "peduncle", f.profile.peduncle);
        f.profile.nose = NumberOr(*it, "nose", f.profile.nose);
        f.profile.top = NumberOr(*it, "top", f.profile.top);
    }
    // The preset palette, put in place before the document's colours are read, so a fish may name
    // just those it wants to change.
    f.back = {0.3, 0.5, 0.8};
    f.belly = {0.9, 0.95, 1};
    f.fin = {0.4, 0.6, 0.9};
    f.accent = {0.1, 0.2, 0.4};
    f.eye = {0.2, 0.25, 0.3};
    if (auto it = j.find("colors"); it != j.end()) {
        if (!it->is_object()) {
            error = who + ": \"colors\" is not an object";
            return false;
        }
        if (!ReadColor(*it, "back", f.back, error, who) || !ReadColor(*it, "belly", f.belly, error, who) ||
            !ReadColor(*it, "fin", f.fin, error, who) || !ReadColor(*it, "accent", f.accent, error, who) ||
            !ReadColor(*it, "eye", f.eye, error, who))
            return false;
    }
    f.pattern = TextOr(j, "pattern", "none");
    f.pattern_count = static_cast<int>(NumberOr(j, "pattern_count", 3));
    // Fin defaults in proportion to the body.
    f.tail = {"fork", f.L * 0.35, f.H * 0.8};
    f.dorsal = {"sail", f.L * 0.4, f.H * 0.35};
    f.anal = {"", f.L * 0.3, f.H * 0.25};
    f.pectoral = {"tear", f.L * 0.2, f.H * 0.22};
    ReadFins(j, "tail", f.tail);
    ReadFins(j, "dorsal", f.dorsal);
    ReadFins(j, "anal", f.anal);
    ReadFins(j, "pectoral", f.pectoral);
    // Eight percent of the height, but at least 7 so that a slim fish still has a visible eye: 150
    // gives 12, while 60 would give 4.8 and gets 7.
    f.eye_r = NumberOr(j, "eye", std::max(7.0, f.H * 0.08));
    if (auto it = j.find("extras"); it != j.end() && it->is_array())
        for (const auto& e : *it)
            if (e.is_string()) f.extras.insert(e.get<std::string>());
    if (auto it = j.find("motion"); it != j.end() && it->is_object()) {
        f.tail_amp = NumberOr(*it, "tail", f.tail_amp);
        f.body_amp = NumberOr(*it, "body", f.body_amp);
        f.fin_amp = NumberOr(*it, "fins", f.fin_amp);
        f.pulse = NumberOr(*it, "pulse", f.pulse);
        f.period = NumberOr(*it, "period", f.period);
    }
    // Checked after the optional "motion" block, so it covers a period given there; the default of
    // 1.2 lies within the range.
    if (f.period < 0.6 || f.period > 3) {
        error = who + ": the swim period wants 0.6 to 3 s";
        return false;
    }
    return true;
}

// Reads one plant over the defaults of PlantDesc. Unlike ReadFish it checks no range for the
// height and the width.
bool ReadPlant(const Json& j, PlantDesc& d, std::string& error) {
    d.id = TextOr(j, "id", "");
    d.bundle = TextOr(j, "bundle", "");
    // Both texts become folder or file names, so a slash is refused, and in the bundle a double
    // dot as well: they are meant to be single names below the output root.
    if (d.id.empty() || d.bundle.empty() || d.id.find('/') != std::string::npos ||
        d.bundle.find('/') != std::string::npos || d.bundle.find("..") != std::string::npos) {
        error = "a plant wants a plain \"id\" and \"bundle\"";
        return false;
    }
    d.kind = TextOr(j, "kind", "kelp");
    d.height = NumberOr(j, "height", d.height);
    d.width = NumberOr(j, "width", d.width);
    // Odd counts are pulled into range and raise no error: 1 segment becomes 2 and 20 becomes 8.
    // The blades below are treated the same way, from 1 to 5.
    d.segments = std::clamp(static_cast<int>(NumberOr(j, "segments", d.segments)), 2, 8);
    d.blades = std::clamp(static_cast<int>(NumberOr(j, "blades", d.blades)), 1, 5);
    d.period = NumberOr(j, "period", d.period);
    d.color = {0.2, 0.5, 0.3};
    d.tip = {0.5, 0.8, 0.4};
    return ReadColor(j, "color", d.color, error, "plant " + d.id) &&
           ReadColor(j, "tip", d.tip, error, "plant " + d.id);
}

// --- the netted fish of save-the-fish ------------------------------------------------------

// A mesh of crossing cords clipped to the net's oval, with its rope edge.
std::string NetMesh(const std::string& clip, double w, double h, double x0, double x1, double full_w,
                    const std::string& cord, double opacity) {
    std::string s = "<clipPath id=\"" + clip + "\"><ellipse cx=\"" + N(full_w / 2 - x0) + "\" cy=\"" + N(h / 2) +
                    "\" rx=\"" + N(full_w / 2 - 4) + "\" ry=\"" + N(h / 2 - 4) + "\"/></clipPath>\n";
    s += "<g clip-path=\"url(#" + clip + ")\" stroke=\"" + cord + "\" stroke-width=\"4\" stroke-opacity=\"" +
         N(opacity) + "\" fill=\"none\">\n";
    // Cords at 45 degrees, 26 apart, in both directions. A cord starting at k on the top edge ends
    // at k + h on the bottom, so the loop begins at -h to fill the lower left corner as well. The
    // clip removes what lies outside the oval.
    for (double k = -h; k < w + h; k += 26) {
        s += "<path d=\"M" + N(k) + " 0 L" + N(k + h) + " " + N(h) + "\"/>\n";
        s += "<path d=\"M" + N(k + h) + " 0 L" + N(k) + " " + N(h) + "\"/>\n";
    }
    s += "</g>\n";
    (void)x1;
    return s;
}

// The fish's rig inside a net: its own bones under "fish", the net's back behind it, two
// front halves and the knot before it. "idle" sways the net with the fish struggling in
// it; "jiandao" snaps the knot, lets the halves fall apart and fade, and the fish wriggles
// free.
Rig NettedRig(const Fish& f, Rig rig) {
    // Measured before the net's own parts are added, so the size follows the fish alone.
    const Box box = RestBox(rig);
    const double cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2;
    // The net stands 35 units off the fish at the sides and 40 above and below.
    const double W = box.x1 - box.x0 + 70, H = box.y1 - box.y0 + 80;
    // The fish's root becomes "fish" below a new root, so the net does not swell with it.
    for (Bone& b : rig.bones) {
        if (b.name == "root") b.name = "fish";
        if (b.parent == "root") b.parent = "fish";
    }
    for (auto& [name, animation] : rig.animations.items()) {
        (void)name;
        if (animation.contains("bones") && animation["bones"].contains("root")) {
            // Copied first and erased afterwards. The swelling and wiggling of the tap then act on
            // the fish's bone and leave the net at its size.
            animation["bones"]["fish"] = animation["bones"]["root"];
            animation["bones"].erase("root");
        }
    }
    // Goes to the front because the net's bones name it as their parent, and because Emit moves
    // the bone at index 0.
    rig.bones.insert(rig.bones.begin(), Bone{"root", "", 0, 0});
    rig.bones.push_back({"net_back", "root", cx, cy});
    // The halves have their bones at their own middles, a quarter of the width to either side, so
    // each turns about itself when it falls.
    rig.bones.push_back({"net_left", "root", cx - W / 4, cy});
    rig.bones.push_back({"net_right", "root", cx + W / 4, cy});
    rig.bones.push_back({"knot", "root", cx, cy + H / 2 - 6});
    const std::string cord = "#e9dcb4";
    const std::string rope = "#a87438";
    Part back;
    back.name = "net_back";
    back.bone = "net_back";
    back.w = W;
    back.h = H;
    back.ax = W / 2;
    back.ay = H / 2;
    // A faint fill and a mesh at less than half strength, so that the back of the net looks
    // further away than the front halves.
    back.body = "<ellipse cx=\"" + N(W / 2) + "\" cy=\"" + N(H / 2) + "\" rx=\"" + N(W / 2 - 4) + "\" ry=\"" +
                N(H / 2 - 4) + "\" fill=\"#dff6ff\" fill-opacity=\"0.18\"/>\n" +
                NetMesh("net_back_clip_" + f.id, W, H, 0, W, W, cord, 0.45);
    std::vector<Part> front;
    for (int side = 0; side < 2; ++side) {
        Part half;
        half.name = side == 0 ? "net_left" : "net_right";
        half.bone = half.name;
        half.w = W / 2;
        half.h = H;
        half.ax = W / 4;
        half.ay = H / 2;
        // Both halves draw the full oval. The right one is moved left by half the width, which
        // brings its side into the frame.
        const double x0 = side == 0 ? 0 : W / 2;
        // The halves share one oval: each draws its part of it, shifted into its own frame.
        half.body = "<g transform=\"translate(" + N(-x0) + ",0)\">\n" +
                    NetMesh(half.name + "_clip_" + f.id, W, H, 0, W, W, cord, 0.95) +
                    "<clipPath id=\"" + half.name + "_edge_" + f.id + "\"><rect x=\"" + N(x0) +
                    "\" y=\"0\" width=\"" + N(W / 2) + "\" height=\"" + N(H) + "\"/></clipPath>\n" +
                    "<ellipse clip-path=\"url(#" + half.name + "_edge_" + f.id + ")\" cx=\"" + N(W / 2) +
                    "\" cy=\"" + N(H / 2) + "\" rx=\"" + N(W / 2 - 4) + "\" ry=\"" + N(H / 2 - 4) +
                    "\" fill=\"none\" stroke=\"" + rope + "\" stroke-width=\"7\"/>\n</g>\n";
        // Each half keeps only its side of the mesh.
        half.body = "<clipPath id=\"" + half.name + "_side_" + f.id + "\"><rect x=\"0\" y=\"0\" width=\"" +
                    N(W / 2) + "\" height=\"" + N(H) + "\"/></clipPath>\n<g clip-path=\"url(#" + half.name +
                    "_side_" + f.id + ")\">\n" + half.body + "</g>\n";
        front.push_back(half);
    }
    Part knot;
    knot.name = "knot";
    knot.bone = "knot";
    knot.w = 56;
    knot.h = 56;
    knot.ax = 28;
    knot.ay = 28;
    knot.body = "<circle cx=\"28\" cy=\"28\" r=\"20\" fill=\"" + rope + "\" stroke=\"#6b4216\" stroke-width=\"5\"/>\n"
                "<path d=\"M12 20 q16 16 32 0 M12 36 q16 -16 32 0\" stroke=\"#6b4216\" stroke-width=\"4\" fill=\"none\"/>\n";
    // The back goes before everything else and the halves and the knot after it, so the fish lies
    // between the two layers of the net.
    rig.parts.insert(rig.parts.begin(), back);
    for (const Part& p : front) rig.parts.push_back(p);
    rig.parts.push_back(knot);

    // idle: 1.5 s, the net sways and the fish pushes against it.
    const double d = 1.5;
    Json idle = {{"duration", d}};
    // One common wave for the four net bones keeps them swaying as one. The halves also drift by 3
    // in opposite directions, while the fish turns at twice that rate.
    for (const char* bone : {"net_back", "net_left", "net_right", "knot"})
        BoneChannel(idle, bone, "rotate", Sampled(Wave(2.5, d, 1, 0), d, 0.05));
    BoneChannel(idle, "net_left", "translate",
                SampledPair(Wave(3, d, 1, 0.25), [](double) { return 0.0; }, d, 0.1));
    BoneChannel(idle, "net_right", "translate",
                SampledPair(Wave(-3, d, 1, 0.25), [](double) { return 0.0; }, d, 0.1));
    BoneChannel(idle, "fish", "rotate", Sampled(Wave(4, d, 2, 0), d, 0.05));
    BoneChannel(idle, "fish", "translate",
                SampledPair(Wave(4, d, 1, 0.1), Wave(3, d, 2, 0), d, 0.1));
    rig.animations["idle"] = idle;

    // jiandao: 2 s, the knot snaps, the halves fall apart and fade, the fish wriggles free.
    const double j = 2;
    Json cut = {{"duration", j}};
    // The scissors reach the knot about a second in: it swells, snaps, and the net falls.
    constexpr double snap = 0.9, drop = 1.0;
    // Holds until 0.9 s, swells to 1.3 by 1.0 s and then shrinks by 8 a second, which brings it to
    // 0 at about 1.16 s. The max keeps it there; without it the scale would turn negative and the
    // knot would reappear mirrored.
    const Fn swell = [](double t) {
        if (t < snap) return 1.0;
        if (t < snap + 0.1) return 1 + 3 * (t - snap);
        return std::max(0.0, 1.3 - (t - snap - 0.1) * 8);
    };
    BoneChannel(cut, "knot", "scale", SampledPair(swell, swell, j, 0.05));
    auto fall = [j](double dx, double dy) {
        return std::pair<Fn, Fn>{[=](double t) { return dx * Smooth((t - drop) / (j - drop)); },
                                 [=](double t) {
                                     // Squared, so the fall speeds up as it goes. The clamp
                                     // matters before the drop: the square of a negative time
                                     // would be positive and move the net too early.
                                     const double u = std::clamp((t - drop) / (j - drop), 0.0, 1.0);
                                     return dy * u * u;
                                 }};
    };
    // Down is negative, and the distances exceed the net's own height. The halves also part to the
    // left and right while the back falls straight.
    const auto [lx, ly] = fall(-W * 0.35, -H * 1.1);
    const auto [rx, ry] = fall(W * 0.35, -H * 1.1);
    const auto [bx, by] = fall(0, -H * 1.2);
    BoneChannel(cut, "net_left", "translate", SampledPair(lx, ly, j, 0.05));
    BoneChannel(cut, "net_right", "translate", SampledPair(rx, ry, j, 0.05));
    BoneChannel(cut, "net_back", "translate", SampledPair(bx, by, j, 0.05));
    BoneChannel(cut, "net_left", "rotate",
                Sampled([j](double t) { return 35 * Smooth((t - drop) / (j - drop)); }, j, 0.05));
    BoneChannel(cut, "net_right", "rotate",
                Sampled([j](double t) { return -35 * Smooth((t - drop) / (j - drop)); }, j, 0.05));
    BoneChannel(cut, "fish", "rotate", Sampled(TapWiggle(j, 12), j, 0.025));
    BoneChannel(cut, "fish", "scale", SampledPair(TapScale(j), TapScale(j), j, 0.05));
    Json fade = Json::array();
    // Full until 1.2 s, gone at 1.9 s and held to the end; the values in between come from the
    // keys on either side. The knot is not in the list of faded slots because its scale already
    // takes it away.
    for (double t : {0.0, 1.2, 1.9, 2.0}) {
        const double a = t <= 1.2 ? 1 : t >= 1.9 ? 0 : 1 - (t - 1.2) / 0.7;
        fade.push_back({{"time", R3(t)}, {"color", {1, 1, 1, R3(a)}}});
    }
    cut["slots"] = Json::object();
    for (const char* slot : {"net_back", "net_left", "net_right"}) cut["slots"][slot]["color"] = fade;
    rig.animations["jiandao"] = cut;
    return rig;
}

// The sheet, skeleton and (for fish) template of one rig, centred on the art's middle.
void Emit(Rig rig, const std::string& id, const std::string& folder, bool fish,
          std::vector<FishArt::File>& out, const std::string& prefab_name = {},
          std::string_view start_animation = FishArt::kSwim) {
    // Taken before the root is moved, from a rig whose first bone stands at 0, so the shift below
    // is the whole correction.
    Box box = RestBox(rig);
    if (fish) {
        // The root moves so that the art's box is centred on the pivot.
        rig.bones[0].x = -(box.x0 + box.x1) / 2;
        rig.bones[0].y = -(box.y0 + box.y1) / 2;
    } else {
        // A plant stands on its pivot at the bottom middle.
        rig.bones[0].y = -box.y0;
    }
    double w = 0, h = 0;
    std::vector<Placed> cells = Pack(rig.parts, w, h);
    const std::string sheet = id + "_sheet";
    out.push_back({folder + sheet + ".svg", SheetSvg(rig.parts, cells, w, h)});
    // The skeleton names the sheet with a .png ending, while the drawing above carries .svg. The
    // name before the ending has to stay the same in both.
    out.push_back({folder + id + ".skeleton.json", SkeletonJson(rig, sheet + ".png", cells).dump(1) + "\n"});
    // Plants get no prefab: their two files are complete at this point.
    if (!fish) return;
    // The rect is the fish's size on screens and its tap area: compact or slender art gets
    // a little room around it.
    const double rw = std::max(300.0, std::ceil(box.x1 - box.x0 + 8));
    // The art's size with 8 units to spare, or the least size if that is larger: a fish 90 high
    // still gets 160.
    const double rh = std::max(160.0, std::ceil(box.y1 - box.y0 + 8));
    // For a netted fish the prefab keeps the plain fish id, while its skeleton and sheet carry the
    // longer one. The two differ, so the prefab below refers to the skeleton by id and not by
    // name.
    const std::string name = prefab_name.empty() ? id : prefab_name;
    Json prefab = {{"name", name},
                   {"rect", {{"size", {rw, rh}}, {"pivot", {0.5, 0.5}}}},
                   {"children",
                    {{{"name", "skeleton"},
                      {"rect", {{"size", {rw, rh}}, {"pivot", {0.5, 0.5}}}},
                      {"components",
                       {{{"type", "SkeletalGraphic"},
                         {"skeleton", id},
                         {"animation", std::string(start_animation)},
                         {"loop", true}}}}}}}};
    out.push_back({folder + name + ".prefab", prefab.dump(1) + "\n"});
}

}  // namespace

std::vector<FishArt::File> FishArt::Files(std::string_view document, std::string& error) {
    std::vector<File> files;
    // With exceptions switched off a syntax error gives a discarded value, which is tested
    // together with the type.
    Json doc = Json::parse(document, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "the fish art document is not a JSON object";
        return {};
    }
    std::set<std::string> seen;
    // Fish drawn a second time, in a net, into their own bundle "save_fish_<id>".
    std::set<std::string> netted;
    // A missing list counts as empty, and an entry that is not text is skipped. Being a set, it
    // drops repeated ids, so a fish is netted once.
    for (const Json& id : doc.value("save_fish", Json::array()))
        if (id.is_string()) netted.insert(id.get<std::string>());
    for (const Json& j : doc.value("fishes", Json::array())) {
        Fish f;
        // The first error ends the run with an empty list: files already built for earlier fish
        // are thrown away with it.
        if (!ReadFish(j, f, error)) return {};
        // The prefix keeps fish and plants apart in the one set, so a fish and a plant may share
        // an id but two fish may not.
        if (!seen.insert("fish_" + f.id).second) {
            error = "fish " + f.id + " appears twice";
            return {};
        }
        Rig rig;
        if (f.rig == "tang")
            rig = TangRig(f);
        else if (f.rig == "dart")
            rig = f.form == "seahorse" ? SeahorseRig(f) : DartRig(f);
        else if (f.rig == "puffer")
            rig = PufferRig(f);
        else if (f.rig == "ray")
            rig = RayRig(f);
        else
            rig = LongfinRig(f);
        // NettedRig takes its own copy of the rig. It has to come before the plain fish is
        // emitted, because that call moves the rig away.
        if (netted.count(f.id))
            Emit(NettedRig(f, rig), "save_fish_" + f.id, "save_fish_" + f.id + "/fishes/" + f.id + "/", true, files,
                 f.id, "idle");
        Emit(std::move(rig), f.id, "fish_" + f.id + "/fishes/" + f.id + "/", true, files);
    }
    // Can be checked once all fish have been read, since the list of netted ids may name a fish at
    // any place in the document.
    for (const std::string& id : netted)
        if (!seen.count("fish_" + id)) {
            error = "save-the-fish fish " + id + " is not described";
            return {};
        }
    for (const Json& j : doc.value("plants", Json::array())) {
        PlantDesc d;
        if (!ReadPlant(j, d, error)) return {};
        if (!seen.insert("plant_" + d.id).second) {
            error = "plant " + d.id + " appears twice";
            return {};
        }
        // A plant goes into the folder of the bundle it names, so several plants can share one; a
        // fish has a folder of its own.
        Emit(PlantRig(d), d.id, d.bundle + "/aquarium/plants/", false, files);
    }
    return files;
}

// Reads the whole file in binary, so that line ends reach the parser unchanged. An empty file
// opens without trouble and is then refused by Files as not being a JSON object.
std::vector<FishArt::File> FishArt::FilesFromPath(const fs::path& document, std::string& error) {
    std::ifstream in(document, std::ios::binary);
    if (!in) {
        error = "cannot read " + document.string();
        return {};
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Files(text, error);
}

// Writes the files below root in order and stops at the first failure; those written before it
// stay. Running it again with the same files continues where it stopped, because finished ones
// compare equal and are skipped.
bool FishArt::Write(const std::vector<File>& files, const fs::path& root, std::string& error) {
    for (const File& file : files) {
        const fs::path path = root / file.path;
        {
            std::ifstream in(path, std::ios::binary);
            if (in) {
                const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                // An unchanged file is left alone and keeps its time stamp. The inner block closes
                // the reader before the same path is replaced.
                if (old == file.text) continue;
            }
        }
        std::error_code ec;
        // An error is not reported at this point; a folder that could not be made shows up when
        // the rename into it fails.
        fs::create_directories(path.parent_path(), ec);
        // Staged outside every bundle folder and renamed, so an interrupted run never leaves
        // half a file for the packer.
        const fs::path staged = root / "fish_art.staged";
        {
            std::ofstream out(staged, std::ios::binary | std::ios::trunc);
            // Written in binary, so the bytes on disk are those compared above; translated line
            // ends would make every later run see a difference. The block ends before the rename,
            // which closes the stream and flushes it.
            out.write(file.text.data(), static_cast<std::streamsize>(file.text.size()));
            if (!out) {
                error = "cannot write " + staged.string();
                return false;
            }
        }
        // Replaces an existing file in one step. The staging file lies under the same root, since
        // a rename does not work across file systems.
        fs::rename(staged, path, ec);
        if (ec) {
            error = "cannot replace " + path.string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}
