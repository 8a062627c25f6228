#pragma once
// An image whose sprite is the asset named by the localized text of its key (a language's
// own artwork): the UIImage on this object, taken when first needed, gets that name and
// updates (an empty name leaves the sprite as it is).

#include "engine/Weak.hpp"
#include "framework/UIImage.hpp"
#include "framework/UILocalization.hpp"

class LocalizationImage : public UILocalization {
public:
    mx::Weak<::UIImage> UIImage;

    void Refresh() override;
};
