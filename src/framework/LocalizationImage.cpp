#include "framework/LocalizationImage.hpp"

#include "engine/Node.hpp"

void LocalizationImage::Refresh() {
    if (!UIImage) UIImage = GetComponent<mx::Image>();
    mx::Image* image = UIImage.Get();
    if (!image) return;
    const std::string name = Text();
    if (!name.empty()) image->SetSprite(std::string_view(name));
}
