#pragma once
// The resources shipped with the game (<shipped data>/resources/), found by their path
// below that folder without extension, case ignored: "builds_local" is builds_local.txt,
// "ui/icon" is ui/icon.png. The folder is indexed once; loads are typed and cached like a
// bundle's. Main thread only.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/bundle/AssetBundle.hpp"
#include "engine/bundle/AssetLoadContext.hpp"

namespace mx {

class Resources {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    template <AssetType T>
    static std::shared_ptr<const T> Load(std::string_view path) {
        return LoadAt<T>(FindFile(path, &T::AcceptsExtension));
    }
    // Some file lies under that path (without extension).
    static bool Exists(std::string_view path) { return FindFile(path, nullptr) != npos; }

    static void UnloadUnusedAssets();
    // Forgets the index and the cache (the shipped folder changed).
    static void Reset();

    // The first file (in path order) under that path whose extension the filter accepts.
    static std::size_t FindFile(std::string_view path, AssetBundle::ExtensionFilter accepts);
    template <AssetType T>
    static std::shared_ptr<const T> LoadAt(std::size_t file);

private:
    static const std::string& RelativePath(std::size_t file);  // lower case, with extension
    static bool ReadFile(std::size_t file, std::string& out);
    static std::shared_ptr<const void> Cached(std::uint64_t key);
    static void Cache(std::uint64_t key, std::shared_ptr<const void> asset);
    static std::shared_ptr<const Sprite> SiblingSprite(std::string_view ref);
};

template <AssetType T>
std::shared_ptr<const T> Resources::LoadAt(std::size_t file) {
    if (file == npos) return nullptr;
    const std::uint64_t key = (static_cast<std::uint64_t>(file) << 16) | detail::AssetKindId<T>();
    if (auto hit = Cached(key)) return std::static_pointer_cast<const T>(hit);
    AssetLoadContext ctx;
    ctx.path = RelativePath(file);
    if (!ReadFile(file, ctx.bytes)) return nullptr;
    ctx.sibling_sprite = &Resources::SiblingSprite;
    std::shared_ptr<const T> asset = T::Decode(ctx);
    if (asset) Cache(key, asset);
    return asset;
}

}  // namespace mx
