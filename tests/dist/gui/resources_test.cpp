/*
 * Checks how gui::programFileName cuts a path down to its last element, and how
 * Resources::setupClient reads and rewrites the store client.bin. The store is addressed by a
 * relative name, so init makes a new temporary directory current before each test and cleanup goes
 * back to the old one. The tests place a store there, or leave it out, call setupClient, then
 * compare the fields of Resources and the bytes left on disk.
 */
#include "dist/gui/resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads the same as an empty one, so a test for a missing file
    // has to check its existence separately.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // On failure QVERIFY records it and returns from this helper alone; the test that called it
    // runs on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

} // namespace

class ResourcesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_oldCwd = QDir::currentPath();
        // Qt Test calls init for every data row too, so no row sees the store of the row before
        // it.
        m_dir.emplace();
        QVERIFY(QDir::setCurrent(m_dir->path()));
    }
    void cleanup()
    {
        // The directory is left before reset() deletes it, since some systems refuse to remove a
        // current directory.
        QDir::setCurrent(m_oldCwd);
        m_dir.reset();
    }

    void programFileNameIsTheLastPathElement_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("Windows path") << "C:\\Apps\\front.exe"
                                      << "front.exe";
        QTest::newRow("bare name") << "front.exe"
                                   << "front.exe";
        QTest::newRow("POSIX path") << "/opt/trevolin/trevolin"
                                    << "trevolin";
        QTest::newRow("relative") << "./trevolin"
                                  << "trevolin";
        QTest::newRow("mixed separators") << "C:/Apps\\sub/front.exe"
                                          << "front.exe";
        // Started under another spelling: the name is kept as it was typed.
        QTest::newRow("without extension") << "front"
                                           << "front";
        QTest::newRow("other case") << "C:/x/Front.EXE"
                                    << "Front.EXE";
    }
    void programFileNameIsTheLastPathElement()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(QString::fromStdString(gui::programFileName(path.toStdString())), name);
    }

    void storeIsRewrittenWithThisProgramAndItsValuesKept()
    {
        // The GUI entry starts with values that must be replaced, while the ampersand shows that a
        // value survives its escaping on the way back to disk.
        writeAll("client.bin",
                 R"({"CurrentVersion":"2.0.1","MacAddress":"A&B","GUI":{"Filename":"x","PID":7}})");
        gui::Resources resources;

        const auto err = resources.setupClient("C:\\Apps\\front.exe");

        QVERIFY2(!err, err.text().c_str());
        QCOMPARE(resources.mac, std::string("A&B"));
        QCOMPARE(resources.version, std::string("2.0.1"));
        const QByteArray expected = R"({"CurrentVersion":"2.0.1","MacAddress":"A\u0026B",)"
                                    R"("GUI":{"Filename":"front.exe","PID":)"
                + QByteArray::number(QCoreApplication::applicationPid()) + "}}";
        QCOMPARE(readAll("client.bin"), expected);
    }

    void unusableStoreLeavesValuesEmptyAndWritesNothing_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing") << false << QByteArray()
                                 << "Client database [client.bin] not found";
        // An empty error column means that some error is required but its text is left open.
        QTest::newRow("not JSON") << true << QByteArray("{broken") << QString();
        QTest::newRow("empty") << true << QByteArray() << QString();
    }
    void unusableStoreLeavesValuesEmptyAndWritesNothing()
    {
        QFETCH(bool, present);
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        if (present)
            writeAll("client.bin", content);
        gui::Resources resources;

        const auto err = resources.setupClient("trevolin");

        QVERIFY(err);
        if (!error.isEmpty())
            QCOMPARE(QString::fromStdString(err.text()), error);
        QVERIFY(resources.mac.empty());
        QVERIFY(resources.version.empty());
        // In the "missing" row this proves that the failed setup did not create a store.
        QCOMPARE(QFile::exists("client.bin"), present);
        if (present)
            QCOMPARE(readAll("client.bin"), content);
    }

private:
    QString m_oldCwd;
    std::optional<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(ResourcesTest)

#include "resources_test.moc"
