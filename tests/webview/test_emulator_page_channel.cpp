// The emulator page in the browser engine, served by the loopback plugin's
// stand-in: the page's handler reaches the session over the web channel
// (messages sent before the channel is up included), queries answer with a
// promise's settled value or fail with its reason, the injected scripts run
// before the page's own, and the exit stores what the page answered.
#include "data/games/emulator/emulator_page_channel.h"
#include "data/games/game_cores.h"
#include "l10n/app_localizations.h"
#include "webview/web_view_loading.h"

#include <server_core/api/games_api.h>

#include "await_task.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_games_plugin.h"
#include "signed_in_server.h"
#include "test_registry.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <stdexcept>

using namespace tarvo;
using namespace tarvo::games;
using namespace tarvo::test;

class TestEmulatorPageChannel : public QObject {
    Q_OBJECT

public:
    static void initMain() { prepareWebView(); }

private slots:
    void initTestCase();
    void pageAndSessionTalkThroughTheChannel();
    void openQueriesFailWhenThePageChanges();
};

namespace {

// The view as a game screen holds it: the channel's library and the page's
// shim, then the session's scripts, all before the page's own; the calls the
// channel asks for run in the page.
const QByteArray kViewQml = R"QML(
import QtQuick
import QtWebEngine
import QtWebChannel
Item {
    id: root
    width: 640; height: 480
    WebChannel { id: channel }
    WebEngineView {
        id: view
        objectName: "emulatorWebView"
        anchors.fill: parent
        webChannel: channel
        function script(name, source) {
            const s = WebEngine.script()
            s.name = name
            s.injectionPoint = WebEngineScript.DocumentCreation
            s.worldId = WebEngineScript.MainWorld
            s.runOnSubframes = false
            if (source.length > 0) s.sourceCode = source
            return s
        }
        Component.onCompleted: {
            channel.registerObjects({"velkoraHost": pageChannel})
            const library = script("qwebchannel", "")
            library.sourceUrl = Qt.resolvedUrl("qrc:/qtwebchannel/qwebchannel.js")
            userScripts.insert(library)
            userScripts.insert(script("velkoraShim", shimScript))
            for (let i = 0; i < sessionScripts.length; ++i)
                userScripts.insert(script("session" + i, sessionScripts[i]))
            url = pageAddress
        }
        onUrlChanged: pageChannel.pageUrl = url
        property int loadsSucceeded: 0
        onLoadingChanged: info => { if (info.status === WebEngineView.LoadSucceededStatus) ++loadsSucceeded }
    }
    Connections {
        target: pageChannel
        function onScriptRequested(source) { view.runJavaScript(source) }
        function onAnswerRequested(id, source) {
            view.runJavaScript(source, held => pageChannel.take(id, held))
        }
    }
}
)QML";

struct Played {
    explicit Played(QQmlEngine *engine)
        : plugin(host.server)
        , backend(nullptr, QString(), QString())
        , clock(std::make_shared<FakeClock>())
        , l10n(lookupAppLocalizations(LocaleTag::parse(u"en")))
    {
        EmulatorGameRequest request;
        request.libraryId = QString::fromLatin1(FakeGamesPlugin::kLibraryId);
        request.gameId = QStringLiteral("g1");
        request.core = QStringLiteral("nes");
        awaitTask(host.client->gamesApi().putSave("velkora-global", R"({"volume":0.25})", "settings"));
        session = std::make_unique<EmulatorPageSession>(request, &host.client->gamesApi(), backend, clock, l10n);
        awaitTask(session->prepare());
        channel.setSession(session.get());
        session->attachPage(&channel);

        context = std::make_unique<QQmlContext>(engine->rootContext());
        context->setContextProperty("pageChannel", &channel);
        context->setContextProperty("shimScript", EmulatorPageChannel::pageShimScript());
        context->setContextProperty("sessionScripts", session->userScripts());
        context->setContextProperty("pageAddress", QUrl(session->playerUrl()));
        QQmlComponent component(engine);
        component.setData(kViewQml, QUrl());
        root.reset(qobject_cast<QQuickItem *>(component.create(context.get())));
        if (!root)
            qFatal("view: %s", qPrintable(component.errorString()));
        window.resize(640, 480);
        root->setParentItem(window.contentItem());
        window.show();
    }
    ~Played()
    {
        session->attachPage(nullptr);
        channel.setSession(nullptr);
        root.reset();
    }
    QVariant ask(const QString &body) { return awaitTask(channel.query(body), 60000); }

    SignedInFakeServer host{FakeFlavour::jellyfin};
    FakeGamesPlugin plugin;
    GameBackendDecision backend;
    std::shared_ptr<FakeClock> clock;
    AppLocalizations l10n;
    std::unique_ptr<EmulatorPageSession> session;
    EmulatorPageChannel channel;
    QQuickWindow window;
    std::unique_ptr<QQmlContext> context;
    std::unique_ptr<QQuickItem> root;
};

QQmlEngine *s_engine = nullptr;

} // namespace

void TestEmulatorPageChannel::initTestCase()
{
    startWebViewSharedContext();
    finishWebViewSharedContext();
    s_engine = new QQmlEngine(this);
}

void TestEmulatorPageChannel::pageAndSessionTalkThroughTheChannel()
{
    Played game(s_engine);
    // "velkora-ready", posted on load through the page's handler.
    QTRY_VERIFY_WITH_TIMEOUT(game.session->emulatorReady(), 60000);

    // The session's scripts ran before the page's: the on-screen gamepad is
    // off, and the stored settings were in the page's storage when it started.
    QCOMPARE(game.ask("return window.EJS_defaultOptions['virtual-gamepad'];"), QVariant("disabled"));
    QCOMPARE(game.ask(emulator_page::settingsQuery()), QVariant(R"({"volume":0.25})"));

    // A promise's settled value; a page without the function gets the fallback.
    QCOMPARE(game.ask(emulator_page::stateQuery()), QVariant("AAEC"));
    QCOMPARE(readEmulatorOptions(game.ask(emulator_page::optionsQuery()).toString()).size(), 1);
    QVERIFY(game.ask("return window.velkoraNothing ? window.velkoraNothing() : null;").isNull());
    QCOMPARE(game.ask("return [1, 'two', {three: 3}];"),
             QVariant(QVariantList{1, "two", QVariantMap{{"three", 3}}}));
    // A text of megabytes, as a save state is, arrives whole.
    const QString large = game.ask("return 'AB'.repeat(3 * 1024 * 1024) + 'C';").toString();
    QCOMPARE(large.size(), 6 * 1024 * 1024 + 1);
    QVERIFY(large.startsWith("ABAB") && large.endsWith("BC"));
    try {
        game.ask("return window.velkoraBroken();");
        QFAIL("a rejected promise answered");
    } catch (const std::runtime_error &e) {
        QVERIFY(QString::fromUtf8(e.what()).contains("broken on purpose"));
    }

    // Calls reach the page's functions with their arguments.
    game.session->runOnPage(emulator_page::pause(true));
    game.session->runOnPage(emulator_page::setOption("palette", "a"));
    QTRY_COMPARE_WITH_TIMEOUT(game.ask("return window.calls;").toStringList(),
                              (QStringList{"velkoraPause[true]", R"(velkoraSetOption["palette","a"])"}), 60000);

    awaitTask(game.session->exit(), 60000);
    QCOMPARE(game.plugin.saves().value("ejs-nes-g1|state"), QByteArray("\x00\x01\x02", 3));
    // The option set above is in the settings the page answers.
    QCOMPARE(game.plugin.saves().value("velkora-global|settings"), QByteArray(R"({"volume":0.5,"option":"palette=a"})"));
}

void TestEmulatorPageChannel::openQueriesFailWhenThePageChanges()
{
    Played game(s_engine);
    QTRY_VERIFY_WITH_TIMEOUT(game.session->emulatorReady(), 60000);
    auto never = game.channel.query("return new Promise(function () {});");
    QQuickItem *view = game.root->findChild<QQuickItem *>("emulatorWebView");
    QVERIFY(view);
    QTRY_VERIFY_WITH_TIMEOUT(view->property("loadsSucceeded").toInt() == 1, 60000);
    const int loadsBefore = 1;
    view->setProperty("url", QUrl(game.session->playerUrl() + "&again=1"));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(std::move(never), 60000));
    // The new page, loaded, is heard again once its channel is up; a query
    // that the page being left settled fails, as the new page does not hold
    // its answer. The wait is for the new page's own load: until that starts
    // the view still reports the old page as loaded, and a query the old page
    // takes while it is being left is never answered.
    QTRY_VERIFY_WITH_TIMEOUT(view->property("loadsSucceeded").toInt() > loadsBefore, 60000);
    const auto heard = [&game] {
        try {
            return game.ask("return location.search.indexOf('again=1') >= 0;") == QVariant(true);
        } catch (const std::runtime_error &) {
            return false;
        }
    };
    QTRY_VERIFY_WITH_TIMEOUT(heard(), 60000);
}

TARVO_TEST_MAIN(TestEmulatorPageChannel)
#include "test_emulator_page_channel.moc"
