/*
 * Start sorts once, and Update adds up frame time and calls the same Sort whenever the interval
 * has passed.
 */
#include "framework/OrderByZUI.hpp"

#include <algorithm>
#include <vector>

#include "engine/Node.hpp"
#include "engine/Time.hpp"

void OrderByZUI::Sort() {
    mx::Node* parent = node();
    const std::size_t count = parent->ChildCount();
    if (count < 2) return;
    struct Child {
        mx::Node* node;
        float z;
    };
    // The children and their depths are copied first, because moving siblings changes which child
    // GetChild(i) returns.
    std::vector<Child> children;
    children.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        mx::Node* c = parent->GetChild(i);
        children.push_back({c, c->WorldPosition().z});
    }
    const bool sorted = std::is_sorted(children.begin(), children.end(),
                                       [](const Child& a, const Child& b) { return a.z > b.z; });
    if (sorted) return;
    std::stable_sort(children.begin(), children.end(),
                     [](const Child& a, const Child& b) { return a.z > b.z; });
    // Ascending indices settle the front slots first: depths 1, 5, 3 end as 5, 3, 1.
    for (std::size_t i = 0; i < children.size(); ++i) children[i].node->SetSiblingIndex(static_cast<int>(i));
}

void OrderByZUI::Start() {
    Sort();
}

void OrderByZUI::Update() {
    elapsed_ += mx::Time::DeltaTime();
    if (elapsed_ < kInterval) return;
    // Any overshoot is dropped, so one long frame causes one sort, not several.
    elapsed_ = 0;
    Sort();
}
