/*
 * Finds, reads and caches the files below the resources folder. The first FindFile builds a sorted
 * index, and from then on a file is known by its position in it: RelativePath, ReadFile and the
 * cache keys of LoadAt all take that number. One lock guards index and cache, and Reset clears
 * both together because a new index may give the same number to another file.
 */
#include "engine/bundle/Resources.hpp"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/FileHelper.hpp"
#include "engine/Log.hpp"
#include "engine/bundle/ShippedData.hpp"

namespace mx {
namespace {

struct File {
    std::string relative;  // lower case, '/' separated, with extension
    std::filesystem::path full;
    // Equals relative.size() when there is no extension.
    std::size_t ext_offset = 0;
};

struct State {
    std::recursive_mutex mutex;
    bool indexed = false;
    std::vector<File> files;
    std::unordered_map<std::string, std::vector<std::uint32_t>> by_key;  // path without extension
    // The key joins file position and asset kind, so one file can be cached as several types:
    // position 3 and kind 2 give (3 << 16) | 2 = 196610.
    std::unordered_map<std::uint64_t, std::shared_ptr<const void>> cache;
};

State& S() {
    static State state;
    return state;
}

void IndexOnce(State& s) {
    if (s.indexed) return;
    // Set before the walk, so a missing folder is not walked again until Reset.
    s.indexed = true;
    const std::filesystem::path root = ShippedData::ResourcesDir();
    std::error_code ec;
    std::filesystem::recursive_directory_iterator it(root, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        // A separate error code: a file whose type cannot be read is skipped, while an error in ec
        // ends the walk.
        std::error_code type_ec;
        if (!it->is_regular_file(type_ec)) continue;
        std::string relative = it->path().lexically_relative(root).generic_string();
        File f;
        f.relative = FileHelper::ToLower(relative);
        f.full = it->path();
        const std::size_t slash = f.relative.rfind('/');
        const std::size_t dot = f.relative.rfind('.');
        // A dot before the last slash belongs to a folder, so "ui.v2/icon" has no extension.
        f.ext_offset = (dot == std::string::npos || (slash != std::string::npos && dot < slash))
                           ? f.relative.size()
                           : dot + 1;
        s.files.push_back(std::move(f));
    }
    // Must come before by_key is filled, since that map stores positions in the sorted list.
    std::sort(s.files.begin(), s.files.end(),
              [](const File& a, const File& b) { return a.relative < b.relative; });
    for (std::uint32_t i = 0; i < s.files.size(); ++i) {
        const File& f = s.files[i];
        // Drops the dot as well: "ui/icon.png" has offset 8, so its key is the first 7 characters,
        // "ui/icon".
        const std::size_t stem_end = f.ext_offset == f.relative.size() ? f.relative.size() : f.ext_offset - 1;
        s.by_key[f.relative.substr(0, stem_end)].push_back(i);
    }
}

}  // namespace

std::size_t Resources::FindFile(std::string_view path, AssetBundle::ExtensionFilter accepts) {
    if (path.empty()) return npos;
    State& s = S();
    std::lock_guard lock(s.mutex);
    IndexOnce(s);
    auto it = s.by_key.find(FileHelper::ToLower(path));
    if (it == s.by_key.end()) return npos;
    for (std::uint32_t i : it->second) {
        const File& f = s.files[i];
        if (!accepts || accepts(std::string_view(f.relative).substr(f.ext_offset))) return i;
    }
    return npos;
}

// The reference points into the index and ends with Reset; LoadAt keeps a view of it during
// Decode. A position past the end throws.
const std::string& Resources::RelativePath(std::size_t file) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.files.at(file).relative;
}

bool Resources::ReadFile(std::size_t file, std::string& out) {
    std::filesystem::path full;
    {
        State& s = S();
        std::lock_guard lock(s.mutex);
        if (file >= s.files.size()) return false;
        // Copied under the lock so that the disk read can run without it.
        full = s.files[file].full;
    }
    if (!FileHelper::ReadBytes(full, AssetBundle::kMaxEntryBytes, out)) {
        log::Errorf("[Resources] cannot read {} (missing, unreadable or over {} bytes)", full.string(),
                    AssetBundle::kMaxEntryBytes);
        return false;
    }
    return true;
}

std::shared_ptr<const void> Resources::Cached(std::uint64_t key) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    auto it = s.cache.find(key);
    return it == s.cache.end() ? nullptr : it->second;
}

void Resources::Cache(std::uint64_t key, std::shared_ptr<const void> asset) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.cache[key] = std::move(asset);
}

std::shared_ptr<const Sprite> Resources::SiblingSprite(std::string_view ref) {
    return Load<Sprite>(FileHelper::GetFileNameWithoutExtension(ref));
}

void Resources::UnloadUnusedAssets() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    // A count of 1 means the cache is the last holder. Sprites held by an atlas that goes in this
    // pass may stay until the next one.
    std::erase_if(s.cache, [](const auto& kv) { return kv.second.use_count() == 1; });
}

void Resources::Reset() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.indexed = false;
    s.files.clear();
    s.by_key.clear();
    s.cache.clear();
}

}  // namespace mx
