/*
 * Checks the record encoding and the HTTP call helper that carries it, the latter against a local
 * test server. A call goes from a serialized payload through ApiHelper to the server, and the
 * answer comes back as a callback while frames are run, so the tests post, pump frames until
 * enough replies are in, and then look at replies, log and recorded calls. Request ids, limits and
 * running calls are kept in ApiHelper itself and outlive a single test, so the fixture resets it
 * on both sides.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Log.hpp"
#include "engine/http/HttpClient.hpp"
#include "framework/StringExtension.hpp"
#include "services/ApiHelper.hpp"
#include "services/ProtoData.hpp"
#include "services/ProtoDataUtility.hpp"
#include "support/ApiTestServer.hpp"
#include "support/AppHarness.hpp"

// Calls go to an ApiTestServer on 127.0.0.1 only; waits are bounded in wall time.

namespace {

using Mode = ApiTestServer::Mode;

// Built byte by byte, so a zero byte is kept, where a string literal read as a C string would end
// at it.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

// Holds the two callback arguments apart, because a call can fail and still bring a record, for
// example one with error code 2.
struct Reply {
    bool ok = false;
    std::optional<BaseResponse> record;
};

// Joins the harness that runs the frames, a local server and a list of the replies received. The
// server starts afresh for each test and answers according to its mode.
class ApiHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApiHelper::ResetForTests();
        // Set after the reset so that a test starts from known limits. Tests about time-outs or
        // size then lower total_timeout or max_reply_bytes for themselves.
        ApiHelper::limits = {2.0, 2.0, 1 << 20};
        ASSERT_TRUE(server.Start());
    }
    void TearDown() override { ApiHelper::ResetForTests(); }

    std::string Endpoint() const { return server.BaseUrl() + "/container/dovrin/storage"; }
    // Encodes anew on each call, so two calls give equal bytes with different serials. A test that
    // needs the same payload twice keeps the result in a variable.
    static ProtoBytes Rows(const std::string& table = "Dovrin") {
        return ProtoDataUtility::Serialize(
            TableBatchWriteRequest{table, R"([{"PartitionKey":"p","RowKey":"r"}])"});
    }
    // The 103 becomes the last part of the address, after Endpoint(). Replies are appended in the
    // order they come in, which need not be the order of posting.
    void Post(const ProtoBytes& bytes) {
        ApiHelper::Get()->HttpPost<BaseResponse>(Endpoint(), 103, bytes,
                                                 [this](bool ok, const std::optional<BaseResponse>& r) {
                                                     replies.push_back({ok, r});
                                                 });
    }
    // Frames until the condition holds, at most `seconds` of wall time.
    bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end) return false;
            h.Frames(1);
            mx::HttpClient::Instance().Wait(2);
        }
        return true;
    }
    // Satisfied by n or more replies. A test that wants exactly n runs some further frames and
    // compares the size itself.
    bool AwaitReplies(std::size_t n, double seconds = 10) {
        return RunUntil([&] { return replies.size() >= n; }, seconds);
    }

    std::vector<Reply> replies;  // written by callbacks: declared before the harness
    // Members are destroyed in reverse order, the server first, then the harness, then the
    // replies. A callback that runs while the harness goes down still finds its list.
    AppHarness h;
    ApiTestServer server;
};

// An int is written even when it is 0, while a text is written only when it is set. A text that is
// set but empty still takes up space, as a field of length 0, so the reader can tell it from an
// unset one.
TEST(ProtoDataUtility, WritesIntsAlwaysAndTextsWhenHeld) {
    EXPECT_EQ(ProtoDataUtility::Serialize(BaseResponse{1, 2, std::nullopt}).Bytes(),
              Bytes({0x08, 0x01, 0x10, 0x02}));
    EXPECT_EQ(ProtoDataUtility::Serialize(BaseResponse{}).Bytes(), Bytes({0x08, 0x00, 0x10, 0x00}));
    EXPECT_EQ(ProtoDataUtility::Serialize(BaseResponse{1, 2, ""}).Bytes(),
              Bytes({0x08, 0x01, 0x10, 0x02, 0x1a, 0x00}));
    EXPECT_EQ(ProtoDataUtility::Serialize(TableBatchWriteRequest{"T", "[]"}).Bytes(),
              Bytes({0xaa, 0x06, 0x01, 'T', 0xb2, 0x06, 0x02, '[', ']'}));
    // This record has texts and no ints, so with nothing set there is nothing to write. The query
    // request below has an int and is therefore never empty.
    EXPECT_EQ(ProtoDataUtility::Serialize(TableBatchWriteRequest{}).Bytes(), "");
    EXPECT_EQ(ProtoDataUtility::Serialize(TableQueryRequest{}).Bytes(), Bytes({0xc8, 0x06, 0x00}));
    // A negative int takes ten bytes as a varint, because it is widened to 64 bits first.
    EXPECT_EQ(ProtoDataUtility::Serialize(TableQueryResponse{-1, 0, std::nullopt, "x"}).Bytes(),
              Bytes({0x08, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01, 0x10, 0x00, 0xaa, 0x06,
                     0x01, 'x'}));
}

// A reader steps over fields it doesn't know and leaves fields it doesn't find at their defaults,
// so records of different shape can be read without an error.
TEST(ProtoDataUtility, ReadsSkippingUnknownFieldsAndKeepingDefaults) {
    // BaseResponse{1, 2} followed by an unknown varint field 9.
    auto base = ProtoDataUtility::Deserialize<BaseResponse>(Bytes({0x08, 0x01, 0x10, 0x02, 0x48, 0x05}));
    ASSERT_TRUE(base);
    EXPECT_EQ(*base, (BaseResponse{1, 2, std::nullopt}));

    // A batch-write request read as a query reply: 101 is Payload there, 102 unknown.
    auto query = ProtoDataUtility::Deserialize<TableQueryResponse>(
        ProtoDataUtility::Serialize(TableBatchWriteRequest{"T", "[]"}).Bytes());
    ASSERT_TRUE(query);
    EXPECT_EQ(*query, (TableQueryResponse{0, 0, std::nullopt, "T"}));

    // One text empty and one unset: the round trip has to keep the two apart.
    const TableWriteRequest row{"T", "p", "", std::nullopt};
    EXPECT_EQ(ProtoDataUtility::Deserialize<TableWriteRequest>(ProtoDataUtility::Serialize(row).Bytes()),
              row);
    const TableQueryRequest ask{"T", std::nullopt, "r", "f", 0};
    EXPECT_EQ(ProtoDataUtility::Deserialize<TableQueryRequest>(ProtoDataUtility::Serialize(ask).Bytes()),
              ask);

    // Bytes that cannot be parsed give no record at all, not one filled halfway.
    EXPECT_FALSE(ProtoDataUtility::Deserialize<BaseResponse>("\x0fnot a record"));
    EXPECT_FALSE(ProtoDataUtility::Deserialize<BaseResponse>(Bytes({0x08})));  // cut short
}

// The serial tells payloads apart by origin and not by content. ApiHelper uses it to recognise a
// payload that is already on its way, so a copy counts as the same one and a second encoding of
// equal values does not.
TEST(ProtoDataUtility, EachEncodingIsANewPayloadCopiesAreTheSame) {
    const auto a = ProtoDataUtility::Serialize(BaseResponse{1, 2, std::nullopt});
    const auto b = ProtoDataUtility::Serialize(BaseResponse{1, 2, std::nullopt});
    const ProtoBytes copy = a;
    EXPECT_EQ(a.Bytes(), b.Bytes());
    EXPECT_NE(a.Serial(), b.Serial());
    EXPECT_EQ(copy.Serial(), a.Serial());
}

// Backslashes become slashes, doubled slashes at a joint become one, and empty parts vanish. The
// double slash after "https:" stays, as it is inside a part and not at a joint.
TEST(ApiHelperPaths, PathCombine) {
    struct Case {
        std::vector<std::string> parts;
        const char* joined;
    };
    const Case cases[] = {
        {{"a\\b/", "/c"}, "a/b/c"},
        {{"", "x", ""}, "x"},
        {{"https://h.example/", "/container/dovrin/storage", "103"},
         "https://h.example/container/dovrin/storage/103"},
        {{"a", "/", "b"}, "a/b"},
        {{}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ApiHelper::PathCombine(c.parts), c.joined);
}

TEST_F(ApiHelperTest, RequestIdsCountFromOneAndReachTheServer) {
    Post(Rows());
    Post(Rows());
    ASSERT_TRUE(AwaitReplies(2));
    auto calls = server.Calls();
    ASSERT_EQ(calls.size(), 2u);
    std::vector<std::string> ids = {calls[0].request_id, calls[1].request_id};
    // The two calls run side by side and may reach the server in either order, so the ids are
    // sorted before they are compared.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"1", "2"}));
    // The posts used up 1 and 2, so asking for an id yields the next one.
    EXPECT_EQ(ApiHelper::RequestId(), 3);
    ApiHelper::ResetForTests();  // a new process
    EXPECT_EQ(ApiHelper::RequestId(), 1);
}

// The call lines are looked for before any frame has run, so they are written as the call is made
// and are there even if no answer ever comes.
TEST_F(ApiHelperTest, CallIsLoggedWithUrlAndPayload) {
    const auto bytes = Rows();
    Post(bytes);
    EXPECT_TRUE(h.LogContains("*********Api Call**********"));
    EXPECT_TRUE(h.LogContains("*RequestId=1"));
    EXPECT_TRUE(h.LogContains("*Url      =" + Endpoint() + "/103"));
    EXPECT_TRUE(h.LogContains("*Args     =" + StringExtension::TOBase64(bytes.Bytes())));
    ASSERT_TRUE(AwaitReplies(1));
    EXPECT_TRUE(h.LogContains("*********Api Result********"));
    EXPECT_TRUE(h.LogContains("*StatusCode=1"));
    EXPECT_EQ(server.Calls().at(0).path, "/container/dovrin/storage/103");
}

// A call counts as successful only when a record came and its error code is 1. With a record, the
// logged StatusCode is that error code, and without one it is 204 for an empty body and 500 for
// garbage.
TEST_F(ApiHelperTest, EachReplyKindReachesTheCallbackOnce) {
    struct Case {
        const char* what;
        Mode mode;
        int error_code;
        bool ok;
        bool record;
        const char* status;
    };
    const Case cases[] = {
        {"error code 1", Mode::Answer, 1, true, true, "*StatusCode=1"},
        {"error code 0", Mode::Answer, 0, false, true, "*StatusCode=0"},
        {"error code 2", Mode::Answer, 2, false, true, "*StatusCode=2"},
        {"empty body", Mode::EmptyBody, 1, false, false, "*StatusCode=204"},
        {"garbage", Mode::Garbage, 1, false, false, "*StatusCode=500"},
        // The API speaks through its record; the HTTP status line is not read.
        {"HTTP 500 with a good body", Mode::Http500, 1, true, true, "*StatusCode=1"},
    };
    for (const auto& c : cases) {
        replies.clear();
        // Otherwise a status line from the case before could satisfy this one, as two cases expect
        // the same text.
        mx::log::ClearRecent();
        server.SetMode(c.mode, c.error_code);
        Post(Rows());
        ASSERT_TRUE(AwaitReplies(1)) << c.what;
        // Gives a second callback the time to show up before the replies are counted.
        h.Frames(3);
        ASSERT_EQ(replies.size(), 1u) << c.what;
        EXPECT_EQ(replies[0].ok, c.ok) << c.what;
        ASSERT_EQ(replies[0].record.has_value(), c.record) << c.what;
        if (c.record) {
            EXPECT_EQ(replies[0].record->ErrorCode, c.error_code) << c.what;
        }
        EXPECT_TRUE(h.LogContains(c.status)) << c.what;
        EXPECT_TRUE(ApiHelper::Get()->RunningCalls().empty()) << c.what;
    }
}

// The server holds its answer for up to 3 s, ten times the 0.3 s the client waits, so it is the
// client that ends the call.
TEST_F(ApiHelperTest, SilentServerEndsInFailureAfterTheTimeout) {
    server.SetMode(Mode::NoAnswer);
    server.SetHoldLimit(std::chrono::milliseconds(3000));
    ApiHelper::limits.total_timeout = 0.3;
    const auto bytes = Rows();
    Post(bytes);
    ASSERT_TRUE(AwaitReplies(1, 5));
    EXPECT_FALSE(replies[0].ok);
    EXPECT_FALSE(replies[0].record);
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "timed out"));
    // No longer in flight: the same payload may be posted again.
    server.SetMode(Mode::Answer);
    ApiHelper::limits.total_timeout = 2.0;
    // The same payload with the same serial: had the timed-out call stayed on the list of running
    // ones, this would be refused and no second reply would come.
    Post(bytes);
    ASSERT_TRUE(AwaitReplies(2));
    EXPECT_TRUE(replies[1].ok);
}

// StatusCode speaks for the record, HttpStatus for the transport. Where no status can be given,
// the line names the reason instead, such as the size cap or the time-out.
TEST_F(ApiHelperTest, TheResultLinesSayWhatHttpReallyAnswered) {
    struct Case {
        const char* what;
        Mode mode;
        const char* http;
    };
    const Case cases[] = {
        {"a good answer", Mode::Answer, "*HttpStatus=200"},
        {"no body", Mode::EmptyBody, "*HttpStatus=204"},
        {"a redirect", Mode::Redirect, "*HttpStatus=302"},
        {"a reply over the cap", Mode::Huge, "*HttpStatus=no status: over the size cap"},
        {"a silent server", Mode::NoAnswer, "*HttpStatus=no status: time-out"},
    };
    server.SetHoldLimit(std::chrono::milliseconds(3000));
    ApiHelper::limits.total_timeout = 0.5;
    // 16u << 10 is 16384 bytes, a cap the Huge reply must exceed for its case to hold.
    ApiHelper::limits.max_reply_bytes = 16u << 10;
    for (const Case& c : cases) {
        replies.clear();
        mx::log::ClearRecent();
        server.SetMode(c.mode);
        Post(Rows());
        ASSERT_TRUE(AwaitReplies(1, 5)) << c.what;
        h.Frames(2);
        EXPECT_TRUE(h.LogContains(c.http)) << c.what;
    }
}

// A repeated call is dropped with a warning and its callback is never called, so a caller must not
// wait for an answer to it.
TEST_F(ApiHelperTest, IdenticalCallInFlightIsRefusedWithoutCallback) {
    const auto bytes = Rows();
    Post(bytes);
    Post(bytes);
    // Method, address, the number 103 and the payload's serial make up the identity, joined by
    // underscores. A change in any of them makes it a different call.
    const std::string identity = "Post_" + Endpoint() + "_103_" + std::to_string(bytes.Serial());
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "HttpPost " + identity + " asked again while still under way"));
    Post(Rows());  // equal bytes, another payload: sent
    ASSERT_TRUE(AwaitReplies(2));
    h.Frames(5);
    // Three posts, but two replies and two calls on the server: the refused one left no trace in
    // either.
    EXPECT_EQ(replies.size(), 2u);
    EXPECT_EQ(server.Calls().size(), 2u);
}

// The overload without a record type hands over the undecoded body. It refuses a repeated payload
// as well, but logs no warning.
TEST_F(ApiHelperTest, RawCallGivesTheBodyAndRefusesSilently) {
    std::vector<std::pair<bool, std::optional<std::string>>> raw;
    auto post = [&](const ProtoBytes& bytes) {
        ApiHelper::Get()->HttpPost(
            Endpoint(), 103, bytes,
            [&raw](bool ok, const std::optional<std::string>& body) { raw.emplace_back(ok, body); });
    };
    const auto bytes = Rows();
    mx::log::ClearRecent();
    post(bytes);
    post(bytes);
    EXPECT_FALSE(h.LogContains("asked again while still under way"));
    // The second post has been refused by now, so the list can grow only to one here.
    ASSERT_TRUE(RunUntil([&] { return raw.size() == 1; }));
    EXPECT_TRUE(raw[0].first);
    ASSERT_TRUE(raw[0].second);
    EXPECT_EQ(ProtoDataUtility::Deserialize<BaseResponse>(*raw[0].second)->ErrorCode, 1);

    server.SetMode(Mode::EmptyBody);
    post(Rows());
    ASSERT_TRUE(RunUntil([&] { return raw.size() == 2; }));
    EXPECT_FALSE(raw[1].first);
    // An empty body arrives as no value and not as an empty string.
    EXPECT_FALSE(raw[1].second);
}

// Without a payload the call is still sent and can succeed, but it carries neither arguments nor a
// request id.
TEST_F(ApiHelperTest, NoPayloadPostsAnEmptyBody) {
    ApiHelper::Get()->HttpPost<BaseResponse>(Endpoint(), 103, std::nullopt,
                                             [this](bool ok, const std::optional<BaseResponse>& r) {
                                                 replies.push_back({ok, r});
                                             });
    EXPECT_TRUE(h.LogContains("*Args     ="));
    ASSERT_TRUE(AwaitReplies(1));
    EXPECT_TRUE(replies[0].ok);
    auto calls = server.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].has_args);
    EXPECT_EQ(calls[0].request_id, "");
}

// Once the host is gone its callbacks may point at things that no longer exist, so disposal ends
// the running calls instead of reporting them as failed.
TEST_F(ApiHelperTest, DestroyedHostDropsItsCallsWithoutCallingBack) {
    server.SetMode(Mode::NoAnswer);
    server.SetHoldLimit(std::chrono::milliseconds(3000));
    Post(Rows());
    h.Frames(2);
    // Proves that the call was really under way, as the zero below would otherwise mean nothing.
    EXPECT_EQ(mx::HttpClient::Instance().RunningCount(), 1u);
    ApiHelper::Dispose();
    h.Frames(2);
    EXPECT_EQ(mx::HttpClient::Instance().RunningCount(), 0u);
    // Further frames, in which a callback that was merely delayed would still arrive.
    h.Frames(30);
    EXPECT_TRUE(replies.empty());
}

TEST_F(ApiHelperTest, UnreachableServerIsAFailure) {
    // Taken while the server runs, so the call goes to an address where nothing listens any more
    // after Stop.
    const std::string url = Endpoint();
    server.Stop();
    ApiHelper::Get()->HttpPost<BaseResponse>(url, 103, Rows(),
                                             [this](bool ok, const std::optional<BaseResponse>& r) {
                                                 replies.push_back({ok, r});
                                             });
    ASSERT_TRUE(AwaitReplies(1));
    EXPECT_FALSE(replies[0].ok);
    EXPECT_FALSE(replies[0].record);
    // With no answer at all the logged code is 0, the same as for a record with error code 0. The
    // missing record is what tells the two apart.
    EXPECT_TRUE(h.LogContains("*StatusCode=0"));
}

}  // namespace
