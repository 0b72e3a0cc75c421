#include "dist/gui/externaladdresses.h"

#include "logcapture.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

Q_DECLARE_METATYPE(std::vector<std::string>)
Q_DECLARE_METATYPE(impl::file::SchemePlace)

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

    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }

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
    void logsAddressWithoutAPathOpensAsItStandsOnEveryPlatform_data();
    void logsAddressWithoutAPathOpensAsItStandsOnEveryPlatform();

private:
    using Open = bool (gui::ExternalAddresses::*)(const QString &) const;
    void ask(Open open, const QString &address, bool opened, QList<QUrl> &reached);

    QTemporaryDir m_dir;
    LogCapture m_log;
    // The logs address as the bridge writes it: "file:///" and the engine's
    // path, unescaped.
    QString address(const QString &name) const { return "file:///" + m_dir.filePath(name); }
};

void ExternalAddressesTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (const char *folder : {"logs", "pasta com <b>marcação</b> & espaço", "C#/logs", "C", "D",
                               "x?y/logs", "x", "z", "%41", "A", "B", "relatórios", "a b"})
        QVERIFY(QDir(m_dir.path()).mkpath(QString::fromUtf8(folder)));
    // A relative address would name the current folder's "logs".
    QVERIFY(QDir::setCurrent(m_dir.path()));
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

// Opens address one way: an opened one reaches the desktop and logs
// nothing; a refused one reaches nothing and logs the refusal, as an error,
// with it. What reached the desktop goes to reached.
void ExternalAddressesTest::ask(Open open, const QString &address, bool opened,
                                QList<QUrl> &reached)
{
    Desktop desktop;
    m_log.take();

    QCOMPARE((gui::ExternalAddresses().*open)(address), opened);

    reached = desktop.opened;
    QCOMPARE(reached.size(), opened ? 1 : 0);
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
    QFETCH(QString, address);
    QFETCH(bool, opened);
    QList<QUrl> reached;
    ask(&gui::ExternalAddresses::openWebPage, address, opened, reached);
}

// The folder column names the folder the desktop is asked to open, empty
// when the address is refused. The address is text, never decoded: the
// folder it names is the one the engine's path names, whatever that holds.
void ExternalAddressesTest::foldersAreOpenedOnlyWhenTheyExist_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("folder");
    const auto opens = [this](const char *tag, const QString &name) {
        QTest::newRow(tag) << address(name) << m_dir.filePath(name);
    };
    const auto refuses = [](const char *tag, const QString &address) {
        QTest::newRow(tag) << address << QString();
    };
    opens("existing folder", "logs");
    opens("folder with markup and blanks in its name", "pasta com <b>marcação</b> & espaço");
    opens("folder with # in its name", "C#/logs");
    opens("folder with ? in its name", "x?y/logs");
    opens("folder with % in its name, kept literally", "%41");
    opens("folder with a blank in its name", "a b");
    opens("folder with non-ASCII letters in its name", QStringLiteral("relatórios"));
    opens("link to a folder", "logs-link");
    QTest::newRow("the address form of a folder chooser")
            << "file://" + m_dir.filePath("logs") << m_dir.filePath("logs");
    QTest::newRow("the logs address when the engine gives no path") << "file:///"
                                                                    << "/";
    refuses("only the part before # exists", address("D#/logs"));
    refuses("only the part before ? exists", address("z?y/logs"));
    refuses("only what %42 decodes to exists", address("%42"));
    refuses("only what %20 decodes to exists", address("a%20b"));
    refuses("only the non-ASCII name exists, escaped", address("relat%C3%B3rios"));
    refuses("a program", "file:///bin/sh");
    refuses("a document", address("notas.txt"));
    refuses("link to a document", address("notas-link"));
    refuses("missing folder", address("nada"));
    refuses("relative folder", "file:logs");
    refuses("folder on a host", "file://localhost" + m_dir.filePath("logs"));
    refuses("web page", "https://veldana.example/");
    refuses("bare path, not an address", m_dir.filePath("logs"));
    refuses("empty", "");
}

// An opened folder reaches the desktop as an address that, read back from
// its encoded form, names exactly that folder.
void ExternalAddressesTest::foldersAreOpenedOnlyWhenTheyExist()
{
    QFETCH(QString, address);
    QFETCH(QString, folder);
    QList<QUrl> reached;
    ask(&gui::ExternalAddresses::openFolder, address, !folder.isEmpty(), reached);
    if (QTest::currentTestFailed() || reached.isEmpty())
        return;
    QVERIFY2(reached[0].isValid(), qPrintable(reached[0].errorString()));
    QCOMPARE(reached[0].toLocalFile(), folder);
    QCOMPARE(QUrl::fromEncoded(reached[0].toEncoded()).toLocalFile(), folder);
}

// Each platform reads a folder address with its own prefixes; Windows takes
// "file:///" whole, since a drive path follows it. An engine that gives no
// log folder makes the logs address "file:///" alone, which the desktop is
// given as it stands.
void ExternalAddressesTest::logsAddressWithoutAPathOpensAsItStandsOnEveryPlatform_data()
{
    QTest::addColumn<std::vector<std::string>>("schemes");
    QTest::addColumn<impl::file::SchemePlace>("place");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QUrl>("opened");
    const std::vector<std::string> posix = {"file://", "file:"};
    const std::vector<std::string> windows = {"file:///", "file:"};
    using impl::file::SchemePlace;
    QTest::newRow("POSIX, no path")
            << posix << SchemePlace::start << "file:///" << QUrl("file:///");
    QTest::newRow("Windows, no path")
            << windows << SchemePlace::anywhere << "file:///" << QUrl("file:///");
    QTest::newRow("POSIX, the prefix alone") << posix << SchemePlace::start << "file:" << QUrl();
    QTest::newRow("Windows, the prefix alone")
            << windows << SchemePlace::anywhere << "file:" << QUrl();
    QTest::newRow("Windows, empty") << windows << SchemePlace::anywhere << "" << QUrl();
}

void ExternalAddressesTest::logsAddressWithoutAPathOpensAsItStandsOnEveryPlatform()
{
    QFETCH(std::vector<std::string>, schemes);
    QFETCH(impl::file::SchemePlace, place);
    QFETCH(QString, address);
    QFETCH(QUrl, opened);
    QCOMPARE(gui::folderAddress(address, schemes, place), opened);
}

QTEST_MAIN(ExternalAddressesTest)

#include "externaladdresses_test.moc"
