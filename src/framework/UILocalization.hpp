#pragma once
// Base of the components that fill themselves from a localized text: `path` is the
// region (empty: "normal_regions") and `key` the text key, both set on the screen template.
// Each refreshes once when it is created (its awake); after that only when asked, so a
// screen that changes the language refreshes what it shows.

#include <string>

#include "engine/Component.hpp"

namespace mx {
class Node;
}

class UILocalization : public mx::Component {
public:
    std::string path;
    std::string key;

    virtual void Refresh() {}
    // The text of `key` in the region of `path`; "" for an empty key.
    std::string Text() const;

    void Awake() override { Refresh(); }

    // Every localized component and font label at or below root, inactive ones too, shows
    // the current language again (a language change relabels what is open).
    static void RefreshAll(mx::Node* root);
};
