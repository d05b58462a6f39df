#pragma once

// The remote control sheet: the other controllable sessions of the signed-in
// server, refreshed every 5 s, and the panel of the selected one. Navigation
// goes through a command queue, volume through a collapsing sender, transport
// one command at a time, typed search text through a search sender. Nothing
// goes out once the account the sheet opened with has changed. The server
// socket's session events refresh the list at once (an ended session is
// deselected before the answer); while the application is hidden or
// suspended nothing is sent.

#include "async_support/flow_guard.h"
#include "server_core/models/server_websocket_message.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <Qt>
#include <QtQml/qqmlregistration.h>

#include "data/remote/remote_sessions.h"

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class MediaServerClient;
class RemoteCommandQueue;
class RemoteSearchSender;
class RemoteVolumeSender;
class SnackBarQueue;
class SocketHandler;
class Timer;

class RemoteControlModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by CastServices.openRemoteControl")
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QVariantList sessions READ sessionRows NOTIFY changed)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY changed)
    Q_PROPERTY(QVariantMap panel READ panel NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText NOTIFY searchChanged)
    Q_PROPERTY(bool searchOpen READ searchOpen NOTIFY searchChanged)
    Q_PROPERTY(QString searchError READ searchError NOTIFY searchChanged)
    Q_PROPERTY(bool searchLive READ searchLive NOTIFY searchChanged)
    Q_PROPERTY(bool searchConnected READ searchConnected NOTIFY searchChanged)
    Q_PROPERTY(bool searchFinishing READ searchFinishing NOTIFY searchChanged)

public:
    using CurrentClient = std::function<std::shared_ptr<MediaServerClient>()>;
    // The socket's messages and the application's state are followed when
    // given (the application's own state otherwise: setApplicationState).
    RemoteControlModel(CurrentClient currentClient, SnackBarQueue *snackBars, std::shared_ptr<Clock> clock,
                       SocketHandler *socket = nullptr, QObject *parent = nullptr);
    ~RemoteControlModel() override;

    static constexpr int refreshMs = 5000;
    static constexpr int typingPauseMs = 200;

    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    bool busy() const { return m_busy; }
    QVariantList sessionRows() const;
    int selectedIndex() const;
    // The selected session's controls: what is offered and what it shows.
    QVariantMap panel() const;
    const QList<RemoteSession> &sessions() const { return m_sessions; }

    Q_INVOKABLE void reload();
    Q_INVOKABLE void select(int index);
    Q_INVOKABLE void navigate(const QString &command);
    Q_INVOKABLE void transport(const QString &command);
    // The seek slider released at a fraction of the runtime.
    Q_INVOKABLE void seekToFraction(double fraction);
    Q_INVOKABLE void volumeDragged(double level);
    Q_INVOKABLE void volumeReleased(double level);
    Q_INVOKABLE void volumeCommand(const QString &command);
    Q_INVOKABLE void openSearch();
    Q_INVOKABLE void setSearchText(const QString &text);
    Q_INVOKABLE void finishSearch();
    // After a failed send: sends again, finishing when the failed send was
    // the final one or typing is not live.
    Q_INVOKABLE void retrySearch();
    Q_INVOKABLE void closeSearch();
    Q_INVOKABLE void close();

    // A message of the server's socket: session starts and stops, an ended
    // session and commands addressed to this device refresh the list.
    void handleServerMessage(const ServerWebSocketMessage &message);
    // Hidden or suspended: the senders close and nothing is sent until the
    // application is active again (then the list is refreshed). Losing the
    // focus (inactive) changes nothing.
    void setApplicationState(Qt::ApplicationState state);
    bool paused() const { return m_paused; }

    QString searchText() const { return m_searchText; }
    bool searchOpen() const { return m_searchOpen; }
    // The session typed into is still listed (and the account unchanged);
    // while it is not, nothing is sent, and a fresh sender starts when it is back.
    bool searchConnected() const { return m_searchConnected; }
    bool searchFinishing() const { return m_searchFinishing; }
    QString searchError() const { return m_searchError; }
    bool searchLive() const { return m_searchLive; }

    // "1:01:01", "09:59".
    static QString ticksToTime(qint64 ticks);
    static QString platformIcon(const QString &client);

signals:
    void changed();
    void searchChanged();
    void searchFinished();

private:
    // The session's client is another instance of this application (live typing).
    bool isThisApplication(const QString &client) const;
    friend struct RemoteControlFlows;
    bool sameAccount() const;
    // The account changed or signed out: no sessions, nothing selected or pending.
    void forgetSessions();
    void refresh();
    void applyLoad(QList<RemoteSession> sessions);
    void loadFailed(const QString &error);
    void cancelNavigation();
    void cancelVolume();
    void sendVolume(const QString &command, std::optional<int> volume);
    void tell(std::exception_ptr error);
    void startSearchSender(bool open);
    void setSearchConnected(bool connected);
    void sendSearch(bool finish);
    const RemoteSession *selected() const;
    QString selectedId() const;

    CurrentClient m_currentClient;
    QPointer<SnackBarQueue> m_snackBars;
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<MediaServerClient> m_client; // the account the panel was opened for
    QString m_userId;
    QString m_deviceId;
    // The name this application reports as its client, without its platform.
    QString m_applicationName;
    QList<RemoteSession> m_sessions;
    std::optional<RemoteSession> m_selected;
    bool m_loading = true;
    bool m_failed = false;
    bool m_loadInFlight = false;
    bool m_busy = false;
    bool m_closed = false;
    bool m_paused = false;
    std::unique_ptr<Timer> m_refresh;
    std::unique_ptr<RemoteCommandQueue> m_navigation;
    std::unique_ptr<RemoteVolumeSender> m_volume;
    FlowGeneration m_volumes; // a volume change's answer counts while it is the latest
    std::optional<double> m_pendingVolume;
    std::unique_ptr<Timer> m_volumeSettle;
    std::optional<double> m_seekDrag;
    std::unique_ptr<RemoteSearchSender> m_searchSender;
    std::unique_ptr<Timer> m_typingPause;
    QString m_searchText;
    QString m_lastSentText;
    QString m_searchError;
    QString m_searchSessionId;
    QString m_searchDeviceKey;
    bool m_searchLive = false;
    bool m_searchOpen = false;
    bool m_searchConnected = true;
    bool m_searchFinishing = false;
    bool m_searchFinishPending = false;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
