#pragma once
// The card art of front "012" and back "001": 52 face SVGs, their 52 face templates and the
// back SVG, as files below the generated bundles folder (the packer turns the SVGs into PNG).
// Images are 288x400 px, twice the 144x200 design-px card. Everything is plain text made
// without clocks or randomness, so every run gives the same bytes.

#include <filesystem>
#include <string>
#include <vector>

class CardArt {
public:
    static constexpr int kWidth = 288;
    static constexpr int kHeight = 400;
    static constexpr int kDesignWidth = 144;
    static constexpr int kDesignHeight = 200;

    struct File {
        std::string path;  // relative to the generated bundles folder, "<bundle>/<path in bundle>"
        std::string text;
    };

    // "poker_{suit + 1}_{rank + 1}": suit 0..3 (spades, hearts, clubs, diamonds), rank 0 (ace)..12 (king).
    static std::string FaceName(int suit, int rank);
    static std::string FaceSvg(int suit, int rank);
    static std::string FacePrefab(int suit, int rank);
    static std::string BackSvg();

    // The 52 textures, the 52 templates and the back, in a fixed order.
    static std::vector<File> Files();

    // Writes Files() below root. A file that already holds the same bytes is left alone, so
    // its time stamp (and the packed bundle) stays as it was. False with a message when a
    // file can't be written.
    static bool Write(const std::filesystem::path& root, std::string& error);
};
