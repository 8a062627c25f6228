/*
 * Checks web links and mail requests and passes the accepted ones to the platform's Launch.
 * OpenUrl and OpenMail each validate first and then share Hand, which logs, records and launches.
 * A refused request returns before Hand, so it is neither recorded nor launched.
 */
#include "platform/UrlOpener.hpp"

#include <cctype>

#include "engine/Log.hpp"

namespace mx::platform {

namespace {

bool HasControlOrSpace(std::string_view text) {
    for (unsigned char c : text)
        if (c <= 0x20 || c == 0x7f) return true;
    return false;
}

}  // namespace

bool UrlOpener::IsHttpsUrl(std::string_view url) {
    constexpr std::string_view kScheme = "https://";
    if (url.size() <= kScheme.size() || HasControlOrSpace(url)) return false;
    for (std::size_t i = 0; i < kScheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
    const std::string_view rest = url.substr(kScheme.size());
    const std::size_t host_end = rest.find_first_of("/?#");
    const std::string_view host = rest.substr(0, host_end);
    return !host.empty() && host.find('\\') == std::string_view::npos;
}

bool UrlOpener::IsPlainMailAddress(std::string_view address) {
    const std::size_t at = address.find('@');
    // At least one character is needed on each side of the @, which also makes domain.front() and
    // domain.back() valid below.
    if (at == std::string_view::npos || at == 0 || at + 1 >= address.size()) return false;
    if (address.find('@', at + 1) != std::string_view::npos) return false;
    const std::string_view local = address.substr(0, at);
    const std::string_view domain = address.substr(at + 1);
    // Question marks and commas are not in the list: OpenMail puts the address into the link
    // unencoded, where they would start the header fields or add a recipient.
    for (unsigned char c : local)
        if (!std::isalnum(c) &&
            std::string_view(".!#$'*+-/=^_`{|}~").find(static_cast<char>(c)) == std::string_view::npos)
            return false;
    if (domain.front() == '.' || domain.back() == '.' || domain.find('.') == std::string_view::npos)
        return false;
    for (unsigned char c : domain)
        if (!std::isalnum(c) && c != '.' && c != '-') return false;
    return true;
}

std::string UrlOpener::PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            // The high half of the byte comes first: a newline, 0x0A, becomes %0A.
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

bool UrlOpener::Hand(std::string url) {
    log::Infof("[Platform] opening {}", url);
    // Recorded before Launch, so a request that then fails to open is in the list too.
    opened_.push_back(url);
    if (!Launch(url)) {
        log::Warningf("[Platform] could not open {}", url);
        return false;
    }
    return true;
}

bool UrlOpener::OpenUrl(std::string_view url) {
    if (!IsHttpsUrl(url)) {
        log::Warningf("[Platform] refused to open \"{}\": only https pages open", url);
        return false;
    }
    return Hand(std::string(url));
}

bool UrlOpener::OpenMail(std::string_view address, std::string_view subject, std::string_view body) {
    if (!IsPlainMailAddress(address)) {
        log::Warningf("[Platform] refused to write to \"{}\": not a plain mail address", address);
        return false;
    }
    return Hand("mailto:" + std::string(address) + "?subject=" + PercentEncode(subject) +
                "&body=" + PercentEncode(body));
}

}  // namespace mx::platform
