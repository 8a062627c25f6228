// Asset bundles: any bytes open as a bundle or are refused; every entry of an opened one
// loads or is refused, whatever it claims to be.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Log.hpp"
#include "engine/bundle/AssetBundle.hpp"
#include "engine/bundle/BytesAsset.hpp"
#include "engine/bundle/TextAsset.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mx::log::SetConsole(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto bundle = mx::AssetBundle::OpenMemory(std::string(reinterpret_cast<const char*>(data), size), "fuzz.assetbundle");
    if (!bundle) return 0;
    std::size_t entries = 0;
    for (const std::string& name : bundle->GetAllAssetNames()) {
        if (++entries > 64) break;
        (void)bundle->Contains(name);
        (void)bundle->LoadAsset<mx::TextAsset>(name);
        (void)bundle->LoadAsset<mx::BytesAsset>(name);
    }
    return 0;
}
