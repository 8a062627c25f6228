/*
 * Opens a zip archive, indexes its entries by path, file name and stem, and reads and caches their
 * contents. Opening fills the indexes once and nothing changes them later, which is why lookups
 * need no lock; the archive handle and the cache are guarded by mutex_. A typed load finds an
 * entry, tries the cache, reads the bytes, decodes them and caches the result. Unload closes the
 * archive but leaves the indexes, so names can still be found while loads return null.
 */
#include "engine/bundle/AssetBundle.hpp"

#include <zip.h>

#include <algorithm>
#include <atomic>

#include "engine/FileHelper.hpp"
#include "engine/Log.hpp"

namespace mx {

namespace detail {
// Ids start at 1 and follow the order in which asset types are first used, so they hold for one
// run only. LoadAssetAt puts them in the low 16 bits of the cache key, below the entry index.
std::uint32_t NextAssetKindId() {
    static std::atomic<std::uint32_t> next{0};
    return ++next;
}
}  // namespace detail

namespace {

std::string ZipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // Copied into a string before zip_error_fini, which may free the text.
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Why an archive would not open. libzip reports two entries of one name as "File already
// exists", which reads as if something were being written.
std::string OpenErrorText(int code) {
    if (code == ZIP_ER_EXISTS) return "two entries have the same name";
    return ZipErrorText(code);
}

// The lower-cased query, in a buffer reused across calls (lookups run every frame).
std::string_view LowerInto(std::string& buffer, std::string_view text) {
    // The returned view points into the buffer and is good until its next change. Only ASCII
    // letters are lowered; other bytes pass unchanged.
    buffer.assign(text);
    for (char& c : buffer) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return buffer;
}

}  // namespace

std::shared_ptr<AssetBundle> AssetBundle::Open(const std::filesystem::path& file, std::string name) {
    int code = 0;
    zip* archive = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        log::Errorf("[Assetbundle] cannot open {}: {}", file.string(), OpenErrorText(code));
        return nullptr;
    }
    // The constructor is private, so make_shared cannot be used here.
    return std::shared_ptr<AssetBundle>(new AssetBundle(std::move(name), archive, {}));
}

std::shared_ptr<AssetBundle> AssetBundle::OpenMemory(std::string bytes, std::string name) {
    zip_error_t error;
    zip_error_init(&error);
    // The archive reads straight from the bytes, so the bundle takes them before the source is made.
    auto bundle = std::shared_ptr<AssetBundle>(new AssetBundle(std::move(name), nullptr, std::move(bytes)));
    zip_source_t* source =
        zip_source_buffer_create(bundle->memory_.data(), bundle->memory_.size(), 0, &error);
    zip* archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (!archive) {
        log::Errorf("[Assetbundle] cannot open {}: {}", bundle->name_, 
                    zip_error_code_zip(&error) == ZIP_ER_EXISTS ? OpenErrorText(ZIP_ER_EXISTS)
                                                                : std::string(zip_error_strerror(&error)));
        // libzip takes over the source only when the open succeeds, so after a failure it is still
        // ours to free.
        if (source) zip_source_free(source);
        zip_error_fini(&error);
        return nullptr;
    }
    zip_error_fini(&error);
    bundle->zip_ = archive;
    // The constructor ran without an archive and listed nothing, so the listing happens here.
    bundle->ListEntries();
    return bundle;
}

AssetBundle::AssetBundle(std::string name, zip* archive, std::string memory)
    : name_(std::move(name)), zip_(archive), memory_(std::move(memory)) {
    if (zip_) ListEntries();
}

AssetBundle::~AssetBundle() {
    // Closes without writing anything back. It runs before the members are destroyed, so memory_
    // still backs the archive at this point.
    if (zip_) zip_discard(zip_);
}

void AssetBundle::ListEntries() {
    const zip_int64_t count = zip_get_num_entries(zip_, 0);
    std::vector<Entry> found;
    found.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(zip_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!raw) continue;
        std::string_view entry_name(raw);
        if (!entry_name.empty() && entry_name.back() == '/') continue;  // a folder, not an asset
        if (!FileHelper::IsSafeRelativePath(entry_name)) {
            log::Warningf("[Assetbundle] {}: refused entry \"{}\"", name_, entry_name);
            continue;
        }
        Entry e;
        e.path = FileHelper::ToLower(entry_name);
        // Sorting and skipping break the link between position and archive order, so the archive's
        // own index is kept for reading.
        e.zip_index = static_cast<zip_uint64_t>(i);
        found.push_back(std::move(e));
    }
    // Stable, so entries whose paths became equal in lower case, such as "A/x.png" and "a/X.png",
    // keep their archive order and the earlier one wins below.
    std::stable_sort(found.begin(), found.end(),
                     [](const Entry& a, const Entry& b) { return a.path < b.path; });
    for (Entry& e : found) {
        // After the sort equal paths are neighbours, so comparing with the last kept entry is
        // enough.
        if (!entries_.empty() && entries_.back().path == e.path) {
            log::Warningf("[Assetbundle] {}: entry \"{}\" appears twice, the first is kept", name_, e.path);
            continue;
        }
        // For "ui/icon.png" the slash is at 2 and the dot at 7, so the name starts at 3 and the
        // extension at 8.
        const std::size_t slash = e.path.rfind('/');
        e.name_offset = slash == std::string::npos ? 0 : static_cast<std::uint32_t>(slash + 1);
        const std::size_t dot = e.path.rfind('.');
        // A dot before the file name belongs to a folder: "v1.2/readme" has no extension, and its
        // offset is the path's length, 11.
        e.ext_offset = (dot == std::string::npos || dot < e.name_offset)
                           ? static_cast<std::uint32_t>(e.path.size())
                           : static_cast<std::uint32_t>(dot + 1);
        entries_.push_back(std::move(e));
    }
    // Runs once entries_ is complete and sorted, so the positions stay valid and each list below
    // is in path order.
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        by_path_.emplace(e.path, i);
        const std::string file_name = e.path.substr(e.name_offset);
        by_name_[file_name].push_back(i);
        // Steps back over the dot: with the extension at 8 the stem of "ui/icon.png" ends at 7,
        // giving "icon".
        const std::size_t stem_end = e.ext_offset == e.path.size() ? e.path.size() : e.ext_offset - 1;
        by_stem_[e.path.substr(e.name_offset, stem_end - e.name_offset)].push_back(i);
    }
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const Entry& e : entries_) names.push_back(e.path);
    return names;
}

bool AssetBundle::Accepts(const Entry& e, ExtensionFilter accepts) const {
    if (!accepts) return true;
    // The filter sees the extension in lower case without its dot, or an empty view when there is
    // none.
    return accepts(std::string_view(e.path).substr(e.ext_offset));
}

std::size_t AssetBundle::FindEntry(std::string_view name, ExtensionFilter accepts) const {
    if (name.empty()) return npos;
    // One buffer per thread, so concurrent lookups do not overwrite each other's key.
    thread_local std::string buffer;
    LowerInto(buffer, name);
    return FindLowerEntry(buffer, accepts);
}

std::size_t AssetBundle::FindLowerEntry(const std::string& key, ExtensionFilter accepts) const {
    if (key.empty()) return npos;
    // A key with a folder must match the full path; it does not fall back to the file name.
    if (key.find('/') != std::string::npos) {
        auto it = by_path_.find(key);
        return (it != by_path_.end() && Accepts(entries_[it->second], accepts)) ? it->second : npos;
    }
    // Full file names are tried before stems, so "icon.png" finds that file ahead of one called
    // "icon.png.wav". The filter is applied inside the walk: "click" asked for as wav passes over
    // "click.png" and goes on.
    for (auto* index : {&by_name_, &by_stem_}) {
        auto it = index->find(key);
        if (it == index->end()) continue;
        for (std::uint32_t i : it->second) {
            if (Accepts(entries_[i], accepts)) return i;
        }
    }
    return npos;
}

// Compares against the entries one by one, so it costs more than the indexed lookups and suits a
// fallback.
std::size_t AssetBundle::FindEntryBroad(std::string_view name, ExtensionFilter accepts) const {
    if (name.empty()) return npos;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (FileHelper::IsSameFile(entries_[i].path, name) && Accepts(entries_[i], accepts)) return i;
    }
    return npos;
}

bool AssetBundle::ReadEntry(std::size_t entry, std::string& out) {
    out.clear();
    std::lock_guard lock(mutex_);
    // The archive is null after Unload, while old entry indexes may still be around.
    if (!zip_ || entry >= entries_.size()) return false;
    const Entry& e = entries_[entry];
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip_, e.zip_index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        log::Errorf("[Assetbundle] {}: cannot read \"{}\": {}", name_, e.path, zip_strerror(zip_));
        return false;
    }
    // Checked before the resize, so the size an archive declares cannot force a huge allocation.
    if (st.size > kMaxEntryBytes) {
        log::Errorf("[Assetbundle] {}: \"{}\" is {} bytes, over the {} byte limit", name_, e.path, st.size,
                    kMaxEntryBytes);
        return false;
    }
    zip_file_t* file = zip_fopen_index(zip_, e.zip_index, 0);
    if (!file) {
        log::Errorf("[Assetbundle] {}: cannot read \"{}\": {}", name_, e.path, zip_strerror(zip_));
        return false;
    }
    out.resize(static_cast<std::size_t>(st.size));
    zip_int64_t got = out.empty() ? 0 : zip_fread(file, out.data(), out.size());
    // One more read reaches the end of the data, where libzip compares the CRC; it must give 0.
    char extra = 0;
    // A short or failed first read skips the extra one and counts as damage. An empty entry still
    // makes it, with 0 expected both times.
    const zip_int64_t tail = got == static_cast<zip_int64_t>(out.size()) ? zip_fread(file, &extra, 1) : -1;
    if (got != static_cast<zip_int64_t>(out.size()) || tail != 0) {
        // libzip keeps the entry's error on the file, or hands it over only at close.
        const zip_error_t* error = zip_file_get_error(file);
        // The text is copied now because it belongs to the file, which is closed next.
        std::string why = error && zip_error_code_zip(error) != ZIP_ER_OK ? zip_file_strerror(file) : "";
        const int closed = zip_fclose(file);
        if (why.empty() && closed != 0) why = ZipErrorText(closed);
        if (why.empty())
            why = got < static_cast<zip_int64_t>(out.size()) ? "its data ends early" : "its data runs past its size";
        log::Errorf("[Assetbundle] {}: \"{}\" is damaged: {}", name_, e.path, why);
        // Callers get either the whole entry or nothing, not a partial read.
        out.clear();
        return false;
    }
    zip_fclose(file);
    return true;
}

std::shared_ptr<const void> AssetBundle::Cached(std::uint64_t key) {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(key);
    return it == cache_.end() ? nullptr : it->second;
}

void AssetBundle::Cache(std::uint64_t key, std::shared_ptr<const void> asset) {
    std::lock_guard lock(mutex_);
    // A load that finishes after Unload must not refill the cache; the flag is read under the lock
    // that Unload holds while clearing it.
    if (loaded_) cache_[key] = std::move(asset);
}

// Tries the indexed lookup first and the broad scan second; when both miss, LoadAssetAt turns npos
// into null. Decoders reach this through their context while mutex_ is free, which matters because
// the nested load locks it again and the mutex is not recursive.
std::shared_ptr<const Sprite> AssetBundle::SiblingSprite(std::string_view ref) {
    std::size_t i = FindEntry(ref, &Sprite::AcceptsExtension);
    if (i == npos) i = FindEntryBroad(ref, &Sprite::AcceptsExtension);
    return LoadAssetAt<Sprite>(i);
}

void AssetBundle::Unload(bool /*unloadAllLoadedObjects*/) {
    // Holders share their assets, so destroying them under a holder is never done: both
    // forms let go of the bundle's own references and close the archive.
    std::lock_guard lock(mutex_);
    loaded_ = false;
    cache_.clear();
    if (zip_) {
        // Must come before memory_ is cleared, since an archive opened from memory reads from
        // those bytes.
        zip_discard(zip_);
        zip_ = nullptr;
    }
    memory_.clear();
    // clear alone keeps the capacity; this asks for the memory back.
    memory_.shrink_to_fit();
}

void AssetBundle::DropUnusedAssets() {
    std::lock_guard lock(mutex_);
    // A count of 1 means the cache is the sole owner. Cached hands out its copies under the same
    // lock, so no new holder can come from there between the check and the erase.
    std::erase_if(cache_, [](const auto& kv) { return kv.second.use_count() == 1; });
}

}  // namespace mx
