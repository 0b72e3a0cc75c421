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

// One per process, filled at start-up before any method is called and not
// changed afterwards; its methods may be called from any thread at once.
struct App
{
    // The process log entry, carrying "hostname", "mac" and "version".
    impl::structlog::Entry logger{&impl::structlog::StandardLogger()};
    // The engine connection; its default is the engine's fixed endpoint.
    client::Client client;

    commands::authenticate::Response Authenticate(const std::string &email,
                                                  const std::string &password) const;
    commands::logout::Response Logout() const;
    commands::saveconfigs::Response SaveConfigs(const std::vector<std::string> &uploadFolders,
                                                const std::string &downloadFolder) const;
    commands::validateupload::Response ValidateUploadFolder(const std::string &path) const;
    commands::validatedownload::Response ValidateDownloadFolder(const std::string &path) const;
    commands::clientinfo::Response GetClientInformation() const;
    commands::clientstatus::Response GetClientStatus() const;
    void UpdateMainTourStatus() const;
    void UpdateConfigTourStatus() const;
    commands::checkuploadfolders::Response CheckUploadFolders() const;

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
