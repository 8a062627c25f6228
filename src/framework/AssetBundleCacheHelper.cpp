/*
 * The hook ignores its argument and returns at once.
 */
#include "framework/AssetBundleCacheHelper.hpp"

void AssetBundleCacheHelper::CacheBundle(std::string_view /*assetbundle*/) {}
