/*
 * Reads table text from the asset lookup unless a source function is set; with one set, bundles
 * are not touched at all.
 */
#include "events/TableAsset.hpp"

#include <utility>

#include "engine/bundle/TextAsset.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/LoaderHelper.hpp"

std::optional<std::string> TableAsset::Text(std::string_view name) {
    // The source's answer is final: an empty one does not fall back to the assets.
    if (source_) return source_(name);
    auto asset = LoaderHelper::GetAsset<mx::TextAsset>(name);
    if (!asset) return std::nullopt;
    return asset->text;
}

void TableAsset::LoadBundleIfLocal(std::string_view bundle_file) {
    if (source_) return;
    if (AssetbundleHelper::IsAtLocal(bundle_file)) AssetbundleHelper::LoadBundleNow(bundle_file);
}

mx::Routine TableAsset::WaitForBundle(std::string bundle_file) {
    // Ends without waiting, so a caller must still expect Text to find nothing.
    if (source_ || !AssetbundleHelper::IsAtLocal(bundle_file)) co_return;
    co_await AssetbundleHelper::LoadingBundleWithAzure(bundle_file);
}

void TableAsset::SetSourceForTests(Source source) {
    source_ = std::move(source);
}
