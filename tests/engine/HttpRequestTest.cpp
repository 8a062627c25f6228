/*
 * Sends real requests to a local server and checks both ends: the outcome the client reports and
 * the calls the server recorded. Each fixture test gets its own server, and the usual path is to
 * build a request, Send it, run the shared client until it is done, and then read the result.
 * Completed means that a full reply arrived, whatever its status, while success also needs a good
 * status. The last test only parses URLs and uses no network.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/Log.hpp"
#include "engine/http/HttpClient.hpp"
#include "engine/http/HttpRequest.hpp"
#include "engine/http/HttpUrl.hpp"
#include "services/proto/dovrin_protodata.pb.h"
#include "services/proto/dovrin_storage.pb.h"
#include "support/ApiTestServer.hpp"

// Every request here goes to a server the test starts on 127.0.0.1.

namespace {

constexpr const char* kPath = "/container/dovrin/storage/103";

// Polls the client until the request is done, at most `seconds` of wall time.
bool Await(const mx::HttpRequest& request, double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!request.IsDone()) {
        // The request is checked before the time, so one that is already done passes even with no
        // time left. Running out gives false, which callers assert on.
        if (std::chrono::steady_clock::now() >= end) return false;
        mx::HttpClient::Instance().Wait(5);
    }
    return true;
}

class HttpRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        mx::log::SetConsole(false);
        mx::log::ClearRecent();
        // A fatal failure here makes gtest skip the test body.
        ASSERT_TRUE(server.Start());
    }
    std::string Url() const { return server.BaseUrl() + kPath; }
    // The last value caps the reply, here at 1,048,576 bytes. It doesn't limit uploads: the form
    // test sends more than that.
    static mx::HttpLimits Short() { return {2.0, 2.0, 1 << 20}; }

    ApiTestServer server;
};

TEST_F(HttpRequestTest, FormGoesAsMultipartWithFilePartAndNoExpect) {
    Dovrin::ProtoData::Storage::TableBatchWriteRequest record;
    record.set_tablename("Dovrin");
    // Large enough that curl would otherwise ask for "100 Continue" first, with NUL bytes.
    record.set_payload(std::string("[\0]", 3) + std::string(1536 * 1024, 'x'));
    const std::string args = record.SerializeAsString();
    auto request = mx::HttpRequest::PostForm(
        Url(), {{"requestId", "7", "", ""}, {"args", args, "args.dat", "application/octet-stream"}}, Short());
    request->Send();
    ASSERT_TRUE(Await(*request));

    EXPECT_TRUE(request->Completed());
    EXPECT_TRUE(request->Outcome().success);
    EXPECT_EQ(request->Outcome().http_code, 200);
    Dovrin::ProtoData::BaseResponse reply;
    ASSERT_TRUE(reply.ParseFromString(request->Body()));
    EXPECT_EQ(reply.errorcode(), 1);
    EXPECT_EQ(reply.requestid(), 7);

    auto calls = server.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].request_id, "7");
    // Compares more than 1.5 MB byte for byte, so a cut at the NUL would show.
    EXPECT_EQ(calls[0].args, args);
    EXPECT_EQ(calls[0].args_file_name, "args.dat");
    EXPECT_EQ(calls[0].args_content_type, "application/octet-stream");
    EXPECT_FALSE(calls[0].expect_header);
    EXPECT_EQ(calls[0].table, "Dovrin");
}

TEST_F(HttpRequestTest, EmptyPostCarriesNoForm) {
    auto request = mx::HttpRequest::PostEmpty(Url(), Short());
    request->Send();
    request->Send();  // once only
    ASSERT_TRUE(Await(*request));
    EXPECT_TRUE(request->Completed());
    auto calls = server.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].has_args);
    EXPECT_EQ(calls[0].request_id, "");
}

TEST_F(HttpRequestTest, OnlyHttpAndHttpsAreSent) {
    for (const std::string& url :
         {std::string("ftp://127.0.0.1:") + std::to_string(server.Port()) + "/x",
          std::string("file:///etc/hostname"), std::string("no url at all"), std::string("")}) {
        auto request = mx::HttpRequest::PostEmpty(url, Short());
        request->Send();
        EXPECT_TRUE(request->IsDone()) << url;  // at once, without a transfer
        EXPECT_FALSE(request->Completed()) << url;
        EXPECT_FALSE(request->Outcome().error.empty()) << url;
    }
    // Requests that were turned down must not be left registered with the client.
    EXPECT_EQ(mx::HttpClient::Instance().RunningCount(), 0u);
    EXPECT_TRUE(server.Calls().empty());
}

TEST_F(HttpRequestTest, FailuresEndTheRequestWithoutAReply) {
    struct Case {
        const char* what;
        ApiTestServer::Mode mode;
        mx::HttpLimits limits;
        bool timed_out;
    };
    const Case cases[] = {
        {"silent server", ApiTestServer::Mode::NoAnswer, {2.0, 0.3, 1 << 20}, true},
        {"reply over the cap", ApiTestServer::Mode::Answer, {2.0, 2.0, 3}, false},
    };
    // Ten times the 0.3 limit of the silent case, so it is the client that gives up first.
    server.SetHoldLimit(std::chrono::milliseconds(3000));
    for (const auto& c : cases) {
        server.SetMode(c.mode);
        auto request = mx::HttpRequest::PostForm(Url(), {{"requestId", "12345", "", ""}}, c.limits);
        request->Send();
        ASSERT_TRUE(Await(*request, 5)) << c.what;
        EXPECT_FALSE(request->Completed()) << c.what;
        EXPECT_FALSE(request->Outcome().success) << c.what;
        // Neither case keeps part of a reply: with a cap of 3 even what had arrived is dropped.
        EXPECT_TRUE(request->Body().empty()) << c.what;
        EXPECT_EQ(request->TimedOut(), c.timed_out) << c.what;
        EXPECT_FALSE(request->Outcome().error.empty()) << c.what;
    }

    // The port is read while the server still runs, then reused for an address nobody answers.
    const int port = server.Port();
    server.Stop();  // nothing listens there now
    auto refused = mx::HttpRequest::PostEmpty("http://127.0.0.1:" + std::to_string(port) + kPath, Short());
    refused->Send();
    ASSERT_TRUE(Await(*refused, 5));
    EXPECT_FALSE(refused->Completed());
    // A refused connection ends with an error but is not reported as a timeout.
    EXPECT_FALSE(refused->TimedOut());
}

TEST_F(HttpRequestTest, ErrorStatusKeepsItsBody) {
    server.SetMode(ApiTestServer::Mode::Http500);
    auto request = mx::HttpRequest::PostForm(Url(), {{"requestId", "3", "", ""}}, Short());
    request->Send();
    ASSERT_TRUE(Await(*request));
    EXPECT_TRUE(request->Completed());
    EXPECT_FALSE(request->Outcome().success);
    EXPECT_EQ(request->Outcome().http_code, 500);
    EXPECT_FALSE(request->Body().empty());
}

TEST_F(HttpRequestTest, DroppingARunningRequestEndsItsTransfer) {
    server.SetMode(ApiTestServer::Mode::NoAnswer);
    server.SetHoldLimit(std::chrono::milliseconds(3000));
    auto request = mx::HttpRequest::PostEmpty(Url(), Short());
    request->Send();
    // Gives the transfer time to start; without this the drop would only test a request that had
    // not got going.
    for (int i = 0; i < 20; ++i) mx::HttpClient::Instance().Wait(5);
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(mx::HttpClient::Instance().RunningCount(), 1u);
    // Destroying the request has to take it off the shared client at once, and the Poll after it
    // must cope with the gone transfer.
    request.reset();
    EXPECT_EQ(mx::HttpClient::Instance().RunningCount(), 0u);
    mx::HttpClient::Instance().Poll();
}

TEST(HttpUrl, LoopbackIsDecidedOnTheHostCurlConnectsTo) {
    struct Case {
        const char* url;
        bool parses;
        bool loopback;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/a", true, true},
        {"http://127.9.9.9", true, true},
        {"http://LOCALHOST:1", true, true},
        {"http://[::1]:1/x", true, true},
        {"http://127.0.0.1.example.com/", true, false},
        {"http://127.0.0.1@example.com/", true, false},
        {"http://10.0.0.1/", true, false},
        {"https://example.com", true, false},
        {"example.com/path", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        auto url = mx::HttpUrl::Parse(c.url);
        EXPECT_EQ(url.has_value(), c.parses) << c.url;
        // Parse gives no value for text without a scheme, so there is no host to ask about.
        if (url) {
            EXPECT_EQ(url->IsLoopback(), c.loopback) << c.url;
        }
    }
    EXPECT_EQ(mx::HttpUrl::Parse("HTTPS://example.com")->scheme, "https");
}

}  // namespace
