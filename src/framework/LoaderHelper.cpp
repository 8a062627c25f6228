/*
 * Holds the name handling and the bundle-wide queries behind the asset lookup templates.
 * ResourcePath and WithDefaultExtension turn a requested name into the forms that resources and
 * bundles are searched by.
 */
#include "framework/LoaderHelper.hpp"

std::string LoaderHelper::ResourcePath(std::string_view fileName) {
    constexpr std::string_view kLeading = "Resources/";
    constexpr std::string_view kInner = "/Resources/";
    if (fileName.starts_with(kLeading)) {
        fileName.remove_prefix(kLeading.size());
    } else if (const std::size_t at = fileName.find(kInner); at != std::string_view::npos) {
        // Cuts after the first inner match only: "A/Resources/B/Resources/c.png" gives
        // "B/Resources/c".
        fileName.remove_prefix(at + kInner.size());
    }
    return mx::FileHelper::GetFileNameWithoutExtension(fileName);
}

std::string LoaderHelper::WithDefaultExtension(std::string_view fileName, std::string_view extension) {
    std::string name(fileName);
    // Only the file name is tested, so a dot in a folder does not count: "v1.2/shop" with
    // ".prefab" becomes "v1.2/shop.prefab".
    if (!extension.empty() && mx::FileHelper::FileName(fileName).find('.') == std::string_view::npos) {
        name += extension;
    }
    return name;
}

bool LoaderHelper::IsAssetInMemory(std::string_view fileName) {
    if (fileName.empty()) return false;
    for (const auto& bundle : mx::AssetBundles::GetAllLoadedAssetBundles()) {
        if (bundle->Contains(fileName)) return true;
    }
    return mx::Resources::Exists(ResourcePath(fileName));
}

void LoaderHelper::UnloadAsset(std::string_view fileName, bool unloadAllLoadedObjects) {
    if (!mx::FileHelper::EndsWithIgnoreCase(fileName, ".assetbundle")) return;
    for (const auto& bundle : mx::AssetBundles::GetAllLoadedAssetBundles()) {
        if (mx::FileHelper::IsSameFile(bundle->Name(), fileName)) {
            const auto target = bundle;  // the list entry goes away during the unload
            mx::AssetBundles::Unload(target, unloadAllLoadedObjects);
            // Leaving at once matters, as the unload changes the list being walked.
            break;
        }
    }
    // Runs even when no loaded bundle matched the name.
    mx::AssetBundles::UnloadUnusedAssets();
}
