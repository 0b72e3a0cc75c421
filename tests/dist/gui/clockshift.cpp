// Moves the monotonic clock of the process it is preloaded into (LD_PRELOAD)
// ahead of the real one, so that an end-to-end run can let half an hour pass
// at once: the file named by TREVOLIN_CLOCK_SHIFT_FILE holds the shift in
// whole seconds, and a test rewrites it while the program runs. Every timer
// of the program counts on the monotonic clock: Qt's and QML's timers, the
// event loop's waits and the status poller's grid. Waits up to a point of
// that clock are shifted back, so that a wait ends when it was meant to.
// Linux and glibc only; never part of the product.

#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace {

using ClockGetTime = int (*)(clockid_t, timespec *);
using CondClockWait = int (*)(pthread_cond_t *, pthread_mutex_t *, clockid_t, const timespec *);

constexpr const char *shiftFileVariable = "TREVOLIN_CLOCK_SHIFT_FILE";
constexpr long long nanosecondsPerSecond = 1000000000LL;
// How often the file is read again; clock_gettime is called far too often
// to read it every time.
constexpr long long rereadPeriodNs = 50000000LL;
constexpr int shiftTextMax = 32;

std::atomic<long long> g_shiftNs{0};
std::atomic<long long> g_nextReadNs{0};

template<typename Fn>
Fn next(const char *name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

ClockGetTime realClockGetTime()
{
    static const auto fn = next<ClockGetTime>("clock_gettime");
    return fn;
}

bool isMonotonic(clockid_t clock)
{
    return clock == CLOCK_MONOTONIC || clock == CLOCK_MONOTONIC_COARSE
            || clock == CLOCK_MONOTONIC_RAW || clock == CLOCK_BOOTTIME;
}

long long toNs(const timespec &t)
{
    return t.tv_sec * nanosecondsPerSecond + t.tv_nsec;
}

timespec fromNs(long long ns)
{
    return {static_cast<time_t>(ns / nanosecondsPerSecond),
            static_cast<long>(ns % nanosecondsPerSecond)};
}

// Plain system calls, no allocation: this runs inside clock_gettime.
long long readShiftNs()
{
    const char *path = std::getenv(shiftFileVariable);
    if (!path)
        return 0;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return g_shiftNs.load();
    char text[shiftTextMax + 1] = {};
    const ssize_t count = read(fd, text, shiftTextMax);
    close(fd);
    if (count <= 0)
        return g_shiftNs.load();
    return std::strtoll(text, nullptr, 10) * nanosecondsPerSecond;
}

long long shiftNs()
{
    timespec now{};
    realClockGetTime()(CLOCK_MONOTONIC, &now);
    const long long nowNs = toNs(now);
    if (nowNs >= g_nextReadNs.load(std::memory_order_relaxed)) {
        g_nextReadNs.store(nowNs + rereadPeriodNs, std::memory_order_relaxed);
        g_shiftNs.store(readShiftNs(), std::memory_order_relaxed);
    }
    return g_shiftNs.load(std::memory_order_relaxed);
}

} // namespace

extern "C" int clock_gettime(clockid_t clock, timespec *tp)
{
    const int result = realClockGetTime()(clock, tp);
    if (result == 0 && isMonotonic(clock))
        *tp = fromNs(toNs(*tp) + shiftNs());
    return result;
}

extern "C" int pthread_cond_clockwait(pthread_cond_t *cond, pthread_mutex_t *mutex, clockid_t clock,
                                      const timespec *abstime)
{
    static const auto real = next<CondClockWait>("pthread_cond_clockwait");
    if (!isMonotonic(clock))
        return real(cond, mutex, clock, abstime);
    const timespec shifted = fromNs(toNs(*abstime) - shiftNs());
    return real(cond, mutex, clock, &shifted);
}
