// Runs the interface's Qt Quick tests against the application's bridge, with
// no engine behind it, and a local HTTP server. Each tst_*.qml file gets a
// fresh engine, and with it a fresh bridge and server. Context properties for
// the tests:
//   QmlBridge     the application's bridge, with nothing loaded into it
//   BridgeCalls   the bridge's slot calls (support/bridge_calls.h)
//   HttpServer    the server behind every HTTP(S) request of the engine
//   ArtifactsDir  directory in the build tree for screenshots and the like
//   OpenedUrls    what the interface asked the desktop to open (support/opened_urls.h)
//   ExternalAddresses  the application's gate for the addresses the engine supplies

#include "dist/gui/externaladdresses.h"
#include "dist/gui/qmlbridge.h"
#include "dist/gui/scenegraph.h"
#include "support/bridge_calls.h"
#include "support/loopback_network.h"
#include "support/opened_urls.h"
#include "support/recording_http_server.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include <memory>
#include <vector>

namespace {

class Setup : public QObject
{
    Q_OBJECT

public:
    // Made before the application object: drawn as the application draws,
    // so grabs and screenshots show what users see.
    Setup() { gui::useSoftwareSceneGraph(); }

public slots:
    void applicationAvailable()
    {
        // Closing the window under test must not end the run.
        QGuiApplication::setQuitOnLastWindowClosed(false);
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        auto *server = new qmltest::RecordingHttpServer(engine);
        m_networks.push_back(std::make_unique<qmltest::LoopbackNetworkFactory>(server->port()));
        engine->setNetworkAccessManagerFactory(m_networks.back().get());
        // Built without the initial load: the default construction would
        // ask the engine for the account.
        auto *bridge = new qmltest::StandInBridge(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("QmlBridge"), bridge);
        engine->rootContext()->setContextProperty(QStringLiteral("BridgeCalls"),
                                                  new qmltest::BridgeCalls(bridge));
        engine->rootContext()->setContextProperty(QStringLiteral("HttpServer"), server);
        engine->rootContext()->setContextProperty(QStringLiteral("ArtifactsDir"), artifactsDir());
        engine->rootContext()->setContextProperty(QStringLiteral("OpenedUrls"),
                                                  new qmltest::OpenedUrls(engine));
        engine->rootContext()->setContextProperty(
                QString::fromLatin1(gui::externalAddressesContextProperty),
                new gui::ExternalAddresses(engine));
    }

private:
    static QString artifactsDir()
    {
        const QString dir = QStringLiteral(QML_TEST_ARTIFACTS_DIR);
        QDir().mkpath(dir);
        return dir;
    }

    // The engine does not own its factory; each must outlive its engine.
    std::vector<std::unique_ptr<qmltest::LoopbackNetworkFactory>> m_networks;
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(qml_tests, Setup)

#include "main.moc"
