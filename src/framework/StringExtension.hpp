#pragma once
// Text helpers used around the preference store and the counters: Base64 of UTF-8 text
// (standard alphabet, with padding) and whole numbers with group separators.

#include <optional>
#include <string>
#include <string_view>

class StringExtension {
public:
    // Empty in, empty out; otherwise Base64 of the bytes.
    static std::string TOBase64(std::string_view content);
    // Empty in, empty out; otherwise the decoded text. Input that is not padded standard
    // Base64, or bytes that are not valid UTF-8, are a failure: nullopt here...
    static std::optional<std::string> TryFromBase64(std::string_view content);
    // ...and the empty text here.
    static std::string FromBase64(std::string_view content);
    // "{0:N0}" in the process culture (en-US): 1234567 -> "1,234,567", -1234 -> "-1,234".
    static std::string ToLongString(int number);
    // True when the bytes are well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF).
    static bool IsValidUtf8(std::string_view bytes);
};
