/*
 * Registers one object for several URL schemes and appends each URL that QDesktopServices passes
 * to it.
 */
#include "support/opened_urls.h"

#include <QDesktopServices>
#include <QUrl>

namespace qmltest {

namespace {

const QStringList kSchemes{QStringLiteral("http"), QStringLiteral("https"),
                           QStringLiteral("mailto"), QStringLiteral("file")};

} // namespace

OpenedUrls::OpenedUrls(QObject *parent)
    : QObject(parent)
{
    // The handler is found by name at run time, so open must remain a slot with exactly that name.
    for (const QString &scheme : kSchemes)
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

OpenedUrls::~OpenedUrls()
{
    for (const QString &scheme : kSchemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

void OpenedUrls::clear()
{
    m_urls.clear();
    emit urlsChanged();
}

void OpenedUrls::open(const QUrl &url)
{
    m_urls.append(url.toString());
    emit urlsChanged();
}

} // namespace qmltest
