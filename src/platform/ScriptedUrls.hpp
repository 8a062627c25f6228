#pragma once
// URLs that are only recorded (tests read Opened()); `launch_succeeds` scripts the answer.

#include "platform/UrlOpener.hpp"

namespace mx::platform {

class ScriptedUrls : public UrlOpener {
public:
    bool launch_succeeds = true;

protected:
    bool Launch(const std::string& /*url*/) override { return launch_succeeds; }
};

}  // namespace mx::platform
