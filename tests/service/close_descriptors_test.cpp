// How the engine's child closes what it must not inherit, each way in turn:
// close_range, the kernel's listing of open descriptors, and the blind
// fallback. Each case runs in a forked child, whose descriptors it may close.

#include "service/process_posix.h"

#include "childtest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using service::posix::DescriptorCalls;
using service::posix::systemDescriptorCalls;

constexpr int firstClosed = 3;
// A child that closes more than the blind fallback ever does has lost its
// bound: it stops there instead of running on for minutes.
constexpr long closeCallsAllowed = service::posix::blindlyClosedDescriptors;
constexpr int tooManyClosesStatus = 3;
constexpr int setupFailedStatus = 4;

// Counted in the child; each child starts from its own copy.
long closeCalls = 0;

int countingClose(int fd)
{
    if (++closeCalls > closeCallsAllowed)
        ::_exit(tooManyClosesStatus);
    return ::close(fd);
}

int refusedCloseRange(unsigned, unsigned)
{
    errno = ENOSYS;
    return -1;
}

int unlistedDirectory(const char *)
{
    errno = ENOENT;
    return -1;
}

enum class Way { closeRange, listing, blind };

DescriptorCalls callsFor(Way way)
{
    DescriptorCalls calls = systemDescriptorCalls;
    calls.close = countingClose;
    if (way != Way::closeRange)
        calls.closeRange = refusedCloseRange;
    if (way == Way::blind)
        calls.openDirectory = unlistedDirectory;
    return calls;
}

bool isOpen(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

// What a child saw: its close calls, and which of the descriptors it had open
// (the standard ones, the kept one and those the case opened) are still open.
struct Outcome
{
    long closeCalls = 0;
    std::vector<int> stillOpen;
    bool operator==(const Outcome &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Outcome &outcome)
{
    out << "closeCalls=" << outcome.closeCalls << " stillOpen=";
    for (int fd : outcome.stillOpen)
        out << fd << ",";
    return out;
}

// In a forked child: only the standard streams and `keep` (its report pipe)
// open, then each of `open` opened, then the descriptors from firstClosed up
// closed the given way with `highest` as the limit's last descriptor.
// tableFull: instead of `open`, every free descriptor below `highest` is
// taken, so the listing finds no room for itself at first.
Outcome closeInChild(Way way, int highest, const std::vector<int> &open, bool tableFull = false)
{
    int report[2];
    if (::pipe(report) != 0)
        return {-1, {}};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        const int keep = report[1];
        const int devNull = ::open("/dev/null", O_RDWR);
        for (int standard = 0; standard < firstClosed; ++standard)
            ::dup2(devNull, standard);
        ::syscall(SYS_close_range, firstClosed, keep - 1, 0);
        ::syscall(SYS_close_range, keep + 1, ~0U, 0);
        std::vector<int> opened = open;
        if (tableFull) {
            rlimit limit{};
            limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(highest) + 1;
            ::setrlimit(RLIMIT_NOFILE, &limit);
            for (int fd; (fd = ::open("/dev/null", O_RDONLY)) != -1;)
                opened.push_back(fd);
        }
        for (int fd : open) {
            const int null = ::open("/dev/null", O_RDONLY);
            if (null == -1 || ::dup2(null, fd) != fd)
                ::_exit(setupFailedStatus);
            ::close(null);
        }

        service::posix::closeDescriptorsFrom(firstClosed, keep, highest, callsFor(way));

        std::string text = std::to_string(closeCalls);
        for (int fd : {0, 1, 2, keep})
            text += isOpen(fd) ? " " + std::to_string(fd) : "";
        for (int fd : opened)
            text += isOpen(fd) ? " " + std::to_string(fd) : "";
        [[maybe_unused]] const auto written = ::write(keep, text.data(), text.size());
        ::_exit(0);
    }
    ::close(report[1]);
    std::string text;
    char buffer[256];
    for (ssize_t got; (got = ::read(report[0], buffer, sizeof(buffer))) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the child ended with status " << status
            << (WEXITSTATUS(status) == tooManyClosesStatus ? ": too many close calls" : "");
    Outcome outcome{-1, {}};
    std::istringstream fields(text);
    fields >> outcome.closeCalls;
    for (int fd; fields >> fd;)
        outcome.stillOpen.push_back(fd);
    return outcome;
}

// The report pipe's write end in every child: the lowest free descriptor after
// the pipe's read end.
int keptInChild()
{
    int pipeEnds[2];
    ::pipe(pipeEnds);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    return pipeEnds[1];
}

TEST(CloseDescriptorsTest, EachWayClosesTheTopDescriptorAndKeepsTheOthers)
{
    const int top = servicetest::raiseDescriptorLimit();
    // The blind fallback reaches the top of a limit within its bound.
    const int blindTop = std::min(top, service::posix::blindlyClosedDescriptors - 1);
    const int keep = keptInChild();
    ASSERT_LT(keep, 10);
    struct Case
    {
        const char *name;
        Way way;
        int highest;
        int topOpen;
        long closeCalls;
    };
    const Case cases[] = {
            {"close_range", Way::closeRange, top, top, 0},
            // One per descriptor open, and one for the listing's own.
            {"listing, limit as set", Way::listing, top, top, 4},
            {"listing, no limit (LimitNOFILE=infinity)", Way::listing, INT_MAX, top, 4},
            // Every number from firstClosed to the top, but the kept one.
            {"blind, limit as set", Way::blind, blindTop, blindTop, blindTop - firstClosed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(closeInChild(c.way, c.highest, {10, 100, c.topOpen}),
                  (Outcome{c.closeCalls, {0, 1, 2, keep}}));
    }
}

TEST(CloseDescriptorsTest, BlindFallbackStopsAtItsBoundWhateverTheLimit)
{
    const int keep = keptInChild();
    // Numbers from firstClosed below the bound, but the kept one.
    const long boundCalls = service::posix::blindlyClosedDescriptors - firstClosed - 1;
    EXPECT_EQ(closeInChild(Way::blind, INT_MAX, {}), (Outcome{boundCalls, {0, 1, 2, keep}}));
}

TEST(CloseDescriptorsTest, ListingFindsRoomInAFullTable)
{
    constexpr int smallTableTop = 63;
    const int keep = keptInChild();
    const Outcome outcome = closeInChild(Way::listing, smallTableTop, {}, true);
    EXPECT_EQ(outcome.stillOpen, (std::vector<int>{0, 1, 2, keep}));
    // Every descriptor but the standard ones and the kept one, and the
    // listing's own.
    EXPECT_EQ(outcome.closeCalls, smallTableTop + 1 - firstClosed - 1 + 1);
}

} // namespace
