#include "engine/http/HttpClient.hpp"

#include <curl/curl.h>

#include "engine/App.hpp"
#include "engine/Log.hpp"
#include "engine/http/HttpRequest.hpp"

namespace mx {

HttpClient& HttpClient::Instance() {
    // Never destroyed: requests held by statics may still end after main returns.
    static HttpClient* client = new HttpClient();
    return *client;
}

HttpClient::HttpClient() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    if (!multi_) log::Error("[Http] curl_multi_init failed: no request can be sent");
}

bool HttpClient::Add(HttpRequest* request, void* easy) {
    if (!multi_ || !request) return false;
    // Polled from the frame loop of the app that sends: its shutdown drops the hook.
    if (hook_generation_ != App::HookGeneration()) {
        hook_generation_ = App::HookGeneration();
        App::AddFrameHook(FramePhase::AfterInput, [this] { Poll(); });
    }
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy)) != CURLM_OK)
        return false;
    ++running_;
    return true;
}

void HttpClient::Remove(void* easy) {
    if (!multi_) return;
    if (curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy)) == CURLM_OK &&
        running_)
        --running_;
}

void HttpClient::Poll() {
    if (!multi_ || running_ == 0 || polling_) return;
    polling_ = true;
    auto* multi = static_cast<CURLM*>(multi_);
    int still = 0;
    curl_multi_perform(multi, &still);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        const CURLcode code = msg->data.result;
        char* owner = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &owner);
        // Finish takes the handle out of the multi: `msg` is not read after this.
        if (owner) reinterpret_cast<HttpRequest*>(owner)->Finish(static_cast<int>(code));
    }
    polling_ = false;
}

void HttpClient::Wait(int milliseconds) {
    if (!multi_) return;
    curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, milliseconds < 0 ? 0 : milliseconds, nullptr);
    Poll();
}

std::size_t HttpClient::RunningCount() const {
    return running_;
}

}  // namespace mx
