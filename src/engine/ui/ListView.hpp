#pragma once
// A vertical list on a scroll view: `count` rows of one height, of which only the rows in
// sight exist. Rows are made by `make_row` when more are in sight than exist, and reused as
// the list scrolls; `bind_row` fills a row for its index whenever the row moves to another
// index (or Refresh asks). The content's height follows the count; with stick_to_end, a
// list shown at its end stays at its end as rows are added (a log).

#include <functional>
#include <vector>

#include "engine/Weak.hpp"
#include "engine/ui/ScrollRect.hpp"

namespace mx {

class Node;

class ListView final : public ScrollRect {
public:
    ListView() { horizontal = false; }

    float row_height = 80;
    bool stick_to_end = false;
    // A new, unbound row under `parent` (the content).
    std::function<Node*(Node* parent)> make_row;
    std::function<void(Node* row, int index)> bind_row;

    int Count() const { return count_; }
    void SetCount(int count);
    // Binds every row in sight again (their data changed).
    void Refresh();
    void ScrollToEnd();
    // Rows in sight now, with their indexes (tests, taps).
    int RowCount() const { return static_cast<int>(rows_.size()); }
    Node* RowAt(int index) const;

    void LateUpdate() override;

private:
    struct Row {
        Weak<Node> node;
        int index = -1;
    };
    void Layout(bool rebind_all);
    bool AtEnd() const;

    int count_ = 0;
    std::vector<Row> rows_;
};

}  // namespace mx
