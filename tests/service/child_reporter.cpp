// Stand-in for the engine in the process-control tests: reports how it was
// started into "report.txt" in its working directory, then waits to be killed.

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

std::string linkTarget(const std::string &path)
{
    std::error_code ec;
    return std::filesystem::read_symlink(path, ec).string();
}

int openNonStandardFds()
{
    int count = 0;
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        if (std::stoi(entry.path().filename().string()) > 2)
            ++count;
    }
    return count - 1; // the directory iterator's own descriptor
}

// The blocked signals, as /proc/self/status shows them: hexadecimal.
std::string blockedSignals()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("SigBlk:"))
            return line.substr(line.find_first_not_of(" \t", sizeof("SigBlk:") - 1));
    }
    return "";
}

// The numbers of the ignored signals, among those a program may handle (the
// C library keeps a few real-time signals for itself).
std::string ignoredSignals()
{
    std::string numbers;
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction action = {};
        if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN)
            numbers += (numbers.empty() ? "" : ",") + std::to_string(signal);
    }
    return numbers;
}

int parentDeathSignal()
{
    int signal = 0;
    ::prctl(PR_GET_PDEATHSIG, &signal);
    return signal;
}

} // namespace

int main(int argc, char **argv)
{
    const char *mark = std::getenv("TREVOLIN_TEST_MARK");
    const int otherFds = openNonStandardFds(); // before the report file is opened
    {
        std::ofstream report("report.txt.part");
        report << "pid=" << getpid() << "\n"
               << "argc=" << argc << "\n"
               << "argv0=" << argv[0] << "\n"
               << "exe=" << linkTarget("/proc/self/exe") << "\n"
               << "cwd=" << std::filesystem::current_path().string() << "\n"
               << "mark=" << (mark ? mark : "") << "\n"
               << "stdin=" << linkTarget("/proc/self/fd/0") << "\n"
               << "stdout=" << linkTarget("/proc/self/fd/1") << "\n"
               << "stderr=" << linkTarget("/proc/self/fd/2") << "\n"
               << "session_leader=" << (getsid(0) == getpid()) << "\n"
               << "other_fds=" << otherFds << "\n"
               << "blocked=" << blockedSignals() << "\n"
               << "ignored=" << ignoredSignals() << "\n"
               << "parent_death_signal=" << parentDeathSignal() << "\n";
    }
    std::filesystem::rename("report.txt.part", "report.txt");
    for (;;)
        pause();
}
