#pragma once
// Which bundles ship with the game: builds_local (shipped, never downloaded) and
// builds_files_both (shipped, replaceable by newer server versions), read once from the
// shipped text resources of those names: one name per line, trimmed, empty lines dropped.

#include <string>
#include <string_view>
#include <vector>

#include "framework/SingletonClass.hpp"

class StreamAssetHelper : public SingletonClass<StreamAssetHelper> {
public:
    static constexpr std::string_view TypeName = "StreamAssetHelper";

    std::vector<std::string> builds_files_both;
    std::vector<std::string> builds_local;

    // Some builds_local entry matches by FileHelper::IsSameFile.
    bool IsAtLocal(std::string_view fileName) const;
    // The bundle root's own bundle (<root>.assetbundle), or a builds_files_both entry.
    bool IsAtBoth(std::string_view fileName) const;
    bool IsAtStreamAsset(std::string_view fileName) const {
        return IsAtBoth(fileName) || IsAtLocal(fileName);
    }

    // One list's text as names (public for tests of the format).
    static std::vector<std::string> ParseList(std::string_view text);

private:
    friend class SingletonClass<StreamAssetHelper>;
    StreamAssetHelper();
};
