// card_art --out DIR [--stamp FILE]
// Writes the card faces, their templates and the card back below the generated bundles
// folder DIR; run by the build before the bundles are packed.

#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "CardArt.hpp"

int main(int argc, char** argv) {
    std::string out;
    std::string stamp;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc) {
            std::cerr << "card_art: " << arg << " needs a value\n";
            return 2;
        }
        if (arg == "--out") {
            out = argv[++i];
        } else if (arg == "--stamp") {
            stamp = argv[++i];
        } else {
            std::cerr << "card_art: unknown option " << arg << "\n";
            return 2;
        }
    }
    if (out.empty()) {
        std::cerr << "usage: card_art --out DIR [--stamp FILE]\n";
        return 2;
    }
    std::string error;
    if (!CardArt::Write(out, error)) {
        std::cerr << "card_art: " << error << "\n";
        return 1;
    }
    if (!stamp.empty()) {
        std::ofstream s(stamp, std::ios::trunc);
        s << CardArt::Files().size() << " files\n";
        if (!s) {
            std::cerr << "card_art: cannot write " << stamp << "\n";
            return 1;
        }
    }
    return 0;
}
