#pragma once
// Loading and unloading bundles by file name ("config.assetbundle"). A bundle is on the
// device when it was downloaded to <writable data>/<root>/<name> or the shipped lists name
// it; shipped bundles lie in the shipped-data folder and serve either bundle root.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Routine.hpp"

namespace mx {
class AssetBundle;
}

// What one download produced: the loaded bundle, or nothing.
struct AssetbundleConfig {
    std::shared_ptr<mx::AssetBundle> asset_bundle;
};

// A bundle index: (name, hash) in file order, each name once.
using AssetbundleHashes = std::vector<std::pair<std::string, std::string>>;

class AssetbundleHelper {
public:
    static constexpr std::string_view kIndexName = "asset_bundles.assetbundle";
    static constexpr std::string_view kIndexText = "asset_bundles_2024_9.txt";
    static constexpr std::string_view kIndexTextOld = "asset_bundles.txt";
    // Attempts at one bundle in one pass; then the pass goes on to the next.
    static constexpr int kMaxAttempts = 8;
    static constexpr std::string_view kApplicationVersion = "1.0";
    // The application's version text: kApplicationVersion unless the command line gave
    // another (a desk stands for an older or newer build with it).
    static std::string_view ApplicationVersion() { return application_version_; }
    // False (and nothing changes) unless the text is a version number (VersionNumber).
    static bool SetApplicationVersion(std::string_view version);
    static constexpr std::string_view kProductName = "Marivex";

    static inline std::string application_version_{kApplicationVersion};

    // Set when the download pass starts; the pass runs at most once a process.
    static inline bool downloading = false;

    // The download pass; then, on a low-tier device, 5 s later the configuration bundle
    // and the platform settings again.
    static mx::Routine NetworkActivity();
    static mx::Routine DownloadAssetbundles();
    // One bundle (<root>/<name>, or the index by its bare name) with the two-step protocol;
    // error_type and progress tell the server how the previous attempt failed. Retries with
    // growing waits, at most kMaxAttempts attempts counted from retry_number.
    static mx::Routine DownloadFromAzure(std::string string_asset_bundle,
                                         std::shared_ptr<AssetbundleConfig> asset_bundle_config,
                                         std::string error_type, float progress, int retry_number);
    // The index's lines "name,hash" (hash without trailing blanks); other lines and repeated
    // names are skipped. Empty when the bundle has neither index text.
    static AssetbundleHashes LoadHashFromAssetbundle(mx::AssetBundle& assetBundle);
    static AssetbundleHashes ParseHashes(std::string_view text);
    // min(3^n + 12, 300) seconds (the exponent capped at 6), logged as a warning.
    static double GetWaitForSeconds(int retry_number);

    // The bundle being downloaded now and its progress 0..1; a bundle still waiting its
    // turn in this pass is at 0; nothing when it is neither.
    static std::optional<float> DownloadProgress(std::string_view fileName);
    // False when the bundle is not on the device and can't come in this run: no content
    // server, the pass is over, or the server's index does not list it.
    static bool CanComeThisRun(std::string_view fileName);
    // Called on the main thread with the name of each bundle a pass has just saved.
    static void AddArrivalListener(std::function<void(std::string_view)> listener);
    // Forgets the pass (a new process).
    static void ResetProcess();

    // <writable data>/<root>/fileName exists, or the shipped lists name <root>/fileName.
    static bool IsAtLocal(std::string_view fileName);

    // When the bundle is on the device and no loaded bundle matches its name: loads it,
    // from the writable folder when downloaded there, else the shipped copy. Ends when loaded.
    static mx::Routine LoadingBundle(std::string string_asset_bundle);
    // The same at once; true when the bundle is loaded afterwards.
    static bool LoadBundleNow(std::string_view string_asset_bundle);
    // Tests every 5 s until the bundle is on the device, then loads it; ends (logged)
    // without it when it can't come in this run.
    static mx::Routine LoadingBundleWithAzure(std::string string_asset_bundle);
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
