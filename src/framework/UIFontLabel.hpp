#pragma once
// A text whose font follows the language: the font named by the text of "normal_font" in
// "normal_regions" ("DejaVuSans.ttf", "wqy-microhei.ttc"; the extension is not part of the
// font's name). A name that no font file answers keeps the text's font, with a warning.

#include "engine/Component.hpp"
#include "engine/Weak.hpp"

namespace mx {
class Label;
}

class UIFontLabel : public mx::Component {
public:
    mx::Weak<mx::Label> text;  // the label on this node, taken on first use

    void Awake() override { Refresh(); }
    void Refresh();
};
