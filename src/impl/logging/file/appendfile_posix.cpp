#include "appendfile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace impl::logging::file {

namespace {

// What a C++ stream would create: everyone may read and write, less the umask.
constexpr mode_t kCreationMode = 0666;

} // namespace

AppendFile::~AppendFile()
{
    close();
}

bool AppendFile::open(const std::filesystem::path &path, bool truncate)
{
    close();
    // Without O_NONBLOCK, opening a named pipe waits for a reader for ever;
    // and a pipe whose reader went away would end the process at the next
    // write. Without O_NOCTTY, POSIX lets a terminal opened by a session
    // leader without one become its controlling terminal, whose hang-up ends
    // it; Linux never does so for a write-only open, so no test here can
    // show it, but other systems may. Only a regular file is kept, checked on
    // what was opened.
    const int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY
            | (truncate ? O_TRUNC : 0);
    const int fd = ::open(path.c_str(), flags, kCreationMode);
    if (fd < 0)
        return false;
    struct stat status
    { };
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    // A regular file's writes then block as they always did.
    if (!regular || ::fcntl(fd, F_SETFL, O_APPEND) != 0) {
        ::close(fd);
        return false;
    }
    m_handle = fd;
    return true;
}

bool AppendFile::write(std::string_view bytes)
{
    std::size_t landed = 0;
    while (landed < bytes.size()) {
        const ssize_t written
                = ::write(static_cast<int>(m_handle), bytes.data() + landed, bytes.size() - landed);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            takeBack(landed);
            return false;
        }
        landed += static_cast<std::size_t>(written);
    }
    return true;
}

// After an appending write the descriptor's offset is the end of what it
// wrote. The size the file had before is no measure: someone may have
// emptied it meanwhile, and cutting back to that size would fill it up
// again with zero bytes.
bool AppendFile::takeBack(std::size_t landedBytes)
{
    if (landedBytes == 0)
        return true;
    const int fd = static_cast<int>(m_handle);
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    const auto landed = static_cast<off_t>(landedBytes);
    return end >= landed && ::ftruncate(fd, end - landed) == 0;
}

void AppendFile::close()
{
    if (isOpen())
        ::close(static_cast<int>(m_handle));
    m_handle = kClosed;
}

} // namespace impl::logging::file
