// sfxgen: synthesises the game's sound effects from a recipes document into WAV files.
//   sfxgen --recipes assets/sounds/recipes.json --out <dir> [--stamp <file>]
//   sfxgen --recipes assets/sounds/recipes.json --list     (the file names it would write)
// Files whose bytes are unchanged are left alone, so the bundle is repacked only on change.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "Synth.hpp"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool WriteIfChanged(const fs::path& file, const std::string& bytes) {
    std::error_code ec;
    if (fs::exists(file, ec) && ReadAll(file) == bytes) return true;
    const fs::path tmp = file.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    fs::rename(tmp, file, ec);
    return !ec;
}

int Usage() {
    std::cerr << "usage: sfxgen --recipes FILE (--out DIR [--stamp FILE] | --list)\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path recipes, out, stamp;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--list") {
            list = true;
        } else if (i + 1 < argc && arg == "--recipes") {
            recipes = argv[++i];
        } else if (i + 1 < argc && arg == "--out") {
            out = argv[++i];
        } else if (i + 1 < argc && arg == "--stamp") {
            stamp = argv[++i];
        } else {
            return Usage();
        }
    }
    if (recipes.empty() || (out.empty() && !list)) return Usage();

    try {
        const nlohmann::json doc = nlohmann::json::parse(ReadAll(recipes));
        const int rate = doc.value("sample_rate", 44100);
        const auto seed = doc.value("seed", std::uint32_t{1});
        const auto sounds = sfx::ExpandRecipes(doc);
        if (list) {
            for (const auto& s : sounds) std::cout << s.name << ".wav\n";
            return 0;
        }
        fs::create_directories(out);
        // A sound dropped from the recipes must not linger in the bundle.
        std::set<std::string> wanted;
        for (const auto& s : sounds) wanted.insert(s.name + ".wav");
        for (const auto& entry : fs::directory_iterator(out))
            if (entry.path().extension() == ".wav" && !wanted.contains(entry.path().filename().string()))
                fs::remove(entry.path());
        for (const auto& s : sounds) {
            const fs::path file = out / (s.name + ".wav");
            if (!WriteIfChanged(file, sfx::WavBytes(sfx::Render(s, rate, seed), rate))) {
                std::cerr << "sfxgen: cannot write " << file << "\n";
                return 1;
            }
        }
        if (!stamp.empty()) std::ofstream(stamp, std::ios::trunc) << sounds.size() << " sounds\n";
    } catch (const std::exception& e) {
        std::cerr << "sfxgen: " << recipes << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
