#include "appendfile.h"

#include <cerrno>

#include <fcntl.h>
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
    const int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (truncate ? O_TRUNC : 0);
    m_handle = ::open(path.c_str(), flags, kCreationMode);
    return isOpen();
}

bool AppendFile::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(static_cast<int>(m_handle), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void AppendFile::close()
{
    if (isOpen())
        ::close(static_cast<int>(m_handle));
    m_handle = kClosed;
}

} // namespace impl::logging::file
