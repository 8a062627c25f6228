#pragma once
// The loaded asset bundles, in load order: the order lookups walk them. A bundle stays
// loaded until Unload; its assets live on in their holders. Main thread only.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bundle/AssetBundle.hpp"

namespace mx {

class AssetBundles {
public:
    // Opens the file and appends it to the loaded list, named after the file ("config.assetbundle").
    // Null (logged) when it cannot be opened or a bundle of that name is already loaded.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::filesystem::path& file);
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::filesystem::path& file, std::string name);
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::string bytes, std::string name);
    // Every ".assetbundle" file in the folder that is not loaded yet, in name order (so
    // lookups walk them the same way on every machine). How many were loaded now.
    static int LoadFolder(const std::filesystem::path& folder);

    static const std::vector<std::shared_ptr<AssetBundle>>& GetAllLoadedAssetBundles();
    // The loaded bundle of exactly that name, or null.
    static std::shared_ptr<AssetBundle> Find(std::string_view name);

    static void Unload(const std::shared_ptr<AssetBundle>& bundle, bool unloadAllLoadedObjects);
    static void UnloadAll(bool unloadAllLoadedObjects);
    // Lets go of cached assets that nobody holds, in every bundle and the shipped resources.
    static void UnloadUnusedAssets();

private:
    static std::shared_ptr<AssetBundle> Add(std::shared_ptr<AssetBundle> bundle);
};

}  // namespace mx
