// Preloaded into a program under measurement: the first buffer swap, that is
// the first frame any window of the program presents, is stamped with the
// monotonic clock (nanoseconds) into the file named by
// TREVOLIN_FIRST_FRAME_FILE. Covers GLX and EGL, the two ways Qt Quick
// presents on X11.

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <dlfcn.h>

namespace {

std::atomic_flag stamped = ATOMIC_FLAG_INIT;

void stamp()
{
    if (stamped.test_and_set())
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char *path = std::getenv("TREVOLIN_FIRST_FRAME_FILE");
    if (!path)
        return;
    if (std::FILE *out = std::fopen(path, "w")) {
        std::fprintf(out, "%lld\n",
                     static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fclose(out);
    }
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
