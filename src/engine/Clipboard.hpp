#pragma once
// The system clipboard: SDL's when a window is open, else (headless runs, tests) a text held
// in memory for the run. Reads are capped: a larger text reads as nothing, so a pasted
// record can never be bigger than what the game would write.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace mx {

class Clipboard {
public:
    static constexpr std::size_t kReadCap = 4u << 20;  // 4 MiB

    static void SetText(std::string_view text);
    // The clipboard's text; none when it is empty, unreadable or over the cap.
    static std::optional<std::string> GetText();
    // Forgets the in-memory text (tests).
    static void ResetForTests();
};

}  // namespace mx
