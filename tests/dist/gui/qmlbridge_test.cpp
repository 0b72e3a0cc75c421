/*
 * Checks the object that QML talks to from three sides: the shape of its meta-object, its property
 * writes and slots as driven from C++, and its slots and signals as used by a small QML document.
 * Qt Test runs the private slots of the test class as separate test functions. Tests that need a
 * bridge build their own, so no state passes between them. Handlers attached to the bridge record
 * their calls in local lists, which are compared with the expected calls afterwards.
 */
#include "dist/gui/qmlbridge.h"
#include "dist/gui/results.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using gui::QmlBridge;

namespace {

// Passes a value-initialised InitialLoad, so the test begins with no load step of its own and with
// the properties at their defaults.
std::unique_ptr<QmlBridge> bareBridge()
{
    return std::make_unique<QmlBridge>(QmlBridge::InitialLoad{});
}

QStringList ownSignatures(const QMetaObject &meta, QMetaMethod::MethodType type)
{
    QStringList out;
    // Starting at methodOffset leaves out what QObject contributes, such as destroyed and
    // deleteLater. The result keeps meta-object order, which the caller compares as well.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod m = meta.method(i);
        if (m.methodType() != type)
            continue;
        // Types and names are joined by hand because methodSignature() carries no parameter names.
        // The types bool and QString with the names success and code become "logoutSignal(bool
        // success, QString code)".
        QStringList params;
        for (int p = 0; p < m.parameterCount(); ++p)
            params << QString::fromLatin1(m.parameterTypes().at(p) + ' '
                                          + m.parameterNames().at(p));
        out << QString::fromLatin1(m.name()) + '(' + params.join(", ") + ')';
    }
    return out;
}

} // namespace

class QmlBridgeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void metaObjectDeclaresPropertiesInOrderWithAccessorsAndNamedChangeSignals();
    void metaObjectOrdersResultSignalsThenChangeSignalsThenSlots();
    // Qt Test finds the rows through the _data suffix, so this function and the next must be
    // renamed together.
    void writeNotifiesOnlyWhenTheValueChanges_data();
    void writeNotifiesOnlyWhenTheValueChanges();
    void constructionRunsTheInitialLoadBeforeReturning();
    void slotPassesItsArgumentsToTheAttachedHandler();
    void slotWithoutHandlerDoesNothing();
    void qmlCallsConvertScriptValuesAndReadSignalArgumentsByName();
};

void QmlBridgeTest::metaObjectDeclaresPropertiesInOrderWithAccessorsAndNamedChangeSignals()
{
    struct Expected
    {
        const char *name;
        const char *type;
    };
    // Row order matters: the loop below matches row i with the class's own property i, so a
    // property inserted in the middle shifts those after it and fails the test.
    const Expected expected[]
            = {{"isAuthenticated", "bool"},       {"uploadFolderPaths", "QString"},
               {"downloadFolderPath", "QString"}, {"hostName", "QString"},
               {"userEmail", "QString"},          {"webDetailLink", "QString"},
               {"logsPath", "QString"},           {"macAddress", "QString"},
               {"isMainTourViewed", "bool"},      {"isConfigTourViewed", "bool"}};

    const QMetaObject &meta = QmlBridge::staticMetaObject;
    // The extra one is isLoaded, declared last and checked after the loop, which makes eleven own
    // properties.
    QCOMPARE(meta.propertyCount() - meta.propertyOffset(), int(std::size(expected)) + 1);
    // Class info and enumerator counts include base classes, so zero here needs no offset.
    QCOMPARE(meta.classInfoCount(), 0);
    QCOMPARE(meta.enumeratorCount(), 0);
    QCOMPARE(meta.constructorCount(), 0);
    for (int i = 0; i < int(std::size(expected)); ++i) {
        const QMetaProperty p = meta.property(meta.propertyOffset() + i);
        const QString name = QString::fromLatin1(expected[i].name);
        QCOMPARE(p.name(), expected[i].name);
        QCOMPARE(p.typeName(), expected[i].type);
        QVERIFY(p.isReadable() && p.isWritable() && p.hasNotifySignal());
        QVERIFY(p.isDesignable() && p.isScriptable() && p.isStored());
        QVERIFY(!p.isConstant() && !p.isFinal() && !p.isResettable() && !p.isUser());
        // For hostName this expects "hostNameChanged(QString)": the signal carries the new value
        // with the property's own type.
        QCOMPARE(QString::fromLatin1(p.notifySignal().methodSignature()),
                 name + "Changed(" + expected[i].type + ")");
        QCOMPARE(p.notifySignal().parameterNames(), QList<QByteArray>{expected[i].name});
    }

    // After the ten: the flag of the initial load, which QML reads but cannot write.
    const QMetaProperty loaded = meta.property(meta.propertyOffset() + int(std::size(expected)));
    QCOMPARE(loaded.name(), "isLoaded");
    QCOMPARE(loaded.typeName(), "bool");
    QVERIFY(loaded.isReadable() && !loaded.isWritable() && loaded.hasNotifySignal());
    QCOMPARE(QString::fromLatin1(loaded.notifySignal().methodSignature()),
             QString("isLoadedChanged(bool)"));
}

void QmlBridgeTest::metaObjectOrdersResultSignalsThenChangeSignalsThenSlots()
{
    // The text for uploadStatusSignal is split over two lines with no comma between; the adjacent
    // literals join into one element, giving 19 signals.
    const QStringList signalsInOrder
            = {"saveConfigsSignal(bool success, QString code)",
               "validateUploadFolderSignal(bool success, QString code, QString folder)",
               "validateDownloadFolderSignal(bool success, QString code, QString folder)",
               "authenticateSignal(bool success, QString message)",
               "logoutSignal(bool success, QString code)",
               "uploadStatusSignal(QString processingStatus, int totalSent, int total, bool "
               "hasDocumentError)",
               "downloadStatusSignal(QString processingStatus, int totalDownloaded)",
               "showMainWindowSignal()",
               "isAuthenticatedChanged(bool isAuthenticated)",
               "uploadFolderPathsChanged(QString uploadFolderPaths)",
               "downloadFolderPathChanged(QString downloadFolderPath)",
               "hostNameChanged(QString hostName)",
               "userEmailChanged(QString userEmail)",
               "webDetailLinkChanged(QString webDetailLink)",
               "logsPathChanged(QString logsPath)",
               "macAddressChanged(QString macAddress)",
               "isMainTourViewedChanged(bool isMainTourViewed)",
               "isConfigTourViewedChanged(bool isConfigTourViewed)",
               "isLoadedChanged(bool isLoaded)"};
    const QStringList slotsInOrder
            = {"authenticate(QString email, QString password)",
               "logout()",
               "saveConfigs(QStringList uploadFolder, QString downloadFolder)",
               "validateUploadFolder(QString folder)",
               "validateDownloadFolder(QString folder)",
               "setMainTourIsViewed()",
               "setConfigTourIsViewed()",
               "checkUploadFolders()"};

    const QMetaObject &meta = QmlBridge::staticMetaObject;
    QCOMPARE(ownSignatures(meta, QMetaMethod::Signal), signalsInOrder);
    QCOMPARE(ownSignatures(meta, QMetaMethod::Slot), slotsInOrder);
    // The 19 signals and 8 slots must account for all 27 own methods. A plain invokable method is
    // neither signal nor slot, so both lists would miss it, but this sum would not.
    QCOMPARE(meta.methodCount() - meta.methodOffset(), signalsInOrder.size() + slotsInOrder.size());
    // Signals come first in the meta-object, then the slots.
    QCOMPARE(meta.method(meta.methodOffset()).name(), QByteArray("saveConfigsSignal"));
    // With 19 signals in front, the first slot sits at offset 19 from the class's first method.
    QCOMPARE(meta.method(meta.methodOffset() + signalsInOrder.size()).name(),
             QByteArray("authenticate"));
}

void QmlBridgeTest::writeNotifiesOnlyWhenTheValueChanges_data()
{
    // A row names one property, the values written to it in order on a fresh bridge, and the
    // values its change signal must then carry.
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariantList>("writes");
    QTest::addColumn<QVariantList>("announced");

    const QVariant t(true), f(false);
    // One is a null QString and the other is empty but not null. Qt compares them as equal, so
    // replacing one with the other must not count as a change.
    const QVariant empty{QString()}, blank{QString("")};
    // Writing false over the initial false is silent, true is announced, the second true is
    // silent, and the return to false is announced: four writes, two signals.
    QTest::newRow("flag: same value, then a change, then back")
            << QByteArray("isAuthenticated") << QVariantList{f, t, t, f} << QVariantList{t, f};
    QTest::newRow("flag: main tour")
            << QByteArray("isMainTourViewed") << QVariantList{t, t} << QVariantList{t};
    QTest::newRow("flag: config tour")
            << QByteArray("isConfigTourViewed") << QVariantList{t, f} << QVariantList{t, f};
    QTest::newRow("text: empty over empty, null text equals empty")
            << QByteArray("hostName") << QVariantList{empty, blank} << QVariantList{};
    QTest::newRow("text: two different values in a row, then empty over non-empty")
            << QByteArray("userEmail") << QVariantList{QString("a@x"), QString("b@x"), empty}
            << QVariantList{QString("a@x"), QString("b@x"), QString("")};
    QTest::newRow("text: letter case is significant")
            << QByteArray("webDetailLink") << QVariantList{QString("abc"), QString("ABC")}
            << QVariantList{QString("abc"), QString("ABC")};
    // The remaining text properties share one pattern: v is announced, the repeated v is not, and
    // w is, so three writes give two signals.
    for (const char *name : {"uploadFolderPaths", "downloadFolderPath", "logsPath", "macAddress"}) {
        QTest::newRow(name) << QByteArray(name)
                            << QVariantList{QString("v"), QString("v"), QString("w")}
                            << QVariantList{QString("v"), QString("w")};
    }
}

void QmlBridgeTest::writeNotifiesOnlyWhenTheValueChanges()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariantList, writes);
    QFETCH(QVariantList, announced);

    const auto bridge = bareBridge();
    // Going through the meta-object lets one test body serve both bool and text properties. A
    // misspelt name gives index -1 and an invalid property, whose write returns false and fails
    // the check below.
    const QMetaProperty p = bridge->metaObject()->property(
            bridge->metaObject()->indexOfProperty(property.constData()));
    QSignalSpy spy(bridge.get(), p.notifySignal());

    // A write that changes nothing must still report success, so the return value cannot tell a
    // change from a repeat; the spy does that.
    for (const QVariant &value : writes)
        QVERIFY(p.write(bridge.get(), value));

    QVariantList seen;
    for (const QList<QVariant> &emission : spy) {
        // A change signal has exactly one argument, the new value, so the emissions flatten into a
        // simple list.
        QCOMPARE(emission.size(), 1);
        seen << emission.first();
    }
    QCOMPARE(seen, announced);
    // Comparing as text covers bool and string rows alike and lets a null string match an empty
    // one.
    QCOMPARE(p.read(bridge.get()).toString(), writes.last().toString());
}

void QmlBridgeTest::constructionRunsTheInitialLoadBeforeReturning()
{
    QVariantMap seenByLoad;
    // The callback captures the bridge by reference and reads it while its constructor is still
    // running, so it sees the state before loading has finished.
    QmlBridge bridge([&](gui::ResultWriter &w) {
        seenByLoad = {{"isAuthenticated", bridge.isAuthenticated()},
                      {"hostName", bridge.hostName()},
                      {"isMainTourViewed", bridge.isMainTourViewed()},
                      {"isLoaded", bridge.isLoaded()}};
        w.setDownloadFolderPath("D:/x");
        w.setIsConfigTourViewed(true);
    });

    const QVariantMap initial = {{"isAuthenticated", false},
                                 {"hostName", QString()},
                                 {"isMainTourViewed", false},
                                 {"isLoaded", false}};
    QCOMPARE(seenByLoad, initial);
    // The flag was false inside the callback and is true once the constructor returns. No event
    // loop runs in between, so the writer's two values must also have arrived by now.
    QVERIFY(bridge.isLoaded());
    QCOMPARE(bridge.downloadFolderPath(), QString("D:/x"));
    QVERIFY(bridge.isConfigTourViewed());
    // The lookup is by string and yields UnknownType unless the pointer type has been registered
    // under exactly this name.
    QVERIFY(QMetaType::type("gui::QmlBridge*") != QMetaType::UnknownType);
}

void QmlBridgeTest::slotPassesItsArgumentsToTheAttachedHandler()
{
    const auto bridge = bareBridge();
    // One list shared by all the handlers checks the order of the calls as well as their
    // arguments. It is read without running an event loop, so the slots must call their handlers
    // directly.
    QStringList calls;
    bridge->ConnectAuthenticate(
            [&](QString e, QString p) { calls << "authenticate " + e + " " + p; });
    bridge->ConnectLogout([&] { calls << "logout"; });
    // Joining with a bar keeps the folder boundaries visible: three folders and a target become
    // "saveConfigs C:/a|C:/b|C:/c C:/d".
    bridge->ConnectSaveConfigs(
            [&](QStringList u, QString d) { calls << "saveConfigs " + u.join('|') + " " + d; });
    bridge->ConnectValidateUploadFolder([&](QString f) { calls << "validateUploadFolder " + f; });
    bridge->ConnectValidateDownloadFolder(
            [&](QString f) { calls << "validateDownloadFolder " + f; });
    bridge->ConnectSetMainTourIsViewed([&] { calls << "setMainTourIsViewed"; });
    bridge->ConnectSetConfigTourIsViewed([&] { calls << "setConfigTourIsViewed"; });
    bridge->ConnectCheckUploadFolders([&] { calls << "checkUploadFolders"; });

    bridge->authenticate("me@x", "secret");
    bridge->logout();
    bridge->saveConfigs({"C:/a", "C:/b", "C:/c"}, "C:/d");
    bridge->validateUploadFolder("C:/u");
    bridge->validateDownloadFolder("C:/w");
    bridge->setMainTourIsViewed();
    bridge->setConfigTourIsViewed();
    bridge->checkUploadFolders();

    const QStringList expected = {"authenticate me@x secret",        "logout",
                                  "saveConfigs C:/a|C:/b|C:/c C:/d", "validateUploadFolder C:/u",
                                  "validateDownloadFolder C:/w",     "setMainTourIsViewed",
                                  "setConfigTourIsViewed",           "checkUploadFolders"};
    QCOMPARE(calls, expected);
}

void QmlBridgeTest::slotWithoutHandlerDoesNothing()
{
    const auto bridge = bareBridge();
    // Created before the calls, since a spy records only what is emitted after its construction.
    QSignalSpy anySignal(bridge.get(), &QmlBridge::authenticateSignal);
    bridge->authenticate("a", "b");
    bridge->logout();
    bridge->saveConfigs({}, {});
    bridge->validateUploadFolder("x");
    bridge->validateDownloadFolder("x");
    bridge->setMainTourIsViewed();
    bridge->setConfigTourIsViewed();
    bridge->checkUploadFolders();
    QCOMPARE(anySignal.count(), 0);
    // The slot was called above, yet the property is still false: without a handler, the slot does
    // not set the flag itself.
    QVERIFY(!bridge->isMainTourViewed());
    QVERIFY(bridge->uploadFolderPaths().isEmpty());
}

void QmlBridgeTest::qmlCallsConvertScriptValuesAndReadSignalArgumentsByName()
{
    const auto bridge = bareBridge();
    QList<QPair<QStringList, QString>> saved;
    bridge->ConnectSaveConfigs([&](QStringList u, QString d) { saved.append({u, d}); });

    // Locals are destroyed in reverse order, so the engine and the QML objects go before the
    // bridge they refer to. Setting a context property does not hand over ownership, and it has to
    // happen before create() so that the document can resolve the name.
    QQmlEngine engine;
    engine.rootContext()->setContextProperty("QmlBridge", bridge.get());
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQml 2.15
        QtObject {
            property string seen
            property Connections c: Connections {
                target: QmlBridge
                function onAuthenticateSignal(success, message) { seen += success + ":" + message + ";" }
                function onUploadStatusSignal(processingStatus, totalSent, total, hasDocumentError) {
                    seen += processingStatus + ":" + totalSent + "/" + total + ":" + hasDocumentError + ";"
                }
                function onUserEmailChanged() { seen += "email=" + QmlBridge.userEmail + ";" }
            }
            Component.onCompleted: {
                QmlBridge.saveConfigs([], null)
                QmlBridge.saveConfigs(["C:/a", "C:/b", "C:/c"], undefined)
                QmlBridge.saveConfigs(["file:///C:/x"], "file:///C:/d")
            }
        })",
                      QUrl());
    // Component.onCompleted runs within create(), so the three saveConfigs calls have already
    // reached the handler when this returns.
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));

    const QList<QPair<QStringList, QString>> expected
            = {{QStringList{}, QString()},
               {QStringList{"C:/a", "C:/b", "C:/c"}, QString()},
               {QStringList{"file:///C:/x"}, QString("file:///C:/d")}};
    QCOMPARE(saved, expected);
    QVERIFY(saved.first().second.isEmpty());

    // As QML writes a property: through the meta-object.
    QVERIFY(bridge->setProperty("userEmail", "u@x"));
    // Sender and receiver share a thread, so the QML handlers run during the emission and "seen"
    // grows in emission order: first the email from the property write, then "false:no;", then the
    // counts 3 and 10 as "3/10".
    Q_EMIT bridge->authenticateSignal(false, "no");
    Q_EMIT bridge->uploadStatusSignal("STATUS_PROCESSING", 3, 10, true);
    QCOMPARE(root->property("seen").toString(),
             QString("email=u@x;false:no;STATUS_PROCESSING:3/10:true;"));
}

// Supplies a main with a QCoreApplication and no GUI, which is enough because the document imports
// just QtQml. The moc include that follows is needed because the Q_OBJECT class is defined in a
// source file.
QTEST_GUILESS_MAIN(QmlBridgeTest)
#include "qmlbridge_test.moc"
