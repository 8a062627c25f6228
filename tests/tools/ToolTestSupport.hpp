#pragma once
// For the content-tool tests: run a tool the build made, and read a folder the tool wrote.

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/BundleTestZip.hpp"

extern char** environ;

namespace tooltest {

// Runs <build>/<tool> with the arguments and waits; its exit code, or -1 when it could not
// run or did not exit.
inline int RunTool(const std::string& tool, const std::vector<std::string>& args) {
    std::vector<std::string> all = {(std::filesystem::path(MX_DATA_DIR).parent_path() / tool).string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Relative path -> bytes of every file below root.
inline std::map<std::string, std::string> FileTree(const std::filesystem::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file())
            files[e.path().lexically_relative(root).generic_string()] = bundle_test::ReadFile(e.path());
    return files;
}

}  // namespace tooltest
