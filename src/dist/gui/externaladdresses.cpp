#include "dist/gui/externaladdresses.h"

#include "dist/gui/conversions.h"
#include "dist/gui/gui.h"
#include "dist/gui/resources.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace gui {

namespace {

// The logs address of an engine that gives no log folder: the prefix alone.
constexpr const char *addressWithoutAPath = "file:///";

// Logged with what was refused and what it was asked for as; the address is
// cut as every engine text is.
bool refuse(const QString &address, const char *expected)
{
    resources.logger
            .WithFields({{"address", std::string(shownPart(address.toStdString()))},
                         {"expected", std::string(expected)}})
            .Error(refusedAddressMessage);
    return false;
}

} // namespace

bool isWebPage(const QUrl &address)
{
    const QString scheme = address.scheme();
    return address.isValid() && !address.host().isEmpty()
            && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// The engine's log folder comes as "file:///" and its path unescaped: a URL
// parser would end the path at "#" or "?" and decode "%41", and so check and
// open a folder other than the one named.
QUrl folderAddress(const QString &address, const std::vector<std::string> &schemes,
                   impl::file::SchemePlace place)
{
    // Opened as it stands on every platform: on POSIX it names the root
    // folder; on Windows, where the prefix takes the whole address, no path
    // is left to check.
    if (address == QLatin1String(addressWithoutAPath))
        return QUrl(address);
    // A bare path is no address.
    const bool isFileAddress = std::ranges::any_of(schemes, [&](const std::string &scheme) {
        return address.startsWith(fromStd(scheme));
    });
    if (!isFileAddress)
        return {};
    // Cleaning makes the "//tmp/x" that "file:///" and a POSIX path leave one
    // "/tmp/x", which an address would otherwise read as the host "tmp";
    // where "//" begins a network path, it stays.
    const QString folder = QDir::cleanPath(removeSchemes(address, schemes, place));
    const QFileInfo info(folder);
    return info.isAbsolute() && info.isDir() ? QUrl::fromLocalFile(folder) : QUrl();
}

bool ExternalAddresses::openWebPage(const QString &address) const
{
    const QUrl url(address);
    if (!isWebPage(url))
        return refuse(address, "web page");
    return QDesktopServices::openUrl(url);
}

bool ExternalAddresses::openFolder(const QString &address) const
{
    const QUrl folder = folderAddress(address, impl::file::GetAvailableSchemes(),
                                      impl::file::GetSchemePlace());
    if (folder.isEmpty())
        return refuse(address, "folder");
    return QDesktopServices::openUrl(folder);
}

} // namespace gui
