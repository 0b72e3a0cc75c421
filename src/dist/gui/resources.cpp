/*
 * Fills the process-wide start-up record in two steps: setupClient has to run before initLogger,
 * because the log entry takes the MAC address and version as they stand at that moment and would
 * otherwise carry them empty.
 */
#include "dist/gui/resources.h"

#include "impl/storage/client/json_file.h"

#include <QCoreApplication>
#include <QSysInfo>

namespace gui {

Resources resources;

std::string programFileName(std::string_view programPath)
{
    // Both separators count on every platform: "C:\app/gui.exe" gives "gui.exe", and a path that
    // ends in a separator gives an empty name.
    const auto separator = programPath.find_last_of("\\/");
    return std::string(separator == std::string_view::npos ? programPath
                                                           : programPath.substr(separator + 1));
}

cairnworks::errors::ErrorValue Resources::setupClient(std::string_view programPath)
{
    namespace store = impl::storage::client;
    const auto db = store::NewJSONFileDatabase(store::kDatabaseFileName);
    auto [information, err] = db.Read();
    if (err)
        return err;
    // Only these two fields change; the others go back as they were read.
    information.GUI.Filename = programFileName(programPath);
    information.GUI.PID = QCoreApplication::applicationPid();
    if (auto writeErr = db.Write(information))
        return writeErr;
    mac = information.MacAddress;
    version = information.CurrentVersion;
    return {};
}

void Resources::initLogger()
{
    auto &processLogger = impl::structlog::StandardLogger();
    logger = processLogger.WithFields({
            {"hostname", QSysInfo::machineHostName().toStdString()},
            {"mac", mac},
            {"version", version},
    });
    processLogger.SetLevel(impl::structlog::Level::Debug);
}

} // namespace gui
