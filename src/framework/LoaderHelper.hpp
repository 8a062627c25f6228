#pragma once
// Every asset by name in one place: first the loaded bundles, in load order, then the
// resources shipped with the game. Answers are shared handles (null when missing) that
// stay valid after their bundle is unloaded. No state of its own; main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/FileHelper.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/Resources.hpp"

class LoaderHelper {
public:
    static constexpr std::string_view TypeName = "LoaderHelper";

    // The first loaded bundle that holds the name (full entry path, or a file name with or
    // without extension) supplies it; else the shipped resource of that path without its
    // extension ("Resources/" or ".../Resources/" cut off). A template asked for without
    // extension is looked up as "<name>.prefab".
    template <mx::AssetType T>
    static std::shared_ptr<const T> GetAsset(std::string_view fileName) {
        if (fileName.empty()) return nullptr;
        const std::string name = WithDefaultExtension(fileName, T::kDefaultExtension);
        const std::string lower = mx::FileHelper::ToLower(name);
        for (const auto& bundle : mx::AssetBundles::GetAllLoadedAssetBundles()) {
            const std::size_t entry = bundle->FindLowerEntry(lower, &T::AcceptsExtension);
            if (entry != mx::AssetBundle::npos) return bundle->template LoadAssetAt<T>(entry);
        }
        return mx::Resources::Load<T>(ResourcePath(name));
    }

    // Only the loaded bundles named in the list (matched by FileHelper::IsSameFile), list
    // order first; in each, the first entry whose path IsSameFile the name. No resources.
    template <mx::AssetType T>
    static std::shared_ptr<const T> GetAsset(const std::vector<std::string>& bundles,
                                             std::string_view fileName) {
        if (fileName.empty()) return nullptr;
        for (const std::string& wanted : bundles) {
            for (const auto& bundle : mx::AssetBundles::GetAllLoadedAssetBundles()) {
                if (!mx::FileHelper::IsSameFile(bundle->Name(), wanted)) continue;
                const std::size_t entry = bundle->FindEntryBroad(fileName, &T::AcceptsExtension);
                if (entry != mx::AssetBundle::npos) return bundle->template LoadAssetAt<T>(entry);
            }
        }
        return nullptr;
    }

    // As GetAsset, but a bundle without the exact name offers its first entry that
    // IsSameFile the name ("config/sounds.csv" finds assets/builds/config/sounds.csv).
    template <mx::AssetType T>
    static std::shared_ptr<const T> GetAssetByBroad(std::string_view fileName) {
        if (fileName.empty()) return nullptr;
        const std::string name = WithDefaultExtension(fileName, T::kDefaultExtension);
        for (const auto& bundle : mx::AssetBundles::GetAllLoadedAssetBundles()) {
            std::size_t entry = bundle->FindEntry(name, &T::AcceptsExtension);
            if (entry == mx::AssetBundle::npos) entry = bundle->FindEntryBroad(name, &T::AcceptsExtension);
            if (entry != mx::AssetBundle::npos) return bundle->template LoadAssetAt<T>(entry);
        }
        return mx::Resources::Load<T>(ResourcePath(name));
    }

    // Some loaded bundle holds the name, or a shipped resource lies under it.
    static bool IsAssetInMemory(std::string_view fileName);
    // Only for names ending in ".assetbundle" (case ignored): unloads the first loaded
    // bundle whose name IsSameFile it, then lets go of unused assets.
    static void UnloadAsset(std::string_view fileName, bool unloadAllLoadedObjects);

    // "Resources/ui/icon.png" and "Assets/Art/Resources/ui/icon.png" -> "ui/icon".
    static std::string ResourcePath(std::string_view fileName);
    // The name with the extension appended when its file name has none.
    static std::string WithDefaultExtension(std::string_view fileName, std::string_view extension);
};
