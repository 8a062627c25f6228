#pragma once
// The one-at-a-time toast: a short message over everything for 2.2 s, on the top overlay.
// One asked for while another shows is dropped, not queued. Main thread only.

#include <string>
#include <string_view>

class MemoryStringExtensions {
public:
    static constexpr std::string_view kToastTemplate = "toast_message_ui.prefab";

    static void showAsToast(const std::string& message_label,
                            std::string_view template_name = kToastTemplate);
    static bool IsToastShowing() { return toast_showing_; }

private:
    static inline bool toast_showing_ = false;
};
