#include "dist/gui/standardstreams.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace gui {

namespace {

constexpr const char *nullDevice = "/dev/null";

struct StandardStream
{
    int fd;
    int access;
};

constexpr std::array standardStreams{StandardStream{STDIN_FILENO, O_RDONLY},
                                     StandardStream{STDOUT_FILENO, O_WRONLY},
                                     StandardStream{STDERR_FILENO, O_WRONLY}};

bool isClosed(int fd)
{
    return ::fcntl(fd, F_GETFD) == -1 && errno == EBADF;
}

} // namespace

void openClosedStandardStreams()
{
    // Not close-on-exec: a program we start inherits them as it would have
    // inherited the streams we were given.
    for (const auto &stream : standardStreams) {
        if (!isClosed(stream.fd))
            continue;
        // It lands on this number, the lowest free one: the lower ones are
        // open by now. Without a null device it stays closed, as nothing
        // else reads as empty and swallows whatever is written.
        [[maybe_unused]] const int opened = ::open(nullDevice, stream.access);
    }
}

} // namespace gui
