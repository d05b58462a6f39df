// How long a press on the remote control panel takes to reach the controlled
// client: the panel's state (RemoteControlModel, as the sheet drives it)
// sends navigation presses, play/pause and volume levels through the
// server's Sessions interface of the loopback fake server (on a thread of
// its own), which passes each on to the target client's WebSocket (another
// thread); the time runs from the press to the frame read there. Next to it,
// in the same program, the same POSTs from a bare QNetworkAccessManager and
// the frames read by a bare QWebSocket. Then eight quick arrows with 50 ms of
// server latency must arrive in the order pressed. Prints p50 and p95 of
// both sides and ends with "ratio p95/bare_p95: X".

#include "server_jellyfin/jellyfin_media_server_client.h"
#include "ui/components/cast/remote_control_model.h"

#include "../support/bench_figures.h"

#include <async_support/clock.h>
#include <fakes/threaded_fake_server.h>
#include <session_fakes/session_fakes.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWebSocket>

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

// Each round adds three entries to the plan, so 60 rounds give 180 timed presses for each side,
// and the percentiles are taken over those.
constexpr int kRounds = 60; // each round: an arrow, play/pause and a volume level
// Switched on only after both timed loops have ended, so it does not enter the p50 and p95
// figures.
constexpr int kLatencyMs = 50;

using Steady = std::chrono::steady_clock;
// The duration counts in double, so fractions of a millisecond survive; the steady clock keeps a
// change of the system time out of the result.
double msBetween(Steady::time_point from, Steady::time_point to) { return std::chrono::duration<double, std::milli>(to - from).count(); }

// Keeps the calling thread's event loop turning while it polls, which lets replies and the model's
// state move on during the wait. Returns false when the condition still does not hold after ms
// milliseconds.
bool waitFor(const std::function<bool()> &condition, int ms = 10000) { return QTest::qWaitFor(condition, ms); }

// The frames a socket read, with when each arrived; filled on the socket's
// thread, read on the main one.
struct Arrivals {
    // Each method takes the lock for itself, so count() followed by at() is two separate steps.
    // That holds together because frames only grow: an index below a count already seen stays
    // valid.
    std::mutex lock;
    std::vector<std::pair<QString, Steady::time_point>> frames;

    // The clock is read before anything else, so neither parsing nor waiting for the lock is
    // charged to the press.
    void add(const QString &text)
    {
        const auto at = Steady::now();
        // With exceptions switched off, malformed text yields a discarded value that is not an
        // object; such a frame is still stored, with an empty name.
        const json frame = json::parse(text.toStdString(), nullptr, false);
        QString name;
        if (frame.is_object() && frame.contains("Data") && frame["Data"].is_object()) {
            const json &data = frame["Data"];
            // Takes Name, then Command, then an empty string: a Data of {"Command": "PlayPause"}
            // is stored as PlayPause. The name matters only to the order check at the end; the
            // timed loops go by the count.
            name = QString::fromStdString(data.value("Name", data.value("Command", std::string())));
        }
        const std::lock_guard guard(lock);
        frames.emplace_back(name, at);
    }
    std::size_t count()
    {
        const std::lock_guard guard(lock);
        return frames.size();
    }
    // Returns a copy made under the lock, since a later add() may move the vector's contents. An
    // index not yet filled throws, so callers wait on count() first.
    std::pair<QString, Steady::time_point> at(std::size_t i)
    {
        const std::lock_guard guard(lock);
        return frames.at(i);
    }
};

// A thread holding the target clients' sockets.
struct TargetThread {
    QThread thread;
    // Does no work itself: it only gives run() an object that lives on this thread.
    QObject anchor;
    TargetThread()
    {
        thread.setObjectName(QStringLiteral("target"));
        anchor.moveToThread(&thread);
        thread.start();
    }
    ~TargetThread()
    {
        // A QThread must not be destroyed while it runs, so the event loop is told to end and the
        // destructor blocks until it has.
        thread.quit();
        thread.wait();
    }
    // Blocks until f has finished on the target thread, so f may capture the caller's locals by
    // reference and they can be read straight afterwards. Calling it from the target thread itself
    // would deadlock.
    template <typename F> void run(F &&f) { QMetaObject::invokeMethod(&anchor, std::forward<F>(f), Qt::BlockingQueuedConnection); }
};

// One step of the plan that both sides replay. The level counts only for volume; the panel side
// then ignores command, while the bare side sends it as the command's name.
struct Press {
    enum Kind { arrow, playPause, volume } kind;
    QString command;
    int level = 0;
};

std::vector<Press> presses()
{
    static const char *arrows[] = {"MoveUp", "MoveRight", "MoveDown", "MoveLeft"};
    std::vector<Press> out;
    for (int i = 0; i < kRounds; ++i) {
        out.push_back({Press::arrow, QString::fromLatin1(arrows[i % 4])});
        out.push_back({Press::playPause, QStringLiteral("PlayPause")});
        // Levels stay within 10 to 99: round 12 gives 10 + 84 = 94, round 13 gives 10 + 91 % 90 =
        // 11. As 7 and 90 share no factor, no level repeats within the 60 rounds.
        out.push_back({Press::volume, QStringLiteral("SetVolume"), 10 + (i * 7) % 90});
    }
    return out;
}

int fail(const char *why)
{
    std::printf("remote_latency: %s\n", why);
    return 1;
}

} // namespace

// The panel's presses, the bare requests and the quick burst run one after another against the
// same server and target thread, so the two sides do not compete for them. A step that fails ends
// the run with code 1.
int main(int argc, char **argv)
{
    // Has to be set before QGuiApplication is built, which reads it to pick the platform;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    ThreadedFakeServer server;
    if (!server.start())
        return fail("the fake server did not start");
    // Created on the server's thread and released there by hand at the end, while the server is
    // still running.
    std::unique_ptr<FakeSocketEndpoint> sockets;
    QString base, controller, controllerToken, targetToken, bareToken;
    server.run([&] {
        FakeMediaServer &s = server.server();
        sockets = std::make_unique<FakeSocketEndpoint>(s.http());
        sockets->serveSessionsOf(s);
        base = s.baseUrl();
        controller = s.demoUserId();
        controllerToken = s.issueToken(controller);
        const QString targetUser = s.addHiddenUser(QStringLiteral("target"));
        targetToken = s.issueToken(targetUser);
        bareToken = s.issueToken(targetUser);
        // The target belongs to another user than the controller, so the controlling user needs
        // this right.
        s.mergeUserPolicy(QStringLiteral("demo"), json{{"EnableRemoteControlOfOtherUsers", true}});
    });

    // The target client (capabilities posted, socket open) and the bare
    // reference's socket, both on the target thread.
    TargetThread target;
    Arrivals ours, bare;
    std::unique_ptr<FakeRemoteClient> client;
    std::unique_ptr<QWebSocket> bareSocket;
    bool connected = false;
    target.run([&] {
        FakeRemoteClient::Device device;
        device.supportedCommands = {"MoveUp", "MoveDown", "MoveLeft", "MoveRight", "Select", "SetVolume"};
        client = std::make_unique<FakeRemoteClient>(base, FakeFlavour::jellyfin, targetToken, device);
        // With the client as context object the lambda runs on the target thread, so arrival is
        // stamped there and not after a hop to the main thread. Frames that come in while
        // connecting are recorded too, which is why later code compares with a count taken just
        // before each press.
        QObject::connect(client.get(), &FakeRemoteClient::frameReceived, client.get(),
                         [&ours](const QString &text) { ours.add(text); });
        // The client connects before the bare socket is opened; the session lookup below depends
        // on this order.
        connected = client->connectAndWait();
        bareSocket = std::make_unique<QWebSocket>();
        QObject::connect(bareSocket.get(), &QWebSocket::textMessageReceived, bareSocket.get(),
                         [&bare](const QString &text) { bare.add(text); });
        QString address = base;
        address.replace(0, 4, QStringLiteral("ws"));
        QEventLoop loop;
        QObject::connect(bareSocket.get(), &QWebSocket::connected, &loop, &QEventLoop::quit);
        bareSocket->open(QUrl(address + QStringLiteral("/socket?api_key=") + bareToken));
        // Bounds the wait: if the socket has not connected after 10 s the loop ends anyway, and
        // the state check below turns that into a failure.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        connected = connected && bareSocket->state() == QAbstractSocket::ConnectedState;
    });
    if (!connected)
        return fail("the target sockets did not connect");
    QString targetSession, bareSession;
    server.run([&] {
        // Position 0 is taken as the client and position 1 as the bare socket, which relies on the
        // connections being listed in the order they were opened.
        const QList<FakeSocketEndpoint::Connection> open = sockets->connections();
        targetSession = FakeMediaServer::liveSessionId(open.at(0).id);
        bareSession = FakeMediaServer::liveSessionId(open.at(1).id);
    });

    // Ours: the panel's state over a client of the controlling user.
    const DeviceInfo device{QStringLiteral("bench-panel"), QStringLiteral("Bench PC"), QStringLiteral("TarvoTV"),
                            QStringLiteral("0.1.0")};
    std::shared_ptr<MediaServerClient> panelClient = std::make_shared<JellyfinMediaServerClient>(base, device);
    panelClient->setUserId(controller);
    panelClient->setAccessToken(controllerToken);
    RemoteControlModel model([panelClient] { return panelClient; }, nullptr, Clock::system());
    if (!waitFor([&] { return !model.loading() && !model.sessions().isEmpty(); }))
        return fail("the panel listed no session");
    // The target is looked up by session id, because the bare socket has a session on the same
    // server and the position in the list proves nothing.
    int index = -1;
    for (int i = 0; i < model.sessions().size(); ++i)
        if (model.sessions().at(i).id == targetSession)
            index = i;
    if (index < 0)
        return fail("the panel did not list the target");
    model.select(index);

    std::vector<double> ourTimes, bareTimes;
    const std::vector<Press> plan = presses();
    for (const Press &press : plan) {
        // Waits before the clock starts, so the rest of the previous command is not charged to
        // this press.
        if (!waitFor([&] { return !model.busy(); }))
            return fail("a transport command never finished");
        // The count before the press is also the index of the next frame: with 5 frames stored,
        // the loop waits for a sixth and reads frames.at(5).
        const std::size_t before = ours.count();
        const auto start = Steady::now();
        if (press.kind == Press::arrow)
            model.navigate(press.command);
        else if (press.kind == Press::playPause)
            model.transport(press.command);
        else
            model.volumeReleased(press.level);
        if (!waitFor([&] { return ours.count() > before; }))
            return fail("a press never reached the target");
        // Ends at the stamp taken on the target thread, not at the moment the wait above noticed
        // the frame.
        ourTimes.push_back(msBetween(start, ours.at(before).second));
    }

    // The reference: the same requests from a bare network access manager.
    QNetworkAccessManager network;
    const QByteArray authorization = QStringLiteral("MediaBrowser Client=\"Bench\", Device=\"Bench\", DeviceId=\"bench-bare\", "
                                                    "Version=\"0.1.0\", Token=\"%1\"")
                                         .arg(controllerToken)
                                         .toUtf8();
    for (const Press &press : plan) {
        QNetworkRequest request;
        QByteArray body;
        // Play/pause has a path of its own and an empty body. Arrows and volume share /Command
        // with a JSON body, and the level travels as a string: round 1 sends Name SetVolume with
        // Volume "17".
        if (press.kind == Press::playPause) {
            request.setUrl(QUrl(base + QStringLiteral("/Sessions/%1/Playing/PlayPause").arg(bareSession)));
        } else {
            request.setUrl(QUrl(base + QStringLiteral("/Sessions/%1/Command").arg(bareSession)));
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
            json command = {{"Name", press.command.toStdString()}};
            if (press.kind == Press::volume)
                command["Arguments"] = {{"Volume", std::to_string(press.level)}};
            body = QByteArray::fromStdString(command.dump());
        }
        request.setRawHeader("Authorization", authorization);
        const std::size_t before = bare.count();
        const auto start = Steady::now();
        QNetworkReply *reply = network.post(request, body);
        // Also waits for the reply, so that no request is still open when the next one starts; the
        // recorded time still ends at the frame.
        if (!waitFor([&] { return bare.count() > before && reply->isFinished(); }))
            return fail("a bare request never reached the bare socket");
        bareTimes.push_back(msBetween(start, bare.at(before).second));
        reply->deleteLater();
    }

    // Eight quick arrows on a slow server keep their order.
    server.run([&] { server.server().http().setLatency(kLatencyMs); });
    const std::size_t before = ours.count();
    const QStringList arrows = {"MoveUp", "MoveRight", "MoveDown", "MoveLeft", "MoveUp", "MoveLeft", "MoveDown", "MoveRight"};
    // The eight presses go out without a wait in between, unlike in the timed loop, so the order
    // has to hold while earlier ones may still be under way.
    const auto start = Steady::now();
    for (const QString &arrow : arrows)
        model.navigate(arrow);
    const bool arrived = waitFor([&] { return ours.count() >= before + std::size_t(arrows.size()); });
    const double lastAfter = arrived ? msBetween(start, ours.at(before + arrows.size() - 1).second) : 0;
    QStringList order;
    // Lists whatever has arrived, even after a timeout, so the printed line shows what is missing.
    // A surplus frame makes the list longer than the eight arrows and the comparison fails.
    for (std::size_t i = before; i < ours.count(); ++i)
        order << ours.at(i).first;
    const bool inOrder = arrived && order == arrows;

    // The panel is closed first, while both ends of its connection still exist.
    model.close();
    target.run([&] {
        // Both sockets were created on the target thread and are tied to it, so they are destroyed
        // there, before TargetThread stops the thread.
        client.reset();
        bareSocket.reset();
    });
    server.run([&] { sockets.reset(); });

    const double p50 = bench::percentile(ourTimes, 0.5), p95 = bench::percentile(ourTimes, 0.95);
    const double bareP50 = bench::percentile(bareTimes, 0.5), bareP95 = bench::percentile(bareTimes, 0.95);
    std::printf("allocator: %s\n", qPrintable(bench::allocatorName()));
    std::printf("presses: %zu (navigation, play/pause and SetVolume, %d each)\n", ourTimes.size(), kRounds);
    std::printf("panel press -> target frame: p50 %.2f ms, p95 %.2f ms\n", p50, p95);
    std::printf("bare POST -> bare socket frame: p50 %.2f ms, p95 %.2f ms\n", bareP50, bareP95);
    std::printf("8 quick arrows at %d ms server latency: %s, the last after %.1f ms (%s)\n", kLatencyMs,
                inOrder ? "in order" : "NOT in order", lastAfter, qPrintable(order.join(QLatin1Char(' '))));
    std::printf("ratio p95/bare_p95: %.2f\n", bareP95 > 0 ? p95 / bareP95 : 0.0);
    // Only the order of the burst decides the code here; a slow ratio is printed but does not fail
    // the run.
    return inOrder ? 0 : 1;
}
