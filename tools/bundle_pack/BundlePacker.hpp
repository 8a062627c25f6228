#pragma once
// Packs content folders into one ".assetbundle" zip. A file at <source>/<path> becomes the
// entry "assets/builds/<path>" in lower case; an SVG becomes a PNG at its declared size
// (rsvg-convert). Output is deterministic: entries sorted, fixed times and attributes, so
// an unchanged rebuild is byte-identical; an identical result leaves the old file's bytes.

#include <filesystem>
#include <string>
#include <vector>

class BundlePacker {
public:
    struct Options {
        std::vector<std::filesystem::path> sources;  // missing folders are skipped
        std::filesystem::path output;
        std::string rsvg_convert = "rsvg-convert";
    };

    // False with a message on stderr when a file can't be read, converted or two files
    // would make one entry.
    static bool Pack(const Options& options);

    // The entry path of a file below a source folder ("config/sounds.csv" ->
    // "assets/builds/config/sounds.csv", "ui/x.svg" -> "assets/builds/ui/x.png").
    static std::string EntryPath(const std::string& relative);

private:
    // Pack, with a scratch folder that the caller removes afterwards.
    static bool PackWith(const Options& options, const std::filesystem::path& work);
};
