/*
 * Answers a content client over local HTTP in two steps, an address request and then a file
 * request, and spoils either step on demand. Start binds the port, registers both handlers and
 * runs the accept loop on thread_, while a small pool of workers runs the handlers. Each handler
 * records the request, asks TakeMode whether a scripted failure applies to its step, and then
 * answers. The test thread and the workers share the files, rules, pace and request list, so these
 * are touched only under mutex_. Stop has to join the thread before the server object goes away.
 */
#include "support/ContentTestServer.hpp"

#include <httplib.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {

std::string FileName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ReadFile(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// A path below the served folder, never outside it.
bool SafePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    std::size_t start = 0;
    // Running while start equals the size gives a trailing slash an empty last part, so "a/" is
    // refused just as "a//b" is.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

// An empty zip archive: well formed, but no bundle the index names.
const std::string kOtherZip("PK\x05\x06\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22);

}  // namespace

ContentTestServer::ContentTestServer() = default;

ContentTestServer::~ContentTestServer() {
    Stop();
}

std::string ContentTestServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void ContentTestServer::ServeFolder(std::filesystem::path folder) {
    std::lock_guard lock(mutex_);
    folder_ = std::move(folder);
}

void ContentTestServer::Put(const std::string& path, std::string bytes) {
    std::lock_guard lock(mutex_);
    files_[path] = std::move(bytes);
}

void ContentTestServer::SetMode(const std::string& name, Mode mode, int times) {
    std::lock_guard lock(mutex_);
    // Replaces an earlier rule for the name together with what was left of its count.
    rules_[name] = Rule{mode, times};
}

void ContentTestServer::SetSlowPace(std::size_t bytes, std::chrono::milliseconds pause) {
    std::lock_guard lock(mutex_);
    // A piece of zero bytes would never move the offset on, so the transfer would not end.
    slow_bytes_ = bytes ? bytes : 1;
    slow_pause_ = pause;
}

std::vector<ContentTestServer::Request> ContentTestServer::Requests() const {
    std::lock_guard lock(mutex_);
    // A copy made under the lock, so the caller can walk it while workers go on recording.
    return requests_;
}

int ContentTestServer::CountFor(const std::string& prefix, const std::string& name) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& r : requests_)
        if (r.path.starts_with(prefix) && FileName(r.path) == name) ++n;
    return n;
}

void ContentTestServer::ClearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

// Finds the rule for a file name and uses up one of its answers under a single lock, so two
// workers cannot both take the last one. A rule meant for the other step is left uncounted and
// this step answers normally.
ContentTestServer::Mode ContentTestServer::TakeMode(const std::string& name, bool address) {
    std::lock_guard lock(mutex_);
    auto it = rules_.find(name);
    if (it == rules_.end()) return Mode::Ok;
    const Mode mode = it->second.mode;
    const bool address_mode = mode == Mode::EmptyUrl || mode == Mode::Http500 || mode == Mode::EmptyBody ||
                              mode == Mode::Html || mode == Mode::FileUrl || mode == Mode::OtherHost;
    // A file mode is used up by the file request, an address mode by the address request.
    if (address_mode != address) return Mode::Ok;
    // With times at 2, the first answer leaves 1 and the second reaches 0 and erases the rule, so
    // the third is Ok. A count that starts at zero or below is never lowered. The mode was copied
    // out earlier because erasing invalidates the iterator.
    if (it->second.times > 0 && --it->second.times == 0) rules_.erase(it);
    return mode;
}

bool ContentTestServer::Lookup(const std::string& path, std::string& bytes) const {
    std::lock_guard lock(mutex_);
    // Bytes given to Put win over the folder and are matched by exact path, without touching the
    // disk.
    if (auto it = files_.find(path); it != files_.end()) {
        bytes = it->second;
        return true;
    }
    if (folder_.empty() || !SafePath(path)) return false;
    const auto file = folder_ / path;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    return ReadFile(file, bytes);
}

bool ContentTestServer::Start(int port) {
    // A second Start replaces the running server. The old thread must be joined first, since
    // assigning over a joinable std::thread terminates the program.
    Stop();
    // Writing to a connection the client has closed would otherwise raise SIGPIPE and end the
    // program. The setting holds for the whole process.
    std::signal(SIGPIPE, SIG_IGN);
    // Stop has just set this flag, and a Slow answer gives up while it is set.
    stopping_ = false;
    server_ = std::make_unique<httplib::Server>();
    // Several workers let other requests through while a Slow answer sleeps. The server takes
    // ownership of the pool.
    server_->new_task_queue = [] { return new httplib::ThreadPool(4); };
    // One request per connection, so an idle kept-alive client does not hold a worker.
    server_->set_keep_alive_max_count(1);
    auto record = [this](const httplib::Request& req) {
        Request r;
        r.path = req.path;
        // Where a header is repeated, the last value wins.
        for (const auto& [k, v] : req.headers) r.headers[k] = v;
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(r));
    };
    server_->Get(R"(/cdn/(.+))", [this, record](const httplib::Request& req, httplib::Response& res) {
        record(req);
        const std::string path = req.matches[1];
        const std::string name = FileName(path);
        const std::string url = BaseUrl() + "/files/" + path;
        nlohmann::json answer;
        switch (TakeMode(name, true)) {
            case Mode::EmptyUrl:
                answer = {{"Url", ""}, {"url", ""}};
                break;
            case Mode::Http500:
                res.status = 500;
                // The body still carries a good address, so only the status tells the client of
                // the failure.
                res.set_content(R"({"Url":")" + url + R"("})", "application/json");
                return;
            case Mode::EmptyBody:
                res.status = 200;
                return;
            case Mode::Html:
                res.status = 200;
                res.set_content("<html><body>maintenance</body></html>", "text/html");
                return;
            case Mode::FileUrl:
                answer = {{"Url", "file:///etc/passwd"}, {"url", "file:///etc/passwd"}};
                break;
            case Mode::OtherHost:
                answer = {{"Url", "http://content.invalid/files/" + path}, {"url", "http://content.invalid/files/" + path}};
                break;
            // A bundle with a file mode also lands here, because TakeMode reports Ok to the
            // address step; the client then gets a good address and meets the failure on the file
            // request.
            default:
                answer = {{"Url", url}, {"url", url}};
                break;
        }
        res.status = 200;
        res.set_content(answer.dump(), "application/json");
    });
    server_->Get(R"(/files/(.+))", [this, record](const httplib::Request& req, httplib::Response& res) {
        record(req);
        const std::string path = req.matches[1];
        std::string bytes;
        // Taken before the lookup, so a counted rule is used up even when the file does not exist.
        const Mode mode = TakeMode(FileName(path), false);
        if (mode == Mode::NotFound || !Lookup(path, bytes)) {
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }
        res.status = 200;
        if (mode == Mode::Corrupt) {
            // Inverts bytes 0, 7, 14 and so on. The length stays right, so a size check alone does
            // not notice. Only this answer's copy changes.
            for (std::size_t i = 0; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(~bytes[i]);
        } else if (mode == Mode::HashMismatch) {
            bytes = kOtherZip;
        }
        if (mode == Mode::Truncated || mode == Mode::Slow) {
            // The provider runs after this handler has returned, so the bytes need an owner that
            // the lambda carries along.
            auto data = std::make_shared<std::string>(std::move(bytes));
            const std::size_t length = data->size();
            const bool truncate = mode == Mode::Truncated;
            std::size_t piece;
            std::chrono::milliseconds pause;
            {
                // The pace is fixed per answer: a later SetSlowPace affects only later requests.
                std::lock_guard lock(mutex_);
                piece = slow_bytes_;
                pause = slow_pause_;
            }
            res.set_content_provider(length, "application/octet-stream",
                                     [this, data, truncate, piece, pause](std::size_t offset, std::size_t,
                                                                          httplib::DataSink& sink) {
                                         if (truncate) {
                                             // For 10 bytes the first call sends 5, and the next
                                             // one finds offset 5 and fails, although a length of
                                             // 10 was announced.
                                             const std::size_t half = data->size() / 2;
                                             if (offset >= half) return false;  // drops the connection
                                             sink.write(data->data() + offset, half - offset);
                                             return true;
                                         }
                                         // Lets Stop finish after the current piece instead of
                                         // waiting for the whole file.
                                         if (stopping_) return false;
                                         // The last piece may be short: 10000 bytes at 4096 go out
                                         // as 4096, 4096 and 1808.
                                         const std::size_t n = std::min(piece, data->size() - offset);
                                         sink.write(data->data() + offset, n);
                                         std::this_thread::sleep_for(pause);
                                         return true;
                                     });
            return;
        }
        res.set_content(std::move(bytes), "application/octet-stream");
    });
    // Binding happens here and not on the thread, so a failure can be returned and port_ is known
    // before any address is built.
    if (port == 0) {
        port_ = server_->bind_to_any_port("127.0.0.1");
        if (port_ <= 0) {
            server_.reset();
            port_ = 0;
            return false;
        }
    } else {
        if (!server_->bind_to_port("127.0.0.1", port)) {
            server_.reset();
            return false;
        }
        port_ = port;
    }
    // The thread holds a plain pointer, which stays valid because Stop joins before it resets
    // server_.
    thread_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
    // Bounded wait until the accept loop runs (a bound port queues calls meanwhile).
    for (int i = 0; i < 500 && !server_->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return true;
}

// Can be called repeatedly or before any Start. port_ keeps its value, so the same port can be
// asked for again.
void ContentTestServer::Stop() {
    stopping_ = true;
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}
