// The arrows of the house map point one way. The rules core stays a pure library: every
// include under src/board/core is the standard library, nlohmann-json or the core
// itself. The engine includes only itself, the platform stand-ins only themselves and the
// engine, and neither names a game folder. A wrong include fails this test (and with it
// `make test`).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace {

bool Allowed(const std::string& target, bool angled) {
    if (!angled) return target.rfind("board/core/", 0) == 0;
    if (target.rfind("nlohmann/", 0) == 0) return true;
    // Standard headers have no extension and no directory (<vector>, <cstdint>).
    return target.find('/') == std::string::npos && target.find('.') == std::string::npos;
}

// The folders of the game itself, which nothing below them may include.
const std::vector<std::string> kGameFolders{"app/",      "aquarium/", "board/",   "debug/",
                                             "events/",   "framework/", "screens/", "services/"};

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

// Quoted includes must start with one of `own`; no include, quoted or angled, names a game folder.
bool AllowedBelowGame(const std::string& target, bool angled, const std::vector<std::string>& own) {
    for (const auto& game : kGameFolders)
        if (StartsWith(target, game)) return false;
    if (angled) return true;  // libraries: SDL, spdlog, libcurl...
    for (const auto& prefix : own)
        if (StartsWith(target, prefix)) return true;
    return false;
}

// Every include line under src/<folder>, checked; the count of files read.
int CheckIncludes(const std::string& folder, const std::function<bool(const std::string&, bool)>& allowed) {
    const std::filesystem::path root = std::filesystem::path(MX_SOURCE_DIR) / "src" / folder;
    EXPECT_TRUE(std::filesystem::is_directory(root)) << root;
    if (!std::filesystem::is_directory(root)) return 0;
    const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            EXPECT_TRUE(allowed(m[2], m[1] == "<"))
                << folder << "/" << entry.path().lexically_relative(root).string() << ":" << number
                << " includes " << m[2];
        }
    }
    return files;
}

TEST(CoreIsolation, IncludesOnlyTheStandardLibraryJsonAndItself) {
    EXPECT_GT(CheckIncludes("board/core", Allowed), 0);
}

TEST(CoreIsolation, TheEngineAndThePlatformIncludeNothingOfTheGame) {
    EXPECT_GT(CheckIncludes("engine",
                            [](const std::string& t, bool angled) {
                                return AllowedBelowGame(t, angled, {"engine/"});
                            }),
              0);
    EXPECT_GT(CheckIncludes("platform",
                            [](const std::string& t, bool angled) {
                                return AllowedBelowGame(t, angled, {"platform/", "engine/"});
                            }),
              0);
}

TEST(CoreIsolation, TheCheckRefusesEngineIncludes) {
    EXPECT_FALSE(Allowed("engine/Log.hpp", false));
    EXPECT_FALSE(Allowed("SDL2/SDL.h", true));
    EXPECT_FALSE(Allowed("spdlog/spdlog.h", true));
    EXPECT_FALSE(Allowed("framework/Node.hpp", false));
    EXPECT_TRUE(Allowed("vector", true));
    EXPECT_TRUE(Allowed("nlohmann/json.hpp", true));
    EXPECT_FALSE(AllowedBelowGame("framework/Localization.hpp", false, {"engine/"}));
    EXPECT_FALSE(AllowedBelowGame("platform/Services.hpp", false, {"engine/"}));
    EXPECT_FALSE(AllowedBelowGame("board/core/Card.hpp", true, {"engine/"}));
    EXPECT_TRUE(AllowedBelowGame("engine/Node.hpp", false, {"platform/", "engine/"}));
    EXPECT_TRUE(AllowedBelowGame("SDL.h", true, {"engine/"}));
}

}  // namespace
