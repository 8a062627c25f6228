/*
 * Finds, loads and unloads bundles by file name, choosing between the writable download folder and
 * the shipped data. IsAtLocal answers whether a file exists in either place, and LoadBundleNow
 * opens it, preferring the download. The waiting loaders poll IsAtLocal until the download pass
 * brings the file or CanComeThisRun rules it out, then load it. Unloading works on the list of
 * loaded bundles, by exact names or by prefix.
 */
#include "framework/AssetbundleHelper.hpp"

#include <algorithm>

#include "engine/App.hpp"
#include "engine/FileHelper.hpp"
#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/Time.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/ShippedData.hpp"
#include "framework/PlatformHelper.hpp"
#include "framework/StreamAssetHelper.hpp"
#include "framework/VersionNumber.hpp"

namespace {

bool IsLoaded(std::string_view fileName) {
    for (const auto& bundle : mx::AssetBundles::GetAllLoadedAssetBundles()) {
        if (mx::FileHelper::IsSameFile(bundle->Name(), fileName)) return true;
    }
    return false;
}

void UnloadWhere(const std::function<bool(const std::string&)>& match, bool unloadAllLoadedObjects) {
    // Matches are collected first, so nothing is unloaded while the loaded list is being walked.
    // The shared pointers also keep each name readable for the log.
    std::vector<std::shared_ptr<mx::AssetBundle>> doomed;
    for (const auto& bundle : mx::AssetBundles::GetAllLoadedAssetBundles()) {
        if (match(bundle->Name())) doomed.push_back(bundle);
    }
    for (const auto& bundle : doomed) {
        mx::log::Error("[Assetbundle] unloading " + bundle->Name());
        mx::AssetBundles::Unload(bundle, unloadAllLoadedObjects);
    }
    mx::AssetBundles::UnloadUnusedAssets();
}

}  // namespace

// Text that does not parse leaves the earlier version in place. The accepted text is sent to the
// server in the ___cv header.
bool AssetbundleHelper::SetApplicationVersion(std::string_view version) {
    if (!VersionNumber::Parse(version)) return false;
    application_version_ = std::string(version);
    return true;
}

// Takes the application's data folder, or the preference store's when that is missing. An empty
// path means there is nowhere to write, so callers test for it before joining a name.
std::filesystem::path AssetbundleHelper::DownloadFolder() {
    std::filesystem::path data;
    if (mx::App* app = mx::App::Current()) data = app->DataDir();
    if (data.empty()) {
        if (mx::PreferenceStore* store = mx::PreferenceStore::Current()) data = store->DataDir();
    }
    if (data.empty()) return {};
    return data / PlatformHelper::GetBundleRootPath();
}

std::filesystem::path AssetbundleHelper::ShippedPath(std::string_view fileName) {
    return mx::ShippedData::Dir() / std::string(fileName);
}

// Only says that a file exists, not that it opens as a bundle.
bool AssetbundleHelper::IsAtLocal(std::string_view fileName) {
    // The name reaches the file system: only plain relative names are looked for.
    if (!mx::FileHelper::IsSafeRelativePath(fileName)) return false;
    const std::filesystem::path downloads = DownloadFolder();
    std::error_code ec;
    if (!downloads.empty() && std::filesystem::is_regular_file(downloads / std::string(fileName), ec))
        return true;
    return StreamAssetHelper::Get().IsAtStreamAsset(PlatformHelper::GetBundleRootPath() + "/" +
                                                    std::string(fileName));
}

// Returns true at once for a loaded bundle, so a newer file on disk is not picked up here.
// Otherwise the download is tried first and the shipped copy second.
bool AssetbundleHelper::LoadBundleNow(std::string_view name) {
    if (IsLoaded(name)) return true;
    if (!IsAtLocal(name)) return false;
    mx::log::Warning("[Assetbundle]加载资源：" + std::string(name));
    const std::filesystem::path downloads = DownloadFolder();
    std::error_code ec;
    if (!downloads.empty() && std::filesystem::is_regular_file(downloads / std::string(name), ec) &&
        !mx::FileHelper::IsSymlink(downloads / std::string(name))) {
        if (mx::AssetBundles::LoadFromFile(downloads / std::string(name), std::string(name))) return true;
        // A damaged download must not hide the shipped copy: it goes, with its stamp, and
        // the next pass fetches it again.
        mx::log::Errorf("[Assetbundle] the downloaded {} does not open; deleting it", name);
        std::filesystem::remove(downloads / std::string(name), ec);
        std::filesystem::remove(downloads / (std::string(name) + ".txt"), ec);
    }
    if (!StreamAssetHelper::Get().IsAtStreamAsset(PlatformHelper::GetBundleRootPath() + "/" + std::string(name)))
        return false;
    return mx::AssetBundles::LoadFromFile(ShippedPath(name), std::string(name)) != nullptr;
}

mx::Routine AssetbundleHelper::LoadingBundle(std::string string_asset_bundle) {
    LoadBundleNow(string_asset_bundle);
    co_return;
}

// Has no time limit: it ends when the file is there or can't come any more. Polling every five
// seconds means an arrival may be noticed that much later.
mx::Routine AssetbundleHelper::LoadingBundleWithAzure(std::string string_asset_bundle) {
    while (!IsAtLocal(string_asset_bundle)) {
        if (!CanComeThisRun(string_asset_bundle)) {
            mx::log::Warningf("[Assetbundle] {} can't be downloaded in this run; going on without it",
                              string_asset_bundle);
            co_return;
        }
        co_await mx::WaitSeconds(5);
    }
    co_await LoadingBundle(string_asset_bundle);
}

mx::Routine AssetbundleHelper::LoadingBundleWithAzure(std::string string_asset_bundle, double limit_seconds,
                                                      std::shared_ptr<bool> there) {
    // Set first, so the early exits below report false without doing anything more.
    if (there) *there = false;
    // The limit runs on real time, and a negative one counts as 0, which leaves a single look for
    // the file.
    const double until = mx::Time::RealtimeSinceStartup() + std::max(0.0, limit_seconds);
    while (!IsAtLocal(string_asset_bundle)) {
        if (!CanComeThisRun(string_asset_bundle)) {
            mx::log::Warningf("[Assetbundle] {} can't be downloaded in this run; going on without it",
                              string_asset_bundle);
            co_return;
        }
        const double left = until - mx::Time::RealtimeSinceStartup();
        if (left <= 0) {
            mx::log::Warningf("[Assetbundle] {} is not there after {} s; going on without it",
                              string_asset_bundle, limit_seconds);
            co_return;
        }
        // The last sleep is cut to the time left: a limit of 12 seconds gives about 5, 5 and 2,
        // then one more look before giving up.
        co_await mx::WaitRealSeconds(std::min(5.0, left));
    }
    const bool loaded = LoadBundleNow(string_asset_bundle);
    if (there) *there = loaded;
}

// Names must match exactly, including the suffix; an empty list unloads no bundle but still clears
// unused assets.
void AssetbundleHelper::UnloadAssetBundles(const std::vector<std::string>& file_names,
                                           bool unloadAllLoadedObjects) {
    UnloadWhere(
        [&](const std::string& name) {
            return std::find(file_names.begin(), file_names.end(), name) != file_names.end();
        },
        unloadAllLoadedObjects);
}

// An empty prefix matches every loaded bundle.
void AssetbundleHelper::UnloadAssetBundles(std::string_view string_starts_with, bool unloadAllLoadedObjects) {
    UnloadWhere([&](const std::string& name) { return name.starts_with(string_starts_with); },
                unloadAllLoadedObjects);
}

