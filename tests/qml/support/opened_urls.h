#pragma once

#include <QObject>
#include <QStringList>

class QUrl;

namespace qmltest {

// Takes the place of the desktop's handler for web, mail and file addresses
// while it lives, so that tests see what the interface asked to open and no
// browser or mail program is started.
class OpenedUrls : public QObject
{
    Q_OBJECT
    // Addresses asked to be opened so far, oldest first.
    Q_PROPERTY(QStringList urls READ urls NOTIFY urlsChanged)

public:
    explicit OpenedUrls(QObject *parent = nullptr);
    ~OpenedUrls() override;

    QStringList urls() const { return m_urls; }

    Q_INVOKABLE void clear();

signals:
    void urlsChanged();

private slots:
    void open(const QUrl &url);

private:
    QStringList m_urls;
};

} // namespace qmltest
