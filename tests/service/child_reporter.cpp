// Stand-in for the engine in the process-control tests: reports how it was
// started into "report.txt" in its working directory, then waits to be killed.

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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
               << "other_fds=" << otherFds << "\n";
    }
    std::filesystem::rename("report.txt.part", "report.txt");
    for (;;)
        pause();
}
