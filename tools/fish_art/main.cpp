// fish_art --art FILE --out DIR [--stamp FILE]
// Draws the fish and plants the art document describes below the generated bundles folder
// DIR; run by the build before the bundles are packed.

#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "FishArt.hpp"

int main(int argc, char** argv) {
    std::string art, out, stamp;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc) {
            std::cerr << "fish_art: " << arg << " needs a value\n";
            return 2;
        }
        if (arg == "--art") {
            art = argv[++i];
        } else if (arg == "--out") {
            out = argv[++i];
        } else if (arg == "--stamp") {
            stamp = argv[++i];
        } else {
            std::cerr << "fish_art: unknown option " << arg << "\n";
            return 2;
        }
    }
    if (art.empty() || out.empty()) {
        std::cerr << "usage: fish_art --art FILE --out DIR [--stamp FILE]\n";
        return 2;
    }
    std::string error;
    const auto files = FishArt::FilesFromPath(art, error);
    if (files.empty()) {
        std::cerr << "fish_art: " << (error.empty() ? "the document draws nothing" : error) << "\n";
        return 1;
    }
    if (!FishArt::Write(files, out, error)) {
        std::cerr << "fish_art: " << error << "\n";
        return 1;
    }
    if (!stamp.empty()) {
        std::ofstream s(stamp, std::ios::trunc);
        s << files.size() << " files\n";
        if (!s) {
            std::cerr << "fish_art: cannot write " << stamp << "\n";
            return 1;
        }
    }
    return 0;
}
