#pragma once
// The card art of fronts "012".."017" and backs "001".."004": 52 face SVGs and their 52 face
// templates per front, one SVG per back, as files below the generated bundles folder (the packer turns the SVGs into PNG).
// Images are 288x400 px, twice the 144x200 design-px card. Everything is plain text made
// without clocks or randomness, so every run gives the same bytes.

#include <filesystem>
#include <string>
#include <string_view>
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
    // The same for one front ("012".."017") or back ("001".."004") style.
    static std::string FaceSvg(std::string_view front, int suit, int rank);
    static std::string FacePrefab(std::string_view front, int suit, int rank);
    static std::string BackSvg(std::string_view back);
    static std::vector<std::string> Fronts();
    static std::vector<std::string> Backs();

    // The 52 textures, the 52 templates and the back, in a fixed order.
    static std::vector<File> Files();

    // Writes Files() below root. A file that already holds the same bytes is left alone, so
    // its time stamp (and the packed bundle) stays as it was. False with a message when a
    // file can't be written.
    static bool Write(const std::filesystem::path& root, std::string& error);
};
