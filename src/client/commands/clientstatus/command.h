/*
 * Asks the engine how far it has got and decodes the answer into one record for sending and one
 * for receiving. Response holds both by value and lists them in its jsonFields, so each is a
 * nested record of the reply. The status texts stay plain strings all the way, to be compared with
 * the constants here.
 */
#pragma once

#include "client/commands/records.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

namespace client::commands::clientstatus {

// An array rather than a pointer to a literal: MakeCommand takes the name as a template argument,
// and the address of a string literal is not allowed there.
inline constexpr char name[] = "GET_CLIENT_STATUS_CMD";

// The values of ProcessingStatus that the program tells apart; any other text
// is passed on as received.
inline constexpr std::string_view statusProcessing = "STATUS_PROCESSING";
inline constexpr std::string_view statusFinished = "STATUS_FINISHED";
inline constexpr std::string_view statusErrorUnknown = "STATUS_ERROR_UNKNOWN";
inline constexpr std::string_view statusErrorConnection = "STATUS_ERROR_CONNECTION";
inline constexpr std::string_view statusDefault = "STATUS_DEFAULT";

using Command = NameOnlyCommand;
inline constexpr auto NewCommand = &MakeCommand<Command, name>;

// The sending side of the engine's progress.
struct upload
{
    std::string ProcessingStatus;
    std::int64_t TotalDocuments = 0;
    std::int64_t TotalSent = 0;
    // Separate from both ProcessingStatus and Error; DecodeReply does not look at it, so it never
    // turns into an ErrorValue.
    bool HasDocumentError = false;

    static constexpr auto jsonFields()
    {
        return std::tuple{impl::jsonrecord::field("ProcessingStatus", &upload::ProcessingStatus),
                          impl::jsonrecord::field("TotalDocuments", &upload::TotalDocuments),
                          impl::jsonrecord::field("TotalSent", &upload::TotalSent),
                          impl::jsonrecord::field("HasDocumentError", &upload::HasDocumentError)};
    }

    friend bool operator==(const upload &, const upload &) = default;
};

// The receiving side of the engine's progress.
struct download
{
    std::string ProcessingStatus;
    std::int64_t TotalDownloaded = 0;

    static constexpr auto jsonFields()
    {
        return std::tuple{impl::jsonrecord::field("ProcessingStatus", &download::ProcessingStatus),
                          impl::jsonrecord::field("TotalDownloaded", &download::TotalDownloaded)};
    }

    friend bool operator==(const download &, const download &) = default;
};

struct Response
{
    std::string Error;
    upload Upload;
    download Download;

    static constexpr auto jsonFields()
    {
        return std::tuple{impl::jsonrecord::field("Error", &Response::Error),
                          impl::jsonrecord::field("Upload", &Response::Upload),
                          impl::jsonrecord::field("Download", &Response::Download)};
    }

    friend bool operator==(const Response &, const Response &) = default;
};

// Only the top-level Error decides the outcome. With Error "" and Upload.ProcessingStatus
// "STATUS_ERROR_CONNECTION" the ErrorValue is empty, so a caller has to read the two statuses as
// well.
inline constexpr auto NewResponse = &DecodeReply<ReplyGroup::textError, Response>;

} // namespace client::commands::clientstatus
