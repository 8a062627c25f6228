#pragma once
// Opening web pages and mail drafts outside the game. Only https pages open, and mail
// only to one plain address with its subject and body percent-encoded; anything else
// is refused with a warning. Every request is logged and kept in Opened().

#include <string>
#include <string_view>
#include <vector>

namespace mx::platform {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // True when the page was handed to the system.
    bool OpenUrl(std::string_view url);
    bool OpenMail(std::string_view address, std::string_view subject, std::string_view body);

    // What was handed to the system, in order.
    const std::vector<std::string>& Opened() const { return opened_; }

    static bool IsHttpsUrl(std::string_view url);
    static bool IsPlainMailAddress(std::string_view address);
    // Every byte outside A-Z a-z 0-9 - . _ ~ as %XX.
    static std::string PercentEncode(std::string_view text);

protected:
    // Hands a checked URL to the system; false when that failed.
    virtual bool Launch(const std::string& url) = 0;

private:
    bool Hand(std::string url);
    std::vector<std::string> opened_;
};

}  // namespace mx::platform
