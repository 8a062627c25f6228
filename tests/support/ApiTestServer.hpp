#pragma once
// A local stand-in for the game's web API, on 127.0.0.1 at a free port (or a given
// one), served from its own threads. POST /container/dovrin/storage/103 reads the
// multipart form ("requestId", "args" holding a TableBatchWriteRequest), keeps the rows
// of its JSON payload per table and answers a BaseResponse by the current mode. Every
// call is recorded for tests to inspect. Stopping (or destroying) wakes a call held by
// NoAnswer. Used by the tests and by tools/dev_api_server.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace httplib {
class Server;
}

class ApiTestServer {
public:
    enum class Mode {
        Answer,     // BaseResponse{error_code, requestId}, HTTP 200
        EmptyBody,  // HTTP 204, no body
        Garbage,    // HTTP 500, bytes that are no record
        Http500,    // HTTP 500 with the good body of Answer
        NoAnswer,   // holds the call until the client gives up or the server stops
        Redirect,   // HTTP 302 to another path, no body
        Huge,       // HTTP 200 with 64 KiB of the good body's bytes repeated
    };

    struct Call {
        std::string path;
        std::string request_id;  // the "requestId" field
        bool has_args = false;
        std::string args;            // the "args" bytes
        std::string args_file_name;  // and how the part was sent
        std::string args_content_type;
        bool expect_header = false;  // the client sent "Expect:"
        std::string table;           // from the decoded request
        std::string payload;
    };

    ApiTestServer();
    ~ApiTestServer();
    ApiTestServer(const ApiTestServer&) = delete;
    ApiTestServer& operator=(const ApiTestServer&) = delete;

    // Listens on 127.0.0.1; port 0 takes a free one. False when it cannot.
    bool Start(int port = 0);
    void Stop();
    int Port() const { return port_; }
    // "http://127.0.0.1:<port>", the value for ApiServerPath.
    std::string BaseUrl() const;

    void SetMode(Mode mode, int error_code = 1);
    // The longest a NoAnswer call is held.
    void SetHoldLimit(std::chrono::milliseconds limit);

    std::vector<Call> Calls() const;
    // Rows per table, in arrival order.
    std::map<std::string, std::vector<nlohmann::ordered_json>> Rows() const;
    // Called on the server's thread with each table and row kept.
    void OnRow(std::function<void(const std::string& table, const nlohmann::ordered_json& row)> listener);

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    Mode mode_ = Mode::Answer;
    int error_code_ = 1;
    std::chrono::milliseconds hold_limit_{10000};
    std::vector<Call> calls_;
    std::map<std::string, std::vector<nlohmann::ordered_json>> rows_;
    std::function<void(const std::string&, const nlohmann::ordered_json&)> listener_;
};
