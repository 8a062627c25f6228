#include "framework/UILocalization.hpp"

#include "framework/LocalizationHelper.hpp"

std::string UILocalization::Text() const {
    return LocalizationHelper::Get(path)->GetString(key, "");
}
