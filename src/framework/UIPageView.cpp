/*
 * Drives the page view: it collects the pages, turns to one of them, and settles on the nearest
 * when the user lets go. Init comes first, since every lookup works on the list it fills. Taps,
 * Snap and the page methods all end in SetIndex, which stores the new PageIndex at once but raises
 * PageChanged only on arrival. Drags clear the selected look of all pages, and MarkPages restores
 * it once a snap has arrived. Scales follow the scroll position through the value listener.
 */
#include "framework/UIPageView.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Node.hpp"
#include "engine/layout/LayoutRebuilder.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Button.hpp"
#include "framework/UIPageItem.hpp"

void UIPageView::Init(int initIndex) {
    // Pages are measured where the layout puts them: lay out the whole screen now.
    mx::Node* top = node();
    while (top->Parent()) top = top->Parent();
    mx::LayoutRebuilder::ForceRebuild(top);
    _childs.clear();
    if (mx::Node* c = content.Get())
        for (UIPageItem* page : c->GetComponentsInChildren<UIPageItem>(true)) _childs.emplace_back(page);
    // The callbacks below can outlive the view, so they hold it weakly and do nothing once it is
    // gone.
    mx::Weak<UIPageView> self(this);
    for (std::size_t i = 0; i < _childs.size(); ++i) {
        UIPageItem* page = _childs[i].Get();
        page->UnSelect();
        if (auto* button = page->GetComponent<mx::Button>()) {
            // Init may run again on the same pages; without this a tap would act once per Init. It
            // also drops listeners that other code put on the button.
            button->onClick.RemoveAllListeners();
            const int index = static_cast<int>(i);
            button->onClick.AddListener([self, index] {
                UIPageView* view = self.Get();
                if (!view) return;
                // SetIndex moves PageIndex as soon as a turn starts, so a second tap on the same
                // page during the turn already counts as a tap on the page shown.
                if (index == view->PageIndex) {
                    if (UIPageItem* p = view->GetIndex(index)) p->JoinClick();
                    return;
                }
                // The looks change on arrival, not at the tap: until then the old page keeps its
                // selected look.
                view->SetIndex(index, true, [self] {
                    if (UIPageView* v = self.Get()) v->MarkPages();
                }, 0.2f);
            });
        }
    }
    if (UIPageItem* first = GetIndex(initIndex)) first->OnSelect();
    UpdatePageScales();
    // Added once per view, however often Init runs.
    if (!value_listener_)
        value_listener_ = onValueChanged.AddListener([self](mx::Vec2) {
            if (UIPageView* v = self.Get()) v->UpdatePageScales();
        });
    PageIndex = initIndex;
    SetHorizontalNormalizedPosition(GetNormalizedX(initIndex));
    // Called directly too, so the scales are right even if setting the position raised no value
    // change.
    UpdatePageScales();
    PageChanged.Invoke(PageIndex);
}

bool UIPageView::SetIndex(int pageIndex, bool animtor, std::function<void()> callback, float duration) {
    if (pageIndex < 0 || pageIndex > GetChildCount() - 1) return false;
    PageIndex = pageIndex;
    const float target = GetNormalizedX(pageIndex);
    // Two tweens must not drive the position at once; this also applies when the new move is a
    // jump.
    page_tween_.Kill();
    mx::Weak<UIPageView> self(this);
    // Shared by the animated and the immediate path, so PageChanged comes before the callback in
    // both.
    auto reached = [self, callback = std::move(callback)] {
        UIPageView* view = self.Get();
        if (!view) return;
        view->PageChanged.Invoke(view->PageIndex);
        if (callback) callback();
    };
    // With less than 0.001 to go there is nothing to animate: the position stays as it is, and
    // PageChanged and the callback run before SetIndex returns.
    if (animtor && std::abs(GetHorizontalNormalizedPosition() - target) > 0.001f) {
        auto& t = mx::Tweens::To<float>(
            [self] {
                UIPageView* v = self.Get();
                return v ? v->GetHorizontalNormalizedPosition() : 0.f;
            },
            [self](const float& x) {
                if (UIPageView* v = self.Get()) v->SetHorizontalNormalizedPosition(x);
            },
            target, duration);
        t.SetTarget(InstanceId(), [self] { return self.Get() != nullptr; });
        t.OnComplete(reached);
        page_tween_ = t;
        return true;
    }
    if (!animtor) SetNormalizedPosition({target, 0});
    reached();
    return true;
}

// On the last page this returns false and the callback is not called.
bool UIPageView::NextPage(std::function<void()> callback) {
    return SetIndex(PageIndex + 1, true, std::move(callback), 0.2f);
}

// Unlike NextPage it clamps: on the first page it targets page 0 again, so the callback still
// runs.
bool UIPageView::PreviousPage(std::function<void()> callback) {
    return SetIndex(std::max(PageIndex - 1, 0), true, std::move(callback), 0.2f);
}

// Brings the current page back to its place, for instance after the content was moved, more slowly
// than a page turn.
bool UIPageView::CurrentPage(std::function<void()> callback) {
    return SetIndex(PageIndex, true, std::move(callback), 0.5f);
}

float UIPageView::GetNormalizedX(int index) const {
    const int count = GetChildCount();
    // One page (or none) has nowhere to scroll: its position is 0.
    if (count <= 1) return 0;
    // With 5 pages, index 2 gives 2 / 4 = 0.5 and index 4 gives 1.
    return static_cast<float>(index) / static_cast<float>(count - 1);
}

// Null outside the list and also for a page destroyed since Init, so callers test the result.
UIPageItem* UIPageView::GetIndex(int pageIndex) const {
    if (pageIndex < 0 || pageIndex >= GetChildCount()) return nullptr;
    return _childs[static_cast<std::size_t>(pageIndex)].Get();
}

// The centre is the x origin of the view's parent; without a parent it is the world origin.
float UIPageView::PageDistance(const UIPageItem& page) const {
    const mx::Vec2 world = page.node()->WorldPosition().xy();
    const mx::Node* parent = node()->Parent();
    return std::abs(parent ? parent->InverseTransformPoint(world).x : world.x);
}

int UIPageView::NearestPage() const {
    int best = -1;
    float best_d = 0;
    for (int i = 0; i < GetChildCount(); ++i) {
        const UIPageItem* page = GetIndex(i);
        // Destroyed pages are passed over but keep their place, so the indices of the others do
        // not shift.
        if (!page) continue;
        const float d = PageDistance(*page);
        if (best < 0 || d < best_d) {
            best = i;
            best_d = d;
        }
    }
    return best;
}

void UIPageView::UpdatePageScales() {
    for (const auto& weak : _childs)
        if (UIPageItem* page = weak.Get()) {
            const float t = std::min(PageDistance(*page) / RefDistance, 1.f);
            // At 200 units t is 0.5, so the scale is 1 - 0.42 * 0.5 = 0.79.
            const float s = 1 - (1 - kMinScale) * t;
            page->node()->scale = {s, s, s};
        }
    const int nearest = NearestPage();
    // Raised on each update, even when the nearest page is the same as before.
    if (nearest >= 0) PageUpdateChanged.Invoke(nearest);
}

void UIPageView::Snap() {
    page_tween_.Kill();
    const int target = NearestPage();
    // No live page is left to settle on.
    if (target < 0) return;
    mx::Weak<UIPageView> self(this);
    SetIndex(target, true, [self] {
        if (UIPageView* v = self.Get()) v->MarkPages();
    }, 0.2f);
}

void UIPageView::MarkPages() {
    for (int i = 0; i < GetChildCount(); ++i)
        if (UIPageItem* page = GetIndex(i)) {
            if (i == PageIndex)
                page->OnSelect();
            else
                page->UnSelect();
        }
}

void UIPageView::OnBeginDrag(mx::PointerEventData& e) {
    // A running page turn would pull against the finger.
    page_tween_.Kill();
    for (const auto& weak : _childs)
        if (UIPageItem* page = weak.Get()) page->UnSelect();
    ScrollRect::OnBeginDrag(e);
}

void UIPageView::OnEndDrag(mx::PointerEventData& e) {
    if (std::abs(Velocity().x) < StopDeltaX) {
        StopMovement();
        Snap();
    } else {
        // Still fast: LateUpdate snaps once the glide has slowed below StopDeltaX.
        _isUnderInertia = true;
    }
    ScrollRect::OnEndDrag(e);
}

void UIPageView::LateUpdate() {
    // The base runs first, so the speed tested below is the one after this frame's movement.
    ScrollRect::LateUpdate();
    // A new drag can begin during a glide with the flag still set; the drag test keeps the view
    // from snapping under the finger.
    if (_isUnderInertia && !IsDragging() && std::abs(Velocity().x) < StopDeltaX) {
        _isUnderInertia = false;
        StopMovement();
        Snap();
    }
}

void UIPageView::OnDestroy() {
    page_tween_.Kill();
}
