#include "dist/gui/externaladdresses.h"

#include "logcapture.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// Stands in for the desktop's handlers: records what it was asked to open.
class Desktop : public QObject
{
    Q_OBJECT

public:
    Desktop()
    {
        for (const char *scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~Desktop() override
    {
        for (const char *scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QStringList opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened << url.toString(); }

private:
    static constexpr const char *schemes[] = {"http", "https", "file", "mailto", "ftp"};
};

} // namespace

class ExternalAddressesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void webPagesAreOpenedOnlyWhenHttpOrHttps_data();
    void webPagesAreOpenedOnlyWhenHttpOrHttps();
    void foldersAreOpenedOnlyWhenTheyExist_data();
    void foldersAreOpenedOnlyWhenTheyExist();

private:
    void checkOpening(bool (gui::ExternalAddresses::*open)(const QString &) const);

    QTemporaryDir m_dir;
    LogCapture m_log;
    QString address(const QString &name) const
    {
        return QUrl::fromLocalFile(m_dir.filePath(name)).toString();
    }
};

void ExternalAddressesTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath("logs"));
    QVERIFY(QDir(m_dir.path()).mkpath("pasta com <b>marcação</b> & espaço"));
    QFile document(m_dir.filePath("notas.txt"));
    QVERIFY(document.open(QIODevice::WriteOnly));
    QVERIFY(QFile::link(m_dir.filePath("logs"), m_dir.filePath("logs-link")));
    QVERIFY(QFile::link(m_dir.filePath("notas.txt"), m_dir.filePath("notas-link")));
}

void ExternalAddressesTest::webPagesAreOpenedOnlyWhenHttpOrHttps_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https page") << "https://veldana.example/cliente/42?aba=detalhes" << true;
    QTest::newRow("http page") << "http://veldana.example/" << true;
    QTest::newRow("scheme in capitals") << "HTTPS://veldana.example/" << true;
    QTest::newRow("a program") << "file:///bin/sh" << false;
    QTest::newRow("a mail") << "mailto:ana@veldana.example" << false;
    QTest::newRow("another scheme") << "ftp://veldana.example/" << false;
    QTest::newRow("script") << "javascript:alert(1)" << false;
    QTest::newRow("no host") << "https:///caminho" << false;
    QTest::newRow("relative") << "veldana.example/cliente" << false;
    QTest::newRow("empty") << "" << false;
}

// Opens the row's address one way: an opened one reaches the desktop and
// logs nothing; a refused one reaches nothing and logs the refusal, as an
// error, with it.
void ExternalAddressesTest::checkOpening(bool (gui::ExternalAddresses::*open)(const QString &)
                                                 const)
{
    QFETCH(QString, address);
    QFETCH(bool, opened);
    Desktop desktop;
    m_log.take();

    QCOMPARE((gui::ExternalAddresses().*open)(address), opened);

    QCOMPARE(desktop.opened.size(), opened ? 1 : 0);
    const auto records = m_log.take();
    QCOMPARE(records.size(), opened ? size_t(0) : size_t(1));
    if (!opened) {
        QCOMPARE(records[0].message, std::string(gui::refusedAddressMessage));
        QCOMPARE(records[0].level, impl::structlog::Level::Error);
        QCOMPARE(LogCapture::text(records[0], "address"), address.toStdString());
    }
}

void ExternalAddressesTest::webPagesAreOpenedOnlyWhenHttpOrHttps()
{
    checkOpening(&gui::ExternalAddresses::openWebPage);
}

void ExternalAddressesTest::foldersAreOpenedOnlyWhenTheyExist_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");
    QTest::newRow("existing folder") << address("logs") << true;
    QTest::newRow("folder with markup and blanks in its name")
            << address("pasta com <b>marcação</b> & espaço") << true;
    QTest::newRow("link to a folder") << address("logs-link") << true;
    QTest::newRow("the logs address when the engine gives no path") << "file:///" << true;
    QTest::newRow("a program") << "file:///bin/sh" << false;
    QTest::newRow("a document") << address("notas.txt") << false;
    QTest::newRow("link to a document") << address("notas-link") << false;
    QTest::newRow("missing folder") << address("nada") << false;
    QTest::newRow("web page") << "https://veldana.example/" << false;
    QTest::newRow("bare path, not an address") << m_dir.filePath("logs") << false;
    QTest::newRow("empty") << "" << false;
}

void ExternalAddressesTest::foldersAreOpenedOnlyWhenTheyExist()
{
    checkOpening(&gui::ExternalAddresses::openFolder);
}

QTEST_MAIN(ExternalAddressesTest)

#include "externaladdresses_test.moc"
