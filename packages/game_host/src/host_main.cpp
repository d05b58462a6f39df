// tarvo-game-host: runs one libretro core for the application, which starts
// it with the name of a local socket to connect to. Methods arrive as CBOR
// maps {"id", "method", "args"} and are answered {"id", "result"} or
// {"id", "error": {"code", "message"}}; events go out as {"event", ...}.
// Frames go to shared memory. A core that crashes ends only this process.

#include "game_host/frame_channel.h"
#include "game_host/frame_pacer.h"
#include "game_host/game_session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QTimer>

#include <SDL.h>

#include <cstdio>
#include <memory>

using namespace tarvo::gamehost;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString socketName;
    SessionOptions options;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--socket") && i + 1 < args.size())
            socketName = args[++i];
        else if (args[i] == QLatin1String("--unthrottled"))
            options.unthrottled = true;
        else if (args[i] == QLatin1String("--no-audio"))
            options.audioOutput = false;
    }
    if (socketName.isEmpty()) {
        std::fprintf(stderr, "usage: tarvo-game-host --socket NAME [--unthrottled] [--no-audio]\n");
        return 2;
    }
    options.sessionName = QString::number(QCoreApplication::applicationPid());

    QLocalSocket socket;
    socket.connectToServer(socketName);
    if (!socket.waitForConnected(10000)) {
        std::fprintf(stderr, "[host] cannot reach %s\n", qPrintable(socketName));
        return 3;
    }
    const auto send = [&socket](const QVariantMap &message) { socket.write(encodeMessage(message)); };
    GameSession session(options, send);
    MessageReader reader;
    // One frame per shot, each shot aimed at the next frame's due time.
    QTimer frames;
    frames.setTimerType(Qt::PreciseTimer);
    frames.setSingleShot(true);
    QElapsedTimer clock;
    clock.start();
    FramePacer pacer;
    const auto pace = [&] {
        if (session.running()) {
            const qint64 period = session.frameIntervalNs();
            if (!frames.isActive() || period != pacer.periodNs()) {
                pacer.start(clock.nsecsElapsed(), period);
                frames.start(int(period / 1'000'000));
            }
        } else {
            frames.stop();
        }
    };
    QObject::connect(&frames, &QTimer::timeout, [&] {
        if (!options.unthrottled) {
            session.runFrame();
            socket.flush();
            if (session.running())
                frames.start(pacer.next(clock.nsecsElapsed()));
            return;
        }
        // Unthrottled: a few milliseconds of frames per turn of the event
        // loop, so that calls still get their answers in between.
        QElapsedTimer turn;
        turn.start();
        do {
            session.runFrame();
        } while (session.running() && turn.nsecsElapsed() < 4'000'000);
        socket.flush();
        if (session.running())
            frames.start(0);
    });
    QObject::connect(&socket, &QLocalSocket::readyRead, [&] {
        if (!reader.append(socket.readAll())) {
            std::fprintf(stderr, "[host] bad message; closing\n");
            QCoreApplication::exit(4);
            return;
        }
        while (auto message = reader.next()) {
            const QVariant id = message->value(QStringLiteral("id"));
            const QString method = message->value(QStringLiteral("method")).toString();
            QVariantMap reply{{QStringLiteral("id"), id}};
            try {
                reply.insert(QStringLiteral("result"), session.call(method, message->value(QStringLiteral("args")).toMap()));
            } catch (const HostError &e) {
                reply.insert(QStringLiteral("error"), QVariantMap{{QStringLiteral("code"), e.code()},
                                                                  {QStringLiteral("message"), QString::fromUtf8(e.what())}});
            } catch (const std::exception &e) {
                reply.insert(QStringLiteral("error"), QVariantMap{{QStringLiteral("code"), QStringLiteral("host_error")},
                                                                  {QStringLiteral("message"), QString::fromUtf8(e.what())}});
            }
            send(reply);
        }
        socket.flush();
        pace();
    });
    QObject::connect(&socket, &QLocalSocket::disconnected, &app, [] { QCoreApplication::exit(0); });
    const int code = app.exec();
    session.call(QStringLiteral("stop"), {});
    SDL_Quit();
    return code;
}
