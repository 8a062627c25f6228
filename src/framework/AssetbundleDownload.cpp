// The download half of AssetbundleHelper: once a process, fetch the server's bundle index
// and every bundle that is missing or has another version stamp, into the writable data
// folder. Every file is written as <name>.tmp, checked (SHA-256 when the index gives one,
// then opened as a bundle) and only then renamed over the good copy, so a bad download
// never replaces good content.

#include <algorithm>
#include <cmath>
#include <set>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/SystemInfoHelper.hpp"
#include "engine/App.hpp"
#include "engine/EngineVersion.hpp"
#include "engine/FileHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Sha256.hpp"
#include "engine/bundle/AssetBundle.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/TextAsset.hpp"
#include "engine/http/HttpRequest.hpp"
#include "engine/http/HttpUrl.hpp"
#include "engine/threads/Dispatcher.hpp"
#include "engine/threads/WorkerPool.hpp"
#include "framework/AssetBundleCacheHelper.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/ContentDownload.hpp"
#include "framework/PlatformHelper.hpp"
#include "framework/ServerConfig.hpp"
#include "framework/StreamAssetHelper.hpp"
#include "framework/StringExtension.hpp"
#include "services/AnalyticsHelper.hpp"

namespace {

// Over is entered from a destructor, so it is reached whichever way a pass ends.
enum class PassState { NotStarted, Running, Over };

// The download coroutines write this one shared record; DownloadProgress and CanComeThisRun answer
// from it while a pass is suspended.
struct PassStatus {
    PassState state = PassState::NotStarted;
    // Also set when the download folder is a symbolic link, so it means that no download can
    // happen, not only that an address is missing.
    bool no_server = false;
    // While this is false an empty `waiting` proves nothing, and CanComeThisRun must still answer
    // true for unknown names.
    bool index_known = false;
    std::set<std::string, std::less<>> waiting;  // names still to come in this pass
    std::string current;                        // the bundle downloading now
    // Null while the server is still being asked for the file's address; DownloadProgress then
    // reports 0.
    std::shared_ptr<mx::HttpRequest> request;   // its file request, while it runs
    float current_progress = 0;
};

// The list is built on first use, so a listener may register before this file's other statics
// would be ready.
std::vector<std::function<void(std::string_view)>>& ArrivalListeners() {
    static std::vector<std::function<void(std::string_view)>> listeners;
    return listeners;
}

// The object is static, so a reference held across a co_await stays valid; ResetProcess assigns
// new contents instead of replacing it.
PassStatus& Pass() {
    static PassStatus status;
    return status;
}

}  // namespace

namespace content_download {

// An empty result means "download nothing", and the callers stop on it. Trailing slashes go
// because TryOnce adds its own "/" after the base. Plain http passes only for a loopback host.
std::string ServerBase() {
    auto config = ServerConfig::GetDefault();
    std::string base = config ? config->DownloadServerPath : std::string();
    while (!base.empty() && base.back() == '/') base.pop_back();
    if (base.empty()) {
        mx::log::Warning("[Assetbundle] no content server is set (DownloadServerPath): nothing is downloaded");
        return {};
    }
    auto url = mx::HttpUrl::Parse(base);
    if (!url || !(url->IsHttps() || (url->IsHttp() && url->IsLoopback()))) {
        mx::log::Errorf("[Assetbundle] DownloadServerPath {} is not https (or http to this machine): nothing is downloaded",
                        base);
        return {};
    }
    return base;
}

// Applies ServerBase's scheme rule to the file address that the server answers with, which need
// not be on the same host. Text that does not parse is refused.
bool UrlAllowed(const std::string& text) {
    auto url = mx::HttpUrl::Parse(text);
    return url && (url->IsHttps() || (url->IsHttp() && url->IsLoopback()));
}

// Decimal text without trailing zeros ("0", "0.5", "1"), the same under every locale.
std::string ProgressText(float progress) {
    // The g format keeps six significant digits, so a third is sent as 0.333333.
    return fmt::format("{:g}", progress);
}

// `progress` and `error_type` describe the attempt before this one, so the first request of a
// download normally carries 0 and an empty text. Without `with_install` the ___pid header is still
// sent, but empty.
std::vector<std::string> Headers(float progress, const std::string& error_type, bool with_install) {
    const std::string install = AnalyticsHelper::GetDataHashCode();
    // curl drops a header line with an empty value; "Name;" sends it empty.
    auto line = [](std::string name, const std::string& value) {
        // An empty ___pid gives "___pid;", while a finished transfer gives "___pp: 1".
        return value.empty() ? name + ";" : name + ": " + value;
    };
    return {line("___did", install),
            line("___pid", with_install ? install : std::string()),
            line("___pf", PlatformHelper::GetPlatformName()),
            line("___cv", std::string(AssetbundleHelper::ApplicationVersion())),
            line("___sv", "1"),
            line("___aid", std::string(AssetbundleHelper::kProductName)),
            line("___pp", ProgressText(progress)),
            line("___tag", StringExtension::TOBase64(error_type))};
}

}  // namespace content_download

namespace {

using content_download::Headers;
using content_download::ServerBase;
using content_download::UrlAllowed;

// The suffix is 12 characters long, so the size test demands at least one character before it:
// "a.assetbundle" passes, ".assetbundle" does not. Names from the index must pass here before they
// are joined to a path.
bool IsBundleName(std::string_view name) {
    return mx::FileHelper::IsPlainFileName(name) && name.size() > 12 && name.ends_with(".assetbundle");
}

// Returns null when no loaded bundle has the name. The shared pointer keeps the bundle alive while
// the caller unloads it.
std::shared_ptr<mx::AssetBundle> LoadedNamed(std::string_view name) {
    for (const auto& bundle : mx::AssetBundles::GetAllLoadedAssetBundles())
        if (mx::FileHelper::IsSameFile(bundle->Name(), name)) return bundle;
    return nullptr;
}

// The error_code overload does not throw on a file system error, and a file that is already gone
// is no error. Failure is not reported to the caller.
void Remove(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
}

// A coroutine here has no return value, so TryOnce fills this through a shared pointer. It starts
// out as failed, and only the last line of TryOnce sets ok. The other two fields go into the next
// attempt's headers.
struct Attempt {
    bool ok = false;
    std::string error_type;
    float progress = 0;
};

// One attempt of the two-step protocol; on success T has become P.
mx::Routine TryOnce(std::string name, std::string hash, std::string base,
                    std::shared_ptr<AssetbundleConfig> config, std::string error_type, float progress,
                    std::shared_ptr<Attempt> result) {
    const std::filesystem::path folder = AssetbundleHelper::DownloadFolder();
    const std::filesystem::path P = folder / name;
    // T lies in the same folder as P, so the final rename stays within one file system and needs
    // no copy.
    const std::filesystem::path T = folder / (name + ".tmp");
    const std::string root = PlatformHelper::GetBundleRootPath();
    mx::log::Warning("[Assetbundle]<color=green>" + name + "</color> 开始下载资源");
    mx::log::Warning("[Assetbundle]连接服务器下载:<color=green>" + name + "</color>");

    const std::string address = base + "/" + std::string(mx::kEngineVersion) + "/" + root + "/" + name;
    auto ask = mx::HttpRequest::Get(address, Headers(progress, error_type, true));
    ask->Send();
    {
        // The condition holds a raw pointer; `ask` lives in the coroutine frame and so outlasts
        // the wait.
        const mx::WaitUntil answered([r = ask.get()] { return r->IsDone(); });
        co_await answered;
    }
    // A successful answer with an empty body counts as a connection failure too, since it can't
    // hold an address.
    if (!ask->Outcome().success || ask->Body().empty()) {
        mx::log::Warning("[Assetbundle]无法连接到下载服务器:<color=green>" + name + "</color>,错误信息：" + address +
                         " " + (ask->Outcome().error.empty() ? std::string("empty answer") : ask->Outcome().error));
        *result = {false, "connect error", 0};
        co_return;
    }
    // With exceptions turned off, malformed JSON gives a discarded value. That is no object, so it
    // ends in the same branch as an answer without "Url".
    const auto answer = nlohmann::json::parse(ask->Body(), nullptr, false);
    std::string url;
    if (answer.is_object() && answer.contains("Url") && answer["Url"].is_string())
        url = answer["Url"].get<std::string>();
    // A missing address and a refused one both end as "shield user"; only the refused one gets the
    // extra error line.
    if (url.empty() || !UrlAllowed(url)) {
        if (!url.empty()) mx::log::Errorf("[Assetbundle] the server's address for {} is refused: {}", name, url);
        mx::log::Warning("[Assetbundle]你已经被服务器屏蔽下载: " + name);
        *result = {false, "shield user", 0};
        co_return;
    }

    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (mx::FileHelper::IsSymlink(T)) Remove(T);  // O_NOFOLLOW refuses it; a plain file takes its place
    auto file = mx::HttpRequest::Download(url, Headers(progress, error_type, true), T);
    // Publishing the request lets DownloadProgress read live progress. The local `file` keeps its
    // own reference, so the raw pointer in the wait below holds even if ResetProcess clears the
    // shared record.
    Pass().request = file;
    file->Send();
    {
        const mx::WaitUntil arrived([r = file.get()] { return r->IsDone(); });
        co_await arrived;
    }
    // From here DownloadProgress falls back to 0 for this bundle while the file is checked and
    // moved.
    Pass().request.reset();
    if (!file->Outcome().success) {
        mx::log::Warning("[Assetbundle]下载<color=green>" + name + "</color>失败: " + file->Outcome().error);
        Remove(T);  // the good copy and its stamp stay
        *result = {false, file->Outcome().error, file->Progress()};
        co_return;
    }
    // The transfer may report success and still leave no regular file at T; this gets its own
    // error text, with progress 1 because the transfer itself had ended.
    if (!std::filesystem::is_regular_file(T, ec)) {
        mx::log::Warning("[Assetbundle]下载<color=green>" + name + "</color>完成,但解压失败");
        *result = {false, "file no exists", 1};
        co_return;
    }
    // The index's 64-hex version stamp is the file's SHA-256: a body that is not that
    // file never goes further.
    if (mx::Sha256::IsHexDigest(hash) && mx::FileHelper::ToLower(hash) != file->FileSha256()) {
        mx::log::Warningf("[Assetbundle] {} arrived with SHA-256 {}, the index says {}", name, file->FileSha256(),
                          hash);
        mx::log::Warning("[Assetbundle]下载<color=green>" + name + "</color>完成,但解压失败");
        Remove(T);
        *result = {false, "decompress error", 1};
        co_return;
    }
    // The bundle is opened from T before P is touched. For a call without a 64-hex hash, such as
    // the one for the index, this is the test that decides whether the content is accepted.
    auto opened = mx::AssetBundle::Open(T, name);
    if (!opened) {
        mx::log::Warning("[Assetbundle]下载<color=green>" + name + "</color>完成,但解压失败");
        Remove(T);
        *result = {false, "decompress error", 1};
        co_return;
    }
    // This copy was only a trial. It is released before the file moves, and the bundle handed on
    // is opened from P afterwards.
    opened.reset();
    // The rename puts the new file in P's place in one step. If it fails, P is still the old copy
    // and T is removed.
    std::filesystem::rename(T, P, ec);
    if (ec) {
        mx::log::Errorf("[Assetbundle] {} could not replace the old copy: {}", name, ec.message());
        Remove(T);
        *result = {false, "file no exists", 1};
        co_return;
    }
    // A bundle in use is swapped for the new file in place; its loaded objects stay with
    // their holders, new lookups see the new content.
    if (auto loaded = LoadedNamed(name)) {
        // The old bundle leaves the loaded list first, so two bundles of one name are not loaded
        // side by side.
        mx::AssetBundles::Unload(loaded, false);
        config->asset_bundle = mx::AssetBundles::LoadFromFile(P, name);
    } else {
        // A non-null config->asset_bundle is how DownloadAssetbundles learns that the download
        // worked; Download itself returns nothing.
        config->asset_bundle = mx::AssetBundle::Open(P, name);
    }
    AssetBundleCacheHelper::CacheBundle(name);
    // The existence test only feeds the log text; it does not change the result.
    mx::log::Warningf("[Assetbundle]下载成功: <color=green>{0}</color> ，是否保存成功：{1}", name,
                      std::filesystem::exists(P, ec) ? "True" : "False");
    mx::AssetBundles::UnloadUnusedAssets();
    *result = {true, {}, 1};
}

// Repeats TryOnce until it succeeds or kMaxAttempts is reached, and publishes the name in the
// shared record meanwhile. The outcome shows only in config->asset_bundle. Parameters are taken by
// value because the coroutine outlives the caller's temporaries.
mx::Routine Download(std::string name, std::string hash, std::string base,
                     std::shared_ptr<AssetbundleConfig> config, std::string error_type, float progress,
                     int retry_number) {
    auto& pass = Pass();
    pass.current = name;
    pass.current_progress = 0;
    for (int attempt = 0;; ++attempt) {
        auto result = std::make_shared<Attempt>();
        co_await TryOnce(name, hash, base, config, error_type, progress, result);
        if (result->ok) break;
        // The failure's text and progress are sent with the next attempt, which is why the
        // parameters themselves are overwritten.
        error_type = result->error_type;
        progress = result->progress;
        // `attempt` counts from 0, so this stops after exactly kMaxAttempts tries, without a wait
        // after the last one.
        if (attempt + 1 >= AssetbundleHelper::kMaxAttempts) {
            mx::log::Errorf("[Assetbundle] {} failed {} times in a row; it waits for the next start", name,
                            AssetbundleHelper::kMaxAttempts);
            break;
        }
        // retry_number shifts the start of the wait table: with 2, the first wait is already 21
        // seconds instead of 13.
        co_await mx::WaitSeconds(AssetbundleHelper::GetWaitForSeconds(retry_number + attempt));
    }
    // Cleared after success and failure alike. A name that was given up then no longer counts as
    // coming, and those waiting for it can go on.
    pass.current.clear();
    pass.current_progress = 0;
}

// At the pass start the pool hashes every stamped download; a copy that won't open or
// differs from its stamp goes with the stamp, so the shipped copy (if any) loads again.
mx::Routine VerifyCache(std::filesystem::path folder) {
    struct Check {
        std::string name;
        std::string stamp;
        // Stays empty when the file could not be hashed, which the comparison below treats like a
        // wrong digest.
        std::optional<std::string> actual;
    };
    // The worker jobs and posted results share ownership of this list and the counter, so both
    // stay valid even if the coroutine is destroyed first.
    auto checks = std::make_shared<std::vector<Check>>();
    std::error_code ec;
    // With the error_code form, a folder that can't be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string file = entry.path().filename().string();
        if (!file.ends_with(".assetbundle.txt")) continue;
        // Dropping the four characters of ".txt" turns "a.assetbundle.txt" into "a.assetbundle".
        const std::string name = file.substr(0, file.size() - 4);
        if (!IsBundleName(name) || mx::FileHelper::IsSymlink(entry.path())) continue;
        std::string stamp;
        if (!mx::FileHelper::ReadBytes(entry.path(), 1024, stamp)) continue;
        while (!stamp.empty() && std::isspace(static_cast<unsigned char>(stamp.back()))) stamp.pop_back();
        // A stamp that is no SHA-256 digest can't be compared with the file, so that copy is left
        // as it is. A stamp without its file is passed over too.
        if (!mx::Sha256::IsHexDigest(stamp) || !std::filesystem::exists(folder / name, ec)) continue;
        checks->push_back({name, mx::FileHelper::ToLower(stamp), std::nullopt});
    }
    if (checks->empty()) co_return;
    // The counter holds the full number before the first job starts; counting up as jobs are
    // queued could let it touch 0 too early.
    auto left = std::make_shared<std::atomic<int>>(static_cast<int>(checks->size()));
    mx::App* app = mx::App::Current();
    for (std::size_t i = 0; i < checks->size(); ++i) {
        // The worker hashes from its own copy of the path. The result is posted to the main
        // dispatcher, so the list entry is not written from the worker thread.
        auto job = [checks, left, i, file = folder / (*checks)[i].name] {
            auto hash = mx::Sha256::OfFile(file);
            auto dispatcher = mx::App::MainDispatcher();
            if (!dispatcher) return;
            dispatcher->Post([checks, left, i, hash = std::move(hash)] {
                (*checks)[i].actual = hash;
                left->fetch_sub(1);
            });
        };
        // Without a pool, or when it refuses the job, the file is hashed right here. This blocks
        // the caller, but the counter still goes down for this entry.
        if (!app || !app->Workers() || !app->Workers()->Run(job)) {
            (*checks)[i].actual = mx::Sha256::OfFile(folder / (*checks)[i].name);
            left->fetch_sub(1);
        }
    }
    {
        const mx::WaitUntil hashed([l = left.get()] { return l->load() == 0; });
        co_await hashed;
    }
    for (const auto& check : *checks) {
        // A copy stays only if it was readable, matches its stamp and opens as a bundle.
        if (check.actual && *check.actual == check.stamp && mx::AssetBundle::Open(folder / check.name, check.name))
            continue;
        mx::log::Errorf("[Assetbundle] the downloaded {} is damaged (SHA-256 {}); deleting it", check.name,
                        check.actual.value_or("unreadable"));
        // File and stamp go before the reload below, because LoadBundleNow prefers a downloaded
        // file over the shipped one.
        Remove(folder / check.name);
        Remove(folder / (check.name + ".txt"));
        // The damaged file may be the one in use: the shipped copy takes its place.
        if (auto loaded = LoadedNamed(check.name)) {
            // The bundle must be unloaded first: LoadBundleNow returns at once for a name that is
            // still loaded.
            mx::AssetBundles::Unload(loaded, false);
            AssetbundleHelper::LoadBundleNow(check.name);
        }
    }
}

}  // namespace

// Clearing `downloading` is what allows another pass; DownloadAssetbundles sets it and does not
// clear it.
void AssetbundleHelper::ResetProcess() {
    downloading = false;
    application_version_ = std::string(kApplicationVersion);
    Pass() = PassStatus{};
    ArrivalListeners().clear();
}

// Empty functions are dropped because calling one would throw. There is no way to remove a single
// listener, so what it captures must live until ResetProcess.
void AssetbundleHelper::AddArrivalListener(std::function<void(std::string_view)> listener) {
    if (listener) ArrivalListeners().push_back(std::move(listener));
}

// The wait is 3^n + 12 seconds, capped at 300: 13, 15, 21, 39, 93 and 255 for n = 0 to 5, then
// 300. Negative numbers count as 0. Each call also writes a log line.
double AssetbundleHelper::GetWaitForSeconds(int retry_number) {
    const int exponent = std::clamp(retry_number, 0, 6);  // 3^6 + 12 is already past the cap
    const double seconds = std::min(std::pow(3.0, exponent) + 12.0, 300.0);
    mx::log::Warningf("[Assetbundle]当前下载出错, 将在等待{0}秒后重新下载...", seconds);
    return seconds;
}

// Reads one "name,hash" pair per line and keeps the file's order. Lines with no comma or more than
// one are skipped, and for a repeated name the first line wins. Trailing white space is cut from
// the hash only, so "a.assetbundle,12ab\r" gives "12ab".
AssetbundleHashes AssetbundleHelper::ParseHashes(std::string_view text) {
    AssetbundleHashes out;
    std::set<std::string, std::less<>> seen;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a line break ends at the text's end; start then moves past the size
        // and the loop stops.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const auto comma = line.find(',');
        if (comma == std::string_view::npos || line.find(',', comma + 1) != std::string_view::npos) continue;
        std::string name(line.substr(0, comma));
        std::string_view hash = line.substr(comma + 1);
        while (!hash.empty() && std::isspace(static_cast<unsigned char>(hash.back()))) hash.remove_suffix(1);
        if (!seen.insert(name).second) continue;
        out.emplace_back(std::move(name), std::string(hash));
    }
    return out;
}

// Tries the current asset name, then the old one. If neither is there the list is empty, and a
// pass with an empty remote list fetches no bundles.
AssetbundleHashes AssetbundleHelper::LoadHashFromAssetbundle(mx::AssetBundle& assetBundle) {
    auto text = assetBundle.LoadAsset<mx::TextAsset>(kIndexText);
    if (!text) text = assetBundle.LoadAsset<mx::TextAsset>(kIndexTextOld);
    if (!text) return {};
    return ParseHashes(text->text);
}

// No value means that the running pass does not expect this file, or that no pass is running. 0
// means queued, or current without a file request yet.
std::optional<float> AssetbundleHelper::DownloadProgress(std::string_view fileName) {
    const auto& pass = Pass();
    if (pass.state != PassState::Running) return std::nullopt;
    if (pass.current == fileName) return pass.request ? pass.request->Progress() : 0.f;
    if (pass.waiting.contains(fileName)) return 0.f;
    return std::nullopt;
}

// Tells waiting loaders whether to keep polling. Before the pass starts, and while its index is
// unknown, the answer is true because nothing is decided yet; after the pass only files already
// local count.
bool AssetbundleHelper::CanComeThisRun(std::string_view fileName) {
    if (IsAtLocal(fileName)) return true;
    const auto& pass = Pass();
    if (pass.no_server || pass.state == PassState::Over) return false;
    if (pass.state == PassState::Running && pass.index_known)
        return pass.waiting.contains(fileName) || pass.current == fileName;
    return true;
}

// Fetches one bundle outside the pass. It passes no hash, writes no stamp and calls no arrival
// listener. With a null config the file is still stored, but the opened bundle is dropped.
mx::Routine AssetbundleHelper::DownloadFromAzure(std::string string_asset_bundle,
                                                 std::shared_ptr<AssetbundleConfig> asset_bundle_config,
                                                 std::string error_type, float progress, int retry_number) {
    const std::string base = ServerBase();
    if (base.empty()) co_return;
    if (!asset_bundle_config) asset_bundle_config = std::make_shared<AssetbundleConfig>();
    co_await Download(string_asset_bundle, {}, base, asset_bundle_config, error_type, progress, retry_number);
}

// Runs the pass in a fixed order: read the shipped index, verify earlier downloads, fetch the
// server's index, then take its bundles one after another. Later calls return at once, even while
// the first is still running.
mx::Routine AssetbundleHelper::DownloadAssetbundles() {
    if (downloading) co_return;
    downloading = true;
    auto& pass = Pass();
    pass.state = PassState::Running;
    // The destructor runs on each co_return and also when a suspended coroutine is destroyed, so
    // loaders polling CanComeThisRun are released in those cases too.
    struct Over {
        ~Over() { Pass().state = PassState::Over; }
    } over;

    auto shipped_index = mx::AssetBundle::Open(ShippedPath(kIndexName), std::string(kIndexName));
    if (!shipped_index) {
        mx::log::Warning("[Assetbundle] no shipped bundle index: nothing is downloaded in this run");
        co_return;
    }
    // These hashes stand in for the stamp of a bundle that came with the application and was never
    // downloaded.
    const AssetbundleHashes shipped = LoadHashFromAssetbundle(*shipped_index);
    shipped_index.reset();

    const std::string base = ServerBase();
    if (base.empty()) {
        pass.no_server = true;
        co_return;
    }
    const std::filesystem::path folder = DownloadFolder();
    if (folder.empty()) co_return;
    if (mx::FileHelper::IsSymlink(folder)) {
        mx::log::Errorf("[Assetbundle] {} is a symbolic link: nothing is downloaded", folder.string());
        pass.no_server = true;
        co_return;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Must come before the stamps are compared: a damaged file with a matching stamp would
    // otherwise count as up to date.
    co_await VerifyCache(folder);

    // The index itself, on every pass, by its bare name: the root is added once.
    auto index_config = std::make_shared<AssetbundleConfig>();
    co_await Download(std::string(kIndexName), {}, base, index_config, {}, 0, 0);
    if (!index_config->asset_bundle) co_return;
    const AssetbundleHashes remote = LoadHashFromAssetbundle(*index_config->asset_bundle);
    // The whole list is filled before index_known is set, so CanComeThisRun does not judge by a
    // partial list.
    for (const auto& [name, hash] : remote) pass.waiting.insert(name);
    pass.index_known = true;

    for (const auto& [name, hash] : remote) {
        // Taken out before the checks, so a skipped name is no longer reported as coming. Nothing
        // suspends before `current` is set below, so a name that will be downloaded has no visible
        // gap.
        pass.waiting.erase(name);
        if (!IsBundleName(name)) {
            mx::log::Errorf("[Assetbundle] the index names \"{}\", which is no bundle file name: skipped", name);
            continue;
        }
        if (StreamAssetHelper::Get().IsAtLocal(name)) continue;  // never downloaded
        const std::filesystem::path P = folder / name;
        const std::filesystem::path stamp_file = folder / (name + ".txt");
        if (mx::FileHelper::IsSymlink(P) || mx::FileHelper::IsSymlink(folder / (name + ".tmp")) ||
            mx::FileHelper::IsSymlink(stamp_file)) {
            mx::log::Errorf("[Assetbundle] {} or its stamp is a symbolic link: skipped", name);
            continue;
        }
        if (IsAtLocal(name)) {
            std::string local;
            mx::FileHelper::ReadBytes(stamp_file, 1024, local);
            // Without a stamp the shipped hash is used. If that is "aa" and the server lists "aa",
            // the bundle is skipped; if the server lists "bb", it is downloaded. A local file with
            // neither is fetched again unless the listed hash is empty too.
            if (local.empty()) {
                for (const auto& [shipped_name, shipped_hash] : shipped)
                    if (shipped_name == name) local = shipped_hash;
            }
            if (local == hash) continue;
        }
        pass.current = name;  // before the first frame of the download
        auto config = std::make_shared<AssetbundleConfig>();
        co_await Download(name, hash, base, config, {}, 0, 0);
        if (!config->asset_bundle) continue;  // given up for this pass; the old copy stays
        config.reset();
        // The stamp is written after the file is in place; the other order could mark an old file
        // as current. If the process stops in between, an old SHA-256 stamp no longer fits the new
        // file, and the next VerifyCache deletes both.
        if (!mx::FileHelper::WriteFileAtomic(stamp_file, hash))
            mx::log::Errorf("[Assetbundle] the stamp of {} could not be written", name);
        // Iterates over a copy, because a listener may add another one and so reallocate the live
        // list.
        const auto listeners = ArrivalListeners();
        for (const auto& listener : listeners) listener(name);
        // Gives the rest of the application a frame between two bundles.
        co_await mx::NextFrame();
    }
    index_config->asset_bundle.reset();
    mx::AssetBundles::UnloadUnusedAssets();
    mx::log::Warning("[Assetbundle]======所有资源 下载成功======");
}

// Where IsHighEquipment is false, loading the config bundle and StartInitialized wait until the
// pass has ended and five more seconds have gone by. If a pass was already started elsewhere, the
// first await returns at once.
mx::Routine AssetbundleHelper::NetworkActivity() {
    co_await DownloadAssetbundles();
    if (!SystemInfoHelper::IsHighEquipment()) {
        co_await mx::WaitSeconds(5);
        co_await LoadingBundle("config.assetbundle");
        co_await PlatformHelper::StartInitialized();
    }
}
