/*
 * Puts the sprite named by ImagePath on the node's image, if it has one.
 */
#include "framework/UIImage.hpp"

#include "engine/ui/Image.hpp"

void UIImage::UpdateImage() {
    if (ImagePath.empty()) return;
    if (auto* image = GetComponent<mx::Image>()) image->SetSprite(std::string_view(ImagePath));
}
