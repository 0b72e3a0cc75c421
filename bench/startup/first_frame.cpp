// Preloaded into a program under measurement, it watches the buffer swaps,
// that is the frames the program's windows present:
// - the first one is stamped into the file named by TREVOLIN_FIRST_FRAME_FILE:
//   the monotonic clock and the CPU time the whole process had used by then,
//   both in nanoseconds, on one line;
// - every one is counted in the file named by TREVOLIN_FRAME_COUNT_FILE, an
//   unsigned 64-bit count in the machine's byte order that the benchmark
//   reads while the program runs (the file is mapped, so a frame costs one
//   atomic increment and no system call).
// Covers GLX and EGL, the two ways Qt Quick presents on X11.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

std::atomic_flag stamped = ATOMIC_FLAG_INIT;

void stampFirst()
{
    if (stamped.test_and_set())
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    const char *path = std::getenv("TREVOLIN_FIRST_FRAME_FILE");
    if (!path)
        return;
    const auto ns = [](const timespec &t) {
        return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
    };
    if (std::FILE *out = std::fopen(path, "w")) {
        std::fprintf(out, "%lld %lld\n", ns(now), ns(cpu));
        std::fclose(out);
    }
}

// The shared count, or null when nobody asked for it (or it could not be
// mapped: the program runs on, uncounted).
std::atomic<std::uint64_t> *frameCount()
{
    static std::atomic<std::uint64_t> *count = nullptr;
    static std::once_flag mapped;
    std::call_once(mapped, [] {
        const char *path = std::getenv("TREVOLIN_FRAME_COUNT_FILE");
        if (!path)
            return;
        const int fd = open(path, O_RDWR | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return;
        if (ftruncate(fd, sizeof(std::uint64_t)) == 0) {
            void *memory = mmap(nullptr, sizeof(std::uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED,
                                fd, 0);
            if (memory != MAP_FAILED)
                count = static_cast<std::atomic<std::uint64_t> *>(memory);
        }
        close(fd);
    });
    return count;
}

void stamp()
{
    stampFirst();
    if (std::atomic<std::uint64_t> *count = frameCount())
        count->fetch_add(1, std::memory_order_relaxed);
}

template<class Function>
Function next(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

void glXSwapBuffers(void *display, unsigned long drawable)
{
    using Real = void (*)(void *, unsigned long);
    static const Real real = next<Real>("glXSwapBuffers");
    real(display, drawable);
    stamp();
}

unsigned int eglSwapBuffers(void *display, void *surface)
{
    using Real = unsigned int (*)(void *, void *);
    static const Real real = next<Real>("eglSwapBuffers");
    const unsigned int result = real(display, surface);
    stamp();
    return result;
}
}
