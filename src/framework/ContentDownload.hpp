#pragma once
// What every download from the content server shares: its base address, which answer
// addresses may be followed, and the request headers.

#include <string>
#include <vector>

namespace content_download {

// DownloadServerPath without trailing '/', or "" (the reason logged) when there is none
// this device may use: https, or plain http only to this machine.
std::string ServerBase();
// A "Url" from an answer is followed only where DownloadServerPath could point.
bool UrlAllowed(const std::string& url);
// The request headers; "___pp" is the last attempt's progress, "___tag" Base64 of its
// error type; "___pid" carries the install id only when asked.
std::vector<std::string> Headers(float progress, const std::string& error_type, bool with_install);

}  // namespace content_download
