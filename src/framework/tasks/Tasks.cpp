/*
 * Runs loads and downloads as components on scene nodes, queued by group. Create returns a
 * matching task or makes a new one under a root node named after its group; TryRun then starts the
 * first ready child unless one is running. A bundle or text task reads a local copy, downloads, or
 * does both according to its style, and hands the result to Invoke. Downloads take two steps,
 * asking the server for an address and then fetching it, and a failed attempt leaves its Tag and
 * Progress for the headers of the next.
 */
#include "framework/tasks/Tasks.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/EngineVersion.hpp"
#include "engine/FileHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/Time.hpp"
#include "engine/bundle/AssetBundle.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/ShippedData.hpp"
#include "engine/http/HttpRequest.hpp"
#include "framework/AssetBundleCacheHelper.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/ContentDownload.hpp"
#include "framework/StreamAssetHelper.hpp"

namespace Quenlith::Tasks {
namespace {

// Counts the first try, so a download waits at most seven times.
constexpr int kMaxAttempts = 8;

// Empty when the download folder has no parent part. Callers test for that before using a joined
// path, which would otherwise be relative to the working directory.
std::filesystem::path DataFolder() {
    // The bundle download folder is <data>/<root>; tasks address paths from <data> itself.
    return AssetbundleHelper::DownloadFolder().parent_path();
}

// Paths from callers reach the file system: relative, no "..", each part a plain name.
bool SafeTaskPath(std::string_view path) {
    if (!mx::FileHelper::IsSafeRelativePath(path)) return false;
    std::size_t start = 0;
    // The bound is inclusive so that the empty part after a trailing slash is tested too: for "a/"
    // the second round starts at 2, the path's length, where substr is still valid.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (!mx::FileHelper::IsPlainFileName(path.substr(start, end - start))) return false;
        start = end + 1;
    }
    return true;
}

bool Shipped(std::string_view path) {
    return StreamAssetHelper::Get().IsAtStreamAsset(path);
}

// Drops the folders of the task path, as shipped files are looked up by name alone: "a/b.txt" and
// "c/b.txt" lead to the same file.
std::filesystem::path ShippedFile(std::string_view path) {
    return mx::ShippedData::Dir() / std::string(mx::FileHelper::FileName(path));
}

bool ReadFile(const std::filesystem::path& file, std::string& out) {
    return mx::FileHelper::ReadBytes(file, 64u << 20, out);
}

// Matches on TaskId, plus the extra test when one is given; an empty function means the path alone
// decides. Tasks waiting to be destroyed are passed over, so a task that Create has just discarded
// is not handed out again.
template <class Task>
Task* FindTask(const std::string& path, const std::function<bool(Task*)>& also) {
    for (Task* t : mx::Scene::FindObjectsOfType<Task>())
        if (t && !t->IsPendingDestroy() && t->TaskId == path && (!also || also(t))) return t;
    return nullptr;
}

// Leaves the task unstarted: callers still have to set its style or request before it runs.
template <class Task>
Task* MakeTask(const std::string& object_name, const std::string& group, const std::string& path) {
    mx::Node* parent = BaseTask::FindGroup(group);
    mx::Node* node = mx::Node::Create(object_name, parent);
    auto* task = node->AddComponent<Task>();
    task->TaskId = path;
    return task;
}

// One attempt of the two-step protocol for a task. `answer_member` is "Url" for bundles,
// "url" for texts. On success the body is in the file (bundles) or in *text.
struct Outcome {
    bool ok = false;
    bool refused = false;  // the address step failed: no file was asked for
    // Becomes the task's Tag, which is sent with the next attempt.
    std::string error_type;
    float progress = 0;
};

// Strings and pointers to shared data come in by value because the routine outlives the call
// expression; references to temporaries would dangle after the first co_await. The result goes to
// *out, and progress_out must stay valid until the routine ends.
mx::Routine AskAndFetch(std::string address, std::string member, std::vector<std::string> headers,
                        std::filesystem::path file, std::shared_ptr<std::string> text, float* progress_out,
                        std::shared_ptr<Outcome> out) {
    auto ask = mx::HttpRequest::Get(address, headers);
    ask->Send();
    {
        const mx::WaitUntil answered([r = ask.get()] { return r->IsDone(); });
        co_await answered;
    }
    if (!ask->Outcome().success || ask->Body().empty()) {
        *out = {false, true, "connect error", 0};
        co_return;
    }
    // Parsing with exceptions off turns malformed JSON into a value that is no object, so it ends
    // as an empty address below.
    const auto answer = nlohmann::json::parse(ask->Body(), nullptr, false);
    std::string url;
    if (answer.is_object() && answer.contains(member) && answer[member].is_string())
        url = answer[member].get<std::string>();
    if (url.empty() || !content_download::UrlAllowed(url)) {
        *out = {false, true, "shield user", 0};
        co_return;
    }
    std::shared_ptr<mx::HttpRequest> fetch;
    // An empty file path keeps the body in memory; otherwise it goes to disk, with the folder made
    // first.
    if (file.empty()) {
        fetch = mx::HttpRequest::Get(url, headers, mx::HttpLimits::File());
    } else {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        fetch = mx::HttpRequest::Download(url, headers, file);
    }
    fetch->Send();
    while (!fetch->IsDone()) {
        // Scaled so that a finished transfer shows 0.99; the full 1 is set by the caller once the
        // result has been accepted.
        if (progress_out) *progress_out = fetch->Progress() * 0.99f;
        co_await mx::EndOfFrame{};
    }
    if (!fetch->Outcome().success) {
        *out = {false, false, fetch->Outcome().error, fetch->Progress()};
        co_return;
    }
    if (text) *text = fetch->Body();
    *out = {true, false, {}, 1};
}

}  // namespace

std::string_view StyleName(DownloadStyle style) {
    switch (style) {
        case DownloadStyle::ReadOrDownload: return "ReadOrDownload";
        case DownloadStyle::Read: return "Read";
        case DownloadStyle::Download: return "Download";
        case DownloadStyle::ReadAndDownload: return "ReadAndDownload";
    }
    // Reached only by a value outside the enum, such as one cast from a number.
    return "ReadOrDownload";
}

// The group's node is made on first use, and later tasks with the same group name join the same
// queue.
mx::Node* BaseTask::FindGroup(std::string_view group) {
    if (mx::Node* found = mx::Scene::FindRoot(group)) return found;
    mx::Node* node = mx::Node::Create(std::string(group));
    node->persistent = true;
    return node;
}

// Starts at most one task per group, and not necessarily this one: the first ready sibling in
// child order goes first. A task without a parent has no queue and starts itself.
void BaseTask::TryRun() {
    mx::Node* parent = node()->Parent();
    if (!parent) {
        if (State == TaskState::Ready) RunTask();
        return;
    }
    BaseTask* first_ready = nullptr;
    for (std::size_t i = 0; i < parent->ChildCount(); ++i) {
        mx::Node* child = parent->GetChild(i);
        auto* task = child ? child->GetComponent<BaseTask>() : nullptr;
        if (!task || task->IsPendingDestroy()) continue;
        // The scan goes on after a ready task is found because a running one may sit further down
        // the list.
        if (task->State == TaskState::Running) return;
        if (!first_ready && task->State == TaskState::Ready) first_ready = task;
    }
    if (first_ready) first_ready->RunTask();
}

// Puts a finished task back in the queue; it waits its turn if a sibling is running. In any other
// state the call does nothing.
void BaseTask::Reload() {
    if (State != TaskState::Completed) return;
    State = TaskState::Ready;
    TryRun();
}

// Counts the failure first, then waits 3^n + 12 seconds up to 300. A count of 1 gives 15, 2 gives
// 21 and 5 gives 255; from 6 on, 729 + 12 is cut to 300. The clamp keeps the power from growing
// further.
template <class T>
double NormalTask<T>::GetWaitForSeconds() {
    ++DelayNumber;
    const double seconds = std::min(std::pow(3.0, std::clamp(DelayNumber, 0, 6)) + 12.0, 300.0);
    mx::log::Warningf("当前下载出错, 将在等待{0}秒后重新下载...", seconds);
    return seconds;
}

// The template member is defined in this source file, so each result type used elsewhere must be
// listed here or linking fails.
template class NormalTask<std::shared_ptr<mx::AssetBundle>>;
template class NormalTask<std::string>;
template class NormalTask<std::shared_ptr<void>>;

// ---- bundles --------------------------------------------------------------------------

AssetBundleTask* AssetBundleTask::Create(const std::string& path, DownloadStyle style) {
    // A completed task is reused only while its bundle is still loaded; otherwise it is destroyed
    // and a fresh one made. A ready or running task is returned as it is, since its bundle may not
    // be there yet.
    if (AssetBundleTask* t = FindTask<AssetBundleTask>(path, [style](AssetBundleTask* x) { return x->style == style; })) {
        bool loaded = false;
        for (const auto& b : mx::AssetBundles::GetAllLoadedAssetBundles())
            if (mx::FileHelper::IsSameFile(b->Name(), path)) loaded = true;
        if (t->State != TaskState::Completed || loaded) return t;
        mx::Destroy(t->node());
    }
    auto* task = MakeTask<AssetBundleTask>("Asset Bundle: " + path, "AssetBundle:" + std::string(StyleName(style)), path);
    task->style = style;
    return task;
}

// Tries the loaded bundles, then the downloaded file, then the shipped one. A downloaded file that
// does not load falls through to the shipped copy.
std::shared_ptr<mx::AssetBundle> AssetBundleTask::Read() {
    for (const auto& b : mx::AssetBundles::GetAllLoadedAssetBundles())
        if (mx::FileHelper::IsSameFile(b->Name(), TaskId)) return b;
    if (!SafeTaskPath(TaskId)) return nullptr;
    const std::string name(mx::FileHelper::FileName(TaskId));
    const auto downloaded = DataFolder() / TaskId;
    std::error_code ec;
    if (!DataFolder().empty() && std::filesystem::is_regular_file(downloaded, ec) &&
        !mx::FileHelper::IsSymlink(downloaded))
        if (auto b = mx::AssetBundles::LoadFromFile(downloaded, name)) return b;
    if (Shipped(TaskId)) return mx::AssetBundles::LoadFromFile(ShippedFile(TaskId), name);
    return nullptr;
}

void AssetBundleTask::RunTask() {
    if (State != TaskState::Ready) return;
    // Set before the routine starts so that TryRun on a sibling sees the group as busy.
    State = TaskState::Running;
    start_time = mx::Time::RealtimeSinceStartup();
    StartRoutine(Running());
}

mx::Routine AssetBundleTask::Running() {
    auto ms = [this] { return (mx::Time::RealtimeSinceStartup() - start_time) * 1000.0; };
    // Read ends here even with a null result. ReadOrDownload ends here if a local bundle was
    // found, and ReadAndDownload reports the local bundle through Changed and still downloads.
    if (style != DownloadStyle::Download) {
        auto local = Read();
        if (style == DownloadStyle::Read || (style == DownloadStyle::ReadOrDownload && local)) {
            mx::log::Infof("从本地加载AssetBundle {} 花费{:.2f}毫秒", TaskId, ms());
            Invoke(local);
            co_return;
        }
        if (style == DownloadStyle::ReadAndDownload) {
            if (local) {
                mx::log::Infof("从本地加载AssetBundle {} 花费{:.2f}毫秒", TaskId, ms());
                Changed(local);
            } else {
                mx::log::Warning("从本地加载AssetBundle " + TaskId + " 失败!");
            }
        } else {
            mx::log::Warning("读取不到本地文件所以需要下载资源：" + TaskId);
        }
    }
    // The slot Fetch fills in, as a routine returns no value. It stays null when Fetch gives up,
    // and Invoke then passes on that null.
    auto result = std::make_shared<std::shared_ptr<mx::AssetBundle>>();
    co_await Fetch(result);
    mx::log::Infof("下载并且加载AssetBundle {} 花费{:.2f}毫秒", TaskId, ms());
    Invoke(*result);
}

mx::Routine AssetBundleTask::Fetch(std::shared_ptr<std::shared_ptr<mx::AssetBundle>> out) {
    const std::string base = content_download::ServerBase();
    if (base.empty() || !SafeTaskPath(TaskId) || DataFolder().empty()) {
        if (!base.empty()) mx::log::Errorf("[Tasks] {} is no plain relative path: not downloaded", TaskId);
        co_return;
    }
    const std::string name(mx::FileHelper::FileName(TaskId));
    const auto P = DataFolder() / TaskId;
    // Kept beside the final file so that the rename stays within one folder.
    const auto T = DataFolder() / (TaskId + ".tmp");
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        if (attempt > 0) co_await mx::WaitSeconds(GetWaitForSeconds());
        // Repeated on each attempt because the files can change during the long waits.
        if (mx::FileHelper::IsSymlink(P) || mx::FileHelper::IsSymlink(T)) {
            mx::log::Errorf("[Tasks] {} is a symbolic link: not downloaded", TaskId);
            co_return;
        }
        auto outcome = std::make_shared<Outcome>();
        co_await AskAndFetch(base + "/" + std::string(mx::kEngineVersion) + "/" + TaskId, "Url",
                             content_download::Headers(Progress, Tag, true), T, nullptr, &Progress, outcome);
        std::error_code ec;
        if (outcome->ok) {
            // Checked before it replaces anything: a file that is no bundle never lands.
            if (mx::AssetBundle::Open(T, name)) {
                std::filesystem::rename(T, P, ec);
                if (!ec) {
                    // The old bundle of the same path is unloaded before the new file is loaded.
                    // The loop stops right after the unload, so it never steps on through a list
                    // that may have changed.
                    for (const auto& b : mx::AssetBundles::GetAllLoadedAssetBundles())
                        if (mx::FileHelper::IsSameFile(b->Name(), TaskId)) {
                            mx::AssetBundles::Unload(b, false);
                            break;
                        }
                    if (auto bundle = mx::AssetBundles::LoadFromFile(P, name)) {
                        Progress = 1;
                        AssetBundleCacheHelper::CacheBundle(name);
                        mx::log::Info("下载成功: <color=green>" + TaskId + "</color>");
                        *out = std::move(bundle);
                        co_return;
                    }
                }
            }
            // Reached when the file does not open as a bundle, cannot be renamed, or does not load
            // from its final place.
            mx::log::Warning("下载<color=green>" + TaskId + "</color>完成,但加载失败");
            outcome->error_type = "decompress error";
            outcome->progress = 1;
        }
        // Clears a partial or rejected download before the next try. After a successful rename
        // there is nothing left to remove, and the error code keeps the call from throwing.
        std::filesystem::remove(T, ec);
        Tag = outcome->error_type;
        Progress = outcome->progress;
    }
    mx::log::Errorf("[Tasks] {} failed {} times; it gives nothing this time", TaskId, kMaxAttempts);
}

// ---- texts ----------------------------------------------------------------------------

ContentTask* ContentTask::Create(const std::string& path, DownloadStyle style) {
    // Unlike a bundle task, a completed text task is returned without any further test; Reload
    // runs it again.
    if (ContentTask* t = FindTask<ContentTask>(path, [style](ContentTask* x) { return x->style == style; }))
        return t;
    auto* task = MakeTask<ContentTask>("Content: " + path + " = " + std::string(StyleName(style)),
                                       "Content:" + std::string(StyleName(style)), path);
    task->style = style;
    return task;
}

// An empty string stands for no text. An empty downloaded file is returned as such without trying
// the shipped copy, and ReadOrDownload then goes on to download.
std::string ContentTask::Read() {
    if (!SafeTaskPath(TaskId)) return {};
    std::string text;
    const auto downloaded = DataFolder() / TaskId;
    std::error_code ec;
    if (!DataFolder().empty() && std::filesystem::is_regular_file(downloaded, ec) &&
        !mx::FileHelper::IsSymlink(downloaded) && ReadFile(downloaded, text))
        return text;
    if (Shipped(TaskId) && ReadFile(ShippedFile(TaskId), text)) return text;
    return {};
}

void ContentTask::RunTask() {
    if (State != TaskState::Ready) return;
    State = TaskState::Running;
    StartRoutine(Running());
}

mx::Routine ContentTask::Running() {
    if (style != DownloadStyle::Download) {
        std::string local = Read();
        if (style == DownloadStyle::Read || (style == DownloadStyle::ReadOrDownload && !local.empty())) {
            Invoke(local);
            co_return;
        }
        // Gives listeners the local text at once, while the downloaded one follows through Invoke.
        if (style == DownloadStyle::ReadAndDownload && !local.empty()) Changed(local);
    }
    auto text = std::make_shared<std::string>();
    co_await Fetch(text);
    Invoke(*text);
}

// Keeps the text in memory and writes no file, so a later Read does not find it. On failure *out
// stays empty.
mx::Routine ContentTask::Fetch(std::shared_ptr<std::string> out) {
    const std::string base = content_download::ServerBase();
    if (base.empty() || !SafeTaskPath(TaskId)) co_return;
    mx::log::Infof("连接服务器下载:{0}", TaskId);
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        if (attempt > 0) co_await mx::WaitSeconds(GetWaitForSeconds());
        auto outcome = std::make_shared<Outcome>();
        auto text = std::make_shared<std::string>();
        // The empty file argument selects the in-memory fetch, and text receives the body.
        co_await AskAndFetch(base + "/" + TaskId, "url", content_download::Headers(Progress, Tag, false), {}, text,
                             &Progress, outcome);
        if (outcome->ok) {
            mx::log::Infof("下载成功: {0}", TaskId);
            Progress = 1;
            *out = std::move(*text);
            co_return;
        }
        if (outcome->error_type == "connect error")
            mx::log::Warningf("无法连接下载服务器:{0}", TaskId);
        else if (outcome->error_type == "shield user")
            mx::log::Warningf("你已经被屏蔽: {0}", TaskId);
        else
            mx::log::Warningf("下载失败: {0} {1}", TaskId, outcome->error_type);
        Tag = outcome->error_type;
        Progress = outcome->progress;
    }
    mx::log::Errorf("[Tasks] {} failed {} times; it gives nothing this time", TaskId, kMaxAttempts);
}

// ---- requests -------------------------------------------------------------------------

RequestTask* RequestTask::Find(const std::string& path) {
    return FindTask<RequestTask>(path, {});
}

RequestTask* RequestTask::Create(const std::string& path, std::function<mx::Routine(Done)> request,
                                 const std::string& group) {
    // When a task with this path exists in any group, it is returned and the new request and group
    // are ignored.
    if (RequestTask* t = Find(path)) return t;
    auto* task = MakeTask<RequestTask>("Content: " + path, group, path);
    task->Request = std::move(request);
    return task;
}

void RequestTask::RunTask() {
    if (State != TaskState::Ready) return;
    State = TaskState::Running;
    // Without a request the task still finishes, with a null result, instead of staying in the
    // running state.
    if (!Request) {
        Invoke(nullptr);
        return;
    }
    // The request may keep its callback longer than the task lives, so the callback holds a weak
    // handle and does nothing once the task is gone.
    mx::Weak<RequestTask> self(this);
    StartRoutine(Request([self](std::shared_ptr<void> result) {
        if (RequestTask* t = self.Get()) t->Invoke(std::move(result));
    }));
}

}  // namespace Quenlith::Tasks
