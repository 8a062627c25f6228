#pragma once
// Loading and unloading bundles by file name ("config.assetbundle"). A bundle is on the
// device when it was downloaded to <writable data>/<root>/<name> or the shipped lists name
// it; shipped bundles lie in the shipped-data folder and serve either bundle root.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Routine.hpp"

class AssetbundleHelper {
public:
    // <writable data>/<root>/fileName exists, or the shipped lists name <root>/fileName.
    static bool IsAtLocal(std::string_view fileName);

    // When the bundle is on the device and no loaded bundle matches its name: loads it,
    // from the writable folder when downloaded there, else the shipped copy. Ends when loaded.
    static mx::Routine LoadingBundle(std::string string_asset_bundle);
    // The same at once; true when the bundle is loaded afterwards.
    static bool LoadBundleNow(std::string_view string_asset_bundle);
    // Tests every 5 s, without limit, until the bundle is on the device, then loads it.
    static mx::Routine LoadingBundleWithAzure(std::string string_asset_bundle);
    // The background download of the bundles the device lacks; ends at once until the
    // download feature exists.
    static mx::Routine NetworkActivity();
    // The same for at most limit_seconds of real time: *there tells whether the bundle is
    // loaded at the end; past the limit it is "not there" and a warning says so.
    static mx::Routine LoadingBundleWithAzure(std::string string_asset_bundle, double limit_seconds,
                                              std::shared_ptr<bool> there);

    // Unloads every loaded bundle whose name is in the list (exact text), one error-level
    // line each, then lets go of unused assets.
    static void UnloadAssetBundles(const std::vector<std::string>& file_names, bool unloadAllLoadedObjects);
    // The same for names starting with the text.
    static void UnloadAssetBundles(std::string_view string_starts_with, bool unloadAllLoadedObjects);

    // <writable data>/<root>/ (empty when no data folder is known yet).
    static std::filesystem::path DownloadFolder();
    static std::filesystem::path ShippedPath(std::string_view fileName);
};
