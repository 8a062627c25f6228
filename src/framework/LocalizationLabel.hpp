#pragma once
// A label whose text is the localized text of its key. The label is `default_label` when
// the template sets it, else the first label on this object or below it, taken once.

#include "engine/Weak.hpp"
#include "engine/ui/Label.hpp"
#include "framework/UILocalization.hpp"

class LocalizationLabel : public UILocalization {
public:
    mx::Weak<mx::Label> default_label;

    void Refresh() override;
};
