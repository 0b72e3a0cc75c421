/*
 * Reads, writes and replaces whole files on Windows, through C runtime descriptors and, where
 * sharing or replacement matters, through Win32 calls. A replacement takes its steps in order:
 * probeRewrite looks at the target, writeWhole fills a new temporary file, adoptAttributes has
 * nothing to do, and replace moves the file into place, choosing its call by what the probe found.
 * Owning wrappers close descriptors and handles on early returns, and failed system calls come
 * back as error values.
 */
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
    // The char8_t text makes the path decode as UTF-8; plain char would be read in the active code
    // page.
    return std::filesystem::path(std::u8string(path.begin(), path.end())).wstring();
}

ErrorValue failure(std::string_view operation, const std::string &path, std::error_code error)
{
    return Plain(std::string(operation) + " " + path + ": " + error.message());
}

ErrorValue failure(std::string_view operation, const std::string &path, int error)
{
    // errno and Windows codes number different things: 5 is EIO here but access denied in the
    // system category.
    return failure(operation, path, std::error_code(error, std::generic_category()));
}

ErrorValue lastFailure(std::string_view operation, const std::string &path)
{
    return failure(operation, path,
                   std::error_code(static_cast<int>(::GetLastError()), std::system_category()));
}

class Handle
{
public:
    explicit Handle(HANDLE handle)
        : m_handle(handle)
    { }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle()
    {
        // CreateFileW reports failure with this value, not with null.
        if (m_handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_handle);
    }
    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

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
        // Keeps the destructor from closing the number again, when it may already name another
        // file.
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
    // Binary mode keeps "\n" from being written as "\r\n"; _O_EXCL fails on an existing name
    // instead of emptying that file.
    const int flags
            = _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT | (createNew ? _O_EXCL : _O_TRUNC);
    Descriptor fd(::_wopen(widePath(path).c_str(), flags, _S_IREAD | _S_IWRITE));
    if (fd.get() < 0)
        return {failure("open", path, errno), createNew && errno == EEXIST, true};
    while (!bytes.empty()) {
        // _write takes an unsigned count and returns an int, so large texts go in pieces: 150000
        // bytes go as 65536, 65536 and 18928.
        const unsigned chunk = bytes.size() < kChunkBytes ? unsigned(bytes.size()) : kChunkBytes;
        const int written = ::_write(fd.get(), bytes.data(), chunk);
        if (written < 0)
            return {failure("write", path, errno)};
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    // Flushed before the caller renames the file, so that the new name does not stand for data
    // still in the cache.
    if (createNew && ::_commit(fd.get()) != 0)
        return {failure("sync", path, errno)};
    if (fd.close() != 0)
        return {failure("close", path, errno)};
    return {};
}

std::pair<std::string, ErrorValue> readWhole(const std::string &path, std::uintmax_t maxBytes)
{
    Descriptor fd(::_wopen(widePath(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT));
    if (fd.get() < 0)
        return {{}, failure("open", path, errno)};
    // A pipe or a device (CON, NUL, COM1) may never end or may block.
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd.get()));
    // The handle still belongs to fd, which closes it.
    if (::GetFileType(handle) != FILE_TYPE_DISK)
        return {{}, Plain("read " + path + ": not a regular file")};
    std::string content;
    char buffer[kChunkBytes];
    for (;;) {
        const int count = ::_read(fd.get(), buffer, sizeof buffer);
        if (count < 0)
            return {{}, failure("read", path, errno)};
        if (count == 0)
            break;
        // Checked before appending: with a limit of 100000, a second full chunk would make 131072
        // and is refused, while exactly 100000 bytes pass.
        if (content.size() + static_cast<std::size_t>(count) > maxBytes)
            return {{}, Plain(path + " is larger than " + std::to_string(maxBytes) + " bytes")};
        content.append(buffer, static_cast<std::size_t>(count));
    }
    return {std::move(content), {}};
}

RewriteTarget probeRewrite(const std::string &path)
{
    // Shares everything, so that the probe itself never stands in anyone's way.
    const Handle handle(::CreateFileW(widePath(path).c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (handle.get() == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // A missing file is no error, just a target that does not exist yet; a missing directory
        // has another code and is reported.
        if (error == ERROR_FILE_NOT_FOUND)
            return {};
        return {failure("open", path,
                        std::error_code(static_cast<int>(error), std::system_category()))};
    }
    if (::GetFileType(handle.get()) != FILE_TYPE_DISK)
        return {Plain("write " + path + ": not a regular file")};
    // Mode, owner and group stay unset, as nothing here reads them.
    RewriteTarget target;
    target.exists = true;
    return target;
}

ErrorValue adoptAttributes(const std::string &, const RewriteTarget &)
{
    // ReplaceFileW carries the target's attributes and security over.
    return {};
}

ErrorValue replace(const std::string &replacement, const std::string &target,
                   const RewriteTarget &existing)
{
    const std::wstring from = widePath(replacement);
    const std::wstring to = widePath(target);
    // ReplaceFileW needs an existing target, so a new file takes the move below.
    if (existing.exists) {
        // Keeps the replaced file's attributes, access control list and owner.
        if (!::ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                            nullptr, nullptr))
            return lastFailure("replace " + replacement, target);
        return {};
    }
    // Also overwrites a file that appeared since the probe, and returns only once the move is on
    // disk.
    if (!::MoveFileExW(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return lastFailure("rename " + replacement, target);
    return {};
}

} // namespace impl::file::platform
