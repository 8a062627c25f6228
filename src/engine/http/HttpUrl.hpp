#pragma once
// The parts of a URL that decide where a request may go, read with libcurl's own URL
// parser so that the check and the connection agree on the host.

#include <optional>
#include <string>
#include <string_view>

namespace mx {

struct HttpUrl {
    std::string scheme;  // lower case: "http", "https", ...
    std::string host;    // as curl connects to it; IPv6 in brackets ("[::1]")

    // Nothing when the text is not an absolute URL with a host.
    static std::optional<HttpUrl> Parse(std::string_view url);

    bool IsHttps() const { return scheme == "https"; }
    bool IsHttp() const { return scheme == "http"; }
    // localhost, 127.0.0.0/8 (dotted quad) or [::1].
    bool IsLoopback() const;
};

}  // namespace mx
