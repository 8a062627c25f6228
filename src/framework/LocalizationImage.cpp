/*
 * Hands Text() to the cached UIImage as its path, or does nothing without one.
 */
#include "framework/LocalizationImage.hpp"

#include "engine/Node.hpp"

void LocalizationImage::Refresh() {
    if (!UIImage) UIImage = GetComponent<::UIImage>();
    ::UIImage* image = UIImage.Get();
    if (!image) return;
    image->ImagePath = Text();
    image->UpdateImage();
}
