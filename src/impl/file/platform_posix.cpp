#include "impl/file/platform.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace impl::file::platform {

namespace {

using cairnworks::errors::Plain;

constexpr mode_t kFileMode = 0644;
constexpr std::size_t kReadChunkBytes = 64 * 1024;

ErrorValue failure(std::string_view operation, const std::string &path, int error)
{
    return Plain(std::string(operation) + " " + path + ": "
                 + std::generic_category().message(error));
}

class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    { }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    // Closes now, reporting the error that a delayed write may surface here.
    int close()
    {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

} // namespace

WriteOutcome writeWhole(const std::string &path, std::string_view bytes, Creation creation)
{
    const bool createNew = creation == Creation::CreateNewDurable;
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (createNew ? O_EXCL : O_TRUNC);
    Descriptor fd(::open(path.c_str(), flags, kFileMode));
    if (fd.get() < 0)
        return {failure("open", path, errno), createNew && errno == EEXIST};
    // The umask must not narrow the bits of a replacement file.
    if (createNew && ::fchmod(fd.get(), kFileMode) != 0)
        return {failure("chmod", path, errno)};
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd.get(), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return {failure("write", path, errno)};
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    if (createNew && ::fsync(fd.get()) != 0)
        return {failure("sync", path, errno)};
    if (fd.close() != 0)
        return {failure("close", path, errno)};
    return {};
}

std::pair<std::string, ErrorValue> readWhole(const std::string &path)
{
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return {{}, failure("open", path, errno)};
    std::string content;
    char buffer[kReadChunkBytes];
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return {{}, failure("read", path, errno)};
        }
        if (count == 0)
            break;
        content.append(buffer, static_cast<std::size_t>(count));
    }
    return {std::move(content), {}};
}

ErrorValue replace(const std::string &from, const std::string &to)
{
    if (std::rename(from.c_str(), to.c_str()) != 0)
        return failure("rename " + from, to, errno);
    return {};
}

} // namespace impl::file::platform
