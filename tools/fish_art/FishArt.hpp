#pragma once
// The fish and plant art: from a description document (assets/fish/fish_art.json) it draws
// every fish on one of five rigs (tang, dart, puffer, ray, longfin) and every background plant
// on a stalk rig, each as an SVG sheet of parts, a skeleton ("<id>.skeleton.json": bones,
// slots, regions on the sheet, animations) and, for fish, the template "<id>.prefab" (a root
// rect of the art's size, pivot centre, and a child "skeleton" with the SkeletalGraphic).
// Art faces right. Fish go into the generated bundle "fish_<id>"; plants into the bundle the
// document names. Plain text made without clocks or randomness: every run gives the same bytes.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class FishArt {
public:
    struct File {
        std::string path;  // relative to the generated bundles folder, "<bundle>/<path in bundle>"
        std::string text;
    };

    // Every file the document asks for, in document order; empty with a message in `error`
    // when the document is unreadable or describes something that can't be drawn.
    static std::vector<File> Files(std::string_view document, std::string& error);
    static std::vector<File> FilesFromPath(const std::filesystem::path& document, std::string& error);

    // Writes Files below root. A file that already holds the same bytes is left alone, so its
    // time stamp (and the packed bundle) stays as it was. False with a message otherwise.
    static bool Write(const std::vector<File>& files, const std::filesystem::path& root, std::string& error);

    // The names of the swim, second swim and tap animations every fish carries.
    static constexpr std::string_view kSwim = "youdong1";
    static constexpr std::string_view kSwimTwo = "youdong2";
    static constexpr std::string_view kTap = "dianji_fangda";
    static constexpr std::string_view kSway = "sway";
};
