#pragma once
// A horizontal scroll view that settles on whole pages: the UIPageItems under its content,
// laid side by side so that page i is centred at the normalized position i / (pages - 1).
// Pages shrink with their distance from the centre (1 there, 0.58 at 400 units or more), a
// swipe let go slowly snaps to the nearest page at once and a fast one glides first, and
// PageChanged tells the index of each page reached. Positions are the view's parent's units;
// speeds units per second; times seconds.

#include <functional>
#include <vector>

#include "engine/Weak.hpp"
#include "engine/tween/TweenHandle.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "framework/EventInt.hpp"

class UIPageItem;

class UIPageView : public mx::ScrollRect {
public:
    static constexpr float StopDeltaX = 60;
    static constexpr float RefDistance = 400;
    static constexpr float kMinScale = 0.58f;

    EventInt PageChanged;
    EventInt PageUpdateChanged;
    int PageIndex = 0;
    std::vector<mx::Weak<UIPageItem>> _childs;
    bool _isUnderInertia = false;

    UIPageView() { horizontal = true; vertical = false; }

    void Init(int initIndex);
    // False, with nothing changed, outside the pages.
    bool SetIndex(int pageIndex, bool animtor, std::function<void()> callback, float duration);
    bool NextPage(std::function<void()> callback = {});
    bool PreviousPage(std::function<void()> callback = {});
    bool CurrentPage(std::function<void()> callback = {});
    // index / (pages - 1); 0 with one page or none.
    float GetNormalizedX(int index) const;
    UIPageItem* GetIndex(int pageIndex) const;
    int GetChildCount() const { return static_cast<int>(_childs.size()); }
    // The page scales for where the pages are now, and the nearest page to the centre.
    void UpdatePageScales();

    void OnBeginDrag(mx::PointerEventData& e) override;
    void OnEndDrag(mx::PointerEventData& e) override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    // The page nearest the centre (the first on ties), or -1 with none.
    int NearestPage() const;
    float PageDistance(const UIPageItem& page) const;
    void Snap();
    void MarkPages();

    mx::TweenHandle page_tween_;
    int value_listener_ = 0;
};
