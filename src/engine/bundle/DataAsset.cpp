#include "engine/bundle/DataAsset.hpp"

#include "engine/Log.hpp"

namespace mx {

std::shared_ptr<const DataAsset> DataAsset::Decode(const AssetLoadContext& ctx) {
    auto asset = std::make_shared<DataAsset>();
    asset->name = AssetNameOf(ctx.path);
    asset->json = nlohmann::ordered_json::parse(ctx.bytes, nullptr, false);
    if (asset->json.is_discarded()) {
        log::Errorf("[Assetbundle] {} is not valid JSON", ctx.path);
        return nullptr;
    }
    return asset;
}

}  // namespace mx
