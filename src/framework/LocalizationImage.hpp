#pragma once
// An image whose sprite is the asset named by the localized text of its key (a language's
// own artwork). The image is the one on this object, taken when first needed; an empty
// name leaves the sprite as it is.

#include "engine/Weak.hpp"
#include "engine/ui/Image.hpp"
#include "framework/UILocalization.hpp"

class LocalizationImage : public UILocalization {
public:
    mx::Weak<mx::Image> UIImage;

    void Refresh() override;
};
