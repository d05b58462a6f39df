#pragma once

#include "data/models/play_request.h"

#include "data/models/aggregated_item.h"

#include <QCoroTask>
#include <QObject>
#include <QList>
#include <QMetaType>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tarvo {

// The receiving side of remote text input into the search screen. Made open,
// waiting for its screen, with the sender's input id (or none), an empty text
// and last revision -1; the search screen attaches to it.
class RemoteSearchSession {
public:
    using Arguments = QList<std::pair<QString, QString>>;
    using Apply = std::function<void(const QString &text)>;

    virtual ~RemoteSearchSession() = default;
    virtual bool isOpen() const = 0;
    virtual bool waitingForScreen() const = 0;
    // Takes "String", checked against "VelkoraInputId" and "VelkoraRevision".
    virtual void receive(const Arguments &arguments) = 0;
    virtual void close() = 0;
    // The screen's hand: while open, called at once with the text so far and
    // then with each new text.
    virtual void attach(Apply apply) = 0;
};

// Remote typing as another client of the server sends it: the latest text.
// A text tagged with an input id is accepted only from the sender that opened
// the session (a plain session takes no tagged text) and only with a revision
// above the last one; an untagged text is always accepted.
class RemoteTextSession : public RemoteSearchSession {
public:
    explicit RemoteTextSession(std::optional<QString> inputId) : m_inputId(std::move(inputId)) {}
    bool isOpen() const override { return m_open; }
    bool waitingForScreen() const override { return m_open && !m_apply; }
    void receive(const Arguments &arguments) override;
    void close() override
    {
        m_open = false;
        m_apply = nullptr;
    }
    void attach(Apply apply) override;
    const std::optional<QString> &inputId() const { return m_inputId; }
    const QString &text() const { return m_text; }
    qint64 lastRevision() const { return m_revision; }

private:
    std::optional<QString> m_inputId;
    QString m_text;
    qint64 m_revision = -1;
    bool m_open = true;
    Apply m_apply;
};

// The playback core as remote-control commands reach it. Each default does
// nothing, so remote commands are safe before a player exists.
class RemotePlaybackControl {
public:
    virtual ~RemotePlaybackControl() = default;
    virtual bool hasEngine() const { return false; }
    // The engine's own playing flag when there is an engine, else the player state's.
    virtual bool isPlaying() const { return false; }
    // 0 to 100.
    virtual double volume() const { return 0; }
    // Sets the engine's volume and reports the volume state to the server at once
    // (muted exactly when the volume is 0).
    virtual QCoro::Task<void> setVolume(double) { co_return; }
    virtual void pause() {}
    virtual void resume() {}
    // Stops and reports the current item; not user-initiated.
    virtual QCoro::Task<void> stop() { co_return; }
    virtual void seekToMs(qint64) {}
    virtual qint64 positionMs() const { return 0; }
    virtual qint64 durationMs() const { return 0; }
    virtual void next() {}
    virtual void previous() {}
    virtual void changeAudioTrack(int) {}
    virtual void changeSubtitleTrack(int) {}
    virtual void disableSubtitles() {}
    virtual void toggleShuffle() {}
    virtual bool shuffled() const { return false; }
    virtual void toggleRepeat() {}
    virtual int repeatMode() const { return 0; } // 0 none, 1 all, 2 one
    // Starts a new queue through the play-start service.
    virtual void play(PlayRequest /*request*/) {}
    // Right after the current queue item.
    virtual void insertNext(const AggregatedItem &) {}
    virtual void addItems(QList<AggregatedItem>) {}
    virtual qint64 skipForwardMs() const { return 30000; }
    virtual qint64 skipBackMs() const { return 10000; }
    virtual bool liveTvDirectPlay() const { return false; }
};

enum class RemoteKey { up, down, left, right, select, back };

// The screens as remote-control commands reach them: the router, overlays,
// focus, notifications and the screensaver. Each default does nothing.
class RemoteUiControl {
public:
    virtual ~RemoteUiControl() = default;

    // The path of the router's current location.
    virtual QString currentPath() const { return {}; }
    virtual bool isPlayerRoute(const QString &path) const { return path.startsWith(QLatin1String("/player")); }
    // Replaces the whole route stack.
    virtual void go(const QString &) {}
    // The search session, when given, travels as the route's extra value.
    virtual void push(const QString &, std::shared_ptr<RemoteSearchSession> = {}) {}
    virtual void replace(const QString &, std::shared_ptr<RemoteSearchSession> = {}) {}
    // Pops dialogs and menus above the current page and closes every overlay
    // sheet; completes once they are gone.
    virtual QCoro::Task<void> closeOverlays() { co_return; }
    // Closes the topmost on-screen keyboard; whether one was open.
    virtual bool closeKeyboard() { return false; }
    // Dismisses a visible screensaver and counts an interaction.
    virtual void wakeScreen() {}
    // A synthetic press and release; true when a focused control handled it.
    virtual bool tapKey(RemoteKey) { return false; }
    virtual void activatePrimaryFocus() {}
    // Pops the root navigator's top route when it can.
    virtual bool popRoute() { return false; }
    // A system notification; false when notifications are not available.
    virtual QCoro::Task<bool> showSystemNotification(QString, QString) { co_return false; }
    // An in-app floating notification (nothing without a window).
    virtual void showFloatingNotification(const QString &, const QString &) {}
    virtual QString defaultMessageTitle() const { return QStringLiteral("Remote message"); }
    virtual void toggleFullscreen() {}
    virtual std::shared_ptr<RemoteSearchSession> createSearchSession(std::optional<QString> inputId)
    {
        return std::make_shared<RemoteTextSession>(std::move(inputId));
    }
};

} // namespace tarvo

Q_DECLARE_METATYPE(std::shared_ptr<tarvo::RemoteSearchSession>)
