// Windows: the system's TCP table names the process that owns each connection
// and each listener; that process's token names its user.

#include "peer.h"

#include <iphlpapi.h>
#include <windows.h>
#include <winsock2.h>

#include <memory>
#include <system_error>
#include <vector>

namespace client::peer {

namespace {

// The table may grow between asking for its size and reading it.
constexpr int tableReadAttempts = 4;

std::string systemText(DWORD error)
{
    return std::error_code(static_cast<int>(error), std::system_category()).message();
}

struct HandleCloser
{
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// Every IPv4 TCP connection and listener with its owning process.
std::optional<std::string> readTable(std::vector<unsigned char> &table)
{
    ULONG size = 0;
    DWORD result = GetExtendedTcpTable(nullptr, &size, FALSE, AF_INET, TCP_TABLE_OWNER_PID_ALL, 0);
    for (int attempt = 0; attempt < tableReadAttempts && result == ERROR_INSUFFICIENT_BUFFER;
         ++attempt) {
        table.resize(size);
        result = GetExtendedTcpTable(table.data(), &size, FALSE, AF_INET, TCP_TABLE_OWNER_PID_ALL,
                                     0);
    }
    if (result != NO_ERROR)
        return "cannot read the system's TCP table: " + systemText(result);
    return std::nullopt;
}

std::uint16_t portOf(DWORD tablePort)
{
    return ntohs(static_cast<u_short>(tablePort));
}

// The process that accepted the connection or, while it waits in the
// backlog, the one listening where it came through: the specific address
// before the wildcard one. Zero when there is none.
DWORD owningProcess(const std::vector<unsigned char> &buffer, const Connection &connection)
{
    const auto *table = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID *>(buffer.data());
    const MIB_TCPROW_OWNER_PID *rows = table->table;
    const DWORD farAddress = htonl(connection.remoteAddress);
    const DWORD nearAddress = htonl(connection.localAddress);
    DWORD specificListener = 0;
    DWORD wildcardListener = 0;
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
        const MIB_TCPROW_OWNER_PID &row = rows[i];
        if (portOf(row.dwLocalPort) != connection.remotePort)
            continue;
        if (row.dwState == MIB_TCP_STATE_LISTEN) {
            if (row.dwLocalAddr == farAddress)
                specificListener = row.dwOwningPid;
            else if (row.dwLocalAddr == INADDR_ANY)
                wildcardListener = row.dwOwningPid;
        } else if (row.dwLocalAddr == farAddress && row.dwRemoteAddr == nearAddress
                   && portOf(row.dwRemotePort) == connection.localPort && row.dwOwningPid != 0) {
            return row.dwOwningPid;
        }
    }
    return specificListener != 0 ? specificListener : wildcardListener;
}

// The user in a token, as its TOKEN_USER record.
std::optional<std::string> userOf(HANDLE token, std::vector<unsigned char> &user)
{
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    user.resize(size);
    if (size == 0 || !GetTokenInformation(token, TokenUser, user.data(), size, &size))
        return "cannot read its user: " + systemText(GetLastError());
    return std::nullopt;
}

std::optional<std::string> userOfProcess(HANDLE process, std::vector<unsigned char> &user)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return "cannot open its process's token: " + systemText(GetLastError());
    const Handle owned(token);
    return userOf(token, user);
}

PSID sidIn(const std::vector<unsigned char> &user)
{
    return reinterpret_cast<const TOKEN_USER *>(user.data())->User.Sid;
}

} // namespace

// The table is read at once: there is nothing to wait for.
std::optional<std::string> whyNotOurs(const Connection &connection,
                                      std::chrono::steady_clock::time_point /*deadline*/)
{
    std::vector<unsigned char> table;
    if (auto failure = readTable(table))
        return failure;
    const DWORD pid = owningProcess(table, connection);
    if (pid == 0)
        return std::string("no process of this system listens there");

    const Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process)
        return "cannot open its process " + std::to_string(pid) + ": " + systemText(GetLastError());
    std::vector<unsigned char> theirs;
    if (auto failure = userOfProcess(process.get(), theirs))
        return failure;
    std::vector<unsigned char> ours;
    if (auto failure = userOfProcess(GetCurrentProcess(), ours))
        return failure;
    if (EqualSid(sidIn(theirs), sidIn(ours)))
        return std::nullopt;
    return "its process " + std::to_string(pid) + " runs as another user";
}

} // namespace client::peer
