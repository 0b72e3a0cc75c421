/*
 * Runs the application's use cases as exchanges with the engine and turns their failures into
 * replies the caller can use. Each use case passes the result of its exchange, a reply paired with
 * an error, to one shared template that either returns the reply or logs the error and builds a
 * fallback. Callers therefore get no error value, except from Ping, which hands back the bare
 * error and logs nothing. The Fetch variants also tell whether the exchange succeeded and whether
 * a reply was decoded.
 */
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

using impl::structlog::Fields;

// The one shape of a use case: what the exchange returned when it succeeded;
// otherwise one error entry with the use case's message, the error and the use
// case's fields, then the use case's fallback, made from the reply as far as
// it was decoded and the error. Once the stop has begun, the entry is left
// out.
template<class Reply, class Fallback>
Answer<Reply> answerOrFallback(const App &app, std::pair<Reply, ErrorValue> result,
                               const char *message, const Fields &fields, Fallback fallback)
{
    // Both references point into the by-value parameter, so the reply can be moved out while err
    // stays valid for the log entry and the fallback.
    Reply &reply = result.first;
    const ErrorValue &err = result.second;
    if (!err)
        return {std::move(reply), true, true};
    app.shutdown->unlessBegun([&] { app.logger.WithFields(fields).WithError(err).Error(message); });
    // A ReplyError means a reply was decoded but the exchange still failed; any other error leaves
    // this flag false. When the log entry is left out, the flag and the fallback are still
    // produced.
    const bool decoded = err.as<commands::ReplyError>() != nullptr;
    return {fallback(std::move(reply), err), false, decoded};
}

// For callers that need only the reply: the two flags are dropped, so a fallback can be told from
// a real reply only by its content.
template<class Reply, class Fallback>
Reply resultOrFallback(const App &app, std::pair<Reply, ErrorValue> result, const char *message,
                       const Fields &fields, Fallback fallback)
{
    return answerOrFallback(app, std::move(result), message, fields, fallback).reply;
}

// The tour commands have no reply to return.
struct NoReply
{ };

// Pairs a bare error with an empty reply, so that the tour commands fit the same template as the
// rest.
std::pair<NoReply, ErrorValue> withoutReply(ErrorValue err)
{
    return {NoReply{}, std::move(err)};
}

// Returns the reply as it arrived, so after a failure it may be only partly filled; the flags in
// Answer tell the cases apart.
template<class Reply>
Reply asDecoded(Reply reply, const ErrorValue &)
{
    return reply;
}

// Ignores the received reply and starts from a fresh one, so no partly decoded field reaches the
// caller. Response must be default constructible and have a Code.
template<class Response>
Response codeFallback(Response, const ErrorValue &)
{
    Response fallback;
    fallback.Code = unknownServerErrorCode;
    return fallback;
}

// Picks the message by the error's code: noBackendConnErrorCode gives backendConnectionMessage,
// and any other error gives unknownErrorMessage. The rest of the reply keeps its defaults.
commands::authenticate::Response loginFallback(commands::authenticate::Response,
                                               const ErrorValue &err)
{
    commands::authenticate::Response fallback;
    const bool unreachable
            = cairnworks::errors::GetCode(err).String() == client::noBackendConnErrorCode;
    fallback.Message = unreachable ? backendConnectionMessage : unknownErrorMessage;
    return fallback;
}

// Marks both directions as unknown, because upload and download carry separate statuses and one
// left at its default would not show the failure.
commands::clientstatus::Response statusFallback(commands::clientstatus::Response,
                                                const ErrorValue &)
{
    commands::clientstatus::Response fallback;
    fallback.Upload.ProcessingStatus = commands::clientstatus::statusErrorUnknown;
    fallback.Download.ProcessingStatus = commands::clientstatus::statusErrorUnknown;
    return fallback;
}

} // namespace

commands::authenticate::Response App::Authenticate(const std::string &email,
                                                   const std::string &password) const
{
    return resultOrFallback(*this, doAuthenticate(email, password),
                            "An error occurred while authenticating", {{emailField, email}},
                            loginFallback);
}

// The template argument of codeFallback is spelled out because the compiler cannot deduce it from
// a bare function template name passed as an argument.
commands::logout::Response App::Logout() const
{
    return resultOrFallback(*this, doLogout(), "An error occurred while logouting", {},
                            codeFallback<commands::logout::Response>);
}

// Both the folders and the download folder go into the error entry, so a failed save shows what
// was being saved.
commands::saveconfigs::Response App::SaveConfigs(const std::vector<std::string> &uploadFolders,
                                                 const std::string &downloadFolder) const
{
    return resultOrFallback(
            *this, doSaveConfigs(uploadFolders, downloadFolder),
            "An error occurred while saving user configs",
            {{uploadFoldersField, uploadFolders}, {downloadFolderField, downloadFolder}},
            codeFallback<commands::saveconfigs::Response>);
}

commands::validateupload::Response App::ValidateUploadFolder(const std::string &path) const
{
    return resultOrFallback(*this, doValidateUploadFolder(path),
                            "An unknown error occurred while validating the upload folder",
                            {{pathField, path}}, codeFallback<commands::validateupload::Response>);
}

commands::validatedownload::Response App::ValidateDownloadFolder(const std::string &path) const
{
    return resultOrFallback(*this, doValidateDownloadFolder(path),
                            "An unknown error occurred while validating the download folder",
                            {{pathField, path}},
                            codeFallback<commands::validatedownload::Response>);
}

// After a failure this gives whatever was decoded, with nothing to mark it; use
// FetchClientInformation where that difference matters.
commands::clientinfo::Response App::GetClientInformation() const
{
    return FetchClientInformation().reply;
}

Answer<commands::clientinfo::Response> App::FetchClientInformation() const
{
    return answerOrFallback(*this, doGetClientInformation(),
                            "An unknown error occurred while getting client information", {},
                            asDecoded<commands::clientinfo::Response>);
}

commands::clientstatus::Response App::GetClientStatus() const
{
    return resultOrFallback(*this, doGetClientStatus(),
                            "An unknown error occurred while getting client status", {},
                            statusFallback);
}

// The result is dropped, so a failed update shows only in the log and the caller carries on.
void App::UpdateMainTourStatus() const
{
    resultOrFallback(*this, withoutReply(doUpdateTour(commands::tour::tourMain)),
                     "An error occurred while updating main tour status", {}, asDecoded<NoReply>);
}

void App::UpdateConfigTourStatus() const
{
    resultOrFallback(*this, withoutReply(doUpdateTour(commands::tour::tourConfig)),
                     "An error occurred while updating config tour status", {}, asDecoded<NoReply>);
}

commands::checkuploadfolders::Response App::CheckUploadFolders() const
{
    return FetchCheckedUploadFolders().reply;
}

Answer<commands::checkuploadfolders::Response> App::FetchCheckedUploadFolders() const
{
    return answerOrFallback(*this, doCheckUploadFolders(),
                            "An error occurred while checking upload folders", {},
                            asDecoded<commands::checkuploadfolders::Response>);
}

// Replaces the client in a copy and leaves this App as it was, so a limit can apply to a single
// call, as in app.WithDeadline(limit).Ping().
App App::WithDeadline(std::chrono::milliseconds deadline) const
{
    App copy = *this;
    copy.client = client.WithDeadline(deadline);
    return copy;
}

// Uses the client status exchange as its probe and drops the reply. It bypasses the fallback
// template, so repeated failures add no entries here and the caller decides what an error means.
ErrorValue App::Ping() const
{
    return doGetClientStatus().second;
}

} // namespace application
