// bundle_pack --out FILE [--src DIR]... [--rsvg PROGRAM]
// Packs the folders into one bundle; run by the build for every assets/bundles/<name>/.

#include <iostream>
#include <string_view>

#include "BundlePacker.hpp"

int main(int argc, char** argv) {
    BundlePacker::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc) {
            std::cerr << "bundle_pack: " << arg << " needs a value\n";
            return 2;
        }
        if (arg == "--out") {
            options.output = argv[++i];
        } else if (arg == "--src") {
            options.sources.emplace_back(argv[++i]);
        } else if (arg == "--rsvg") {
            options.rsvg_convert = argv[++i];
        } else {
            std::cerr << "bundle_pack: unknown option " << arg << "\n";
            return 2;
        }
    }
    if (options.output.empty()) {
        std::cerr << "usage: bundle_pack --out FILE [--src DIR]... [--rsvg PROGRAM]\n";
        return 2;
    }
    return BundlePacker::Pack(options) ? 0 : 1;
}
