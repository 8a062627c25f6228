#pragma once
// URLs at the desk: handed to xdg-open in a child process of its own (no shell, so no
// text of the URL is ever interpreted); the game does not wait for it.

#include "platform/UrlOpener.hpp"

namespace mx::platform {

class DeskUrls : public UrlOpener {
protected:
    bool Launch(const std::string& url) override;
};

}  // namespace mx::platform
