#pragma once
// Random (version 4) GUIDs in their 36-character hyphenated lower-case text form,
// "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx". The 16 bytes come from the kernel (getrandom);
// tests inject their own byte source.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace mx {

class Guid {
public:
    using Bytes = std::array<std::uint8_t, 16>;
    // Fills the 16 bytes; version and variant bits are set afterwards.
    using Source = std::function<void(Bytes&)>;

    static std::string NewGuid();
    // The text form of bytes, with the version-4 and RFC 4122 variant bits forced.
    static std::string Format(Bytes bytes);
    // True for 36 characters of lower-case hex with hyphens at 8, 13, 18 and 23.
    static bool IsWellFormed(std::string_view text);

    // Replaces the byte source; an empty source restores the kernel's.
    static void SetSource(Source source);
};

}  // namespace mx
