// The rules core stays a pure library: every include under src/board/core is the
// standard library, nlohmann-json or the core itself. An engine or platform include
// fails this test (and with it `make test`).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

bool Allowed(const std::string& target, bool angled) {
    if (!angled) return target.rfind("board/core/", 0) == 0;
    if (target.rfind("nlohmann/", 0) == 0) return true;
    // Standard headers have no extension and no directory (<vector>, <cstdint>).
    return target.find('/') == std::string::npos && target.find('.') == std::string::npos;
}

TEST(CoreIsolation, IncludesOnlyTheStandardLibraryJsonAndItself) {
    const std::filesystem::path root = std::filesystem::path(MX_SOURCE_DIR) / "src/board/core";
    ASSERT_TRUE(std::filesystem::is_directory(root));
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
            EXPECT_TRUE(Allowed(m[2], m[1] == "<"))
                << entry.path().filename().string() << ":" << number << " includes " << m[2];
        }
    }
    EXPECT_GT(files, 0);
}

TEST(CoreIsolation, TheCheckRefusesEngineIncludes) {
    EXPECT_FALSE(Allowed("engine/Log.hpp", false));
    EXPECT_FALSE(Allowed("SDL2/SDL.h", true));
    EXPECT_FALSE(Allowed("spdlog/spdlog.h", true));
    EXPECT_FALSE(Allowed("framework/Node.hpp", false));
    EXPECT_TRUE(Allowed("vector", true));
    EXPECT_TRUE(Allowed("nlohmann/json.hpp", true));
}

}  // namespace
