/*
 * Runs one HTTP transfer over libcurl, from building the easy handle to recording the outcome.
 * Send checks the URL, opens the target file if there is one, sets the handle up and adds it to
 * HttpClient, whose Poll drives the callbacks and then calls Finish. Reply bytes go to the file
 * when a download gets a 2xx status, and into the outcome's body otherwise. Finish turns curl's
 * result into the outcome, frees the curl objects, closes the file and marks the request done
 * last. A request is sent once; further calls to Send return immediately.
 */
#include "engine/http/HttpRequest.hpp"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <utility>

#include "engine/Log.hpp"
#include "engine/Sha256.hpp"
#include "engine/http/HttpClient.hpp"
#include "engine/http/HttpUrl.hpp"

namespace mx {

// What curl needs while a transfer runs. The raw pointers are owned here and freed by Release.
struct HttpRequest::Transfer {
    CURL* easy = nullptr;
    curl_mime* mime = nullptr;
    curl_slist* headers = nullptr;
    bool added = false;  // in the client's multi handle
    // curl writes its message here, so the buffer must live as long as the easy handle.
    char error[CURL_ERROR_SIZE] = {};
    // Fed chunk by chunk as the file is written, so the digest needs no second read.
    Sha256 hash;

    static std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<HttpRequest*>(user);
        const std::size_t bytes = size * count;
        if (self->fd_ >= 0 && self->transfer_) {
            // Asked before a chunk goes to the file, so that the text of an error reply lands in
            // the body instead.
            long http = 0;
            curl_easy_getinfo(self->transfer_->easy, CURLINFO_RESPONSE_CODE, &http);
            if (http >= 200 && http < 300) return self->WriteFile(data, bytes);
        }
        // With a cap of 100 and 90 bytes held, a chunk of 10 still fits and one of 11 ends the
        // transfer.
        if (self->outcome_.body.size() + bytes > self->limits_.max_reply_bytes) {
            self->over_cap_ = true;
            return 0;  // curl ends the transfer with a write error
        }
        self->outcome_.body.append(data, bytes);
        return bytes;
    }

    // Returning 0 lets the transfer go on; another value could abort it. The total is 0 while curl
    // does not know the size.
    static int Progress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
        auto* self = static_cast<HttpRequest*>(user);
        self->total_ = static_cast<double>(dltotal);
        (void)dlnow;
        return 0;
    }
};

std::size_t HttpRequest::WriteFile(const char* data, std::size_t bytes) {
    if (received_ + bytes > limits_.max_reply_bytes) {
        over_cap_ = true;
        return 0;
    }
    const char* p = data;
    std::size_t left = bytes;
    while (left > 0) {
        // write may take less than asked: of 1000 bytes it may accept 600, and the next round
        // offers the other 400.
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Remembered here because curl will report no more than a write error to Finish.
            if (errno == ENOSPC || errno == EDQUOT) disk_full_ = true;
            write_error_ = errno;
            return 0;  // curl ends the transfer with a write error
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // Only a chunk written in full is hashed and counted, so digest and received_ cover the same
    // bytes.
    transfer_->hash.Update(data, bytes);
    received_ += bytes;
    return bytes;
}

float HttpRequest::Progress() const {
    // Without a known size the value jumps from 0 to 1 on success.
    if (total_ <= 0) return done_ && outcome_.success ? 1.f : 0.f;
    return static_cast<float>(std::clamp(static_cast<double>(received_) / total_, 0.0, 1.0));
}

namespace {

// A limit of 0 means "none" to curl; every request keeps one.
long Milliseconds(double seconds) {
    const double ms = std::round(seconds * 1000.0);
    // Written as a negation so that NaN ends here too, along with negative and tiny values: 0.0004
    // seconds rounds to 0 and becomes 1, while 2.5 gives 2500.
    if (!(ms >= 1.0)) return 1;
    return ms > 86400000.0 ? 86400000L : static_cast<long>(ms);
}

}  // namespace

HttpRequest::HttpRequest(std::string url, HttpLimits limits) : url_(std::move(url)), limits_(limits) {}

std::shared_ptr<HttpRequest> HttpRequest::Get(std::string url, std::vector<std::string> headers,
                                              HttpLimits limits) {
    std::shared_ptr<HttpRequest> r(new HttpRequest(std::move(url), limits));
    r->method_ = Method::Get;
    r->headers_ = std::move(headers);
    return r;
}

std::shared_ptr<HttpRequest> HttpRequest::Download(std::string url, std::vector<std::string> headers,
                                                   std::filesystem::path file, HttpLimits limits) {
    auto r = Get(std::move(url), std::move(headers), limits);
    // A non-empty path is what makes Send open a file; with an empty one this is a plain Get.
    r->file_ = std::move(file);
    return r;
}

std::shared_ptr<HttpRequest> HttpRequest::PostForm(std::string url, std::vector<FormPart> parts,
                                                   HttpLimits limits) {
    std::shared_ptr<HttpRequest> r(new HttpRequest(std::move(url), limits));
    r->method_ = Method::PostForm;
    r->parts_ = std::move(parts);
    return r;
}

std::shared_ptr<HttpRequest> HttpRequest::PostEmpty(std::string url, HttpLimits limits) {
    return std::shared_ptr<HttpRequest>(new HttpRequest(std::move(url), limits));
}

// Dropping a running request cancels it. Release comes first, so no callback can reach this object
// or its descriptor once the file is closed.
HttpRequest::~HttpRequest() {
    Release();
    CloseFile();
}

void HttpRequest::Fail(std::string error) {
    // Logged before error is moved into the outcome.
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
    if (!file_.empty()) {
        // An existing file is emptied here, before any reply is known. O_NOFOLLOW refuses a
        // symbolic link as the last part of the path, and O_CLOEXEC keeps the descriptor out of
        // programs started by exec.
        fd_ = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            if (errno == ENOSPC || errno == EDQUOT) disk_full_ = true;
            Fail(disk_full_ ? "disk full" : "cannot open the file " + file_.string());
            return;
        }
    }
    CURL* easy = curl_easy_init();
    if (!easy) {
        CloseFile();
        Fail("curl_easy_init failed");
        return;
    }
    transfer_ = std::make_unique<Transfer>();
    transfer_->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
    // HttpClient::Poll reads this pointer back to find the request to finish.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, reinterpret_cast<char*>(this));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer_->error);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is not followed: a 302 reply ends as the failure "HTTP 302".
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // A proxy from the environment never sees calls to this machine.
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.0/8,::1");
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(limits_.connect_timeout));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(limits_.total_timeout));
    // Lets curl refuse a reply by its announced size; the counts in Write and WriteFile also cover
    // one that announces none.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.max_reply_bytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    // curl calls no progress callback unless this is switched to 0.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::Progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    // A file comes in large reads: one poll a frame then moves much of it at once.
    if (!file_.empty()) curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 512L * 1024L);
    if (limits_.low_speed_seconds > 0) {
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, limits_.low_speed_bytes);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, limits_.low_speed_seconds);
    }
    // An empty "Expect:" stops curl from waiting on "100 Continue" before the body.
    transfer_->headers = curl_slist_append(nullptr, "Expect:");
    for (const auto& header : headers_) {
        // A header line with a line break would smuggle a second header in.
        if (header.find_first_of("\r\n") != std::string::npos) continue;
        transfer_->headers = curl_slist_append(transfer_->headers, header.c_str());
    }
    // curl keeps the pointer and does not copy the list, so it stays in transfer_ until Release.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer_->headers);
    if (method_ == Method::Get) {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (method_ == Method::PostForm) {
        transfer_->mime = curl_mime_init(easy);
        for (const auto& part : parts_) {
            curl_mimepart* p = curl_mime_addpart(transfer_->mime);
            curl_mime_name(p, part.name.c_str());
            // The size is passed explicitly, so the data may contain zero bytes.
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
    // Comes last, because the handle must be fully set up before Poll can drive it.
    transfer_->added = HttpClient::Instance().Add(this, easy);
    if (!transfer_->added) {
        Release();
        CloseFile();
        Fail("the transfer could not be started");
    }
}

// Takes curl's result from HttpClient::Poll. A call without a transfer does nothing.
void HttpRequest::Finish(int curl_code) {
    if (!transfer_) return;
    const auto code = static_cast<CURLcode>(curl_code);
    long http = 0;
    curl_easy_getinfo(transfer_->easy, CURLINFO_RESPONSE_CODE, &http);
    outcome_.http_code = http;
    // CURLE_OK says only that the exchange ran to its end: a 404 is completed but no success, and
    // it keeps its body.
    if (code == CURLE_OK) {
        completed_ = true;
        outcome_.success = http >= 200 && http < 300;
        if (!outcome_.success) outcome_.error = "HTTP " + std::to_string(http);
        if (outcome_.success && fd_ >= 0) file_sha256_ = transfer_->hash.HexDigest();
    } else if (disk_full_) {
        outcome_.success = false;
        outcome_.error = "disk full";
        log::Warningf("[Http] {}: {}", url_, outcome_.error);
    } else {
        outcome_.success = false;
        outcome_.body.clear();  // a part of a reply is no reply
        if (over_cap_ || code == CURLE_FILESIZE_EXCEEDED) {
            over_cap_ = true;
            outcome_.error = "reply over " + std::to_string(limits_.max_reply_bytes) + " bytes";
        } else {
            // The connect, total and low-speed limits all end with this code.
            timed_out_ = code == CURLE_OPERATION_TIMEDOUT;
            outcome_.error = transfer_->error[0] ? transfer_->error : curl_easy_strerror(code);
        }
        log::Warningf("[Http] {}: {}", url_, outcome_.error);
    }
    // The digest and error text are taken by now, since Release destroys the transfer that holds
    // them. Closing can still turn a success into a failure, so done_ is set after it.
    Release();
    CloseFile();
    done_ = true;
}

void HttpRequest::CloseFile() {
    if (fd_ < 0) return;
    if (::close(fd_) != 0 && outcome_.success) {
        // The last bytes never reached the disk.
        if (errno == ENOSPC || errno == EDQUOT) disk_full_ = true;
        outcome_.success = false;
        outcome_.error = disk_full_ ? "disk full" : "the file could not be closed";
    }
    // Cleared even when close failed, so the descriptor is never closed twice.
    fd_ = -1;
}

// The order matters: the handle leaves the multi before its cleanup, and the form and header list
// are freed after it because the handle refers to them until then.
void HttpRequest::Release() {
    if (!transfer_) return;
    if (transfer_->added) HttpClient::Instance().Remove(transfer_->easy);
    if (transfer_->easy) curl_easy_cleanup(transfer_->easy);
    if (transfer_->mime) curl_mime_free(transfer_->mime);
    if (transfer_->headers) curl_slist_free_all(transfer_->headers);
    transfer_.reset();
}

}  // namespace mx
