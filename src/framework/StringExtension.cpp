/*
 * Encodes bytes to Base64 and back through tables built at compile time, checks UTF-8 and formats
 * whole numbers. Decoding goes in stages: the length, the unpadded groups in a loop without
 * branches, the padded last group, then IsValidUtf8 over the result. FromBase64 turns failure into
 * empty text, so a caller that must tell failure from empty input needs TryFromBase64.
 */
#include "framework/StringExtension.hpp"

#include <array>
#include <cstdint>
#include <cstring>

#include "engine/Formatter.hpp"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Bytes outside the alphabet map to -1. '=' is one of them, so padding anywhere but at the very
// end is rejected as a bad character.
constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
    std::array<std::int8_t, 256> t{};
    for (auto& v : t) v = -1;
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return t;
}
constexpr auto kDecode = MakeDecodeTable();

// Two output characters per 12 input bits, and each input character's value already
// shifted into place (invalid ones set bit 31): half the lookups and no branches per group.
struct Tables {
    std::array<std::array<char, 2>, 4096> pairs{};
    std::array<std::array<std::uint32_t, 256>, 4> shifted{};
};
constexpr Tables MakeTables() {
    Tables t{};
    // The high six bits of the index pick the first character and the low six the second: entry 1
    // is "AB".
    for (int i = 0; i < 4096; ++i) t.pairs[i] = {kAlphabet[i >> 6], kAlphabet[i & 63]};
    for (int k = 0; k < 4; ++k) {
        for (int c = 0; c < 256; ++c) {
            const int d = kDecode[c];
            // Character k of a group lands at bit 18, 12, 6 or 0, so OR-ing four entries gives the
            // 24-bit group. Valid values stay below bit 24, which keeps bit 31 free as the error
            // mark.
            t.shifted[k][c] = d < 0 ? 0x80000000u : static_cast<std::uint32_t>(d) << (18 - 6 * k);
        }
    }
    return t;
}
constexpr Tables kTables = MakeTables();

}  // namespace

std::string StringExtension::TOBase64(std::string_view content) {
    // Rounded up to whole groups, so 4 bytes give (4 + 2) / 3 * 4 = 8 characters. The '=' prefill
    // is the padding: the tail code below overwrites only the places that carry data.
    std::string out((content.size() + 2) / 3 * 4, '=');
    const auto* in = reinterpret_cast<const unsigned char*>(content.data());
    char* o = out.data();
    const std::size_t whole = content.size() / 3 * 3;
    for (std::size_t i = 0; i < whole; i += 3) {
        const std::uint32_t v = (std::uint32_t{in[i]} << 16) | (std::uint32_t{in[i + 1]} << 8) | in[i + 2];
        std::memcpy(o, kTables.pairs[v >> 12].data(), 2);
        std::memcpy(o + 2, kTables.pairs[v & 0xFFF].data(), 2);
        o += 4;
    }
    const std::size_t rest = content.size() - whole;
    if (rest > 0) {
        // One leftover byte fills two characters, two fill three. "M" is 0x4D, so v is 0x4D0000
        // and the result is "TQ==".
        std::uint32_t v = std::uint32_t{in[whole]} << 16;
        if (rest == 2) v |= std::uint32_t{in[whole + 1]} << 8;
        o[0] = kAlphabet[v >> 18];
        o[1] = kAlphabet[(v >> 12) & 63];
        if (rest == 2) o[2] = kAlphabet[(v >> 6) & 63];
    }
    return out;
}

std::optional<std::string> StringExtension::TryFromBase64(std::string_view content) {
    if (content.empty()) return std::string();
    if (content.size() % 4 != 0) return std::nullopt;
    std::size_t pad = 0;
    // The size is at least 4 here, so the second-last character exists.
    if (content.back() == '=') pad = content[content.size() - 2] == '=' ? 2 : 1;
    const auto* in = reinterpret_cast<const unsigned char*>(content.data());
    const std::size_t n = content.size();
    // 8 characters with one '=' decode to 8 / 4 * 3 - 1 = 5 bytes.
    std::string out(n / 4 * 3 - pad, '\0');
    char* o = out.data();
    const std::size_t full = n - (pad ? 4 : 0);  // groups without padding
    std::uint32_t bad = 0;
    for (std::size_t i = 0; i < full; i += 4) {
        const std::uint32_t v = kTables.shifted[0][in[i]] | kTables.shifted[1][in[i + 1]] |
                                kTables.shifted[2][in[i + 2]] | kTables.shifted[3][in[i + 3]];
        bad |= v;  // checked once after the loop, which keeps the loop tight
        o[0] = static_cast<char>(v >> 16);
        o[1] = static_cast<char>((v >> 8) & 0xFF);
        o[2] = static_cast<char>(v & 0xFF);
        o += 3;
    }
    if (bad & 0x80000000u) return std::nullopt;
    if (pad) {
        const std::int32_t a = kDecode[in[full]], b = kDecode[in[full + 1]];
        const std::int32_t c = pad == 1 ? kDecode[in[full + 2]] : 0;
        // A table miss is -1, so one bad character makes the whole OR negative. "A===" fails here,
        // because its second character is '='.
        if ((a | b | c) < 0) return std::nullopt;
        const std::uint32_t v = (static_cast<std::uint32_t>(a) << 18) |
                                (static_cast<std::uint32_t>(b) << 12) | (static_cast<std::uint32_t>(c) << 6);
        *o++ = static_cast<char>(v >> 16);
        if (pad == 1) *o++ = static_cast<char>((v >> 8) & 0xFF);
    }
    if (!IsValidUtf8(out)) return std::nullopt;
    return out;
}

std::string StringExtension::FromBase64(std::string_view content) {
    std::optional<std::string> text = TryFromBase64(content);
    return text ? std::move(*text) : std::string();
}

std::string StringExtension::ToLongString(int number) { return mx::Formatter::Format("{0:N0}", number); }

bool StringExtension::IsValidUtf8(std::string_view bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        // Runs of ASCII, the common case, are checked eight bytes at a time.
        while (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, s + i, 8);
            // A set top bit means a non-ASCII byte somewhere in the word; the code below then
            // steps byte by byte until it reaches it.
            if (word & 0x8080808080808080ull) break;
            i += 8;
        }
        if (i >= n) break;
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        std::uint32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;  // continuation byte, overlong lead (C0, C1) or beyond F4
        }
        // Rejects a sequence cut off by the end, and keeps the continuation loop inside the
        // buffer.
        if (i + len > n) return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Catches what the lead byte alone cannot: E0 80 80 decodes to 0, which is below 0x800,
        // and F4 90 80 80 decodes to 0x110000.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
        if (cp >= 0xD800 && cp <= 0xDFFF) return false;
        i += len;
    }
    return true;
}
