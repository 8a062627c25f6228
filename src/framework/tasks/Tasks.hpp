#pragma once
// Quenlith::Tasks: fetching one asset bundle or one text file by path, read from the
// device, downloaded from the content server, or both, with listeners for the result.
// Tasks are scene components under named group objects; within a group they run one at a
// time in the order of the group's children. Downloads use the content server's two-step
// protocol (address, then the file), written as <path>.tmp, checked, then renamed over the
// old copy; at most 8 attempts a run. The game's own loading goes through
// AssetbundleHelper; these serve tools and features that fetch by path. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Routine.hpp"
#include "engine/Weak.hpp"

namespace mx {
class AssetBundle;
class Node;
}  // namespace mx

namespace Quenlith::Tasks {

enum class TaskState { Ready = 0, Running = 1, Completed = 2 };
enum class DownloadStyle { ReadOrDownload = 0, Read = 1, Download = 2, ReadAndDownload = 3 };
std::string_view StyleName(DownloadStyle style);

class BaseTask : public mx::Component {
public:
    TaskState State = TaskState::Ready;
    std::string TaskId;  // the file's path relative to the bundle or data folders

    // The scene object of that name, made (and kept across scenes) when missing.
    static mx::Node* FindGroup(std::string_view group);
    // Among the tasks of this group: nothing while one runs; else the first Ready one runs.
    void TryRun();
    // A Completed task becomes Ready and TryRun runs.
    void Reload();

    void Start() override { TryRun(); }
    virtual void RunTask() {}
};

template <class T>
class NormalTask : public BaseTask {
public:
    using Listener = std::function<void(NormalTask<T>*, const T&)>;

    T DefaultT{};
    int DelayNumber = 0;  // consecutive failures

    // A non-empty result completes the task; an empty one too, so the group never stalls
    // (Reload or Create asks again). Listeners hear it either way, then the group goes on.
    void Invoke(T asset) {
        if (!IsEmpty(asset)) DelayNumber = 0;
        DefaultT = asset;
        State = TaskState::Completed;
        Changed(asset);
        TryRun();
    }
    int AddListener(Listener listener) {
        const int id = ++next_listener_;
        listeners_.emplace_back(id, listener);
        if (State == TaskState::Completed && listener) listener(this, DefaultT);
        return id;
    }
    void RemoveListener(int id) { std::erase_if(listeners_, [id](const auto& p) { return p.first == id; }); }
    void RemoveAllListeners() { listeners_.clear(); }
    // Counts the failure, then min(3^n + 12, 300) seconds (the exponent capped at 6).
    double GetWaitForSeconds();

protected:
    void Changed(const T& asset) {
        const auto copy = listeners_;
        for (const auto& [id, listener] : copy)
            if (listener) listener(this, asset);
    }
    static bool IsEmpty(const T& value) {
        if constexpr (requires { value.empty(); })
            return value.empty();
        else
            return !value;
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int next_listener_ = 0;
};

class AssetBundleTask : public NormalTask<std::shared_ptr<mx::AssetBundle>> {
public:
    static constexpr std::string_view TypeName = "AssetBundleTask";
    double start_time = 0;
    float Progress = 0;
    std::string Tag;  // the error type of the last failure
    DownloadStyle style = DownloadStyle::ReadOrDownload;

    static AssetBundleTask* Create(const std::string& path, DownloadStyle style);
    void RunTask() override;
    // What the device has for the path: a loaded bundle, the downloaded file, the shipped one.
    std::shared_ptr<mx::AssetBundle> Read();

private:
    mx::Routine Running();
    mx::Routine Fetch(std::shared_ptr<std::shared_ptr<mx::AssetBundle>> out);
};

class ContentTask : public NormalTask<std::string> {
public:
    static constexpr std::string_view TypeName = "ContentTask";
    float Progress = 0;
    std::string Tag;
    DownloadStyle style = DownloadStyle::ReadOrDownload;

    static ContentTask* Create(const std::string& path, DownloadStyle style);
    void RunTask() override;
    std::string Read();

private:
    mx::Routine Running();
    mx::Routine Fetch(std::shared_ptr<std::string> out);
};

// A task whose result comes from a routine the caller gives: Request(done) fetches and
// calls done with the result.
class RequestTask : public NormalTask<std::shared_ptr<void>> {
public:
    static constexpr std::string_view TypeName = "RequestTask";
    using Done = std::function<void(std::shared_ptr<void>)>;
    std::function<mx::Routine(Done)> Request;

    static RequestTask* Find(const std::string& path);
    static RequestTask* Create(const std::string& path, std::function<mx::Routine(Done)> request,
                               const std::string& group);
    void RunTask() override;
};

}  // namespace Quenlith::Tasks
