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
        return {failure("open", path, errno), createNew && errno == EEXIST, true};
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

std::pair<std::string, ErrorValue> readWhole(const std::string &path, std::uintmax_t maxBytes)
{
    // Without O_NONBLOCK, opening a named pipe waits for a writer for ever.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return {{}, failure("open", path, errno)};
    struct stat status
    { };
    if (::fstat(fd.get(), &status) != 0)
        return {{}, failure("stat", path, errno)};
    if (!S_ISREG(status.st_mode))
        return {{}, Plain("read " + path + ": not a regular file")};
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
        // The size seen by fstat may grow while reading: the limit holds for what is read.
        if (content.size() + static_cast<std::size_t>(count) > maxBytes)
            return {{}, Plain(path + " is larger than " + std::to_string(maxBytes) + " bytes")};
        content.append(buffer, static_cast<std::size_t>(count));
    }
    return {std::move(content), {}};
}

RewriteTarget probeRewrite(const std::string &path)
{
    const Descriptor fd(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return {};
        return {failure("open", path, errno)};
    }
    struct stat status
    { };
    if (::fstat(fd.get(), &status) != 0)
        return {failure("stat", path, errno)};
    if (!S_ISREG(status.st_mode))
        return {Plain("write " + path + ": not a regular file")};
    return {{}, true, status.st_mode & 07777, status.st_uid, status.st_gid};
}

ErrorValue adoptAttributes(const std::string &replacement, const RewriteTarget &target)
{
    if (!target.exists)
        return {};
    // Giving a file away needs privileges most processes lack; the bits alone
    // then still carry over. chown may clear set-id bits, so chmod follows it.
    if (::chown(replacement.c_str(), static_cast<uid_t>(target.owner),
                static_cast<gid_t>(target.group))
        != 0) {
        // Best effort: the group alone may still be ours to set.
        [[maybe_unused]] const int ignored = ::chown(replacement.c_str(), static_cast<uid_t>(-1),
                                                     static_cast<gid_t>(target.group));
    }
    if (::chmod(replacement.c_str(), static_cast<mode_t>(target.mode)) != 0)
        return failure("chmod", replacement, errno);
    return {};
}

ErrorValue replace(const std::string &replacement, const std::string &target, const RewriteTarget &)
{
    if (std::rename(replacement.c_str(), target.c_str()) != 0)
        return failure("rename " + replacement, target, errno);
    return {};
}

} // namespace impl::file::platform
