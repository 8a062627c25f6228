#pragma once
// A sound from a bundle or the shipped resources: a PCM WAV whose header is read at load
// (format, frames, length in seconds) and whose samples are decoded for the mixer once, on
// first play with an audio device. Shared by every holder; the mixer's copy goes with the
// last holder. A missing or broken WAV logs one warning per asset and loads as nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/bundle/AssetLoadContext.hpp"

struct Mix_Chunk;

namespace mx {

class AudioClip {
public:
    static constexpr std::string_view kDefaultExtension = "";
    static bool AcceptsExtension(std::string_view ext) { return ext == "wav"; }
    static std::shared_ptr<const AudioClip> Decode(const AssetLoadContext& ctx);

    // Header facts of a WAV; ok is false (with a reason) when it is not one we can play.
    struct Header {
        bool ok = false;
        std::string error;
        int channels = 0;
        int sample_rate = 0;
        int bits_per_sample = 0;
        std::uint64_t frames = 0;
    };
    static Header ReadHeader(std::string_view bytes);

    AudioClip(std::string clip_name, std::string wav_bytes, Header header);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // The asset's name: its file name without extension.
    const std::string& Name() const { return name_; }
    double Length() const;  // seconds
    int Channels() const { return header_.channels; }
    int SampleRate() const { return header_.sample_rate; }
    int BitsPerSample() const { return header_.bits_per_sample; }
    std::uint64_t Frames() const { return header_.frames; }

    // The mixer's copy, made on first call (null when the mixer rejects the data; logged once).
    // Only the audio engine calls this, with the device open.
    Mix_Chunk* Chunk() const;

private:
    std::string name_;
    std::string bytes_;
    Header header_;
    mutable Mix_Chunk* chunk_ = nullptr;
    mutable bool chunk_failed_ = false;
};

}  // namespace mx
