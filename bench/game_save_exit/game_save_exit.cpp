// A game's exit from the plugin's emulator web page with a 4 MiB save state:
// the page (the loopback plugin's stand-in in the browser engine, its state
// query answering at once, paused as the in-game menu leaves it before an
// exit) is asked for its state over the web channel, the
// Base64 text is decoded and stored, then the settings are asked for and
// stored, against the loopback fake plugin on a thread of its own. Each of
// the rounds loads the page again and exits a new session. The reference is
// curl uploading the same two documents (the same bytes, the same addresses
// and credentials) to the same fake in one invocation, in the same run.
// Prints each round, p50 and p95 of both, and last "ratio exit/curl: X" of
// the p95s.
//
//     game_save_exit [rounds]

#include "data/games/emulator/emulator_page_bridge.h"
#include "data/games/emulator/emulator_page_channel.h"
#include "data/games/emulator/emulator_page_session.h"
#include "data/games/game_cores.h"
#include "l10n/app_localizations.h"
#include "webview/web_view_loading.h"

#include <async_support/clock.h>
#include <fakes/await_task.h>
#include <fakes/fake_games_plugin.h>
#include <fakes/threaded_fake_server.h>
#include <server_core/api/games_api.h>
#include <server_core/device_info.h>
#include <server_jellyfin/jellyfin_media_server_client.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

#include "../support/bench_figures.h"

using namespace tarvo;
using namespace tarvo::games;
using namespace tarvo::test;

namespace {

constexpr int kStateBytes = 4 * 1024 * 1024;

// The view as the game screen holds it: the channel's library, the page's
// shim and the session's scripts before the page's own; calls the channel
// asks for run in the page.
const QByteArray kViewQml = R"QML(
import QtQuick
import QtWebEngine
import QtWebChannel
Item {
    id: root
    width: 640; height: 480
    property alias view: view
    WebChannel { id: channel }
    WebEngineView {
        id: view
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

bool waitFor(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// One run of a program to its end, the event loop turning meanwhile (the
// fake answers on its own thread, the page's renderer keeps going).
int runToEnd(const QString &program, const QStringList &arguments, double *ms)
{
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    loop.exec();
    *ms = double(clock.nsecsElapsed()) / 1e6;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

int main(int argc, char **argv)
{
    prepareWebView();
    QGuiApplication app(argc, argv);
    startWebViewSharedContext();
    finishWebViewSharedContext();
    const int rounds = argc > 1 ? std::max(2, QString::fromLocal8Bit(argv[1]).toInt()) : 20;

    ThreadedFakeServer fake;
    if (!fake.start()) {
        std::fprintf(stderr, "the fake server did not start\n");
        return 1;
    }
    std::unique_ptr<FakeGamesPlugin> plugin;
    QString base;
    QString userId;
    QString token;
    fake.run([&] {
        plugin = std::make_unique<FakeGamesPlugin>(fake.server());
        base = fake.server().baseUrl();
        userId = fake.server().demoUserId();
        token = fake.server().issueToken(userId);
    });
    auto client = std::make_shared<JellyfinMediaServerClient>(
        base, DeviceInfo{QStringLiteral("bench-1"), QStringLiteral("Bench PC"), QStringLiteral("TarvoTV"),
                         QStringLiteral("0.1.0")});
    client->setUserId(userId);
    client->setAccessToken(token);
    GamesApi &api = client->gamesApi();
    const GameBackendDecision backend(nullptr, QString(), QString());
    const AppLocalizations l10n = lookupAppLocalizations(LocaleTag::parse(u"en"));

    // The state: 4 MiB of noise, and the page's Base64 text of it.
    QByteArray state(kStateBytes, Qt::Uninitialized);
    QRandomGenerator noise(127);
    noise.fillRange(reinterpret_cast<quint32 *>(state.data()), kStateBytes / 4);
    const QByteArray stateText = state.toBase64();

    EmulatorGameRequest request;
    request.libraryId = QString::fromLatin1(FakeGamesPlugin::kLibraryId);
    request.gameId = QStringLiteral("g1");
    request.core = QStringLiteral("nes");

    // The state's upload alone, before any window or page exists.
    {
        std::vector<double> bare;
        for (int i = 0; i < 6; ++i) {
            QElapsedTimer clock;
            clock.start();
            awaitTask(api.putSave(QStringLiteral("ejs-nes-g1"), state, QStringLiteral("state")), 60000);
            if (i > 0)
                bare.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        std::printf("the state's upload with no page open: p50 %.1f ms\n", bench::percentile(bare, 0.5));
    }

    QQmlEngine engine;
    QQuickWindow window;
    window.resize(640, 480);
    window.show();
    EmulatorPageChannel channel;
    std::unique_ptr<QQmlContext> context;
    std::unique_ptr<QQuickItem> root;

    std::vector<double> exits;
    std::vector<double> curls;
    std::vector<double> queries;
    std::vector<double> stateUploads;
    QTemporaryDir folder;
    const QString stateFile = folder.filePath(QStringLiteral("state.bin"));
    const QString settingsFile = folder.filePath(QStringLiteral("settings.json"));
    {
        QFile out(stateFile);
        if (!out.open(QIODevice::WriteOnly) || out.write(state) != state.size()) {
            std::fprintf(stderr, "could not write the state for curl\n");
            return 1;
        }
    }
    std::printf("game_save_exit: %d rounds, a %d B state (%lld B as Base64), allocator %s\n", rounds, kStateBytes,
                static_cast<long long>(stateText.size()), qPrintable(bench::allocatorName()));

    for (int round = 0; round < rounds + 1; ++round) {
        // A new session and its page, ready, holding the state.
        auto session = std::make_unique<EmulatorPageSession>(request, &api, backend, Clock::system(), l10n);
        awaitTask(session->prepare());
        if (session->playerUrl().isEmpty()) {
            std::fprintf(stderr, "the session did not prepare: %s\n", qPrintable(session->fatalError()));
            return 1;
        }
        channel.setSession(session.get());
        session->attachPage(&channel);
        if (!root) {
            context = std::make_unique<QQmlContext>(engine.rootContext());
            context->setContextProperty(QStringLiteral("pageChannel"), &channel);
            context->setContextProperty(QStringLiteral("shimScript"), EmulatorPageChannel::pageShimScript());
            context->setContextProperty(QStringLiteral("sessionScripts"), session->userScripts());
            context->setContextProperty(QStringLiteral("pageAddress"), QUrl(session->playerUrl()));
            QQmlComponent component(&engine);
            component.setData(kViewQml, QUrl());
            root.reset(qobject_cast<QQuickItem *>(component.create(context.get())));
            if (!root) {
                std::fprintf(stderr, "the view: %s\n", qPrintable(component.errorString()));
                return 1;
            }
            root->setParentItem(window.contentItem());
        } else {
            QMetaObject::invokeMethod(root->property("view").value<QObject *>(), "reload");
        }
        if (!waitFor([&] { return session->emulatorReady(); }, 60000)) {
            std::fprintf(stderr, "the page never said it is ready\n");
            return 1;
        }
        // The page's state answers at once (the stand-in waits 20 ms on purpose).
        session->runOnPage(QStringLiteral("window.benchState = '") + QString::fromLatin1(stateText)
                           + QStringLiteral("'; window.velkoraGetState = function () { return window.benchState; };"));
        const QVariant held = awaitTask(channel.query(QStringLiteral("return window.benchState.length;")), 60000);
        if (held.toLongLong() != stateText.size()) {
            std::fprintf(stderr, "the page holds %lld characters of state\n", held.toLongLong());
            return 1;
        }
        // Every exit but a failed page's leaves from the in-game menu, which
        // paused the game: the page draws no new frames meanwhile.
        session->runOnPage(emulator_page::pause(true));
        const auto paused = [&channel] {
            return awaitTask(channel.query(QStringLiteral("return window.paused === true;")), 60000).toBool();
        };
        if (!waitFor(paused, 10000)) {
            std::fprintf(stderr, "the page did not pause\n");
            return 1;
        }
        fake.clearLog();

        QElapsedTimer clock;
        clock.start();
        awaitTask(session->exit(), 60000);
        const double exitMs = double(clock.nsecsElapsed()) / 1e6;

        // What the fake received: the uploads of this exit only.
        const auto uploads = [&fake] {
            QList<FakeRequest> puts;
            fake.run([&] {
                for (const FakeRequest &r : fake.server().http().requests()) {
                    if (r.method == "PUT" && r.answeredStatus / 100 == 2)
                        puts.append(r);
                }
            });
            return puts;
        };
        QList<FakeRequest> puts = uploads();
        const QByteArray stored = puts.value(0).body;
        const QByteArray settings = puts.value(1).body;
        if (stored != state || settings.isEmpty() || puts.size() != 2) {
            std::fprintf(stderr, "the exit stored %lld B of state, %lld B of settings in %lld uploads\n",
                         static_cast<long long>(stored.size()), static_cast<long long>(settings.size()),
                         static_cast<long long>(puts.size()));
            return 1;
        }
        // Its parts alone: the page's answer over the channel, and the state's upload.
        clock.restart();
        const QVariant answer = awaitTask(channel.query(emulator_page::stateQuery()), 60000);
        const double queryMs = double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        awaitTask(api.putSave(session->stateSaveId(), QByteArray::fromBase64(answer.toString().toLatin1()),
                              QStringLiteral("state")),
                  60000);
        const double uploadMs = double(clock.nsecsElapsed()) / 1e6;
        session->attachPage(nullptr);
        channel.setSession(nullptr);
        session.reset();

        // curl: the same two uploads, the same addresses and credentials.
        {
            QFile out(settingsFile);
            if (!out.open(QIODevice::WriteOnly) || out.write(settings) != settings.size())
                return 1;
        }
        QStringList arguments;
        const QString files[2] = {stateFile, settingsFile};
        for (int i = 0; i < 2; ++i) {
            if (i > 0)
                arguments << QStringLiteral("--next");
            arguments << QStringLiteral("-s") << QStringLiteral("-f") << QStringLiteral("-o") << QStringLiteral("/dev/null")
                      << QStringLiteral("-X") << QStringLiteral("PUT") << QStringLiteral("-H") << QStringLiteral("Expect:")
                      << QStringLiteral("-H") << QStringLiteral("Content-Type: application/octet-stream");
            for (const auto &[name, value] : puts.at(i).headers) {
                const QByteArray lower = name.toLower();
                if (lower.contains("auth") || lower.contains("token"))
                    arguments << QStringLiteral("-H") << QString::fromLatin1(name + ": " + value);
            }
            arguments << QStringLiteral("--data-binary") << QLatin1Char('@') + files[i]
                      << QUrl(base).resolved(QUrl(QString::fromLatin1(puts.at(i).target))).toString();
        }
        fake.clearLog();
        double curlMs = 0;
        if (runToEnd(QStringLiteral("curl"), arguments, &curlMs) != 0) {
            std::fprintf(stderr, "curl failed\n");
            return 1;
        }
        const QList<FakeRequest> curled = uploads();
        if (curled.size() != 2 || curled.at(0).body != state || curled.at(1).body != settings) {
            std::fprintf(stderr, "curl's uploads did not arrive whole\n");
            return 1;
        }
        // The first round warms both sides up and is not counted.
        if (round == 0)
            continue;
        exits.push_back(exitMs);
        curls.push_back(curlMs);
        queries.push_back(queryMs);
        stateUploads.push_back(uploadMs);
        std::printf("round %2d: exit %6.1f ms, curl %6.1f ms (the state query alone %5.1f ms, its upload alone %5.1f ms)\n",
                    round, exitMs, curlMs, queryMs, uploadMs);
        std::fflush(stdout);
    }
    root.reset();

    const double exitP50 = bench::percentile(exits, 0.5);
    const double exitP95 = bench::percentile(exits, 0.95);
    const double curlP50 = bench::percentile(curls, 0.5);
    const double curlP95 = bench::percentile(curls, 0.95);
    std::printf("exit (query, Base64, PUT state, PUT settings): p50 %.1f ms, p95 %.1f ms\n", exitP50, exitP95);
    std::printf("curl (PUT state, PUT settings): p50 %.1f ms, p95 %.1f ms\n", curlP50, curlP95);
    std::printf("of the exit: the state query p50 %.1f ms, p95 %.1f ms; the state's upload p50 %.1f ms, p95 %.1f ms\n",
                bench::percentile(queries, 0.5), bench::percentile(queries, 0.95),
                bench::percentile(stateUploads, 0.5), bench::percentile(stateUploads, 0.95));
    std::printf("ratio exit/curl: %.2f\n", exitP95 / curlP95);
    return 0;
}
