#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif

#include "impl/file/platform.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace impl::file::platform {

namespace {

using cairnworks::errors::Plain;

constexpr unsigned kChunkBytes = 64 * 1024;

std::wstring widePath(const std::string &path)
{
    return std::filesystem::path(std::u8string(path.begin(), path.end())).wstring();
}

ErrorValue failure(std::string_view operation, const std::string &path, std::error_code error)
{
    return Plain(std::string(operation) + " " + path + ": " + error.message());
}

ErrorValue failure(std::string_view operation, const std::string &path, int error)
{
    return failure(operation, path, std::error_code(error, std::generic_category()));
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
            ::_close(m_fd);
    }
    int get() const { return m_fd; }
    int close()
    {
        const int result = ::_close(m_fd);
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
    const int flags
            = _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT | (createNew ? _O_EXCL : _O_TRUNC);
    Descriptor fd(::_wopen(widePath(path).c_str(), flags, _S_IREAD | _S_IWRITE));
    if (fd.get() < 0)
        return {failure("open", path, errno), createNew && errno == EEXIST};
    while (!bytes.empty()) {
        const unsigned chunk = bytes.size() < kChunkBytes ? unsigned(bytes.size()) : kChunkBytes;
        const int written = ::_write(fd.get(), bytes.data(), chunk);
        if (written < 0)
            return {failure("write", path, errno)};
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    if (createNew && ::_commit(fd.get()) != 0)
        return {failure("sync", path, errno)};
    if (fd.close() != 0)
        return {failure("close", path, errno)};
    return {};
}

std::pair<std::string, ErrorValue> readWhole(const std::string &path)
{
    Descriptor fd(::_wopen(widePath(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT));
    if (fd.get() < 0)
        return {{}, failure("open", path, errno)};
    std::string content;
    char buffer[kChunkBytes];
    for (;;) {
        const int count = ::_read(fd.get(), buffer, sizeof buffer);
        if (count < 0)
            return {{}, failure("read", path, errno)};
        if (count == 0)
            break;
        content.append(buffer, static_cast<std::size_t>(count));
    }
    return {std::move(content), {}};
}

ErrorValue replace(const std::string &from, const std::string &to)
{
    if (!::MoveFileExW(widePath(from).c_str(), widePath(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return failure("rename " + from, to,
                       std::error_code(static_cast<int>(::GetLastError()), std::system_category()));
    return {};
}

} // namespace impl::file::platform
