/*
 * Splits a URL into a lower-case scheme and a host with curl's parser, and tells whether that host
 * is this machine. Parse gives a value only when curl accepts the text and both parts are present,
 * so a caller has to check the result before asking IsLoopback.
 */
#include "engine/http/HttpUrl.hpp"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace mx {

namespace {

struct UrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

std::optional<std::string> Part(CURLU* u, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(u, part, &text, 0) != CURLUE_OK || !text) return std::nullopt;
    // curl allocated the text, so it is copied before curl_free releases it.
    std::string out(text);
    curl_free(text);
    return out;
}

}  // namespace

std::optional<HttpUrl> HttpUrl::Parse(std::string_view url) {
    // curl stops at a NUL; a text holding one is not the URL it looks like.
    if (url.empty() || url.find('\0') != std::string_view::npos) return std::nullopt;
    std::unique_ptr<CURLU, UrlDeleter> u(curl_url());
    if (!u) return std::nullopt;
    const std::string text(url);
    // With no flags curl does not guess a scheme, so "localhost/x" is refused.
    if (curl_url_set(u.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return std::nullopt;
    auto scheme = Part(u.get(), CURLUPART_SCHEME);
    auto host = Part(u.get(), CURLUPART_HOST);
    if (!scheme || !host || host->empty()) return std::nullopt;
    HttpUrl out;
    out.scheme = *scheme;
    std::transform(out.scheme.begin(), out.scheme.end(), out.scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    out.host = *host;
    return out;
}

bool HttpUrl::IsLoopback() const {
    std::string lower = host;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "localhost" || lower == "[::1]") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, lower.c_str(), &v4) != 1) return false;
    return (ntohl(v4.s_addr) >> 24) == 127;
}

}  // namespace mx
