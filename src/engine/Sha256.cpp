/*
 * Wraps an OpenSSL digest context, kept behind State so that the header needs no OpenSSL include.
 * The constructor starts a hash, Update feeds it pieces of any size, and HexDigest finishes it and
 * starts the next on the same context. Of and OfFile take that same path with a local object.
 */
#include "engine/Sha256.hpp"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>

namespace mx {

struct Sha256::State {
    EVP_MD_CTX* ctx = nullptr;
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
    state_->ctx = EVP_MD_CTX_new();
    if (state_->ctx) EVP_DigestInit_ex(state_->ctx, EVP_sha256(), nullptr);
}

Sha256::~Sha256() {
    if (state_->ctx) EVP_MD_CTX_free(state_->ctx);
}

void Sha256::Update(const void* data, std::size_t size) {
    if (state_->ctx && size) EVP_DigestUpdate(state_->ctx, data, size);
}

std::string Sha256::HexDigest() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Without a context, or when finalising fails, the result is an empty string, which
    // IsHexDigest rejects.
    if (!state_->ctx || EVP_DigestFinal_ex(state_->ctx, digest, &length) != 1) return {};
    // A finalised context takes no more data until it is initialised again.
    EVP_DigestInit_ex(state_->ctx, EVP_sha256(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High four bits first: byte 0x3f gives "3f".
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 15]);
    }
    return out;
}

std::string Sha256::Of(std::string_view bytes) {
    Sha256 h;
    h.Update(bytes);
    return h.HexDigest();
}

std::optional<std::string> Sha256::OfFile(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    Sha256 h;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the read before any data arrived, so reading again loses
            // nothing.
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        h.Update(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return h.HexDigest();
}

bool Sha256::IsHexDigest(std::string_view text) {
    if (text.size() != 64) return false;
    for (char c : text) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
    }
    return true;
}

}  // namespace mx
