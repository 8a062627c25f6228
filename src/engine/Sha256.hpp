#pragma once
// SHA-256 (OpenSSL's libcrypto), fed in pieces so a download hashes while it streams.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mx {

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void Update(const void* data, std::size_t size);
    void Update(std::string_view bytes) { Update(bytes.data(), bytes.size()); }
    // 64 lower-case hex digits; the hash starts over afterwards.
    std::string HexDigest();

    static std::string Of(std::string_view bytes);
    // The file's hash, or nothing when it cannot be opened or read (symlinks not followed).
    static std::optional<std::string> OfFile(const std::filesystem::path& file);
    // Exactly 64 hex digits, either case.
    static bool IsHexDigest(std::string_view text);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace mx
