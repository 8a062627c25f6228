/*
 * Turns 16 random bytes into the text of a version-4 GUID and checks such text. NewGuid fills its
 * buffer from the injected source when one is set, else from the kernel, and passes it to Format,
 * which forces the fixed bits whatever the bytes were. One mutex covers both drawing from the
 * source and replacing it.
 */
#include "engine/Guid.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstddef>
#include <mutex>
#include <random>

#include "engine/Log.hpp"

namespace mx {

namespace {

std::mutex& SourceMutex() {
    static std::mutex m;
    return m;
}

Guid::Source& InjectedSource() {
    static Guid::Source s;
    return s;
}

void KernelBytes(Guid::Bytes& bytes) {
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // A call may give fewer bytes than asked for, so each round asks for the rest only.
        ssize_t n = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (n > 0) {
            filled += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // Kernels without getrandom: the library's device is the next best thing.
            static bool told = false;
            // NewGuid calls this with the source mutex held, which also guards the flag.
            if (!told) {
                told = true;
                mx::log::Warning("[Guid] getrandom is not available, using std::random_device");
            }
            std::random_device device;
            for (; filled < bytes.size(); ++filled) bytes[filled] = static_cast<std::uint8_t>(device());
        }
    }
}

}  // namespace

std::string Guid::NewGuid() {
    Bytes bytes{};
    {
        // Held while the source runs, so a source must not call NewGuid or SetSource itself: the
        // mutex is not recursive.
        std::lock_guard lock(SourceMutex());
        if (InjectedSource())
            InjectedSource()(bytes);
        else
            KernelBytes(bytes);
    }
    return Format(bytes);
}

std::string Guid::Format(Bytes bytes) {
    // The high four bits become 4 and the low four stay: 0xFF turns into 0x4F. In byte 8 the top
    // two bits become 10, so 0xFF turns into 0xBF.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(kHex[bytes[i] >> 4]);
        text.push_back(kHex[bytes[i] & 0x0F]);
    }
    return text;
}

bool Guid::IsWellFormed(std::string_view text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

void Guid::SetSource(Source source) {
    std::lock_guard lock(SourceMutex());
    InjectedSource() = std::move(source);
}

}  // namespace mx
