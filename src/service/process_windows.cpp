#include "service/process.h"

#include <string>
#include <vector>

#include <windows.h>

namespace service {

namespace {

constexpr const wchar_t *nullDevice = L"NUL";
// Given to an engine that was started suspended and could not be resumed.
constexpr UINT terminatedUnstartedExitCode = 1;

std::wstring widen(const std::string &text)
{
    if (text.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

std::string narrow(const std::wstring &wide)
{
    if (wide.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                        nullptr, nullptr);
    return text;
}

ErrorValue lastError(const std::string &what)
{
    const DWORD code = GetLastError();
    wchar_t *buffer = nullptr;
    const DWORD length
            = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                     | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    std::wstring message = length ? std::wstring(buffer, length) : std::wstring();
    if (buffer)
        LocalFree(buffer);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r'))
        message.pop_back();
    if (message.empty())
        message = L"error " + std::to_wstring(code);
    return cairnworks::errors::Plain(what + ": " + narrow(message));
}

bool isFile(const std::wstring &path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring fullPath(const std::wstring &path)
{
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return {};
    std::wstring full(size, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    full.resize(written);
    return full;
}

// The working directory first, then the directories of PATH; an empty result
// when the program is in neither.
std::wstring lookPath(const std::wstring &name)
{
    if (isFile(name))
        return fullPath(name);
    const DWORD pathSize = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (pathSize == 0)
        return {};
    std::wstring searchPath(pathSize, L'\0');
    searchPath.resize(GetEnvironmentVariableW(L"PATH", searchPath.data(), pathSize));
    const DWORD size = SearchPathW(searchPath.c_str(), name.c_str(), nullptr, 0, nullptr, nullptr);
    if (size == 0)
        return {};
    std::wstring found(size, L'\0');
    found.resize(
            SearchPathW(searchPath.c_str(), name.c_str(), nullptr, size, found.data(), nullptr));
    return found;
}

class OwnedHandle
{
public:
    explicit OwnedHandle(HANDLE handle = nullptr)
        : m_handle(handle)
    { }
    ~OwnedHandle()
    {
        if (valid())
            CloseHandle(m_handle);
    }
    OwnedHandle(const OwnedHandle &) = delete;
    OwnedHandle &operator=(const OwnedHandle &) = delete;

    HANDLE get() const { return m_handle; }
    bool valid() const { return m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE; }
    HANDLE release()
    {
        HANDLE handle = m_handle;
        m_handle = nullptr;
        return handle;
    }

private:
    HANDLE m_handle;
};

// The list of handles the child may inherit: exactly the null device, so it
// gets none of our other inheritable handles.
class InheritList
{
public:
    explicit InheritList(HANDLE handle)
        : m_handle(handle)
    {
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        m_storage.resize(size);
        m_list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(m_storage.data());
        m_ok = InitializeProcThreadAttributeList(m_list, 1, 0, &size)
                && UpdateProcThreadAttribute(m_list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                             &m_handle, sizeof(m_handle), nullptr, nullptr);
    }
    ~InheritList()
    {
        if (m_list)
            DeleteProcThreadAttributeList(m_list);
    }
    InheritList(const InheritList &) = delete;
    InheritList &operator=(const InheritList &) = delete;

    bool ok() const { return m_ok; }
    LPPROC_THREAD_ATTRIBUTE_LIST get() const { return m_list; }

private:
    HANDLE m_handle;
    std::vector<char> m_storage;
    LPPROC_THREAD_ATTRIBUTE_LIST m_list = nullptr;
    bool m_ok = false;
};

// The job every started engine belongs to, made once, with the step that
// failed and the system's error code when it could not be made. Its handle is
// never closed: the system closes it when this process ends, however it ends,
// and the job then kills what is in it, so the engine never outlives us.
struct EngineJob
{
    HANDLE handle = nullptr;
    const char *failedStep = nullptr;
    DWORD error = ERROR_SUCCESS;

    ErrorValue failure() const
    {
        SetLastError(error);
        return lastError(failedStep);
    }
};

const EngineJob &engineJob()
{
    static const EngineJob job = [] {
        HANDLE created = CreateJobObjectW(nullptr, nullptr);
        if (!created)
            return EngineJob{nullptr, "CreateJobObject", GetLastError()};
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (!SetInformationJobObject(created, JobObjectExtendedLimitInformation, &limits,
                                     sizeof(limits))) {
            // Read before CloseHandle, which may set its own.
            const DWORD error = GetLastError();
            CloseHandle(created);
            return EngineJob{nullptr, "SetInformationJobObject", error};
        }
        return EngineJob{created, nullptr, ERROR_SUCCESS};
    }();
    return job;
}

// Puts the engine in our job: none when it is in, else why not. Before
// Windows 8 a process holds one job only, so where we already run in a job
// that lets no child break away, the engine can join none of its own.
ErrorValue tieToUs(HANDLE process)
{
    const EngineJob &job = engineJob();
    if (!job.handle)
        return job.failure();
    if (!AssignProcessToJobObject(job.handle, process))
        return lastError("AssignProcessToJobObject");
    return {};
}

} // namespace

struct Process::State
{
    State(HANDLE handle, DWORD id)
        : process(handle)
        , pid(id)
    { }
    ~State() { CloseHandle(process); }
    State(const State &) = delete;
    State &operator=(const State &) = delete;

    // Kept open for the whole run: the handle pins the process object, so its
    // id is never mistaken for another process.
    const HANDLE process;
    const DWORD pid;
};

long Process::pid() const
{
    return m_state ? static_cast<long>(m_state->pid) : 0;
}

bool Process::running() const
{
    return m_state && WaitForSingleObject(m_state->process, 0) == WAIT_TIMEOUT;
}

ErrorValue Process::kill(int exitCode) const
{
    if (!m_state)
        return cairnworks::errors::Plain("TerminateProcess: no process");
    if (TerminateProcess(m_state->process, static_cast<UINT>(exitCode)))
        return {};
    // A process that has exited, before the call or during it, is refused
    // with access denied: it has ended, and that is no failure to end it.
    const DWORD error = GetLastError();
    if (WaitForSingleObject(m_state->process, 0) == WAIT_OBJECT_0)
        return {};
    SetLastError(error);
    return lastError("TerminateProcess");
}

std::pair<Process, ErrorValue> startProcess(const std::string &name, const SysProcAttr &attr)
{
    const std::wstring wideName = widen(name);
    const std::wstring path = lookPath(wideName);
    if (path.empty()) {
        return {Process(),
                cairnworks::errors::Plain(
                        "exec: \"" + name
                        + "\": executable file not found in the working directory or PATH")};
    }

    SECURITY_ATTRIBUTES inheritable{};
    inheritable.nLength = sizeof(inheritable);
    inheritable.bInheritHandle = TRUE;
    OwnedHandle devNull(CreateFileW(nullDevice, GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING,
                                    0, nullptr));
    if (!devNull.valid())
        return {Process(), lastError("open " + narrow(nullDevice))};
    InheritList inherit(devNull.get());
    if (!inherit.ok())
        return {Process(), lastError("exec: \"" + name + "\"")};

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof(startup);
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = devNull.get();
    startup.StartupInfo.hStdOutput = devNull.get();
    startup.StartupInfo.hStdError = devNull.get();
    if (attr.HideWindow) {
        startup.StartupInfo.dwFlags |= STARTF_USESHOWWINDOW;
        startup.StartupInfo.wShowWindow = SW_HIDE;
    }
    startup.lpAttributeList = inherit.get();

    // CreateProcessW may write into the command line, so it gets its own copy.
    std::wstring commandLine = wideName;
    PROCESS_INFORMATION info{};
    // Suspended until it is in the job, so not even its first instructions
    // run untied from us.
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                        EXTENDED_STARTUPINFO_PRESENT | CREATE_SUSPENDED, nullptr, nullptr,
                        &startup.StartupInfo, &info)) {
        return {Process(), lastError("exec: \"" + narrow(path) + "\"")};
    }
    OwnedHandle thread(info.hThread);
    auto state = std::make_shared<Process::State>(info.hProcess, info.dwProcessId);
    // An engine that cannot be tied to us still runs, as it did before jobs:
    // without it the application is of no use.
    ErrorValue untied = tieToUs(info.hProcess);
    if (ResumeThread(thread.get()) == static_cast<DWORD>(-1)) {
        auto err = lastError("ResumeThread");
        TerminateProcess(info.hProcess, terminatedUnstartedExitCode);
        return {Process(), std::move(err)};
    }
    return {Process(std::move(state), std::move(untied)), {}};
}

} // namespace service
