#pragma once

// The use cases: the one object through which the rest of the program asks the
// engine for anything. Every method sends one command; a failure is logged
// through the process log entry and becomes a fixed fallback, never an error
// handed to the caller.

#include "cairnworks/errors/error_value.h"
#include "client/client.h"
#include "client/commands/authenticate/command.h"
#include "client/commands/checkuploadfolders/command.h"
#include "client/commands/clientinfo/command.h"
#include "client/commands/clientstatus/command.h"
#include "client/commands/logout/command.h"
#include "client/commands/saveconfigs/command.h"
#include "client/commands/validatedownload/command.h"
#include "client/commands/validateupload/command.h"
#include "impl/structlog/structlog.h"

#include <chrono>
#include <memory>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

namespace application {

using cairnworks::errors::ErrorValue;
namespace commands = client::commands;

// The result code of logout, saving and the folder validations when the
// exchange failed.
inline constexpr const char *unknownServerErrorCode = "UNKNOWN_SERVER_ERROR";

// Login messages when the exchange failed: the engine could not be reached,
// or anything else went wrong.
inline constexpr const char *backendConnectionMessage
        = "Erro na comunicação entre a interface de processamento. Por favor, entre em contato "
          "conosco";
inline constexpr const char *unknownErrorMessage
        = "Ocorreu um erro desconhecido. Por favor, entre em contato conosco";

// The stop of the process as the use cases see it. Once it has begun, the
// engine is ended under the use cases still waiting for it: their failures
// are the stop's own doing, so they fall back without a word, and nothing
// they log can follow the stop's last entry.
class Shutdown
{
public:
    // Runs log unless the stop has begun; a stop that begins meanwhile waits
    // until it is done.
    template<class Log>
    void unlessBegun(Log &&log) const
    {
        const std::shared_lock lock(m_mutex);
        if (!m_begun)
            log();
    }

    // Begins the stop: returns once no use case is logging, and from then on
    // none will.
    void Begin()
    {
        const std::unique_lock lock(m_mutex);
        m_begun = true;
    }

    bool Begun() const
    {
        const std::shared_lock lock(m_mutex);
        return m_begun;
    }

private:
    mutable std::shared_mutex m_mutex;
    bool m_begun = false;
};

// A use case's result with whether the engine answered it: false when it is
// the use case's fallback (made from the reply as far as it was decoded).
template<class Reply>
struct Answer
{
    Reply reply;
    bool answered = false;
    // Whether the reply decoded whole: true for an answer and for a reply
    // whose "Error" made it a failure; false after a transport failure or
    // for a reply that could not be decoded, whatever part of it was.
    bool decoded = false;
};

// One per process, filled at start-up before any method is called and not
// changed afterwards; its methods may be called from any thread at once.
struct App
{
    // The process log entry, carrying "hostname", "mac" and "version".
    impl::structlog::Entry logger{&impl::structlog::StandardLogger()};
    // The engine connection; its default is the engine's fixed endpoint.
    client::Client client;
    // Shared by every copy, so that one Begin quiets them all.
    std::shared_ptr<Shutdown> shutdown = std::make_shared<Shutdown>();

    commands::authenticate::Response Authenticate(const std::string &email,
                                                  const std::string &password) const;
    commands::logout::Response Logout() const;
    commands::saveconfigs::Response SaveConfigs(const std::vector<std::string> &uploadFolders,
                                                const std::string &downloadFolder) const;
    commands::validateupload::Response ValidateUploadFolder(const std::string &path) const;
    commands::validatedownload::Response ValidateDownloadFolder(const std::string &path) const;
    commands::clientinfo::Response GetClientInformation() const;
    // GetClientInformation, telling the engine's answer from the fallback.
    Answer<commands::clientinfo::Response> FetchClientInformation() const;
    commands::clientstatus::Response GetClientStatus() const;
    void UpdateMainTourStatus() const;
    void UpdateConfigTourStatus() const;
    commands::checkuploadfolders::Response CheckUploadFolders() const;
    // CheckUploadFolders, telling the engine's answer from the fallback.
    Answer<commands::checkuploadfolders::Response> FetchCheckedUploadFolders() const;

    // A copy whose exchanges each end within deadline, connect included.
    App WithDeadline(std::chrono::milliseconds deadline) const;

    // The engine launcher's readiness probe: the status command without
    // logging; none when the reply was read, decoded and carried no error.
    ErrorValue Ping() const;

private:
    std::pair<commands::authenticate::Response, ErrorValue>
    doAuthenticate(const std::string &email, const std::string &password) const;
    std::pair<commands::logout::Response, ErrorValue> doLogout() const;
    std::pair<commands::saveconfigs::Response, ErrorValue>
    doSaveConfigs(const std::vector<std::string> &uploadFolders,
                  const std::string &downloadFolder) const;
    std::pair<commands::validateupload::Response, ErrorValue>
    doValidateUploadFolder(const std::string &path) const;
    std::pair<commands::validatedownload::Response, ErrorValue>
    doValidateDownloadFolder(const std::string &path) const;
    std::pair<commands::clientinfo::Response, ErrorValue> doGetClientInformation() const;
    std::pair<commands::clientstatus::Response, ErrorValue> doGetClientStatus() const;
    ErrorValue doUpdateTour(const std::string &tourType) const;
    std::pair<commands::checkuploadfolders::Response, ErrorValue> doCheckUploadFolders() const;
};

} // namespace application
