#include "engine/http/HttpRequest.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Log.hpp"
#include "engine/http/HttpClient.hpp"
#include "engine/http/HttpUrl.hpp"

namespace mx {

struct HttpRequest::Transfer {
    CURL* easy = nullptr;
    curl_mime* mime = nullptr;
    curl_slist* headers = nullptr;
    bool added = false;  // in the client's multi handle
    char error[CURL_ERROR_SIZE] = {};

    static std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<HttpRequest*>(user);
        const std::size_t bytes = size * count;
        if (self->outcome_.body.size() + bytes > self->limits_.max_reply_bytes) {
            self->over_cap_ = true;
            return 0;  // curl ends the transfer with a write error
        }
        self->outcome_.body.append(data, bytes);
        return bytes;
    }
};

namespace {

// A limit of 0 means "none" to curl; every request keeps one.
long Milliseconds(double seconds) {
    const double ms = std::round(seconds * 1000.0);
    if (!(ms >= 1.0)) return 1;
    return ms > 86400000.0 ? 86400000L : static_cast<long>(ms);
}

}  // namespace

HttpRequest::HttpRequest(std::string url, HttpLimits limits) : url_(std::move(url)), limits_(limits) {}

std::shared_ptr<HttpRequest> HttpRequest::PostForm(std::string url, std::vector<FormPart> parts,
                                                   HttpLimits limits) {
    std::shared_ptr<HttpRequest> r(new HttpRequest(std::move(url), limits));
    r->has_form_ = true;
    r->parts_ = std::move(parts);
    return r;
}

std::shared_ptr<HttpRequest> HttpRequest::PostEmpty(std::string url, HttpLimits limits) {
    return std::shared_ptr<HttpRequest>(new HttpRequest(std::move(url), limits));
}

HttpRequest::~HttpRequest() {
    Release();
}

void HttpRequest::Fail(std::string error) {
    log::Warningf("[Http] {}: {}", url_, error);
    outcome_ = WebOutcome{};
    outcome_.error = std::move(error);
    done_ = true;
}

void HttpRequest::Send() {
    if (sent_) return;
    sent_ = true;
    auto parsed = HttpUrl::Parse(url_);
    if (!parsed || !(parsed->IsHttp() || parsed->IsHttps())) {
        Fail("not an http or https URL");
        return;
    }
    CURL* easy = curl_easy_init();
    if (!easy) {
        Fail("curl_easy_init failed");
        return;
    }
    transfer_ = std::make_unique<Transfer>();
    transfer_->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, reinterpret_cast<char*>(this));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer_->error);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // A proxy from the environment never sees calls to this machine.
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.0/8,::1");
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(limits_.connect_timeout));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(limits_.total_timeout));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.max_reply_bytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    // An empty "Expect:" stops curl from waiting on "100 Continue" before the body.
    transfer_->headers = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer_->headers);
    if (has_form_) {
        transfer_->mime = curl_mime_init(easy);
        for (const auto& part : parts_) {
            curl_mimepart* p = curl_mime_addpart(transfer_->mime);
            curl_mime_name(p, part.name.c_str());
            curl_mime_data(p, part.data.data(), part.data.size());
            if (!part.file_name.empty()) curl_mime_filename(p, part.file_name.c_str());
            if (!part.content_type.empty()) curl_mime_type(p, part.content_type.c_str());
        }
        curl_easy_setopt(easy, CURLOPT_MIMEPOST, transfer_->mime);
    } else {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, 0L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
    }
    transfer_->added = HttpClient::Instance().Add(this, easy);
    if (!transfer_->added) {
        Release();
        Fail("the transfer could not be started");
    }
}

void HttpRequest::Finish(int curl_code) {
    if (!transfer_) return;
    const auto code = static_cast<CURLcode>(curl_code);
    long http = 0;
    curl_easy_getinfo(transfer_->easy, CURLINFO_RESPONSE_CODE, &http);
    outcome_.http_code = http;
    if (code == CURLE_OK) {
        completed_ = true;
        outcome_.success = http >= 200 && http < 300;
        if (!outcome_.success) outcome_.error = "HTTP " + std::to_string(http);
    } else {
        outcome_.success = false;
        outcome_.body.clear();  // a part of a reply is no reply
        if (over_cap_ || code == CURLE_FILESIZE_EXCEEDED) {
            over_cap_ = true;
            outcome_.error = "reply over " + std::to_string(limits_.max_reply_bytes) + " bytes";
        } else {
            timed_out_ = code == CURLE_OPERATION_TIMEDOUT;
            outcome_.error = transfer_->error[0] ? transfer_->error : curl_easy_strerror(code);
        }
        log::Warningf("[Http] {}: {}", url_, outcome_.error);
    }
    Release();
    done_ = true;
}

void HttpRequest::Release() {
    if (!transfer_) return;
    if (transfer_->added) HttpClient::Instance().Remove(transfer_->easy);
    if (transfer_->easy) curl_easy_cleanup(transfer_->easy);
    if (transfer_->mime) curl_mime_free(transfer_->mime);
    if (transfer_->headers) curl_slist_free_all(transfer_->headers);
    transfer_.reset();
}

}  // namespace mx
