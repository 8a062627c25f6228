/*
 * Turns JSON sound recipes into 16-bit mono WAV data. ExpandRecipes unrolls series into single
 * named sounds, Render mixes the layers of one sound into a float buffer, and WavBytes packs that
 * buffer. Layers add onto the same samples, so their gains count relative to each other until
 * Render scales the result to its peak. The noise layers of a sound draw in turn from one
 * generator, so reordering them changes the output. Unknown layer types, bad names and bad
 * durations throw.
 */
#include "Synth.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace sfx {

namespace {

using nlohmann::json;

// A small fixed generator: std's distributions differ between libraries, this does not.
class Noise {
public:
    // Zero must be replaced: the shifts and xors in Next would turn a zero state into zero
    // forever.
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    float Next() {  // -1..1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The top 24 bits fit a float exactly: 0 to 16777215 divided by 8388608 gives 0 to just
        // under 2, then shifted down by 1.
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.f;
    }

private:
    std::uint32_t state_;
};

// FNV-1a, relying on unsigned wraparound. Reading bytes as unsigned char gives the same hash
// whether or not plain char is signed.
std::uint32_t Fnv(const std::string& text) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

// A value of the wrong type, such as the string "0.5", counts as missing and gives the fallback;
// Range throws for it instead.
double Num(const json& j, const char* key, double fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<double>() : fallback;
}

// A value or a [from, to] pair swept across the layer.
std::pair<double, double> Range(const json& j, const char* key, double fallback) {
    auto it = j.find(key);
    if (it == j.end()) return {fallback, fallback};
    if (it->is_number()) return {it->get<double>(), it->get<double>()};
    if (it->is_array() && it->size() == 2) return {(*it)[0].get<double>(), (*it)[1].get<double>()};
    throw std::runtime_error(std::string("bad value for ") + key);
}

// Note 69 is 440 Hz and 81 is 880 Hz; fractions of a note work too, so transposes need not be
// whole.
double MidiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// Waves other than sine do not start at zero: at phase 0 the triangle and square are at 1 and the
// saw at -1. An unrecognised shape falls through to sine.
double Wave(const std::string& shape, double phase) {  // phase in cycles
    const double p = phase - std::floor(phase);
    if (shape == "triangle") return 4.0 * std::abs(p - 0.5) - 1.0;
    if (shape == "square") return p < 0.5 ? 1.0 : -1.0;
    if (shape == "saw") return 2.0 * p - 1.0;
    return std::sin(2.0 * std::numbers::pi * p);
}

// Attack ramp, then an exponential decay (time constant) or a hold, and a release at the end.
double Envelope(const json& layer, double t, double length) {
    const double attack = Num(layer, "attack", 0.003);
    const double decay = Num(layer, "decay", 0);
    const double release = Num(layer, "release", 0.01);
    double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    if (decay > 0 && t > attack) a *= std::exp(-(t - attack) / decay);
    if (release > 0 && t > length - release) a *= std::max(0.0, (length - t) / release);
    return a;
}

// Harmonic weights of a tone: [1] is a pure tone, [1, 0.5, 0.25] adds the 2nd and 3rd.
std::vector<double> Harmonics(const json& layer) {
    std::vector<double> h;
    if (auto it = layer.find("harmonics"); it != layer.end() && it->is_array())
        for (const auto& w : *it) h.push_back(w.get<double>());
    if (h.empty()) h.push_back(1.0);
    return h;
}

void AddTone(std::vector<float>& out, const json& layer, int rate, double start, double length, double f0,
             double f1, double gain) {
    const std::string shape = layer.value("wave", "sine");
    const std::vector<double> harmonics = Harmonics(layer);
    const double every = Num(layer, "every", 0);
    // A negative start begins at sample 0, but raw below still counts from the true start, so the
    // layer is entered partway through its envelope.
    const auto first = static_cast<std::size_t>(std::max(0.0, start) * rate);
    double phase = 0;
    for (std::size_t i = first; i < out.size(); ++i) {
        // `length` bounds the whole layer; with `every` it repeats within that bound.
        const double raw = static_cast<double>(i) / rate - start;
        if (raw >= length) break;
        const double t = every > 0 ? std::fmod(raw, every) : raw;
        const double span = every > 0 ? every : length;
        const double k = span > 0 ? t / span : 0;
        // With both ends positive the sweep covers equal musical intervals in equal times: 220 to
        // 880 passes 440 halfway, where a linear sweep would be at 550. Otherwise the ratio is
        // unusable and the sweep is linear.
        const double f = f0 > 0 && f1 > 0 ? f0 * std::pow(f1 / f0, k) : f0 + (f1 - f0) * k;
        if (every > 0 && t * rate < 1.0) phase = 0;  // each repeat starts alike
        // Phase is accumulated sample by sample rather than computed as f * t, which would give
        // the wrong pitch while f is changing.
        phase += f / rate;
        double v = 0;
        for (std::size_t h = 0; h < harmonics.size(); ++h) v += harmonics[h] * Wave(shape, phase * (h + 1));
        out[i] += static_cast<float>(gain * Envelope(layer, t, span) * v);
    }
}

// Filters white noise with a one-pole low-pass and an optional high-pass. With `every`, the cutoff
// sweep and envelope restart on each repeat, but the filter state and the noise run on.
void AddNoise(std::vector<float>& out, const json& layer, int rate, Noise& noise, double gain) {
    const double start = Num(layer, "start", 0);
    const double length = Num(layer, "length", static_cast<double>(out.size()) / rate - start);
    const double every = Num(layer, "every", 0);
    const auto [lp0, lp1] = Range(layer, "lowpass", rate / 2.0);
    const double hp = Num(layer, "highpass", 0);
    double low = 0, high_in = 0, high_out = 0;
    const auto first = static_cast<std::size_t>(std::max(0.0, start) * rate);
    for (std::size_t i = first; i < out.size(); ++i) {
        const double raw = static_cast<double>(i) / rate - start;
        if (raw >= length) break;
        const double t = every > 0 ? std::fmod(raw, every) : raw;
        const double span = every > 0 ? every : length;
        const float white = noise.Next();
        const double k = span > 0 ? t / span : 0;
        // Sweeps by ratio, so both ends need to be above zero: 8000 to 500 passes 2000 halfway.
        const double cutoff = lp0 * std::pow(lp1 / lp0, k);
        // The default cutoff of half the rate gives an alpha of about 0.957, so the noise passes
        // almost unfiltered.
        const double alpha = 1.0 - std::exp(-2.0 * std::numbers::pi * cutoff / rate);
        low += alpha * (white - low);
        double v = low;
        if (hp > 0) {  // one-pole high-pass after the low-pass
            const double r = std::exp(-2.0 * std::numbers::pi * hp / rate);
            high_out = r * (high_out + v - high_in);
            // high_in keeps the previous low-passed sample, so it may be updated only after
            // high_out has used the difference; a constant input fades out.
            high_in = v;
            v = high_out;
        }
        out[i] += static_cast<float>(gain * Envelope(layer, t, span) * v);
    }
}

void AddLayer(std::vector<float>& out, const json& layer, int rate, Noise& noise, double transpose) {
    const std::string type = layer.value("type", "");
    const double gain = Num(layer, "gain", 0.5);
    // A transpose of 12 gives 2.0. Scaling both ends of a tone keeps the ratio of its sweep; noise
    // layers ignore transpose.
    const double pitch = std::pow(2.0, transpose / 12.0);
    if (type == "noise") {
        AddNoise(out, layer, rate, noise, gain);
    } else if (type == "tone") {
        const double start = Num(layer, "start", 0);
        const double length = Num(layer, "length", static_cast<double>(out.size()) / rate - start);
        auto [f0, f1] = Range(layer, "freq", 440);
        AddTone(out, layer, rate, start, length, f0 * pitch, f1 * pitch, gain);
    } else if (type == "notes") {
        // A run of notes (MIDI numbers), one every `step` seconds, each `length` long.
        const double start = Num(layer, "start", 0);
        const double step = Num(layer, "step", 0.1);
        // By default each note lasts two steps and so overlaps the next one.
        const double length = Num(layer, "length", step * 2);
        const double bend = Num(layer, "bend", 0);  // semitones glided over each note
        const json& notes = layer.at("notes");
        for (std::size_t n = 0; n < notes.size(); ++n) {
            const double f = MidiHz(notes[n].get<double>() + transpose);
            AddTone(out, layer, rate, start + step * static_cast<double>(n), length, f,
                    f * std::pow(2.0, bend / 12.0), gain);
        }
    } else {
        throw std::runtime_error("unknown layer type \"" + type + "\"");
    }
}

}  // namespace

std::vector<Sound> ExpandRecipes(const json& doc) {
    std::vector<Sound> sounds;
    for (const json& recipe : doc.at("sounds")) {
        const std::string name = recipe.at("name").get<std::string>();
        if (auto series = recipe.find("series"); series != recipe.end()) {
            // {"from": 1, "count": 14, "semitones": 1}: one sound per n, each step higher.
            const int from = series->value("from", 1);
            const int count = series->at("count").get<int>();
            const double step = series->value("semitones", 1.0);
            // Found once in the unexpanded name and reused for each copy, which starts from that
            // same name. Only the first {n} is replaced.
            const auto mark = name.find("{n}");
            if (mark == std::string::npos) throw std::runtime_error(name + ": a series name needs {n}");
            for (int i = 0; i < count; ++i) {
                json one = recipe;
                one.erase("series");
                std::string each = name;
                each.replace(mark, 3, std::to_string(from + i));
                one["name"] = each;
                // Steps count from i, not from the number in the name: with from 1, count 14 and
                // one semitone, sound 1 keeps the recipe's own transpose and sound 14 is 13
                // higher.
                one["transpose"] = recipe.value("transpose", 0.0) + step * i;
                sounds.push_back({each, std::move(one)});
            }
        } else {
            sounds.push_back({name, recipe});
        }
    }
    // Checked after expansion, so the finished names are tested; one bad name rejects the whole
    // document.
    for (const Sound& s : sounds)
        if (s.name.empty() || s.name.find_first_of("/\\.") != std::string::npos)
            throw std::runtime_error("bad sound name \"" + s.name + "\"");
    return sounds;
}

std::vector<float> Render(const Sound& sound, int rate, std::uint32_t seed) {
    const json& r = sound.recipe;
    const double duration = r.at("duration").get<double>();
    const bool loop = r.value("loop", false);
    const double crossfade = loop ? Num(r, "crossfade", 0.05) : 0.0;
    const auto length = static_cast<std::size_t>(std::lround(duration * rate));
    // A loop is rendered this much longer than asked, and the extra samples are blended into its
    // start. The crossfade must be shorter than the sound.
    const auto extra = static_cast<std::size_t>(std::lround(crossfade * rate));
    if (length == 0 || extra >= length) throw std::runtime_error(sound.name + ": bad duration");

    std::vector<float> out(length + extra, 0.f);
    // Mixing in the name gives each sound its own noise, independent of the other sounds in the
    // document; renaming a sound changes its noise.
    Noise noise(seed ^ Fnv(sound.name));
    const double transpose = Num(r, "transpose", 0);
    for (const json& layer : r.at("layers")) AddLayer(out, layer, rate, noise, transpose);

    if (loop) {
        // Seamless: the tail past the loop point fades into the head, so the last sample
        // leads into the first as the rendered sound ran on.
        for (std::size_t i = 0; i < extra; ++i) {
            // At i = 0 the weight is 0, so the first sample becomes out[length], the one rendered
            // right after the last sample kept. The weight then moves to the original head.
            const float w = static_cast<float>(i) / static_cast<float>(extra);
            out[i] = out[i] * w + out[length + i] * (1.f - w);
        }
    }
    out.resize(length);
    if (!loop) {
        // Notes that ring past the end would stop with a click: close on a short fade.
        const std::size_t tail = std::min(length, static_cast<std::size_t>(rate / 100));
        for (std::size_t i = 0; i < tail; ++i) out[length - 1 - i] *= static_cast<float>(i) / tail;
    }

    float peak = 0;
    for (float v : out) peak = std::max(peak, std::abs(v));
    const double target = Num(r, "peak", 0.8);
    // Silence is left alone, as there is no peak to divide by. A peak of 1.6 with the default
    // target halves every sample.
    if (peak > 0)
        for (float& v : out) v = static_cast<float>(v * target / peak);
    return out;
}

std::string WavBytes(const std::vector<float>& samples, int rate) {
    std::string b;
    // Shifting out the low byte first writes little-endian, as WAV requires, whatever the host's
    // byte order.
    auto u32 = [&b](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&b](std::uint16_t v) {
        b.push_back(static_cast<char>(v & 0xFF));
        b.push_back(static_cast<char>(v >> 8));
    };
    const auto data = static_cast<std::uint32_t>(samples.size() * 2);
    b += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36.
    u32(36 + data);
    b += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<std::uint32_t>(rate));
    // Bytes per second, at two bytes for each mono sample.
    u32(static_cast<std::uint32_t>(rate * 2));
    u16(2);
    u16(16);
    b += "data";
    u32(data);
    for (float v : samples) {
        // Clamping keeps a recipe peak above 1 from wrapping around in 16 bits. Full scale is
        // 32767 either way, so -32768 is not produced.
        const long s = std::lround(std::clamp(v, -1.f, 1.f) * 32767.f);
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(s)));
    }
    return b;
}

}  // namespace sfx
