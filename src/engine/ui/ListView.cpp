/*
 * Lays a small pool of row nodes over the part of the content the view shows. SetCount, LateUpdate
 * and Refresh lead to Layout, which works out the index range in sight, reuses or makes rows for
 * it, then places and binds them. It passes over rows_ twice: first to assign indexes, then to
 * update the nodes, with a negative index carrying "needs binding" from one pass to the other.
 */
#include "engine/ui/ListView.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Node.hpp"

namespace mx {

bool ListView::AtEnd() const {
    Vec2 vmin, vmax, cmin, cmax;
    Bounds(vmin, vmax, cmin, cmax);
    // Bounds are in view space with y upward, so the content's bottom may lie at most one unit
    // below the view's; content that ends higher counts too.
    return cmin.y >= vmin.y - 1;
}

void ListView::SetCount(int count) {
    count = std::max(0, count);
    if (count == count_) return;
    // Asked before the resize, which can itself move the content's bottom away from the view's.
    const bool follow = stick_to_end && AtEnd();
    count_ = count;
    if (Node* c = content.Get()) c->size = {c->size.x, row_height * static_cast<float>(count_)};
    if (follow) ScrollToEnd();
    Layout(false);
}

void ListView::Refresh() { Layout(true); }

void ListView::ScrollToEnd() {
    Node* c = content.Get();
    if (!c) return;
    Vec2 vmin, vmax, cmin, cmax;
    Bounds(vmin, vmax, cmin, cmax);
    const float over = (cmax.y - cmin.y) - (vmax.y - vmin.y);
    const Vec2 at = c->AnchoredPosition();
    c->SetAnchoredPosition({at.x, std::max(0.f, over)});
    StopMovement();
}

Node* ListView::RowAt(int index) const {
    for (const Row& r : rows_)
        if (r.index == index) return r.node.Get();
    return nullptr;
}

void ListView::LateUpdate() {
    // The base moves the content first, so the rows follow this frame's scroll.
    ScrollRect::LateUpdate();
    Layout(false);
}

void ListView::Layout(bool rebind_all) {
    Node* c = content.Get();
    if (!c || row_height <= 0) return;
    Vec2 vmin, vmax, cmin, cmax;
    Bounds(vmin, vmax, cmin, cmax);
    // How far the content's top lies above the view's top, in content units.
    const float scrolled = std::max(0.f, cmax.y - vmax.y);
    const float view_h = std::max(0.f, vmax.y - vmin.y);
    // With rows of 80, 200 scrolled and a view of 600, first is floor(2.5) = 2 and last is
    // ceil(10) = 10, exclusive: rows 2 to 9.
    int first = static_cast<int>(std::floor(scrolled / row_height));
    int last = static_cast<int>(std::ceil((scrolled + view_h) / row_height));
    first = std::clamp(first, 0, count_);
    last = std::clamp(last, first, count_);
    const int wanted = last - first;

    std::erase_if(rows_, [](const Row& r) { return r.node.Get() == nullptr; });
    // Room for every row that may be made, so the pointers below stay valid.
    rows_.reserve(rows_.size() + static_cast<std::size_t>(wanted));
    // Rows out of sight are handed to the indexes that came into sight.
    std::vector<bool> shown(static_cast<std::size_t>(wanted), false);
    std::vector<Row*> free;
    // A second row holding an index already shown is freed for reuse too.
    for (Row& r : rows_) {
        if (r.index >= first && r.index < last && !shown[static_cast<std::size_t>(r.index - first)])
            shown[static_cast<std::size_t>(r.index - first)] = true;
        else
            free.push_back(&r);
    }
    for (int i = first; i < last; ++i) {
        if (shown[static_cast<std::size_t>(i - first)]) continue;
        Row* row = nullptr;
        if (!free.empty()) {
            row = free.back();
            free.pop_back();
        } else if (make_row) {
            Node* made = make_row(c);
            if (!made) break;
            rows_.push_back({made, -1});
            row = &rows_.back();
        } else {
            break;
        }
        // Index 0 becomes -2 and 3 becomes -5, which leaves -1 for a row without an index.
        row->index = -2 - i;  // bound below
    }
    for (Row& r : rows_) {
        Node* n = r.node.Get();
        if (!n) continue;
        bool rebind = rebind_all;
        if (r.index <= -2) {
            r.index = -2 - r.index;
            rebind = true;
        }
        // Spare rows are hidden but stay in rows_ for a later scroll.
        if (r.index < first || r.index >= last) {
            if (n->ActiveSelf()) n->SetActive(false);
            r.index = -1;
            continue;
        }
        n->anchor_min = {0, 1};
        n->anchor_max = {1, 1};
        n->pivot = {0.5f, 1};
        n->size = {0, row_height};  // as wide as the content
        n->SetAnchoredPosition({0, -row_height * static_cast<float>(r.index)});
        if (!n->ActiveSelf()) n->SetActive(true);
        if (rebind && bind_row) bind_row(n, r.index);
    }
}

}  // namespace mx
