#include "dist/gui/externaladdresses.h"

#include "dist/gui/conversions.h"
#include "dist/gui/resources.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace gui {

namespace {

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

bool isExistingFolder(const QUrl &address)
{
    if (!address.isValid() || !address.isLocalFile())
        return false;
    const QFileInfo folder(address.toLocalFile());
    return folder.isAbsolute() && folder.isDir();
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
    const QUrl url(address);
    if (!isExistingFolder(url))
        return refuse(address, "folder");
    return QDesktopServices::openUrl(url);
}

} // namespace gui
