// The download pass against a local content server on the virtual clock: the index, the
// version stamps, every failure mode's retry, the good copy surviving bad downloads, the
// damaged-cache fallback and a newer bundle swapped in while loaded.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "engine/FileHelper.hpp"
#include "engine/Node.hpp"
#include "engine/Sha256.hpp"
#include "engine/bundle/AssetBundle.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/ShippedData.hpp"
#include "engine/bundle/TextAsset.hpp"
#include "engine/http/HttpClient.hpp"
#include "engine/http/HttpRequest.hpp"
#include "engine/threads/WorkerPool.hpp"
#include "engine/BundleTestZip.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/BehaviourScript.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/PlatformHelper.hpp"
#include "framework/StreamAssetHelper.hpp"
#include "framework/StringExtension.hpp"
#include "support/AppHarness.hpp"
#include "support/ContentTestServer.hpp"

namespace {

namespace fs = std::filesystem;
using Mode = ContentTestServer::Mode;

// The folder the test server publishes. It sits beside the data folder that plays the shipped
// data, so a test can tell a downloaded bundle from a shipped one.
const fs::path kContent = fs::path(MX_DATA_DIR) / ".." / "content";
// Bundles a pass has to fetch when the bundle folder starts out empty. A bundle such as
// poker_fronts_013 is not listed because its shipped copy already has the server's hash.
const std::vector<std::string> kServerOnly = {
    "poker_fronts_015.assetbundle",      "poker_fronts_016.assetbundle",      "poker_fronts_017.assetbundle",
    "poker_backgrounds_002.assetbundle", "poker_backgrounds_003.assetbundle", "poker_backgrounds_004.assetbundle",
    "play_animations_heart.assetbundle", "play_animations_spiral.assetbundle", "play_animations_fish.assetbundle"};

std::string Header(const ContentTestServer::Request& r, const std::string& name) {
    auto it = r.headers.find(name);
    return it == r.headers.end() ? std::string("<none>") : it->second;
}

// Gives each test its own harness, server and bundle folder. The helpers under test keep static
// state for the whole process, so it is reset both before and after a test; otherwise one test's
// finished pass or loaded bundles would leak into the next.
class BundleDownloadTest : public ::testing::Test {
protected:
    // The order matters: the old shipped folder is saved before it is replaced, and the server
    // must be running before its address goes into the config. The resets come before any routine
    // starts, so the pass begins as in a new process.
    void SetUp() override {
        shipped_before_ = mx::ShippedData::Dir();
        mx::ShippedData::SetDir(MX_DATA_DIR);
        StreamAssetHelper::ResetForTests();
        AssetbundleHelper::ResetProcess();
        ASSERT_TRUE(server.Start());
        server.ServeFolder(kContent);
        root = PlatformHelper::GetBundleRootPath();
        folder = h.DataDir() / root;
        UseServer(server.CdnUrl());
        host = BehaviourScript::Host("download_test_host");
    }
    // Loaded bundles go first, then the process state, and the shipped folder found by SetUp is
    // put back for whichever test runs next.
    void TearDown() override {
        mx::AssetBundles::UnloadAll(true);
        AssetbundleHelper::ResetProcess();
        mx::ShippedData::SetDir(shipped_before_);
        StreamAssetHelper::ResetForTests();
        server.Stop();
    }
    // Replaces the whole config file; the temporary stream closes at the end of the statement, so
    // the file is complete on return. The address is pasted in without JSON escaping and must hold
    // no quotes or backslashes. Call it before Run, so that the pass finds the new address.
    void UseServer(const std::string& address) {
        std::ofstream(h.DataDir() / "server_config.json") << R"({"DownloadServerPath": ")" << address << "\"}";
    }
    // Runs the routine to its end on the virtual clock (curl is polled every frame); the
    // bound is in the clock's seconds. The cache check hashes on the worker pool, whose
    // threads the virtual clock does not wait for: each frame waits until the pool is idle.
    void Run(mx::Routine routine, double bound = 30) {
        // The flag lives on the heap and is shared with the wrapper. If RunUntil gives up at the
        // bound, a routine that is still alive writes to valid memory and not to a stack variable
        // that is gone.
        auto done = std::make_shared<bool>(false);
        host->StartRoutine(Wrap(std::move(routine), done));
        bool stuck = false;
        ASSERT_TRUE(h.RunUntil(
            [&] {
                // Virtual frames take almost no real time, so a running transfer needs this wait
                // to let its sockets make progress. It is skipped with no transfer running, which
                // keeps pure waiting time fast.
                if (mx::HttpClient::Instance().RunningCount() > 0) mx::HttpClient::Instance().Wait(1);
                // The ten seconds are real time. A stuck pool ends the loop as if the condition
                // were met, and the check after it then reports the pool and not a misleading
                // timeout of the routine.
                if (!h.App().Workers()->WaitIdle(std::chrono::seconds(10))) stuck = true;
                return *done || stuck;
            },
            bound, "the routine to end"));
        ASSERT_FALSE(stuck) << "the pool's jobs did not end within 10 s";
    }
    // Both parameters are taken by value, so the coroutine frame owns them after the call has
    // returned. The flag is set only once the inner routine has run to its end.
    static mx::Routine Wrap(mx::Routine inner, std::shared_ptr<bool> done) {
        co_await inner;
        *done = true;
    }
    // The stamp is a text file beside the bundle, named after the full bundle name plus ".txt",
    // and holds the SHA-256 of the copy on disk.
    std::string Stamp(const std::string& name) { return mx::FileHelper::ReadText((folder / (name + ".txt")).string()); }
    // Keeps only requests below /cdn/, where the client asks for a bundle's address; the bytes
    // come from /files/. One attempt therefore counts once, even though it can make two requests.
    // The "/" before the name stops a longer file name with the same ending from matching.
    std::vector<ContentTestServer::Request> FileRequests(const std::string& name) {
        std::vector<ContentTestServer::Request> out;
        for (const auto& r : server.Requests())
            if (r.path.starts_with("/cdn/") && r.path.ends_with("/" + name)) out.push_back(r);
        return out;
    }
    // With the error_code overload a missing folder gives an empty listing, so the answer is false
    // and nothing is thrown.
    bool TmpLeft() {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder, ec))
            if (e.path().extension() == ".tmp") return true;
        return false;
    }

    // Declared first, so it is built before the server and destroyed after it.
    AppHarness h;
    ContentTestServer server;
    // The bundle root as a relative path. It is used twice, below the data folder on disk and
    // after the version in the server's paths, so both sides must agree on it.
    std::string root;
    fs::path folder;
    BehaviourScript* host = nullptr;
    fs::path shipped_before_;
};

TEST(BundleIndex, LinesSplitOnOneCommaAndTheHashLosesTrailingBlanks) {
    const auto map = AssetbundleHelper::ParseHashes(
        "a.assetbundle,abc  \t\r\nb.assetbundle,1,2\nno comma\n a.assetbundle,x\na.assetbundle,dup\n,empty\n");
    // Line by line: "abc" loses its trailing blanks, tab and carriage return; "b.assetbundle,1,2"
    // has two commas and is dropped, as is the line with none. A leading blank stays part of the
    // name, so " a.assetbundle" is a key of its own. For a repeated name the first line wins, and
    // an empty name is kept.
    const AssetbundleHashes want = {{"a.assetbundle", "abc"}, {" a.assetbundle", "x"}, {"", "empty"}};
    EXPECT_EQ(map, want);
}

TEST(BundleIndex, AnIndexWithoutItsTextIsAnEmptyMap) {
    // The entry holds a well-formed "x,y" line, so an empty result shows that the text is chosen
    // by its entry name and not by its content.
    auto bundle = mx::AssetBundle::OpenMemory(bundle_test::ZipBytes({{"assets/builds/other.txt", "x,y"}}), "i");
    ASSERT_NE(bundle, nullptr);
    EXPECT_TRUE(AssetbundleHelper::LoadHashFromAssetbundle(*bundle).empty());
    // The index text is also found directly under assets/builds without a suffix, while the
    // download tests use index/asset_bundles_2024_9.txt.
    auto old = mx::AssetBundle::OpenMemory(bundle_test::ZipBytes({{"assets/builds/asset_bundles.txt", "x,y"}}), "o");
    EXPECT_EQ(AssetbundleHelper::LoadHashFromAssetbundle(*old), (AssetbundleHashes{{"x", "y"}}));
}

TEST(BundleIndex, WaitsGrowByPowersOfThreeUpToFiveMinutes) {
    // The expected values are 12 + 3^n seconds, capped at 300: n = 2 gives 12 + 9 = 21, n = 5
    // gives 12 + 243 = 255, and n = 6 would give 741 and is cut to 300. A negative count is
    // treated as 0 and gives 13.
    const std::vector<std::pair<int, double>> cases = {{0, 13}, {1, 15}, {2, 21},  {3, 39},  {4, 93},
                                                       {5, 255}, {6, 300}, {7, 300}, {50, 300}, {-3, 13}};
    for (const auto& [n, seconds] : cases) EXPECT_EQ(AssetbundleHelper::GetWaitForSeconds(n), seconds) << n;
}

TEST(HttpDownload, AFullDiskEndsTheDownloadAsDiskFull) {
    AppHarness h;
    ContentTestServer server;
    ASSERT_TRUE(server.Start());
    server.Put("x/a.bin", std::string(200000, 'a'));
    // On Linux every write to /dev/full fails with "no space left on device", which gives a full
    // disk without filling one.
    auto r = mx::HttpRequest::Download(server.BaseUrl() + "/files/x/a.bin", {}, "/dev/full");
    r->Send();
    ASSERT_TRUE(h.RunUntil([&] {
        mx::HttpClient::Instance().Wait(1);
        return r->IsDone();
    }));
    EXPECT_FALSE(r->Outcome().success);
    EXPECT_TRUE(r->DiskFull());
    EXPECT_EQ(r->Outcome().error, "disk full");
}

TEST(HttpDownload, AFileIsHashedAsItStreamsAndASymlinkIsNotFollowed) {
    AppHarness h;
    ContentTestServer server;
    ASSERT_TRUE(server.Start());
    const std::string bytes(300000, 'q');
    server.Put("x/a.bin", bytes);
    auto r = mx::HttpRequest::Download(server.BaseUrl() + "/files/x/a.bin", {}, h.DataDir() / "a.bin");
    r->Send();
    ASSERT_TRUE(h.RunUntil([&] {
        mx::HttpClient::Instance().Wait(1);
        return r->IsDone();
    }));
    ASSERT_TRUE(r->Outcome().success);
    // The hash comes from the request itself, while the file is read back separately below;
    // together they show that the hashed bytes are the ones that reached the disk.
    EXPECT_EQ(r->FileSha256(), mx::Sha256::Of(bytes));
    EXPECT_FLOAT_EQ(r->Progress(), 1.f);
    EXPECT_EQ(bundle_test::ReadFile(h.DataDir() / "a.bin"), bytes);

    // The link's target does not exist. Opening the link for writing would create it, so the
    // absence of "elsewhere" at the end proves the link was not followed.
    fs::create_symlink(h.DataDir() / "elsewhere", h.DataDir() / "link.bin");
    auto s = mx::HttpRequest::Download(server.BaseUrl() + "/files/x/a.bin", {}, h.DataDir() / "link.bin");
    s->Send();
    // No frame runs between Send and this check: the refusal has to come at once, before any
    // transfer is started.
    EXPECT_TRUE(s->IsDone());
    EXPECT_FALSE(s->Outcome().success);
    EXPECT_FALSE(fs::exists(h.DataDir() / "elsewhere"));
}

TEST_F(BundleDownloadTest, APassStampsEveryServerOnlyBundleOnceAProcess) {
    Run(AssetbundleHelper::DownloadAssetbundles());
    for (const auto& name : kServerOnly) {
        ASSERT_TRUE(fs::exists(folder / name)) << name;
        EXPECT_EQ(Stamp(name), *mx::Sha256::OfFile(folder / name)) << name;
    }
    EXPECT_FALSE(TmpLeft());
    // Shipped replaceable bundles with the server's hash are not fetched.
    EXPECT_TRUE(FileRequests("poker_fronts_013.assetbundle").empty());
    // Nothing lands outside the bundle root, and nothing but bundles and stamps in it.
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string f = e.path().filename().string();
        EXPECT_TRUE(f.ends_with(".assetbundle") || f.ends_with(".assetbundle.txt")) << f;
    }
    const auto first = FileRequests("poker_fronts_015.assetbundle");
    ASSERT_EQ(first.size(), 1u);
    // The first attempt has no failure to report, so its progress is 0 and its tag is empty. The
    // retry test shows the values after an error.
    EXPECT_EQ(Header(first[0], "___pp"), "0");
    // An empty value: sent as an empty header, which the server may list or leave out.
    EXPECT_TRUE(Header(first[0], "___tag") == "" || Header(first[0], "___tag") == "<none>");
    EXPECT_EQ(Header(first[0], "___sv"), "1");
    EXPECT_EQ(Header(first[0], "___pf"), "Android");
    EXPECT_EQ(Header(first[0], "___did"), Header(first[0], "___pid"));
    for (const auto& r : server.Requests()) EXPECT_EQ(r.headers.count("Cookie"), 0u) << r.path;
    EXPECT_TRUE(first[0].path.starts_with("/cdn/1.0/" + root + "/"));

    // The count includes the index, so an equal number after the second call means that not even
    // the index was asked for again. Only ResetProcess lets another pass run.
    const std::size_t requests = server.Requests().size();
    Run(AssetbundleHelper::DownloadAssetbundles());  // the second call in the process ends at once
    EXPECT_EQ(server.Requests().size(), requests);
}

TEST_F(BundleDownloadTest, EachFailureRetriesWithItsErrorTypeAndProgress) {
    // One way for the first attempt to fail, with what the second attempt must report about it in
    // its headers.
    struct Case {
        Mode mode;
        std::string error_type;  // "" : the transfer's own error text
        // Compared as exact text, apart from "0.5", which is a marker for a value within 0.05 of
        // one half.
        std::string progress;
    };
    // The cases fall into groups: an unusable address reply is "shield user", a 500 or an empty
    // body is "connect error", and a 404 keeps its HTTP text. A file that arrives whole but fails
    // its check is "decompress error" with progress 1, while a transfer cut halfway reports about
    // 0.5 and an error text that is not fixed here.
    const std::vector<Case> cases = {
        {Mode::EmptyUrl, "shield user", "0"},      {Mode::Html, "shield user", "0"},
        {Mode::FileUrl, "shield user", "0"},       {Mode::OtherHost, "shield user", "0"},
        {Mode::Http500, "connect error", "0"},     {Mode::EmptyBody, "connect error", "0"},
        {Mode::NotFound, "HTTP 404", "0"},         {Mode::Corrupt, "decompress error", "1"},
        {Mode::HashMismatch, "decompress error", "1"}, {Mode::Truncated, "", "0.5"},
    };
    const std::string name = "poker_backgrounds_002.assetbundle";
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Without the reset the pass would end at once, and without the emptied folder below the
        // bundle from the previous case would be current and not be asked for.
        AssetbundleHelper::ResetProcess();
        server.ClearRequests();
        std::error_code ec;
        fs::remove_all(folder, ec);
        // The mode applies to one attempt only, so the second one succeeds and ends the pass.
        server.SetMode(name, c.mode, 1);
        Run(AssetbundleHelper::DownloadAssetbundles(), 60);
        const auto asks = FileRequests(name);
        ASSERT_EQ(asks.size(), 2u);
        // The tag travels as Base64. The fallbacks below are picked so that an undecodable tag
        // fails the test: "" fails the non-empty check and "?" matches no expected error type.
        const auto tag = StringExtension::TryFromBase64(Header(asks[1], "___tag"));
        if (c.error_type.empty())
            EXPECT_FALSE(tag.value_or("").empty());
        else
            EXPECT_EQ(tag.value_or("?"), c.error_type);
        if (c.progress == "0.5")
            EXPECT_NEAR(std::stod(Header(asks[1], "___pp")), 0.5, 0.05);
        else
            EXPECT_EQ(Header(asks[1], "___pp"), c.progress);
        EXPECT_EQ(Stamp(name), *mx::Sha256::OfFile(folder / name));
        EXPECT_FALSE(TmpLeft());
    }
    EXPECT_TRUE(AppHarness::LogContains("[Assetbundle]当前下载出错, 将在等待13秒后重新下载..."));
}

TEST_F(BundleDownloadTest, TheGoodCopySurvivesBadDownloadsAndTheBundleIsGivenUpAfterEightAttempts) {
    const std::string name = "poker_fronts_015.assetbundle";
    Run(AssetbundleHelper::DownloadAssetbundles());
    const std::string good = bundle_test::ReadFile(folder / name);
    const std::string stamp = Stamp(name);
    // The server now has another version; every download of it breaks off halfway.
    const std::string newer = bundle_test::ZipBytes({{"assets/builds/themes/poker_fronts/015/new.txt", "new"}});
    server.Put("1.0/" + root + "/" + name, newer);
    // The new index lists this bundle alone, so the pass has nothing else to fetch. Its hash is
    // that of the newer file, which makes the good copy on disk out of date.
    server.Put("1.0/" + root + "/asset_bundles.assetbundle",
               bundle_test::ZipBytes({{"assets/builds/index/asset_bundles_2024_9.txt",
                                       name + "," + mx::Sha256::Of(newer) + "\n"}}));
    // The two modes fail at different points: Truncated during the transfer, Corrupt only when the
    // complete file is checked. The old copy must survive both.
    for (Mode mode : {Mode::Truncated, Mode::Corrupt}) {
        AssetbundleHelper::ResetProcess();
        server.ClearRequests();
        server.SetMode(name, mode);
        // The waits are 13 + 15 + 21 + 39 + 93 + 255 + 300 = 736 virtual seconds between eight
        // attempts, so the default bound of 30 would end the run far too early.
        Run(AssetbundleHelper::DownloadAssetbundles(), 1000);  // seven waits: 736 s
        EXPECT_EQ(FileRequests(name).size(), static_cast<std::size_t>(AssetbundleHelper::kMaxAttempts));
        EXPECT_EQ(bundle_test::ReadFile(folder / name), good);
        EXPECT_EQ(Stamp(name), stamp);
        EXPECT_FALSE(TmpLeft());
    }
    EXPECT_TRUE(AppHarness::LogContains("failed 8 times in a row"));
    ASSERT_TRUE(AssetbundleHelper::LoadBundleNow(name));  // the old copy loads
}

TEST_F(BundleDownloadTest, ADamagedCachedCopyGoesAndTheShippedOneLoads) {
    const std::string name = "poker_fronts_013.assetbundle";
    fs::create_directories(folder);
    bundle_test::WriteFile(folder / name, "not a bundle at all");
    // The stamp has the length of a SHA-256 in hex but does not match the file, so the damage
    // shows only when the file is hashed or opened.
    bundle_test::WriteFile(folder / (name + ".txt"), std::string(64, 'a'));
    // The pass removes the bad copy together with its stamp, before anything tries to load it. A
    // stamp left behind would describe a file that is gone.
    Run(AssetbundleHelper::DownloadAssetbundles());
    EXPECT_FALSE(fs::exists(folder / name));
    EXPECT_FALSE(fs::exists(folder / (name + ".txt")));
    ASSERT_TRUE(AssetbundleHelper::LoadBundleNow(name));
    EXPECT_TRUE(AppHarness::LogContains("is damaged"));
}

TEST_F(BundleDownloadTest, ANewerVersionOfALoadedBundleIsLoadedInPlace) {
    const std::string name = "poker_fronts_013.assetbundle";
    // Nothing has been downloaded yet, so this loads the shipped copy, which the pass then has to
    // replace.
    ASSERT_TRUE(AssetbundleHelper::LoadBundleNow(name));
    const std::string entry = "assets/builds/themes/poker_fronts/013/textures/poker_1_1.png";
    auto old = mx::AssetBundles::Find(name);
    std::string before;
    ASSERT_TRUE(old->ReadEntry(old->FindEntry(entry, nullptr), before));
    // An asset of the old copy, held as a screen would hold it.
    const std::string note = "assets/builds/themes/poker_fronts/013/note.txt";
    // A real image is needed, because the same entry is loaded as a Sprite at the end.
    const std::string pixels = bundle_test::TinyPng();
    const std::string newer = bundle_test::ZipBytes({{entry, pixels}, {note, "new"}});
    server.Put("1.0/" + root + "/" + name, newer);
    server.Put("1.0/" + root + "/asset_bundles.assetbundle",
               bundle_test::ZipBytes({{"assets/builds/index/asset_bundles_2024_9.txt",
                                       name + "," + mx::Sha256::Of(newer) + "\n"}}));
    // No load call follows: the pass itself has to swap the loaded bundle, so the next Find
    // returns the new object.
    Run(AssetbundleHelper::DownloadAssetbundles());
    auto now = mx::AssetBundles::Find(name);
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, old);
    std::string after;
    ASSERT_TRUE(now->ReadEntry(now->FindEntry(entry, nullptr), after));
    EXPECT_EQ(after, pixels);
    // Guards the test itself: if both copies held the same bytes, the comparison above would prove
    // nothing.
    EXPECT_NE(after, before);
    EXPECT_EQ(Stamp(name), mx::Sha256::Of(newer));
    // No cache stands between a lookup and the new copy (CacheBundle has nothing to clear).
    auto text = LoaderHelper::GetAsset<mx::TextAsset>(note);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "new");
    EXPECT_NE(LoaderHelper::GetAsset<mx::Sprite>(entry), nullptr);
}

TEST_F(BundleDownloadTest, IndexNamesThatAreNoPlainBundleNamesAndSymlinksAreSkipped) {
    fs::create_directories(folder);
    // The link is planted where the download would write its temporary file, and it points outside
    // the bundle folder. Following it would create "outside".
    fs::create_symlink(h.DataDir() / "outside", folder / "poker_fronts_016.assetbundle.tmp");
    // Three names are refused for different reasons: one climbs out of the folder, one names a
    // subfolder and one lacks the bundle extension. The fourth is valid and is stopped only by the
    // link at its temporary path.
    server.Put("1.0/" + root + "/asset_bundles.assetbundle",
               bundle_test::ZipBytes({{"assets/builds/index/asset_bundles_2024_9.txt",
                                       "../evil.assetbundle,aa\nsub/x.assetbundle,bb\nnot_a_bundle.txt,cc\n"
                                       "poker_fronts_016.assetbundle,dd\n"}}));
    Run(AssetbundleHelper::DownloadAssetbundles());
    EXPECT_TRUE(server.Requests().size() == 2u);  // the index: address and file
    EXPECT_FALSE(fs::exists(h.DataDir() / "outside"));
    EXPECT_FALSE(fs::exists(h.DataDir() / "evil.assetbundle"));
    EXPECT_TRUE(AppHarness::LogContains("which is no bundle file name"));
    EXPECT_TRUE(AppHarness::LogContains("is a symbolic link: skipped"));
}

TEST_F(BundleDownloadTest, WithoutAServerOrWithAPlainHttpServerElsewhereNothingIsAskedAndWaitsEnd) {
    // The fixture's own server also uses plain HTTP and is accepted, so it is the foreign host
    // that makes the second address unusable. Names under .invalid are reserved and do not
    // resolve.
    for (const std::string& address : {std::string(), std::string("http://content.invalid/cdn")}) {
        AssetbundleHelper::ResetProcess();
        UseServer(address);
        Run(AssetbundleHelper::DownloadAssetbundles());
        EXPECT_TRUE(server.Requests().empty());
        // Once the pass has ended without a usable server, the bundle is reported as unable to
        // come, and the wait below must finish within 5 virtual seconds.
        EXPECT_FALSE(AssetbundleHelper::CanComeThisRun("poker_fronts_015.assetbundle"));
        // A feature waiting for it goes on without it.
        Run(AssetbundleHelper::LoadingBundleWithAzure("poker_fronts_015.assetbundle"), 5);
    }
}

}  // namespace
