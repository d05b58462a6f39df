#pragma once

// What the cast sheets and the cast mini player read and call: the target
// sheet of one play-to request, and the active target's state and commands.

#include "ui/components/cast/cast_picker.h"
#include "ui/components/cast/remote_control_model.h"

#include "async_support/flow_guard.h"

#include <qml_singletons/qml_singletons.h>

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class CastDiscovery;
class CastService;
class MediaServerClient;
class MediaServerClientFactory;
class RemoteControlModel;
class PlaybackManager;
class SnackBarQueue;
class SocketHandler;

// One open target sheet: the targets found so far, sorted by kind (remote
// sessions first) and within a kind in arrival order, and whether discovery
// has ended. Closing it with a row chooses that target; any other close
// chooses none.
class CastPickerSheet : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the cast picker")
    Q_PROPERTY(QVariantList targets READ targetRows NOTIFY targetsChanged)
    Q_PROPERTY(bool done READ done NOTIFY doneChanged)
    Q_PROPERTY(bool searching READ searching NOTIFY targetsChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY targetsChanged)

public:
    explicit CastPickerSheet(std::unique_ptr<CastDiscovery> discovery, QObject *parent = nullptr);
    ~CastPickerSheet() override;

    // Rows of {"title", "subtitle", "kind", "icon"}.
    QVariantList targetRows() const;
    const QList<CastTarget> &targets() const { return m_targets; }
    bool done() const { return m_done; }
    bool searching() const { return !m_done && m_targets.isEmpty(); }
    bool empty() const { return m_done && m_targets.isEmpty(); }
    const std::optional<CastTarget> &chosen() const { return m_chosen; }
    bool isClosed() const { return m_closed; }

    Q_INVOKABLE void choose(int row);
    Q_INVOKABLE void dismiss();

signals:
    void targetsChanged();
    void doneChanged();
    void closed();

private:
    void add(const CastTarget &target);
    void finish();

    std::unique_ptr<CastDiscovery> m_discovery;
    QList<CastTarget> m_targets;
    std::optional<CastTarget> m_chosen;
    bool m_done = false;
    bool m_closed = false;
};

class CastServices : public QmlServices<CastServices>, public CastPicker {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    Q_PROPERTY(int kind READ kindValue NOTIFY activeChanged)
    Q_PROPERTY(QString kindLabel READ kindLabel NOTIFY activeChanged)
    Q_PROPERTY(QString kindIcon READ kindIcon NOTIFY activeChanged)
    Q_PROPERTY(QString title READ title NOTIFY activeChanged)
    Q_PROPERTY(QString itemKey READ itemKey NOTIFY activeChanged)
    Q_PROPERTY(bool isSession READ isSession NOTIFY activeChanged)
    Q_PROPERTY(bool hasVolumeTile READ hasVolumeTile NOTIFY activeChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY stateChanged)
    Q_PROPERTY(double positionTicks READ positionTicks NOTIFY positionChanged)
    Q_PROPERTY(double runTimeTicks READ runTimeTicks NOTIFY activeChanged)
    Q_PROPERTY(bool volumeKnown READ volumeKnown NOTIFY volumeChanged)
    Q_PROPERTY(double volume READ volumeValue NOTIFY volumeChanged)
    Q_PROPERTY(QString volumeText READ volumeText NOTIFY volumeChanged)

public:
    using QmlServices::QmlServices;
    ~CastServices() override;

    void attach(std::shared_ptr<CastService> cast, std::shared_ptr<MediaServerClientFactory> clients,
                std::shared_ptr<PlaybackManager> playback, SnackBarQueue *snackBars);
    const std::shared_ptr<CastService> &service() const { return m_cast; }
    // The signed-in server's client, for the remote control sheet.
    void setCurrentClient(std::function<std::shared_ptr<MediaServerClient>()> currentClient)
    {
        m_currentClient = std::move(currentClient);
    }
    // The server socket whose session events the remote control sheet follows.
    void setSocket(SocketHandler *socket);
    // A new remote control sheet's state; it deletes itself when closed.
    Q_INVOKABLE tarvo::RemoteControlModel *openRemoteControl();

    // CastPicker
    QCoro::Task<void> showPlayTo(CastPlayArguments arguments, QPointer<QObject> screen) override;
    QCoro::Task<void> pauseLocalPlaybackForCastHandoff() override;
    bool castActive() const override;
    void changeCastVolumeBy(double delta) override;
    QString castKind() const override;

    bool active() const;
    int kindValue() const;
    QString kindLabel() const;
    QString kindIcon() const;
    QString title() const;
    QString itemKey() const;
    bool isSession() const;
    bool hasVolumeTile() const;
    bool playing() const;
    double positionTicks() const;
    double runTimeTicks() const;
    bool volumeKnown() const;
    double volumeValue() const;
    QString volumeText() const;

    // The full-controls sheet's header: the state word and the position.
    Q_INVOKABLE QString stateLine() const;
    Q_INVOKABLE void togglePlay();
    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void seekTo(double ticks);
    Q_INVOKABLE void changeVolume(double volume);
    // Rows of {"index", "title", "subtitle"} of the active item's audio or subtitle streams.
    Q_INVOKABLE QVariantList tracks(bool audio) const;
    // Plays the item again on the session from the current position with the track.
    Q_INVOKABLE void chooseTrack(bool audio, int index);

    // Hours, minutes and seconds of a position in ticks ("1:05", "1:00:00").
    static QString formatDuration(qint64 ticks);

signals:
    void pickerRequested(tarvo::CastPickerSheet *sheet);
    void activeChanged();
    void stateChanged();
    void positionChanged();
    void volumeChanged();

private:
    void doAction(QCoro::Task<void> task);
    void onRemoteError();

    std::shared_ptr<CastService> m_cast;
    std::shared_ptr<MediaServerClientFactory> m_clients;
    std::function<std::shared_ptr<MediaServerClient>()> m_currentClient;
    QPointer<SocketHandler> m_socket;
    std::shared_ptr<PlaybackManager> m_playback;
    QPointer<SnackBarQueue> m_snackBars;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
