// The exchange half of each use case: build the command, send it, decode the
// reply. A transport failure returns empty results without decoding.

#include "application.h"

#include "client/commands/tour/command.h"

namespace application {

namespace {

// Both types are deduced: Response from the decode function, Command from what NewCommand returns.
// The command may be a temporary, because SendCommand blocks until the exchange is over and keeps
// nothing of it.
template<class Response, class Command>
std::pair<Response, ErrorValue>
exchange(const client::Client &client, const Command &command,
         std::pair<Response, ErrorValue> (*decode)(std::string_view))
{
    auto [reply, sendError] = client.SendCommand(command);
    // The reply is empty here, so decoding it could only put a decoding error in place of the
    // coded transport error.
    if (sendError)
        return {Response{}, std::move(sendError)};
    // The decoder's pair is passed on whole, so an error may come with a partly filled Response.
    // It sees reply through a view that ends with this call.
    return decode(reply);
}

} // namespace

// The password goes out only after SendCommand has checked who owns the far end of the connection.
std::pair<commands::authenticate::Response, ErrorValue>
App::doAuthenticate(const std::string &email, const std::string &password) const
{
    return exchange(client, commands::authenticate::NewCommand(email, password),
                    commands::authenticate::NewResponse);
}

std::pair<commands::logout::Response, ErrorValue> App::doLogout() const
{
    return exchange(client, commands::logout::NewCommand(), commands::logout::NewResponse);
}

std::pair<commands::saveconfigs::Response, ErrorValue>
App::doSaveConfigs(const std::vector<std::string> &uploadFolders,
                   const std::string &downloadFolder) const
{
    return exchange(client, commands::saveconfigs::NewCommand(uploadFolders, downloadFolder),
                    commands::saveconfigs::NewResponse);
}

std::pair<commands::validateupload::Response, ErrorValue>
App::doValidateUploadFolder(const std::string &path) const
{
    return exchange(client, commands::validateupload::NewCommand(path),
                    commands::validateupload::NewResponse);
}

std::pair<commands::validatedownload::Response, ErrorValue>
App::doValidateDownloadFolder(const std::string &path) const
{
    return exchange(client, commands::validatedownload::NewCommand(path),
                    commands::validatedownload::NewResponse);
}

// This reply must fit the client's maxReplyLineBytes; a longer line fails as a read error and
// nothing is decoded.
std::pair<commands::clientinfo::Response, ErrorValue> App::doGetClientInformation() const
{
    return exchange(client, commands::clientinfo::NewCommand(), commands::clientinfo::NewResponse);
}

std::pair<commands::clientstatus::Response, ErrorValue> App::doGetClientStatus() const
{
    return exchange(client, commands::clientstatus::NewCommand(),
                    commands::clientstatus::NewResponse);
}

// An engine that answers with a failure still yields none here; only encoding, peer and transport
// errors come back.
ErrorValue App::doUpdateTour(const std::string &tourType) const
{
    // The tour reply is never looked at: only reaching the engine matters.
    return client.SendCommand(commands::tour::NewCommand(tourType)).second;
}

std::pair<commands::checkuploadfolders::Response, ErrorValue> App::doCheckUploadFolders() const
{
    return exchange(client, commands::checkuploadfolders::NewCommand(),
                    commands::checkuploadfolders::NewResponse);
}

} // namespace application
