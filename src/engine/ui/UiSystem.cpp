#include "engine/ui/UiSystem.hpp"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <tuple>
#include <vector>

#include "engine/App.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/Weak.hpp"
#include "engine/render/FontLibrary.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/ui/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/GraphicRaycaster.hpp"
#include "engine/ui/ImageEffect.hpp"
#include "engine/ui/SpriteRenderer.hpp"
#include "engine/ui/UiElement.hpp"

namespace mx {
namespace {

constexpr float kRefW = static_cast<float>(App::kReferenceWidth);
constexpr float kRefH = static_cast<float>(App::kReferenceHeight);

struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a x + c y + tx; y' = b x + d y + ty
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine operator*(const Affine& m) const {  // this after m
        return {a * m.a + c * m.b, b * m.a + d * m.b,        a * m.c + c * m.d,
                b * m.c + d * m.d, a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
    }
    bool Invert(Affine& out) const {
        float det = a * d - b * c;
        if (std::abs(det) < 1e-12f) return false;
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        out = {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
        return true;
    }
};

// The same local matrix the node uses: scale, then rotation, then position.
Affine Local(const Node& n) {
    // Most nodes are not turned: no cosine and sine for them.
    float cs = 1, sn = 0;
    if (n.rotation_z != 0) {
        const float rad = n.rotation_z * std::numbers::pi_v<float> / 180.f;
        cs = std::cos(rad);
        sn = std::sin(rad);
    }
    const float sx = n.scale.x * n.TurnScaleX();
    return {cs * sx, sn * sx, -sn * n.scale.y, cs * n.scale.y, n.position.x, n.position.y};
}

Affine WorldOf(const Node* n) {
    Affine m;
    for (; n; n = n->Parent()) m = Local(*n) * m;
    return m;
}

Affine CameraMap(const Camera* cam) {
    if (!cam) return {};
    float k = cam->PixelsPerUnit();
    Vec2 c = cam->node()->WorldPosition().xy();
    return {k, 0, 0, k, kRefW * 0.5f - c.x * k, kRefH * 0.5f - c.y * k};
}

struct Box {
    float x0 = -1e30f, y0 = -1e30f, x1 = 1e30f, y1 = 1e30f;
    bool Contains(Vec2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
    Box Intersect(const Box& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

Box RectBox(const Node& n, const Affine& to_screen) {
    Vec2 s = n.RectSize();
    Vec2 lo{-n.pivot.x * s.x, -n.pivot.y * s.y}, hi{(1 - n.pivot.x) * s.x, (1 - n.pivot.y) * s.y};
    Vec2 p[4] = {to_screen.Apply(lo), to_screen.Apply({hi.x, lo.y}), to_screen.Apply(hi),
                 to_screen.Apply({lo.x, hi.y})};
    Box b{p[0].x, p[0].y, p[0].x, p[0].y};
    for (const Vec2& q : p) {
        b.x0 = std::min(b.x0, q.x);
        b.y0 = std::min(b.y0, q.y);
        b.x1 = std::max(b.x1, q.x);
        b.y1 = std::max(b.y1, q.y);
    }
    return b;
}

struct Item {
    Graphic* graphic;
    Affine to_screen;  // local rect space to screen reference pixels
    Box clip;
    bool clipped;
    float alpha;
    GraphicRaycaster* raycaster;
    bool blocks;
    int order;
    int batch;
    bool additive = false;
    std::uint32_t seq = 0;  // hierarchy order: ties in the sort keep it without a stable sort's buffer
    Material* wave = nullptr;  // an "Effects/Wave" material to light the graphic through
};

struct Context {
    bool in_canvas = false;
    Affine world;      // the node's parent's world matrix
    Affine to_screen;  // world to screen for this subtree
    Box clip;
    bool clipped = false;
    float alpha = 1;
    bool blocks = true;
    GraphicRaycaster* raycaster = nullptr;
    int order = 0;
    int batch = -1;
    float turn = 0;  // summed vertical-axis turn, degrees
};

// An item's place in the draw order; seq is also its index as collected.
struct SortKey {
    int order;
    int batch;
    std::uint32_t seq;
};

struct Frame {
    std::vector<Item> items;
    std::vector<SortKey> keys;  // sorted in place of the larger items, which follow
    std::vector<Item> sorted;
    int next_batch = 0;
    std::uint32_t next_seq = 0;
    std::size_t last_items = 0;
    std::size_t last_calls = 0;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::uint64_t hook_generation = 0;  // the app hooks' generation it added its hooks in
    std::uint64_t app_serial = 0;       // the app the pointer state belongs to
    // Whether the renderer resizes copies slowly, and of which renderer of which app.
    SDL_Renderer* renderer_known = nullptr;
    std::uint64_t renderer_app = 0;
    bool renderer_slow = false;
    Weak<Node> runtime;
    // The pass being collected: a target camera (null for the screen) and its culling mask.
    Camera* view = nullptr;
    std::uint32_t mask = 0xFFFFFFFFu;
    // With several cameras drawing to the screen, the one whose turn it is (null: one turn
    // for the whole screen), the screen cameras, and whether this turn is the last.
    Camera* pass = nullptr;
    std::vector<Camera*> screens;
    bool last_pass = true;
    // The frame an image effect reads, and the frame size it was made for.
    SDL_Texture* effect_frame = nullptr;
    SDL_Renderer* effect_renderer = nullptr;
    std::uint64_t effect_app = 0;
    int effect_w = 0, effect_h = 0;
    std::vector<SDL_Vertex> wave_vertices;
    std::vector<int> wave_indices;
};

Frame& F() {
    static Frame f;
    return f;
}

bool Adds(const Graphic& g) {
    return g.AdditiveBlend() || (g.material && g.material->Kind() == ShaderKind::Additive);
}

Material* WaveOf(const Graphic& g) {
    return g.material && g.material->Kind() == ShaderKind::Wave ? g.material.get() : nullptr;
}

// The draw order is (order, batch, seq); `sink` takes each item as it is found, in
// hierarchy order: the draw list keeps them to sort, the hit test only the topmost hit.
template <class Sink>
void Visit(Node* node, Context ctx, Sink& sink) {
    if (!node->ActiveInHierarchy() || node->IsPendingDestroy()) return;
    auto& f = F();
    const std::size_t count = node->ComponentCount();
    bool has_canvas = false;
    // Structure first (canvas, groups, masks), whatever the component order.
    for (std::size_t i = 0; i < count; ++i) {
        UiElement* e = AsUiElement(node->GetComponentAt(i));
        if (!e || e->IsPendingDestroy() || e->Kind() != UiKind::Canvas) continue;
        auto* cv = static_cast<Canvas*>(e);
        has_canvas = true;
        if (!cv->enabled) return;  // a switched-off canvas hides its whole tree
        if (!ctx.in_canvas) {
            cv->PlaceRoot();
            Camera* cam = cv->EffectiveCamera();
            // Taking turns, a canvas is drawn in its camera's turn; an overlay canvas, or one
            // whose camera draws no turn of its own, in the last turn, over everything.
            if (f.pass) {
                const bool own_turn = cam && std::find(f.screens.begin(), f.screens.end(), cam) != f.screens.end();
                if (own_turn ? cam != f.pass : !f.last_pass) return;
            }
            if (cam && f.view) cam = f.view;
            ctx.to_screen = cam ? CameraMap(cam) : Affine{};
            ctx.in_canvas = true;
            ctx.order = cv->sorting_order;
            ctx.batch = f.next_batch++;
            ctx.clipped = false;
            ctx.clip = Box{};
        } else if (cv->override_sorting) {
            ctx.order = cv->sorting_order;
            ctx.batch = f.next_batch++;
        }
    }
    ctx.world = ctx.world * Local(*node);
    const Affine screen = ctx.to_screen * ctx.world;
    // Off this pass's layers: the node draws nothing, but its children keep their own layers.
    ctx.turn += node->rotation_y;
    // A graphic turned to show its back draws nothing (the other side of a card does).
    const bool drawn =
        ((f.mask >> (static_cast<unsigned>(node->layer) & 31u)) & 1u) && !Node::TurnFacesAway(ctx.turn);
    auto world_cam = [&f] { return f.view ? f.view : f.pass ? f.pass : Camera::EnsureUiCamera(); };
    for (std::size_t i = 0; i < count; ++i) {
        UiElement* e = AsUiElement(node->GetComponentAt(i));
        if (!e || e->IsPendingDestroy() || !e->enabled) continue;
        switch (e->Kind()) {
            case UiKind::Raycaster:
                if (has_canvas) ctx.raycaster = static_cast<GraphicRaycaster*>(e);
                break;
            case UiKind::CanvasGroup: {
                auto* g = static_cast<CanvasGroup*>(e);
                if (g->ignore_parent_groups) {
                    ctx.alpha = g->alpha;
                    ctx.blocks = g->blocks_raycasts;
                } else {
                    ctx.alpha *= g->alpha;
                    ctx.blocks = ctx.blocks && g->blocks_raycasts;
                }
                break;
            }
            case UiKind::Mask: {
                Box b = RectBox(*node, screen);
                ctx.clip = ctx.clipped ? ctx.clip.Intersect(b) : b;
                ctx.clipped = true;
                break;
            }
            default:
                break;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        UiElement* e = AsUiElement(node->GetComponentAt(i));
        if (!drawn) break;
        if (!e || e->IsPendingDestroy() || !e->enabled) continue;
        if (e->Kind() == UiKind::Graphic && static_cast<Graphic*>(e)->IsWorldRenderer()) {
            auto* g = static_cast<Graphic*>(e);
            // Its own batch at its own order: in canvas space inside a canvas, else world
            // units through the camera. Takes no touches either way.
            Affine map = ctx.in_canvas ? screen : CameraMap(world_cam()) * ctx.world;
            sink(Item{g, map, ctx.clip, ctx.clipped, ctx.alpha, nullptr, false, g->SortingOrder(),
                      f.next_batch++, Adds(*g), f.next_seq++, WaveOf(*g)});
        } else if (e->Kind() == UiKind::Graphic && ctx.in_canvas) {
            auto* g = static_cast<Graphic*>(e);
            sink(Item{g, screen, ctx.clip, ctx.clipped, ctx.alpha, ctx.raycaster, ctx.blocks, ctx.order,
                      ctx.batch, Adds(*g), f.next_seq++, WaveOf(*g)});
        } else if (e->Kind() == UiKind::SpriteRenderer) {
            auto* sr = static_cast<SpriteRenderer*>(e);
            // A renderer is not UI: world units through the camera, its own batch.
            Affine cam = CameraMap(world_cam()) * ctx.world;
            sink(Item{sr, cam, ctx.clip, ctx.clipped, ctx.alpha, nullptr, false, sr->sorting_order,
                      f.next_batch++, Adds(*sr), f.next_seq++, WaveOf(*sr)});
        }
    }
    for (std::size_t i = 0; i < node->ChildCount(); ++i) Visit(node->GetChild(i), ctx, sink);
}

// Every root in scene order, for a pass through `view` (null: the screen), or for the screen
// camera `pass` in its turn.
template <class Sink>
void Walk(Camera* view, Sink& sink, Camera* pass = nullptr) {
    auto& f = F();
    f.view = view;
    f.pass = view ? nullptr : pass;
    if (view) {
        f.mask = view->culling_mask;
    } else if (pass) {
        f.mask = pass->culling_mask;
    } else {
        Camera* ui = Camera::FindUiCamera();
        f.mask = ui ? ui->culling_mask : 0xFFFFFFFFu;
    }
    f.next_batch = 0;
    f.next_seq = 0;
    for (std::size_t i = 0; i < Scene::RootCount(); ++i)
        if (Node* root = Scene::GetRoot(i)) Visit(root, Context{}, sink);
}

void Collect(Camera* view = nullptr, Camera* pass = nullptr) {
    auto& f = F();
    f.items.clear();  // keeps its capacity: a steady frame collects without allocating
    auto keep = [&f](const Item& item) { f.items.push_back(item); };
    Walk(view, keep, pass);
    f.pass = nullptr;
    f.keys.clear();
    for (const Item& item : f.items) f.keys.push_back({item.order, item.batch, item.seq});
    std::sort(f.keys.begin(), f.keys.end(), [](const SortKey& x, const SortKey& y) {
        return std::tie(x.order, x.batch, x.seq) < std::tie(y.order, y.batch, y.seq);
    });
    f.sorted.clear();
    for (const SortKey& k : f.keys) f.sorted.push_back(f.items[k.seq]);
    f.items.swap(f.sorted);
}

Uint8 To8(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

// True when the mesh is made of axis-aligned quads of one colour each (as AddQuad makes
// them) and the mapping keeps them axis-aligned: they go out as rectangle fills and
// texture copies, which the software renderer draws far faster than triangles.
bool QuadsOnly(const Mesh& mesh, const Affine& m) {
    if (std::abs(m.b) > 1e-6f || std::abs(m.c) > 1e-6f) return false;
    const auto& v = mesh.vertices;
    const auto& ix = mesh.indices;
    if (v.size() % 4 != 0 || ix.size() != v.size() / 4 * 6) return false;
    for (std::size_t q = 0; q < v.size() / 4; ++q) {
        const int b = static_cast<int>(q * 4);
        const int* k = &ix[q * 6];
        if (k[0] != b || k[1] != b + 1 || k[2] != b + 2 || k[3] != b || k[4] != b + 2 || k[5] != b + 3)
            return false;
        const UiVertex* p = &v[q * 4];
        if (p[0].position.y != p[1].position.y || p[1].position.x != p[2].position.x ||
            p[2].position.y != p[3].position.y || p[3].position.x != p[0].position.x)
            return false;
        if (!(p[0].color == p[1].color) || !(p[0].color == p[2].color) || !(p[0].color == p[3].color))
            return false;
        if (p[0].uv.x != p[3].uv.x || p[1].uv.x != p[2].uv.x || p[0].uv.y != p[1].uv.y ||
            p[2].uv.y != p[3].uv.y)
            return false;
    }
    return true;
}

// The software renderer resizes a copy per pixel, many times slower than it copies at
// the same size; there, quads drawn resized take a resampled copy of their texture.
// Asked once per renderer of an app: a renderer made where an earlier one lay in memory
// has its address, and may be of another kind.
bool ResizesSlowly(SDL_Renderer* r) {
    auto& f = F();
    const App* app = App::Current();
    const std::uint64_t serial = app ? app->Serial() : 0;
    if (r != f.renderer_known || serial != f.renderer_app) {
        f.renderer_known = r;
        f.renderer_app = serial;
        SDL_RendererInfo info{};
        f.renderer_slow = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    return f.renderer_slow;
}

void DrawQuads(SDL_Renderer* r, const Mesh& mesh, const Affine& m, SDL_Texture* tex, Color tint, float alpha,
               bool additive) {
    const SDL_BlendMode mode = additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    int tw = 0, th = 0;
    float sx = 1, sy = 1;
    const bool resample = tex && ResizesSlowly(r);
    if (tex) {
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        // Textures are shared between graphics: the mode is set for this draw only.
        SDL_SetTextureBlendMode(tex, mode);
        if (resample) SDL_RenderGetScale(r, &sx, &sy);
    }
    const auto& v = mesh.vertices;
    for (std::size_t q = 0; q < v.size() / 4; ++q) {
        const UiVertex* p = &v[q * 4];
        Vec2 a = m.Apply(p[0].position), b = m.Apply(p[2].position);
        SDL_FRect dst{std::min(a.x, b.x), kRefH - std::max(a.y, b.y), std::abs(b.x - a.x),
                      std::abs(b.y - a.y)};
        if (dst.w <= 0 || dst.h <= 0) continue;
        Uint8 cr = To8(p[0].color.r * tint.r), cg = To8(p[0].color.g * tint.g),
              cb = To8(p[0].color.b * tint.b);
        Uint8 ca = To8(p[0].color.a * alpha);
        if (ca == 0) continue;
        if (!tex) {
            // An opaque fill needs no blending; the software renderer then fills at memset speed.
            SDL_SetRenderDrawBlendMode(r, ca == 255 && !additive ? SDL_BLENDMODE_NONE : mode);
            SDL_SetRenderDrawColor(r, cr, cg, cb, ca);
            SDL_RenderFillRectF(r, &dst);
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
            continue;
        }
        // Texture v runs down: vertex 3 (top-left) holds the smallest uv.
        float u0 = p[3].uv.x, v0 = p[3].uv.y, u1 = p[1].uv.x, v1 = p[1].uv.y;
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        if (u1 < u0) {
            std::swap(u0, u1);
            flip = static_cast<SDL_RendererFlip>(flip | SDL_FLIP_HORIZONTAL);
        }
        if (v1 < v0) {
            std::swap(v0, v1);
            flip = static_cast<SDL_RendererFlip>(flip | SDL_FLIP_VERTICAL);
        }
        // A mapping that mirrors (a negative scale, a half turn) keeps the quad axis-aligned
        // but shows its texture the other way round.
        if (b.x < a.x) flip = static_cast<SDL_RendererFlip>(flip ^ SDL_FLIP_HORIZONTAL);
        if (b.y < a.y) flip = static_cast<SDL_RendererFlip>(flip ^ SDL_FLIP_VERTICAL);
        SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)),
                     static_cast<int>(std::lround((u1 - u0) * tw)),
                     static_cast<int>(std::lround((v1 - v0) * th))};
        if (src.w <= 0 || src.h <= 0) continue;
        SDL_Texture* draw = tex;
        if (resample && flip == SDL_FLIP_NONE) {
            // The output size as the renderer rounds it, so the copy is drawn texel for pixel.
            const int ow = static_cast<int>(dst.w * sx), oh = static_cast<int>(dst.h * sy);
            const int region[4] = {src.x, src.y, src.w, src.h};
            if (ow != src.w || oh != src.h)
                if (SDL_Texture* copy = TextureCache::Resampled(r, tex, region, ow, oh)) {
                    draw = copy;
                    src = SDL_Rect{0, 0, ow, oh};
                    SDL_SetTextureBlendMode(copy, mode);
                }
        }
        SDL_SetTextureColorMod(draw, cr, cg, cb);
        SDL_SetTextureAlphaMod(draw, ca);
        // The plain copy: the software renderer's rotating copy goes through temporary surfaces.
        if (flip == SDL_FLIP_NONE)
            SDL_RenderCopyF(r, draw, &src, &dst);
        else
            SDL_RenderCopyExF(r, draw, &src, &dst, 0, nullptr, flip);
        if (draw != tex) {
            SDL_SetTextureColorMod(draw, 255, 255, 255);
            SDL_SetTextureAlphaMod(draw, 255);
        }
    }
    if (tex) {
        // Geometry draws take their colour from the vertices alone.
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    }
}

// The "Effects/Wave" look over a drawn graphic: white at alpha 0.35 x (1 - _Color.g) within
// _Radius of _Point (draw coordinates: reference pixels from the top-left). The circle, as a
// polygon, is cut to each triangle of the mesh on screen; each piece takes the triangle's
// texture coordinates, so the light follows the sprite's shape through its white copy.
void DrawWave(SDL_Renderer* r, const Item& item, const Mesh& mesh, float alpha) {
    auto& f = F();
    const Material& m = *item.wave;
    const float radius = m.GetFloat("_Radius");
    const Vec4 point = m.GetVector("_Point");
    const float a = 0.35f * (1 - m.GetVector("_Color", {1, 1, 1, 1}).y) * alpha;
    if (!(radius > 0) || !(a > 0) || mesh.Empty()) return;
    constexpr int kSides = 48;
    std::array<Vec2, kSides> circle;
    for (int i = 0; i < kSides; ++i) {
        const float t = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kSides;
        circle[static_cast<std::size_t>(i)] = {point.x + radius * std::cos(t), point.y + radius * std::sin(t)};
    }
    f.wave_vertices.clear();
    f.wave_indices.clear();
    const SDL_Color white{255, 255, 255, To8(a)};
    std::vector<Vec2> poly, next;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const UiVertex* v[3] = {&mesh.vertices[static_cast<std::size_t>(mesh.indices[t])],
                                &mesh.vertices[static_cast<std::size_t>(mesh.indices[t + 1])],
                                &mesh.vertices[static_cast<std::size_t>(mesh.indices[t + 2])]};
        Vec2 p[3];
        for (int k = 0; k < 3; ++k) {
            const Vec2 s = item.to_screen.Apply(v[k]->position);
            p[k] = {s.x, kRefH - s.y};
        }
        const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
        if (std::abs(area) < 1e-6f) continue;
        const float lo_x = std::min({p[0].x, p[1].x, p[2].x}), hi_x = std::max({p[0].x, p[1].x, p[2].x});
        const float lo_y = std::min({p[0].y, p[1].y, p[2].y}), hi_y = std::max({p[0].y, p[1].y, p[2].y});
        if (hi_x < point.x - radius || lo_x > point.x + radius || hi_y < point.y - radius ||
            lo_y > point.y + radius)
            continue;
        poly.assign(circle.begin(), circle.end());
        // Keep the side of each edge the triangle lies on.
        for (int k = 0; k < 3 && !poly.empty(); ++k) {
            const Vec2 e0 = p[k], e1 = p[(k + 1) % 3];
            auto side = [&](Vec2 q) { return ((e1.x - e0.x) * (q.y - e0.y) - (e1.y - e0.y) * (q.x - e0.x)) * area; };
            next.clear();
            for (std::size_t i = 0; i < poly.size(); ++i) {
                const Vec2 c = poly[i], d = poly[(i + 1) % poly.size()];
                const float sc = side(c), sd = side(d);
                if (sc >= 0) next.push_back(c);
                if ((sc >= 0) != (sd >= 0)) next.push_back(c + (d - c) * (sc / (sc - sd)));
            }
            poly.swap(next);
        }
        if (poly.size() < 3) continue;
        const int base = static_cast<int>(f.wave_vertices.size());
        for (const Vec2& q : poly) {
            // Barycentric weights of q in the triangle give its texture coordinates.
            const float w1 = ((q.x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (q.y - p[0].y)) / area;
            const float w2 = ((p[1].x - p[0].x) * (q.y - p[0].y) - (q.x - p[0].x) * (p[1].y - p[0].y)) / area;
            const float w0 = 1 - w1 - w2;
            const Vec2 uv = v[0]->uv * w0 + v[1]->uv * w1 + v[2]->uv * w2;
            f.wave_vertices.push_back({{q.x, q.y}, white, {uv.x, uv.y}});
        }
        for (int i = 1; i + 1 < static_cast<int>(poly.size()); ++i)
            f.wave_indices.insert(f.wave_indices.end(), {base, base + i, base + i + 1});
    }
    if (f.wave_indices.empty()) return;
    ++f.last_calls;
    if (!r) return;
    SDL_Texture* shape = item.graphic->WantsTexture() ? item.graphic->GetSilhouette(r) : nullptr;
    if (item.graphic->WantsTexture() && !shape) return;
    if (shape) SDL_SetTextureBlendMode(shape, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(r, shape, f.wave_vertices.data(), static_cast<int>(f.wave_vertices.size()),
                       f.wave_indices.data(), static_cast<int>(f.wave_indices.size()));
}

// Lets the render caches go while the renderer still exists (the app destroys every node
// before it closes the renderer).
void DropEffectFrame() {
    auto& f = F();
    // A frame made by another app's renderer went with that renderer.
    const App* app = App::Current();
    if (f.effect_frame && app && app->Serial() == f.effect_app) SDL_DestroyTexture(f.effect_frame);
    f.effect_frame = nullptr;
    f.effect_renderer = nullptr;
    f.effect_w = f.effect_h = 0;
}

class RenderCacheOwner final : public Component {
public:
    void OnDestroy() override {
        TextureCache::Clear();
        FontLibrary::DropTextures();
        DropEffectFrame();
    }
};

void EnsureRuntime() {
    auto& f = F();
    if (f.runtime) return;
    Node* n = Node::Create("UiRuntime");
    n->persistent = true;
    n->AddComponent<RenderCacheOwner>();
    f.runtime = n;
}

void CheckApp() {
    auto& f = F();
    const App* app = App::Current();
    const std::uint64_t serial = app ? app->Serial() : 0;
    if (f.app_serial != serial) {
        f.app_serial = serial;
        EventSystem::Reset();
    }
}

}  // namespace

void UiSystem::Install() {
    auto& f = F();
    if (f.hook_generation == App::HookGeneration()) return;
    f.hook_generation = App::HookGeneration();
    App::AddFrameHook(FramePhase::AfterInput, [] {
        CheckApp();
        EventSystem::Process();
    });
    App::AddFrameHook(FramePhase::Draw, [] {
        CheckApp();
        if (App* app = App::Current(); app && app->Renderer()) Render(app->Renderer());
    });
}

void UiSystem::Reset() {
    F() = Frame{};
}

namespace {

// The topmost hit in draw order, found during the walk itself: no list is kept or sorted.
struct TopHit {
    Vec2 screen;
    Graphic* graphic = nullptr;
    int order = 0, batch = 0;
    std::uint32_t seq = 0;

    void operator()(const Item& it) {
        if (!it.graphic->raycast_target || !it.raycaster || !it.raycaster->enabled || !it.blocks) return;
        if (graphic && std::tie(it.order, it.batch, it.seq) < std::tie(order, batch, seq)) return;
        if (it.clipped && !it.clip.Contains(screen)) return;
        Affine inv;
        if (!it.to_screen.Invert(inv) || !it.graphic->HitTest(inv.Apply(screen))) return;
        graphic = it.graphic;
        order = it.order;
        batch = it.batch;
        seq = it.seq;
    }
};

// Every hit, for RaycastAll.
struct AllHits {
    Vec2 screen;
    std::vector<std::pair<SortKey, Graphic*>> hits;

    void operator()(const Item& it) {
        if (!it.graphic->raycast_target || !it.raycaster || !it.raycaster->enabled || !it.blocks) return;
        if (it.clipped && !it.clip.Contains(screen)) return;
        Affine inv;
        if (!it.to_screen.Invert(inv) || !it.graphic->HitTest(inv.Apply(screen))) return;
        hits.push_back({SortKey{it.order, it.batch, it.seq}, it.graphic});
    }
};

}  // namespace

std::vector<Graphic*> UiSystem::RaycastAll(Vec2 screen) {
    AllHits all{screen, {}};
    Walk(nullptr, all);
    std::sort(all.hits.begin(), all.hits.end(), [](const auto& x, const auto& y) {
        return std::tie(x.first.order, x.first.batch, x.first.seq) > std::tie(y.first.order, y.first.batch, y.first.seq);
    });
    std::vector<Graphic*> out;
    out.reserve(all.hits.size());
    for (const auto& h : all.hits) out.push_back(h.second);
    return out;
}

// The scene as it stands now, walked once. The last frame's draw list would be cheaper but
// is not the scene the pointer meets: end-of-frame routines (a dragged card follows the
// finger there) and the frame's destroys run after it is collected, and transforms, sorting
// orders and switches are plain fields that tell no one when they change.
Graphic* UiSystem::Raycast(Vec2 screen) {
    TopHit hit{screen};
    Walk(nullptr, hit);
    return hit.graphic;
}

namespace {

// Cameras with a render target, in hierarchy order.
void TargetCameras(Node* node, std::vector<Camera*>& out) {
    if (!node->ActiveInHierarchy() || node->IsPendingDestroy()) return;
    for (std::size_t i = 0; i < node->ComponentCount(); ++i) {
        UiElement* e = AsUiElement(node->GetComponentAt(i));
        if (!e || e->Kind() != UiKind::Camera || e->IsPendingDestroy()) continue;
        auto* c = static_cast<Camera*>(e);
        if (c->enabled && c->HasTarget()) out.push_back(c);
    }
    for (std::size_t i = 0; i < node->ChildCount(); ++i) TargetCameras(node->GetChild(i), out);
}

void DrawItems(SDL_Renderer* renderer);

// Each target camera's layers into its texture, at the reference canvas scaled to the
// texture; the renderer's target, scale and viewport are put back after.
void RenderTargets(SDL_Renderer* renderer) {
    std::vector<Camera*> cams;
    for (std::size_t i = 0; i < Scene::RootCount(); ++i)
        if (Node* root = Scene::GetRoot(i)) TargetCameras(root, cams);
    if (cams.empty()) return;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer, &sx, &sy);
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer, &viewport);
    Uint8 cr = 0, cg = 0, cb = 0, ca = 0;
    SDL_GetRenderDrawColor(renderer, &cr, &cg, &cb, &ca);
    for (Camera* cam : cams) {
        SDL_Texture* tex = cam->TargetTexture(renderer);
        if (!tex || SDL_SetRenderTarget(renderer, tex) != 0) continue;
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_RenderSetViewport(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        SDL_RenderSetScale(renderer, static_cast<float>(cam->TargetWidth()) / kRefW,
                           static_cast<float>(cam->TargetHeight()) / kRefH);
        Collect(cam);
        for (auto& item : F().items) item.graphic->GetMesh();
        DrawItems(renderer);
        SDL_RenderSetScale(renderer, 1, 1);
    }
    SDL_SetRenderTarget(renderer, previous);
    SDL_RenderSetScale(renderer, sx, sy);
    SDL_RenderSetViewport(renderer, &viewport);
    SDL_SetRenderDrawColor(renderer, cr, cg, cb, ca);
}

}  // namespace

namespace {

// Enabled cameras without a target, by depth (ties in hierarchy order).
void ScreenCameras(Node* node, std::vector<Camera*>& out) {
    if (!node->ActiveInHierarchy() || node->IsPendingDestroy()) return;
    for (std::size_t i = 0; i < node->ComponentCount(); ++i) {
        UiElement* e = AsUiElement(node->GetComponentAt(i));
        if (!e || e->Kind() != UiKind::Camera || e->IsPendingDestroy()) continue;
        auto* c = static_cast<Camera*>(e);
        if (c->enabled && !c->HasTarget()) out.push_back(c);
    }
    for (std::size_t i = 0; i < node->ChildCount(); ++i) ScreenCameras(node->GetChild(i), out);
}

// The switched-on image effect of the "UI Camera", or null.
ImageEffect* ActiveEffect() {
    Camera* ui = Camera::FindUiCamera();
    if (!ui || !ui->IsActiveAndEnabled()) return nullptr;
    for (ImageEffect* e : ui->node()->GetComponents<ImageEffect>())
        if (e->enabled) return e;
    return nullptr;
}

void FillCanvas(SDL_Renderer* renderer, Color c) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, To8(c.r), To8(c.g), To8(c.b), 255);
    SDL_Rect canvas{0, 0, App::kReferenceWidth, App::kReferenceHeight};
    SDL_RenderFillRect(renderer, &canvas);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

// One turn: collect, build every mesh before drawing any (so a glyph atlas that grows does
// so before its texture is used this frame), draw.
void DrawTurn(SDL_Renderer* renderer, Camera* pass) {
    auto& f = F();
    Collect(nullptr, pass);
    for (auto& item : f.items) item.graphic->GetMesh();
    f.last_items += f.items.size();
    DrawItems(renderer);
}

// Redirects the frame into the effect's texture; false (drawn straight to the screen) when
// none can be had. The renderer's scale and viewport are the caller's to put back.
bool BeginEffectFrame(SDL_Renderer* renderer) {
    auto& f = F();
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer, &sx, &sy);
    const int w = std::max(1, static_cast<int>(std::lround(kRefW * sx)));
    const int h = std::max(1, static_cast<int>(std::lround(kRefH * sy)));
    const App* app = App::Current();
    const std::uint64_t serial = app ? app->Serial() : 0;
    if (f.effect_app != serial) {
        f.effect_frame = nullptr;  // the old app's renderer took it along
        f.effect_app = serial;
    }
    if (f.effect_frame && (f.effect_renderer != renderer || f.effect_w != w || f.effect_h != h))
        DropEffectFrame();
    if (!f.effect_frame) {
        f.effect_frame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!f.effect_frame) return false;
        f.effect_renderer = renderer;
        f.effect_app = serial;
        f.effect_w = w;
        f.effect_h = h;
    }
    if (SDL_SetRenderTarget(renderer, f.effect_frame) != 0) return false;
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_RenderSetScale(renderer, static_cast<float>(w) / kRefW, static_cast<float>(h) / kRefH);
    FillCanvas(renderer, App::kBackground);
    return true;
}

// The frame onto the screen as it is, then the effect's mesh over it.
void EndEffectFrame(SDL_Renderer* renderer, ImageEffect& effect, float sx, float sy, const SDL_Rect& viewport) {
    auto& f = F();
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderSetScale(renderer, sx, sy);
    SDL_RenderSetViewport(renderer, &viewport);
    SDL_SetTextureBlendMode(f.effect_frame, SDL_BLENDMODE_NONE);
    SDL_Rect canvas{0, 0, App::kReferenceWidth, App::kReferenceHeight};
    SDL_RenderCopy(renderer, f.effect_frame, nullptr, &canvas);
    const Mesh& mesh = effect.EffectMesh(f.effect_w, f.effect_h);
    if (!mesh.Empty()) {
        f.vertices.clear();
        for (const UiVertex& v : mesh.vertices)
            f.vertices.push_back({{v.position.x, kRefH - v.position.y}, {255, 255, 255, 255}, {v.uv.x, v.uv.y}});
        SDL_RenderGeometry(renderer, f.effect_frame, f.vertices.data(), static_cast<int>(f.vertices.size()),
                           mesh.indices.data(), static_cast<int>(mesh.indices.size()));
        f.vertices.clear();
        ++f.last_calls;
    }
    SDL_SetTextureBlendMode(f.effect_frame, SDL_BLENDMODE_BLEND);
}

}  // namespace

void UiSystem::Render(SDL_Renderer* renderer) {
    auto& f = F();
    if (renderer) {
        EnsureRuntime();
        TextureCache::PruneUnused();
        RenderTargets(renderer);
    }
    f.last_items = 0;
    f.last_calls = 0;
    ImageEffect* effect = renderer ? ActiveEffect() : nullptr;
    float sx = 1, sy = 1;
    SDL_Rect viewport{};
    if (effect) {
        SDL_RenderGetScale(renderer, &sx, &sy);
        SDL_RenderGetViewport(renderer, &viewport);
        if (!BeginEffectFrame(renderer)) {
            SDL_SetRenderTarget(renderer, nullptr);
            SDL_RenderSetScale(renderer, sx, sy);
            SDL_RenderSetViewport(renderer, &viewport);
            effect = nullptr;
        }
    }
    f.screens.clear();
    for (std::size_t i = 0; i < Scene::RootCount(); ++i)
        if (Node* root = Scene::GetRoot(i)) ScreenCameras(root, f.screens);
    if (f.screens.size() <= 1) {
        DrawTurn(renderer, nullptr);
    } else {
        std::stable_sort(f.screens.begin(), f.screens.end(),
                         [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
        for (std::size_t i = 0; i < f.screens.size(); ++i) {
            Camera* cam = f.screens[i];
            if (renderer && cam->clear_flags == CameraClearFlags::SolidColor) FillCanvas(renderer, cam->background_color);
            f.last_pass = i + 1 == f.screens.size();
            DrawTurn(renderer, cam);
        }
        f.last_pass = true;
    }
    f.screens.clear();
    if (effect) EndEffectFrame(renderer, *effect, sx, sy, viewport);
}

namespace {

void DrawItems(SDL_Renderer* renderer) {
    auto& f = F();

    // Untextured geometry blends by the renderer's draw mode.
    SDL_BlendMode previous_blend = SDL_BLENDMODE_NONE;
    if (renderer) {
        SDL_GetRenderDrawBlendMode(renderer, &previous_blend);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    }
    SDL_Texture* batch_tex = nullptr;
    bool batch_additive = false;
    Box batch_clip;
    bool batch_clipped = false;
    bool clip_set = false, clip_on = false;
    Box clip_box;
    auto apply_clip = [&](bool clipped, const Box& box) {
        if (!renderer) return;
        bool same = clip_set && clipped == clip_on &&
                    (!clipped || (box.x0 == clip_box.x0 && box.y0 == clip_box.y0 && box.x1 == clip_box.x1 &&
                                  box.y1 == clip_box.y1));
        if (same) return;
        clip_set = true;
        clip_on = clipped;
        clip_box = box;
        if (clipped) {
            int x0 = static_cast<int>(std::floor(box.x0)), x1 = static_cast<int>(std::ceil(box.x1));
            int y0 = static_cast<int>(std::floor(kRefH - box.y1));
            int y1 = static_cast<int>(std::ceil(kRefH - box.y0));
            SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
            SDL_RenderSetClipRect(renderer, &r);
        } else {
            SDL_RenderSetClipRect(renderer, nullptr);
        }
    };
    auto flush = [&] {
        if (f.indices.empty()) return;
        if (renderer) {
            apply_clip(batch_clipped, batch_clip);
            // The mode goes with the submission: the texture may be another graphic's too.
            const SDL_BlendMode mode = batch_additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
            if (batch_tex)
                SDL_SetTextureBlendMode(batch_tex, mode);
            else
                SDL_SetRenderDrawBlendMode(renderer, mode);
            SDL_RenderGeometry(renderer, batch_tex, f.vertices.data(), static_cast<int>(f.vertices.size()),
                               f.indices.data(), static_cast<int>(f.indices.size()));
            if (batch_tex)
                SDL_SetTextureBlendMode(batch_tex, SDL_BLENDMODE_BLEND);
            else
                SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        }
        ++f.last_calls;
        f.vertices.clear();
        f.indices.clear();
    };

    for (auto& item : f.items) {
        if (item.clipped && item.clip.Empty()) continue;
        Graphic* g = item.graphic;
        const Mesh& mesh = g->GetMesh();
        if (mesh.Empty()) continue;
        Color tint = g->GetTint();
        float alpha = item.alpha * tint.a;
        if (alpha <= 0) continue;
        SDL_Texture* tex = nullptr;
        if (g->WantsTexture() && renderer) {
            tex = g->GetTexture(renderer);
            if (!tex) continue;
        }
        if (renderer && QuadsOnly(mesh, item.to_screen)) {
            flush();
            apply_clip(item.clipped, item.clip);
            DrawQuads(renderer, mesh, item.to_screen, tex, tint, alpha, item.additive);
            f.last_calls += mesh.vertices.size() / 4;
            if (item.wave) DrawWave(renderer, item, mesh, alpha);
            continue;
        }
        bool same_clip = item.clipped == batch_clipped &&
                         (!item.clipped || (item.clip.x0 == batch_clip.x0 && item.clip.y0 == batch_clip.y0 &&
                                            item.clip.x1 == batch_clip.x1 && item.clip.y1 == batch_clip.y1));
        if (tex != batch_tex || item.additive != batch_additive || !same_clip) {
            flush();
            batch_tex = tex;
            batch_additive = item.additive;
            batch_clip = item.clip;
            batch_clipped = item.clipped;
        }
        int base = static_cast<int>(f.vertices.size());
        // A quad's corners share their colour: each colour is converted once in a row.
        Color last_in;
        SDL_Color last_out{};
        bool have_last = false;
        for (const UiVertex& v : mesh.vertices) {
            Vec2 p = item.to_screen.Apply(v.position);
            if (!have_last || !(v.color == last_in)) {
                last_in = v.color;
                last_out = {To8(v.color.r * tint.r), To8(v.color.g * tint.g), To8(v.color.b * tint.b),
                            To8(v.color.a * alpha)};
                have_last = true;
            }
            f.vertices.push_back({{p.x, kRefH - p.y}, last_out, {v.uv.x, v.uv.y}});
        }
        for (int i : mesh.indices) f.indices.push_back(base + i);
        if (item.wave) {
            flush();
            apply_clip(item.clipped, item.clip);
            DrawWave(renderer, item, mesh, alpha);
        }
    }
    flush();
    if (renderer) {
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawBlendMode(renderer, previous_blend);
    }
}

}  // namespace

bool UiSystem::ScreenRect(const Node* node, Vec2& min, Vec2& max) {
    if (!node) return false;
    // The mapping of the node's root canvas, or the camera's outside canvases.
    const Canvas* root = nullptr;
    for (const Node* n = node; n; n = n->Parent())
        if (auto* c = n->GetComponent<Canvas>(); c && c->enabled) root = c;
    Affine map;
    if (root) {
        const_cast<Canvas*>(root)->PlaceRoot();
        if (Camera* cam = root->EffectiveCamera()) map = CameraMap(cam);
    } else {
        map = CameraMap(Camera::EnsureUiCamera());
    }
    Box b = RectBox(*node, map * WorldOf(node));
    min = {b.x0, b.y0};
    max = {b.x1, b.y1};
    return true;
}

Vec2 UiSystem::WorldToScreen(const Node* context, Vec3 world) {
    const Canvas* root = nullptr;
    for (const Node* n = context; n; n = n->Parent())
        if (auto* c = n->GetComponent<Canvas>(); c && c->enabled) root = c;
    Camera* cam = root ? root->EffectiveCamera() : Camera::EnsureUiCamera();
    return cam ? cam->WorldToScreenPoint(world) : world.xy();
}

Vec3 UiSystem::ScreenToWorld(const Node* context, Vec2 screen) {
    const Canvas* root = nullptr;
    for (const Node* n = context; n; n = n->Parent())
        if (auto* c = n->GetComponent<Canvas>(); c && c->enabled) root = c;
    Camera* cam = root ? root->EffectiveCamera() : Camera::EnsureUiCamera();
    return cam ? cam->ScreenToWorldPoint(screen) : Vec3(screen);
}

std::size_t UiSystem::LastItemCount() {
    return F().last_items;
}

std::size_t UiSystem::LastDrawCalls() {
    return F().last_calls;
}

}  // namespace mx
