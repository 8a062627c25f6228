#pragma once
// One asset bundle: a zip archive ending in ".assetbundle", its entries listed once by
// lower-case path in sorted order. Absolute, ".." or empty entry names are refused with a
// warning; an entry failing its CRC or larger than 64 MiB is missing. Loads are typed and
// cached per entry; the bundle shares what it loaded, so Unload never leaves a holder with
// a dangling asset. Use from the main thread; lookups themselves take no lock.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/bundle/AssetLoadContext.hpp"
#include "engine/bundle/Sprite.hpp"

struct zip;

namespace mx {

namespace detail {
std::uint32_t NextAssetKindId();
template <class T>
std::uint32_t AssetKindId() {
    static const std::uint32_t id = NextAssetKindId();
    return id;
}
}  // namespace detail

class AssetBundle {
public:
    static constexpr std::size_t kMaxEntryBytes = 64u << 20;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    using ExtensionFilter = bool (*)(std::string_view);

    // Opens a bundle file; null when libzip can't open it (reported with "[Assetbundle]").
    static std::shared_ptr<AssetBundle> Open(const std::filesystem::path& file, std::string name);
    // The same over bytes in memory (tests, benchmarks, downloads checked before saving).
    static std::shared_ptr<AssetBundle> OpenMemory(std::string bytes, std::string name);
    ~AssetBundle();
    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;

    const std::string& Name() const { return name_; }
    bool IsLoaded() const { return loaded_; }

    // The name is the full entry path, or (without folders) a file name with or without its
    // extension; case is ignored.
    bool Contains(std::string_view name) const { return FindEntry(name, nullptr) != npos; }
    // Lower-case entry paths, sorted.
    std::vector<std::string> GetAllAssetNames() const;
    std::size_t EntryCount() const { return entries_.size(); }
    const std::string& EntryPath(std::size_t entry) const { return entries_[entry].path; }

    // The first entry (in path order) matching the name as Contains does and whose extension
    // the filter accepts (null accepts all); npos when none.
    std::size_t FindEntry(std::string_view name, ExtensionFilter accepts) const;
    // The same for a name already in lower case (callers asking many bundles lower it once).
    std::size_t FindLowerEntry(const std::string& lower_name, ExtensionFilter accepts) const;
    // The first entry whose path matches by FileHelper::IsSameFile.
    std::size_t FindEntryBroad(std::string_view name, ExtensionFilter accepts) const;

    template <AssetType T>
    std::shared_ptr<const T> LoadAsset(std::string_view name) {
        return LoadAssetAt<T>(FindEntry(name, &T::AcceptsExtension));
    }
    template <AssetType T>
    std::shared_ptr<const T> LoadAssetBroad(std::string_view name) {
        return LoadAssetAt<T>(FindEntryBroad(name, &T::AcceptsExtension));
    }
    template <AssetType T>
    std::shared_ptr<const T> LoadAssetAt(std::size_t entry);

    // The entry's bytes, CRC checked; false (logged) when missing, damaged or too large.
    bool ReadEntry(std::size_t entry, std::string& out);

    // Closes the archive and lets go of what it loaded; holders keep their assets either way.
    // Later loads find nothing.
    void Unload(bool unloadAllLoadedObjects);
    // Lets go of cached assets nobody else holds.
    void DropUnusedAssets();

private:
    struct Entry {
        std::string path;  // lower case
        std::uint64_t zip_index = 0;
        std::uint32_t name_offset = 0;  // start of the file name in path
        std::uint32_t ext_offset = 0;   // start of the extension (after the dot), or path.size()
    };
    AssetBundle(std::string name, zip* archive, std::string memory);
    void ListEntries();
    bool Accepts(const Entry& e, ExtensionFilter accepts) const;
    std::shared_ptr<const void> Cached(std::uint64_t key);
    void Cache(std::uint64_t key, std::shared_ptr<const void> asset);
    std::shared_ptr<const Sprite> SiblingSprite(std::string_view ref);

    std::string name_;
    zip* zip_ = nullptr;
    std::string memory_;  // the archive's bytes when opened from memory
    std::atomic<bool> loaded_{true};
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::uint32_t> by_path_;
    std::unordered_map<std::string, std::vector<std::uint32_t>> by_name_;  // file name with extension
    std::unordered_map<std::string, std::vector<std::uint32_t>> by_stem_;  // file name without extension
    std::mutex mutex_;                                                     // archive reads and the cache
    std::unordered_map<std::uint64_t, std::shared_ptr<const void>> cache_;
};

template <AssetType T>
std::shared_ptr<const T> AssetBundle::LoadAssetAt(std::size_t entry) {
    if (entry == npos || entry >= entries_.size() || !loaded_) return nullptr;
    const std::uint64_t key = (static_cast<std::uint64_t>(entry) << 16) | detail::AssetKindId<T>();
    if (auto hit = Cached(key)) return std::static_pointer_cast<const T>(hit);
    AssetLoadContext ctx;
    ctx.path = entries_[entry].path;
    if (!ReadEntry(entry, ctx.bytes)) return nullptr;
    ctx.sibling_sprite = [this](std::string_view ref) { return SiblingSprite(ref); };
    std::shared_ptr<const T> asset = T::Decode(ctx);
    if (asset) Cache(key, asset);
    return asset;
}

}  // namespace mx
