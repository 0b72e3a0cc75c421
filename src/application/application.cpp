#include "application.h"

#include "cairnworks/errors/errors.h"
#include "client/commands/tour/command.h"

namespace application {

namespace {

// Fields that use cases add to the process log entry; the password never is one.
constexpr const char *emailField = "email";
constexpr const char *pathField = "path";
constexpr const char *uploadFoldersField = "upload_folders";
constexpr const char *downloadFolderField = "download_folder";

template<class Response>
Response codeFallback()
{
    Response fallback;
    fallback.Code = unknownServerErrorCode;
    return fallback;
}

} // namespace

commands::authenticate::Response App::Authenticate(const std::string &email,
                                                   const std::string &password) const
{
    auto [reply, err] = doAuthenticate(email, password);
    if (!err)
        return reply;
    logger.WithError(err)
            .WithField(emailField, email)
            .Error("An error occurred while authenticating");
    commands::authenticate::Response fallback;
    const bool unreachable
            = cairnworks::errors::GetCode(err).String() == client::noBackendConnErrorCode;
    fallback.Message = unreachable ? backendConnectionMessage : unknownErrorMessage;
    return fallback;
}

commands::logout::Response App::Logout() const
{
    auto [reply, err] = doLogout();
    if (!err)
        return reply;
    logger.WithError(err).Error("An error occurred while logouting");
    return codeFallback<commands::logout::Response>();
}

commands::saveconfigs::Response App::SaveConfigs(const std::vector<std::string> &uploadFolders,
                                                 const std::string &downloadFolder) const
{
    auto [reply, err] = doSaveConfigs(uploadFolders, downloadFolder);
    if (!err)
        return reply;
    logger.WithError(err)
            .WithField(uploadFoldersField, uploadFolders)
            .WithField(downloadFolderField, downloadFolder)
            .Error("An error occurred while saving user configs");
    return codeFallback<commands::saveconfigs::Response>();
}

commands::validateupload::Response App::ValidateUploadFolder(const std::string &path) const
{
    auto [reply, err] = doValidateUploadFolder(path);
    if (!err)
        return reply;
    logger.WithError(err)
            .WithField(pathField, path)
            .Error("An unknown error occurred while validating the upload folder");
    return codeFallback<commands::validateupload::Response>();
}

commands::validatedownload::Response App::ValidateDownloadFolder(const std::string &path) const
{
    auto [reply, err] = doValidateDownloadFolder(path);
    if (!err)
        return reply;
    logger.WithError(err)
            .WithField(pathField, path)
            .Error("An unknown error occurred while validating the download folder");
    return codeFallback<commands::validatedownload::Response>();
}

commands::clientinfo::Response App::GetClientInformation() const
{
    auto [reply, err] = doGetClientInformation();
    if (err)
        logger.WithError(err).Error("An unknown error occurred while getting client information");
    return reply;
}

commands::clientstatus::Response App::GetClientStatus() const
{
    auto [reply, err] = doGetClientStatus();
    if (!err)
        return reply;
    logger.WithError(err).Error("An unknown error occurred while getting client status");
    commands::clientstatus::Response fallback;
    fallback.Upload.ProcessingStatus = commands::clientstatus::statusErrorUnknown;
    fallback.Download.ProcessingStatus = commands::clientstatus::statusErrorUnknown;
    return fallback;
}

void App::UpdateMainTourStatus() const
{
    if (ErrorValue err = doUpdateTour(commands::tour::tourMain))
        logger.WithError(err).Error("An error occurred while updating main tour status");
}

void App::UpdateConfigTourStatus() const
{
    if (ErrorValue err = doUpdateTour(commands::tour::tourConfig))
        logger.WithError(err).Error("An error occurred while updating config tour status");
}

commands::checkuploadfolders::Response App::CheckUploadFolders() const
{
    auto [reply, err] = doCheckUploadFolders();
    if (err)
        logger.WithError(err).Error("An error occurred while checking upload folders");
    return reply;
}

App App::WithDeadline(std::chrono::milliseconds deadline) const
{
    return App{logger, client.WithDeadline(deadline)};
}

ErrorValue App::Ping() const
{
    return doGetClientStatus().second;
}

} // namespace application
