#pragma once
// Clears cached versions of a freshly downloaded bundle. Bundles here are read straight
// from their files and never cached elsewhere, so there is nothing to clear; the call
// stays so the download code reads as designed.

#include <string_view>

class AssetBundleCacheHelper {
public:
    static void CacheBundle(std::string_view assetbundle);
};
