/*
 * Exercises the row upload of AzureStorageHelper end to end over local HTTP. The fixture starts a
 * server, writes its base URL as ApiServerPath into the config file, and collects the bool answer
 * of every upload in results. A test uploads rows, steps frames until the expected number of
 * answers is in, then compares what the server recorded with what was sent. Later cases rewrite or
 * remove the config file to check which addresses are accepted and how an override merges into a
 * ServerConfig. ApiHelper keeps state between tests, so it is reset before and after each one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Log.hpp"
#include "engine/http/HttpClient.hpp"
#include "framework/ServerConfig.hpp"
#include "services/ApiHelper.hpp"
#include "services/AzureStorageHelper.hpp"
#include "support/ApiTestServer.hpp"
#include "support/AppHarness.hpp"

// Uploads go to an ApiTestServer on 127.0.0.1, named by a server_config.json in the data
// folder as at a desk run.

namespace {

const std::string kRow1 = R"({"PartitionKey":"marivex","RowKey":"a","Available":true})";
// The rows are JSON text already. The escaped quotes here would show up in the comparisons if a
// row were escaped a second time or spliced in wrongly.
const std::string kRow2 = R"({"PartitionKey":"marivex","RowKey":"b","DeviceModel":"say \"hi\""})";

class AzureStorageHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApiHelper::ResetForTests();
        ApiHelper::limits = {2.0, 2.0, 1 << 20};
        // The server has to run before its base URL can be written to the config, and the ASSERT
        // ends SetUp if it cannot start.
        ASSERT_TRUE(server.Start());
        SetApiServerPath(server.BaseUrl());
    }
    void TearDown() override { ApiHelper::ResetForTests(); }

    // Replaces the whole file, since ofstream truncates it. The temporary stream closes at the end
    // of the statement, so the text is written before the caller goes on to upload.
    void SetApiServerPath(const std::string& path) {
        std::ofstream(h.DataDir() / "server_config.json") << nlohmann::json{{"ApiServerPath", path}}.dump();
    }
    void Upload(const std::string& table, const std::vector<std::string>& rows) {
        AzureStorageHelper::UploadToAzure(table, rows, [this](bool ok) { results.push_back(ok); });
    }
    // Alternates a frame with a short wait on the HTTP client until n answers are in. A lost
    // answer ends in false after the given seconds on the steady clock instead of hanging the
    // test. More than n answers also count as success.
    bool AwaitResults(std::size_t n, double seconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (results.size() < n) {
            if (std::chrono::steady_clock::now() >= end) return false;
            h.Frames(1);
            mx::HttpClient::Instance().Wait(2);
        }
        return true;
    }

    std::vector<bool> results;  // written by callbacks: declared before the harness
    AppHarness h;
    ApiTestServer server;
};

TEST_F(AzureStorageHelperTest, RowsArriveAsOneBatchInListOrder) {
    Upload("SystemInfo", {kRow1, kRow2});
    ASSERT_TRUE(AwaitResults(1));
    EXPECT_TRUE(results[0]);
    auto calls = server.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].path, "/container/dovrin/storage/103");
    EXPECT_EQ(calls[0].table, "SystemInfo");
    // The payload is the row texts joined by commas inside brackets, compared byte for byte, so
    // both their order and their exact spelling are held fixed.
    EXPECT_EQ(calls[0].payload, "[" + kRow1 + "," + kRow2 + "]");
    auto rows = server.Rows()["SystemInfo"];
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]["DeviceModel"], "say \"hi\"");
    EXPECT_TRUE(
        h.LogContains("<color=green>SystemInfo</color> upload succeeded. payload=[" + kRow1 + "," + kRow2 + "]"));
}

TEST_F(AzureStorageHelperTest, ErrorCodeOtherThanOneIsAFailedUpload) {
    // The server does answer here, with code 2, so the failure comes from the code in the answer
    // and not from a broken connection.
    server.SetMode(ApiTestServer::Mode::Answer, 2);
    Upload("Dovrin", {kRow1});
    ASSERT_TRUE(AwaitResults(1));
    EXPECT_FALSE(results[0]);
    EXPECT_TRUE(h.LogContains("<color=green>Dovrin</color> upload failed. payload=[" + kRow1 + "]"));
}

TEST_F(AzureStorageHelperTest, EqualRowsUploadedTwiceAreBothSent) {
    Upload("Dovrin", {kRow1});
    Upload("Dovrin", {kRow1});
    ASSERT_TRUE(AwaitResults(2));
    // Two identical uploads must give two answers and two stored rows; the log text checked below
    // would mean that the second was taken for a repeat of the first.
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
    EXPECT_EQ(server.Rows()["Dovrin"].size(), 2u);
    EXPECT_FALSE(h.LogContains("asked again while still under way"));
}

TEST_F(AzureStorageHelperTest, EmptyListDoesNothing) {
    Upload("Dovrin", {});
    // The frames give a wrongly started request time to show itself. No callback comes for an
    // empty list, so a caller must not wait for one.
    h.Frames(10);
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(h.LogContains("Api Call"));
    EXPECT_TRUE(server.Calls().empty());
}

TEST_F(AzureStorageHelperTest, UnsafeOrMissingAddressSendsNothing) {
    const std::string port = std::to_string(server.Port());
    for (const std::string& path :
         {std::string(""), "ftp://127.0.0.1:" + port, std::string("http://example.com"),
          std::string("http://10.0.0.1:" + port), "http://127.0.0.1.example.com:" + port,
          "http://127.0.0.1@example.com:" + port, std::string("127.0.0.1:" + port)}) {
        results.clear();
        mx::log::ClearRecent();
        SetApiServerPath(path);
        Upload("SystemInfo", {kRow1});
        // The refusal calls back with false inside Upload itself: no frame runs between the call
        // and this check.
        EXPECT_EQ(results, std::vector<bool>{false}) << path;
        EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "ApiServerPath")) << path;
        EXPECT_FALSE(h.LogContains("Api Call")) << path;
    }
    h.Frames(5);
    EXPECT_TRUE(server.Calls().empty());
}

TEST_F(AzureStorageHelperTest, EndpointAcceptsHttpsAndThisMachine) {
    struct Case {
        const char* path;
        const char* endpoint;
    };
    const Case cases[] = {
        {"https://api.example/", "https://api.example/container/dovrin/storage"},
        {"https://api.example/v1", "https://api.example/v1/container/dovrin/storage"},
        {"http://localhost:9", "http://localhost:9/container/dovrin/storage"},
        {"http://[::1]:9", "http://[::1]:9/container/dovrin/storage"},
        {"http://127.0.0.2:9", "http://127.0.0.2:9/container/dovrin/storage"},
    };
    for (const auto& c : cases) {
        SetApiServerPath(c.path);
        EXPECT_EQ(AzureStorageHelper::Endpoint(), std::optional<std::string>(c.endpoint)) << c.path;
    }
}

TEST_F(AzureStorageHelperTest, DataFolderConfigOverridesOnlyWhatItHolds) {
    // The file holds ApiServerPath alone, so the download path given here has to survive the merge
    // while the empty API path is filled in.
    ServerConfig config{"https://content.example", ""};
    EXPECT_TRUE(ServerConfig::ApplyOverride(config, h.DataDir() / "server_config.json"));
    EXPECT_EQ(config.DownloadServerPath, "https://content.example");
    EXPECT_EQ(config.ApiServerPath, server.BaseUrl());

    // The JSON is cut off. ApplyOverride still returns true because the file exists, but it logs
    // an error and leaves the fields as they were; false is the answer once the file is gone.
    std::ofstream(h.DataDir() / "server_config.json") << R"({"ApiServerPath": )";
    ServerConfig kept{"d", "a"};
    EXPECT_TRUE(ServerConfig::ApplyOverride(kept, h.DataDir() / "server_config.json"));
    EXPECT_EQ(kept.ApiServerPath, "a");
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Error, "server_config.json is not a JSON object"));

    std::filesystem::remove(h.DataDir() / "server_config.json");
    EXPECT_FALSE(ServerConfig::ApplyOverride(kept, h.DataDir() / "server_config.json"));
    results.clear();
    Upload("SystemInfo", {kRow1});  // no bundle document and no override: no address
    EXPECT_EQ(results, std::vector<bool>{false});
}

}  // namespace
