/*
 * Keeps the process-wide list of open bundles and the rule that no two of them share a name. The
 * load calls check the name, open the bundle and hand it to Add, which appends it. Unloading works
 * the other way round: a bundle leaves the list first and is told to unload after that.
 */
#include "engine/bundle/AssetBundles.hpp"

#include <algorithm>

#include "engine/Log.hpp"
#include "engine/bundle/Resources.hpp"

namespace mx {
namespace {

// A function-local static is built on the first call, so other statics can use the list while they
// are being initialised.
std::vector<std::shared_ptr<AssetBundle>>& Loaded() {
    static std::vector<std::shared_ptr<AssetBundle>> loaded;
    return loaded;
}

}  // namespace

// Goes by the name the opened bundle reports itself. The null of a failed open passes straight
// through.
std::shared_ptr<AssetBundle> AssetBundles::Add(std::shared_ptr<AssetBundle> bundle) {
    if (!bundle) return nullptr;
    if (Find(bundle->Name())) {
        // Two copies of one bundle would answer lookups from whichever came first.
        log::Errorf("[Assetbundle] {} is already loaded", bundle->Name());
        return nullptr;
    }
    Loaded().push_back(bundle);
    return bundle;
}

std::shared_ptr<AssetBundle> AssetBundles::LoadFromFile(const std::filesystem::path& file) {
    return LoadFromFile(file, file.filename().string());
}

std::shared_ptr<AssetBundle> AssetBundles::LoadFromFile(const std::filesystem::path& file, std::string name) {
    // Checked ahead of Open, so a duplicate costs no file work.
    if (Find(name)) {
        log::Errorf("[Assetbundle] {} is already loaded", name);
        return nullptr;
    }
    return Add(AssetBundle::Open(file, std::move(name)));
}

std::shared_ptr<AssetBundle> AssetBundles::LoadFromMemory(std::string bytes, std::string name) {
    if (Find(name)) {
        log::Errorf("[Assetbundle] {} is already loaded", name);
        return nullptr;
    }
    return Add(AssetBundle::OpenMemory(std::move(bytes), std::move(name)));
}

int AssetBundles::LoadFolder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // A folder that cannot be opened sets ec and gives an end iterator, so the result is 0.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".assetbundle" && !Find(entry.path().filename().string()))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    int loaded = 0;
    // Each success adds 1: three files of which one fails to open give 2.
    for (const auto& file : files) loaded += LoadFromFile(file) != nullptr;
    return loaded;
}

const std::vector<std::shared_ptr<AssetBundle>>& AssetBundles::GetAllLoadedAssetBundles() {
    return Loaded();
}

std::shared_ptr<AssetBundle> AssetBundles::Find(std::string_view name) {
    for (const auto& b : Loaded()) {
        if (b->Name() == name) return b;
    }
    return nullptr;
}

void AssetBundles::Unload(const std::shared_ptr<AssetBundle>& bundle, bool unloadAllLoadedObjects) {
    if (!bundle) return;
    auto& loaded = Loaded();
    auto it = std::find(loaded.begin(), loaded.end(), bundle);
    if (it == loaded.end()) return;
    std::shared_ptr<AssetBundle> keep = *it;  // the caller's reference may be the list's own
    // Erased before Unload runs, so Find no longer returns a bundle that is being unloaded.
    loaded.erase(it);
    keep->Unload(unloadAllLoadedObjects);
}

void AssetBundles::UnloadAll(bool unloadAllLoadedObjects) {
    // Moved out first, so the bundles unload against an empty list; clear() settles the state of
    // the moved-from vector.
    auto loaded = std::move(Loaded());
    Loaded().clear();
    for (auto& b : loaded) b->Unload(unloadAllLoadedObjects);
}

void AssetBundles::UnloadUnusedAssets() {
    for (const auto& b : Loaded()) b->DropUnusedAssets();
    Resources::UnloadUnusedAssets();
}

}  // namespace mx
