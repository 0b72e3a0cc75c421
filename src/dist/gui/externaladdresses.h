#pragma once

#include "impl/file/uri.h"

#include <QObject>
#include <QString>

#include <string>
#include <vector>

class QUrl;

namespace gui {

// An address of a web page: http or https, with a host.
bool isWebPage(const QUrl &address);

// What the desktop is given for a folder address: the encoded address of the
// existing directory (a link to one counts) that a "file:" address names,
// read as text, not decoded as a URL: "file:///" followed by a path names
// that path whatever it holds ("#", "?", "%"); "file:///" alone, the logs
// address of an engine that gives no log folder, as it stands. An invalid
// address for a program, a document, a relative or missing path, or anything
// else. The address loses the prefixes given, each platform's own
// (impl::file::GetAvailableSchemes, GetSchemePlace), so that every
// platform's reading can be tried on any.
QUrl folderAddress(const QString &address, const std::vector<std::string> &schemes,
                   impl::file::SchemePlace place);

// Opens the addresses the engine supplies with the desktop's handler, each
// only for what it is meant to be: the engine's details page as a web page,
// the logs as a folder. Any other address is logged and not opened, so that
// an engine's value cannot have the desktop run a program or open a
// document. Exposed to QML as the context property
// externalAddressesContextProperty.
class ExternalAddresses : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Opens address when it is a web page; true when it was handed on.
    Q_INVOKABLE bool openWebPage(const QString &address) const;
    // Opens address when it names an existing local folder; true when it was
    // handed on.
    Q_INVOKABLE bool openFolder(const QString &address) const;
};

inline constexpr const char *externalAddressesContextProperty = "ExternalAddresses";
inline constexpr const char *refusedAddressMessage = "Refused to open an address";

} // namespace gui
