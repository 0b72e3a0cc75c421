#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

namespace servicetest {

// Only bounds a wait for a child that never reports; a healthy child is far quicker.
inline constexpr std::chrono::seconds childWaitLimit{10};
inline constexpr std::chrono::milliseconds pollInterval{10};

// Whether predicate came true before childWaitLimit ran out.
template<class Predicate>
bool waitFor(Predicate predicate)
{
    const auto deadline = std::chrono::steady_clock::now() + childWaitLimit;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(pollInterval);
    }
    return true;
}

// The state and the parent of the process pid, as /proc shows them; false
// when it is gone.
inline bool processStatus(long pid, char &state, long &parent)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    // The command name in parentheses may hold anything, spaces and ')' too.
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    return static_cast<bool>(rest >> state >> parent);
}

// A zombie, or on its way out of the table: it writes nothing any more.
inline bool isEndedState(char state)
{
    return state == 'Z' || state == 'X';
}

// Whether the process pid has ended: gone, or a zombie nobody has reaped yet.
inline bool hasEnded(long pid)
{
    char state = 0;
    long parent = 0;
    return !processStatus(pid, state, parent) || isEndedState(state);
}

// The programs this process started that have not ended yet.
inline std::vector<long> runningChildren()
{
    std::vector<long> children;
    std::error_code ignored;
    for (const auto &entry : std::filesystem::directory_iterator("/proc", ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const long pid = std::stol(name);
        char state = 0;
        long parent = 0;
        if (processStatus(pid, state, parent) && parent == ::getpid() && !isEndedState(state))
            children.push_back(pid);
    }
    return children;
}

// Ends every program this process started and waits until each has ended, so
// that none still writes into a directory that is about to be removed; false
// when one outlived childWaitLimit. A child that has not reported yet is
// still starting and about to write: it is ended all the same.
inline bool endChildren()
{
    return waitFor([] {
        const auto children = runningChildren();
        for (long pid : children)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        return children.empty();
    });
}

// Raises this process's descriptor limit as far as it may: to the kernel's
// ceiling where it is allowed to, else to its hard limit. Returns the highest
// descriptor it may then open.
inline int raiseDescriptorLimit()
{
    rlimit limit{};
    std::ifstream ceiling("/proc/sys/fs/nr_open");
    if (rlim_t nrOpen = 0; ceiling >> nrOpen) {
        limit.rlim_cur = limit.rlim_max = nrOpen;
        if (::setrlimit(RLIMIT_NOFILE, &limit) == 0)
            return static_cast<int>(nrOpen) - 1;
    }
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    return static_cast<int>(limit.rlim_cur) - 1;
}

// A fresh directory under /tmp for one test, with the working directory and
// PATH as they were before it; both are put back and the directory removed
// when it goes. pattern ends in "XXXXXX", as mkdtemp wants.
class ScratchDir
{
public:
    explicit ScratchDir(std::string pattern)
        : m_oldCwd(std::filesystem::current_path())
    {
        const char *path = std::getenv("PATH");
        m_oldPath = path ? path : "";
        m_root = std::filesystem::canonical(::mkdtemp(pattern.data()));
    }
    ~ScratchDir()
    {
        std::filesystem::current_path(m_oldCwd);
        ::setenv("PATH", m_oldPath.c_str(), 1);
        std::filesystem::remove_all(m_root);
    }
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;

    const std::filesystem::path &root() const { return m_root; }
    // PATH as it was before the test.
    const std::string &oldPath() const { return m_oldPath; }

private:
    std::filesystem::path m_oldCwd;
    std::string m_oldPath;
    std::filesystem::path m_root;
};

} // namespace servicetest
