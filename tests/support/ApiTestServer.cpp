/*
 * Answers the storage call on the loopback address: each request's form is decoded and recorded,
 * its rows go to the listener, and the reply follows the current mode. Handlers run on pool
 * threads while the owner reads and configures from its own, so mutex_ guards the records, the
 * mode and the listener. Recorded calls and rows survive a stop and a new start.
 */
#include "support/ApiTestServer.hpp"

#include <httplib.h>

#include <csignal>
#include <cstdlib>
#include <utility>

#include "services/proto/dovrin_protodata.pb.h"
#include "services/proto/dovrin_storage.pb.h"

namespace {

constexpr const char* kStoragePath = "/container/dovrin/storage/103";
// Field 1 with wire type 7, which does not exist: no record decodes from this.
constexpr char kGarbage[] = "\x0f<html>not a record</html>";

}  // namespace

ApiTestServer::ApiTestServer() = default;

ApiTestServer::~ApiTestServer() {
    Stop();
}

bool ApiTestServer::Start(int port) {
    // Ends an earlier run first, since assigning to a std::thread that is still joinable
    // terminates the process.
    Stop();
    // A client that gave up leaves a closed socket behind; writing to it must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    {
        std::lock_guard lock(mutex_);
        // Stop leaves this flag true; if it stayed so, NoAnswer calls would return at once.
        stopping_ = false;
    }
    server_ = std::make_unique<httplib::Server>();
    server_->new_task_queue = [] { return new httplib::ThreadPool(4); };
    // One call per connection: a kept-alive idle connection would hold Stop() for seconds.
    server_->set_keep_alive_max_count(1);
    server_->Post(kStoragePath, [this](const httplib::Request& req, httplib::Response& res) {
        Call call;
        call.path = req.path;
        call.expect_header = req.has_header("Expect");
        if (req.has_file("requestId")) call.request_id = req.get_file_value("requestId").content;
        if (req.has_file("args")) {
            const auto args = req.get_file_value("args");
            call.has_args = true;
            call.args = args.content;
            call.args_file_name = args.filename;
            call.args_content_type = args.content_type;
        }
        std::vector<nlohmann::ordered_json> rows;
        Dovrin::ProtoData::Storage::TableBatchWriteRequest request;
        // Args that do not decode leave table and payload empty, but the call is still recorded. A
        // payload that is not a JSON array is kept as text and adds no rows.
        if (call.has_args && request.ParseFromString(call.args)) {
            call.table = request.tablename();
            call.payload = request.payload();
            auto parsed = nlohmann::ordered_json::parse(call.payload, nullptr, false);
            if (parsed.is_array()) rows.assign(parsed.begin(), parsed.end());
        }

        std::function<void(const std::string&, const nlohmann::ordered_json&)> listener;
        Mode mode;
        int code;
        {
            // Everything the reply needs is copied under one lock, so a mode change affects only
            // calls that reach this point later.
            std::lock_guard lock(mutex_);
            calls_.push_back(call);
            for (const auto& row : rows) rows_[call.table].push_back(row);
            listener = listener_;
            mode = mode_;
            code = error_code_;
        }
        // Called without the lock, so a listener may use Calls or Rows, which take the same mutex.
        // The rows are already stored by then.
        if (listener) {
            for (const auto& row : rows) listener(call.table, row);
        }

        Dovrin::ProtoData::BaseResponse reply;
        reply.set_errorcode(code);
        // A missing or non-numeric id becomes 0.
        reply.set_requestid(std::atoi(call.request_id.c_str()));
        const std::string good = reply.SerializeAsString();
        switch (mode) {
            case Mode::Answer:
                res.status = 200;
                res.set_content(good, "application/octet-stream");
                break;
            case Mode::EmptyBody:
                res.status = 204;
                break;
            case Mode::Garbage:
                res.status = 500;
                // The size is given without the literal's closing null byte.
                res.set_content(std::string(kGarbage, sizeof(kGarbage) - 1), "text/html");
                break;
            case Mode::Http500:
                res.status = 500;
                res.set_content(good, "application/octet-stream");
                break;
            case Mode::Redirect:
                res.status = 302;
                res.set_header("Location", "/elsewhere");
                break;
            case Mode::Huge: {
                // Whole copies are added until the body reaches 65536 bytes, so it can end
                // slightly above. An empty reply is replaced by "x", as the loop would otherwise
                // never finish.
                std::string big;
                while (big.size() < (64u << 10)) big += good.empty() ? std::string("x") : good;
                res.status = 200;
                res.set_content(big, "application/octet-stream");
                break;
            }
            case Mode::NoAnswer: {
                std::unique_lock lock(mutex_);
                // Waiting releases the mutex, so other calls and Stop can go on. The predicate
                // covers a stop that came before the wait.
                wake_.wait_for(lock, hold_limit_, [this] { return stopping_; });
                res.status = 503;
                break;
            }
        }
    });
    // Binding happens before the thread starts, so the port is known, or the failure reported,
    // when Start returns.
    port_ = port == 0 ? server_->bind_to_any_port("127.0.0.1")
                      : (server_->bind_to_port("127.0.0.1", port) ? port : -1);
    if (port_ <= 0) {
        server_.reset();
        port_ = 0;
        return false;
    }
    // The raw pointer stays valid because Stop joins this thread before it frees the server.
    thread_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
    // Bounded wait until the accept loop runs.
    for (int i = 0; i < 500 && !server_->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return server_->is_running();
}

void ApiTestServer::Stop() {
    {
        std::lock_guard lock(mutex_);
        // The flag is set and the waiters woken before the server stops; otherwise the join could
        // last until a held call reaches its limit, 10 seconds by default.
        stopping_ = true;
    }
    wake_.notify_all();
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

std::string ApiTestServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void ApiTestServer::SetMode(Mode mode, int error_code) {
    std::lock_guard lock(mutex_);
    mode_ = mode;
    error_code_ = error_code;
}

void ApiTestServer::SetHoldLimit(std::chrono::milliseconds limit) {
    std::lock_guard lock(mutex_);
    hold_limit_ = limit;
}

std::vector<ApiTestServer::Call> ApiTestServer::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::map<std::string, std::vector<nlohmann::ordered_json>> ApiTestServer::Rows() const {
    std::lock_guard lock(mutex_);
    return rows_;
}

void ApiTestServer::OnRow(std::function<void(const std::string&, const nlohmann::ordered_json&)> listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}
