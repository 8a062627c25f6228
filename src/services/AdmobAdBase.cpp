/*
 * Turns a caller's key, or the format's default, into a unit id.
 */
#include "services/AdmobAdBase.hpp"

#include "framework/PlatformStringHelper.hpp"

std::string AdmobAdBase::UnitId(std::string_view string_id, std::string_view default_key) {
    return PlatformStringHelper::GetString(string_id.empty() ? default_key : string_id);
}
