#pragma once
// A curved label whose text is the localized text of its key. The text is formatted
// without arguments first, so doubled braces become single ones and any placeholder stays
// as written. The label is the UIRoundLabel on this object or below it, taken once.

#include "engine/Weak.hpp"
#include "framework/UILocalization.hpp"
#include "framework/UIRoundLabel.hpp"

class LocalizationRoundLabel : public UILocalization {
public:
    mx::Weak<UIRoundLabel> default_label;

    void Refresh() override;
};
