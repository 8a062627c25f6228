/*
 * Turns WAV bytes into a playable clip in two stages. Decode walks the RIFF chunks for the header
 * and keeps the raw bytes; Chunk later hands those bytes to the mixer and remembers the result,
 * success or failure. That memory is changed without a lock, so calls to Chunk on one clip must
 * not overlap.
 */
#include "engine/audio/AudioClip.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <mutex>
#include <set>

#include "engine/Log.hpp"

namespace mx {

namespace {

// Does no bounds check: the caller must know that four bytes exist at the offset. Bytes 44 AC 00
// 00 give 0xAC44, which is 44100.
std::uint32_t Le32(std::string_view b, std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t Le16(std::string_view b, std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// One warning per asset, however often a broken one is asked for.
void WarnOnce(const std::string& path, const std::string& why) {
    static std::mutex mutex;
    static std::set<std::string> warned;
    std::lock_guard lock(mutex);
    // insert reports true just for a path not seen before, so a second reason for the same path is
    // not logged.
    if (warned.insert(path).second) log::Warningf("[Audio] {} cannot be played: {}", path, why);
}

}  // namespace

AudioClip::Header AudioClip::ReadHeader(std::string_view b) {
    Header h;
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        h.error = "not a RIFF WAVE file";
        return h;
    }
    bool have_fmt = false;
    int format = 0, block_align = 0;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::string_view id = b.substr(at, 4);
        // Held in 64 bits so that rounding an odd size up cannot wrap.
        const std::uint64_t size = Le32(b, at + 4);
        const std::size_t body = at + 8;
        const std::uint64_t available = b.size() - body;
        if (id == "fmt ") {
            // Both the declared size and the bytes really present must cover the 16 bytes read
            // below.
            if (size < 16 || available < 16) {
                h.error = "short fmt chunk";
                return h;
            }
            format = Le16(b, body);
            h.channels = Le16(b, body + 2);
            h.sample_rate = static_cast<int>(Le32(b, body + 4));
            block_align = Le16(b, body + 12);
            h.bits_per_sample = Le16(b, body + 14);
            // 0xFFFE is the extensible form; its real format code sits at offset 24, hence the
            // need for 26 bytes.
            if (format == 0xFFFE && size >= 26 && available >= 26) format = Le16(b, body + 24);
            have_fmt = true;
        } else if (id == "data") {
            if (!have_fmt) {
                h.error = "data before fmt";
                return h;
            }
            // A writer that died early leaves a size past the end: play what is there.
            const std::uint64_t data = size < available ? size : available;
            if (format != 1 && format != 3) {
                h.error = "unsupported sample format " + std::to_string(format);
                return h;
            }
            if (h.channels <= 0 || h.sample_rate <= 0 || block_align <= 0 || h.bits_per_sample <= 0) {
                h.error = "bad fmt values";
                return h;
            }
            // Whole frames only: 176400 bytes at 4 bytes per frame give 44100, and a trailing
            // partial frame is dropped.
            h.frames = data / static_cast<std::uint64_t>(block_align);
            h.ok = true;
            return h;
        }
        // A 5 byte chunk whose body starts at 20 puts the next header at 26.
        at = body + static_cast<std::size_t>(size + (size & 1));  // chunks are word aligned
        if (size > available) break;
    }
    h.error = have_fmt ? "no data chunk" : "no fmt chunk";
    return h;
}

std::shared_ptr<const AudioClip> AudioClip::Decode(const AssetLoadContext& ctx) {
    Header header = ReadHeader(ctx.bytes);
    if (!header.ok) {
        WarnOnce(std::string(ctx.path), header.error);
        return nullptr;
    }
    return std::make_shared<AudioClip>(AssetNameOf(ctx.path), ctx.bytes, header);
}

AudioClip::AudioClip(std::string clip_name, std::string wav_bytes, Header header)
    : name_(std::move(clip_name)), bytes_(std::move(wav_bytes)), header_(std::move(header)) {}

AudioClip::~AudioClip() {
    // Safe with the device open or closed: the mixer halts any channel still using it.
    if (chunk_) Mix_FreeChunk(chunk_);
}

double AudioClip::Length() const {
    if (header_.sample_rate <= 0) return 0;
    return static_cast<double>(header_.frames) / header_.sample_rate;
}

Mix_Chunk* AudioClip::Chunk() const {
    // A failure is remembered too, so a rejected clip is not decoded again at each play.
    if (chunk_ || chunk_failed_) return chunk_;
    // The stream reads from bytes_ in place; the 1 below makes the mixer close it, also when
    // loading fails.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
    chunk_ = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk_) {
        chunk_failed_ = true;
        WarnOnce(name_, std::string("the mixer rejects it: ") + Mix_GetError());
    }
    return chunk_;
}

}  // namespace mx
