#include "events/TableAsset.hpp"

#include <utility>

#include "events/Placeholder.hpp"

std::optional<std::string> TableAsset::Text(std::string_view name) {
    if (source_) return source_(name);
    // The asset lookup joins here once bundles load.
    Placeholder::WarnOnce("TableAsset::Text");
    return std::nullopt;
}

void TableAsset::LoadBundleIfLocal(std::string_view bundle_file) {
    (void)bundle_file;
    if (source_) return;
    Placeholder::WarnOnce("TableAsset::LoadBundleIfLocal");
}

void TableAsset::SetSourceForTests(Source source) {
    source_ = std::move(source);
}
