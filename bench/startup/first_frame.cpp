// Preloaded into a Qt Quick program under measurement, it watches the frames
// the program's windows present, whichever scene graph draws them (OpenGL
// swaps buffers, the software renderer puts the changed region of its backing
// store): the frameSwapped signal of every Qt Quick window, which the window
// emits once a frame is on its way to the screen.
// - the first one is stamped into the file named by TREVOLIN_FIRST_FRAME_FILE:
//   the monotonic clock and the CPU time the whole process had used by then,
//   both in nanoseconds, on one line;
// - every one is counted in the file named by TREVOLIN_FRAME_COUNT_FILE, an
//   unsigned 64-bit count in the machine's byte order that the benchmark
//   reads while the program runs (the file is mapped, so a frame costs one
//   atomic increment and no system call).
// A window is watched from the first time it is exposed, before its first
// frame. In a program without a Qt application (the fake engine, which
// inherits the preload) nothing happens.

#include <QCoreApplication>
#include <QEvent>
#include <QQuickWindow>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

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

// Lives with the application object and sees every event sent to its
// windows; it only looks at exposures.
class FrameWatcher : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose) {
            if (auto *window = qobject_cast<QQuickWindow *>(watched)) {
                // Direct: the OpenGL scene graph emits it on its render
                // thread, and counting is thread-safe.
                connect(window, &QQuickWindow::frameSwapped, this, &FrameWatcher::presented,
                        static_cast<Qt::ConnectionType>(Qt::DirectConnection
                                                        | Qt::UniqueConnection));
            }
        }
        return false;
    }

private:
    void presented()
    {
        stampFirst();
        if (std::atomic<std::uint64_t> *count = frameCount())
            count->fetch_add(1, std::memory_order_relaxed);
    }
};

void watchFrames()
{
    QCoreApplication *application = QCoreApplication::instance();
    application->installEventFilter(new FrameWatcher(application));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchFrames)
