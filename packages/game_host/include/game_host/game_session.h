#pragma once

// Runs one libretro core: the methods of the game control channel as calls
// with a map of arguments and a reply, and the host's events through a
// callback. The core is a plain library loaded by its path; a core that asks
// for hardware rendering is refused. libretro's callbacks carry no context,
// so one session at a time may run in a process.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <stdexcept>

namespace tarvo::gamehost {

// A failed call: its code ("load_failed", "bad_arguments", "no_game", ...) and message.
class HostError : public std::runtime_error {
public:
    HostError(QString code, const QString &message);
    const QString &code() const { return m_code; }

private:
    QString m_code;
};

struct SessionOptions {
    // Names the frame stream's shared memory (with the texture id).
    QString sessionName;
    // Runs frames as fast as the core goes instead of at its frame rate.
    bool unthrottled = false;
    // Plays sound through SDL (the dummy driver in tests); off: samples are only counted.
    bool audioOutput = true;
};

class GameSession {
public:
    using EventSink = std::function<void(const QVariantMap &event)>;

    GameSession(SessionOptions options, EventSink events);
    ~GameSession();
    GameSession(const GameSession &) = delete;
    GameSession &operator=(const GameSession &) = delete;

    // One channel method; throws HostError.
    QVariant call(const QString &method, const QVariantMap &args);
    // Runs one frame of the loaded core (the host's timer calls it).
    void runFrame();
    bool running() const;
    // Nanoseconds between frames at the core's rate (or 0 unthrottled).
    qint64 frameIntervalNs() const;

    struct Private;

private:
    std::unique_ptr<Private> d;
};

} // namespace tarvo::gamehost
