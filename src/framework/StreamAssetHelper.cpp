/*
 * Answers whether a bundle file name is on one of two shipped name lists. The constructor fills
 * both lists through ReadList and ParseList, and the queries scan them with
 * FileHelper::IsSameFile, which alone decides when two names are equal. A missing list resource is
 * logged and leaves its list empty.
 */
#include "framework/StreamAssetHelper.hpp"

#include "engine/FileHelper.hpp"
#include "engine/Log.hpp"
#include "engine/TableReader.hpp"
#include "engine/bundle/Resources.hpp"
#include "engine/bundle/TextAsset.hpp"
#include "framework/PlatformHelper.hpp"

namespace {

std::vector<std::string> ReadList(std::string_view resource) {
    auto asset = mx::Resources::Load<mx::TextAsset>(resource);
    if (!asset) {
        mx::log::Warningf("[Assetbundle] shipped list \"{}\" is missing: no bundle counts as shipped there",
                          resource);
        return {};
    }
    return StreamAssetHelper::ParseList(asset->text);
}

bool AnyMatch(const std::vector<std::string>& names, std::string_view fileName) {
    for (const std::string& name : names) {
        if (mx::FileHelper::IsSameFile(name, fileName)) return true;
    }
    return false;
}

}  // namespace

StreamAssetHelper::StreamAssetHelper()
    : builds_files_both(ReadList("builds_files_both")), builds_local(ReadList("builds_local")) {}

std::vector<std::string> StreamAssetHelper::ParseList(std::string_view text) {
    std::vector<std::string> names;
    mx::TableReader reader(text, {mx::EmptyLines::Drop, mx::Trim::None, 0, "stream asset list"});
    for (std::size_t i = 0; i < reader.LineCount(); ++i) {
        // The reader is told not to trim, so a line of blanks can still arrive here and is dropped
        // only after trimming.
        std::string_view line = mx::TableReader::TrimView(reader.Row(i).Line());
        if (!line.empty()) names.emplace_back(line);
    }
    return names;
}

bool StreamAssetHelper::IsAtLocal(std::string_view fileName) const {
    return AnyMatch(builds_local, fileName);
}

bool StreamAssetHelper::IsAtBoth(std::string_view fileName) const {
    // Checked before the list, so the root bundle counts even when the list is empty or missing.
    if (mx::FileHelper::IsSameFile(fileName, PlatformHelper::GetBundleRootPath() + ".assetbundle"))
        return true;
    return AnyMatch(builds_files_both, fileName);
}
