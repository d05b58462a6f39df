#pragma once

// The dashboard's live sessions: SessionsPoller keeps the server's session
// list current (every 30 s and on the socket's session events, one request at
// a time), SessionRemote keeps one session current (every 5 s) and sends it
// commands, one at a time.

#include "data/remote/remote_sessions.h"

#include <async_support/flow_guard.h>
#include <server_core/models/server_websocket_message.h>

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class MediaServerClient;
class SocketHandler;
class Timer;

// Whether a socket message makes the session list worth reading again.
bool refreshesSessionList(const ServerWebSocketMessage &message);

class SessionsPoller : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kInterval{30};

    struct Collaborators {
        // The active server's client at the moment a request goes out; null: none.
        std::function<std::shared_ptr<MediaServerClient>()> activeClient;
        Clock *clock = nullptr;
        // Its session events; none: the timer alone.
        SocketHandler *socket = nullptr;
    };
    explicit SessionsPoller(Collaborators collaborators, QObject *parent = nullptr);
    ~SessionsPoller() override;

    // Loads at once, then on every tick and listed event until stop().
    void start();
    // Nothing is asked afterwards and a reply still out changes nothing.
    void stop();
    // One load, unless one is out.
    void load();

    const QList<RemoteSession> &sessions() const { return m_sessions; }
    bool isLoading() const { return m_loading; }
    bool failed() const { return m_failed; }
    // A request is out.
    bool isRequesting() const { return m_inFlight; }

signals:
    void changed();

private:
    QCoro::Task<void> fetch();

    Collaborators m_c;
    QList<RemoteSession> m_sessions;
    bool m_loading = true;
    bool m_failed = false;
    bool m_inFlight = false;
    std::unique_ptr<Timer> m_timer;
    QMetaObject::Connection m_events;
    FlowGeneration m_running;
};

class SessionRemote : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kInterval{5};

    struct Collaborators {
        std::function<std::shared_ptr<MediaServerClient>()> activeClient;
        Clock *clock = nullptr;
    };
    SessionRemote(Collaborators collaborators, RemoteSession shown, QObject *parent = nullptr);
    ~SessionRemote() override;

    // Refreshes every 5 s from 5 s on; a tick is skipped while the last refresh is out.
    void start();
    void stop();

    const RemoteSession &session() const { return m_session; }
    bool isBusy() const { return m_busy; }

    // The play-state commands ("PlayPause", "NextTrack", ...) and the general
    // commands ("Mute", "VolumeUp", "GoHome", ...); dropped while one is out.
    void sendPlayState(const QString &command);
    void seekTo(double fraction);
    void sendGeneral(const QString &command);
    // Mute or Unmute, from the shown state.
    void toggleMute();
    void setVolume(int percent);
    // The text trimmed; a blank one sends nothing.
    void sendMessage(const QString &text);

signals:
    void changed();
    // A command failed: "Command failed: " and the reason.
    void commandFailed(const QString &text);

private:
    QCoro::Task<void> refresh();
    QCoro::Task<void> run(std::function<QCoro::Task<void>(std::shared_ptr<MediaServerClient>)> action);
    void runCommand(std::function<QCoro::Task<void>(std::shared_ptr<MediaServerClient>)> action);

    Collaborators m_c;
    RemoteSession m_session;
    bool m_busy = false;
    bool m_refreshing = false;
    std::unique_ptr<Timer> m_timer;
    FlowGeneration m_running;
};

} // namespace tarvo
