#pragma once
// The sound synthesiser behind sfxgen: renders one recipe (layers of filtered noise, tones
// and note runs, each with its own envelope) to mono samples in -1..1, and writes 16-bit
// PCM WAV files. Same recipe and seed, same samples, on every machine.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sfx {

struct Sound {
    std::string name;
    nlohmann::json recipe;  // the recipe with any series expanded (name and transpose set)
};

// Every sound the recipes document names, series expanded ("collect_a_card_{n}").
// Throws std::runtime_error on a malformed document.
std::vector<Sound> ExpandRecipes(const nlohmann::json& doc);

// Renders one sound at `rate` samples per second, seeded from `seed` and the sound's name.
std::vector<float> Render(const Sound& sound, int rate, std::uint32_t seed);

// 16-bit mono PCM WAV bytes.
std::string WavBytes(const std::vector<float>& samples, int rate);

}  // namespace sfx
