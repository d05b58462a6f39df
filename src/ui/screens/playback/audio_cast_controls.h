#pragma once

// The music player's cast controls: the target of the moment (its kind,
// name and status line), handing the queue to a target the user picks, the
// target's volume and its transport rows. Failures become snack bar texts.

#include "data/models/aggregated_item.h"
#include "util/models/property_notifier.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {

class PlaybackManager;

// Kinds of cast targets; on the desktop only server sessions become active.
namespace AudioCastKind {
Q_NAMESPACE
QML_ELEMENT
enum Kind { None, ServerSession, GoogleCast, AirPlay, Dlna };
Q_ENUM_NS(Kind)
} // namespace AudioCastKind

// The cast target of the moment and what can be done with it.
class AudioCastService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual AudioCastKind::Kind activeKind() const = 0;
    // "playing" or "paused" of a server session; empty when unknown.
    virtual QString remoteState() const = 0;
    virtual qint64 remotePositionTicks() const = 0;
    virtual std::optional<double> remoteVolume() const = 0;
    // Shown at once (the slider follows the finger).
    virtual void setShownVolume(std::optional<double> volume) = 0;
    virtual QCoro::Task<std::optional<double>> readVolume() = 0;
    virtual QCoro::Task<void> writeVolume(double volume) = 0;
    enum class Action { play, pause, syncPosition, stop };
    virtual QCoro::Task<void> run(Action action, qint64 localPositionTicks) = 0;
    // Lets the user pick a target and plays there; reports its own outcome.
    struct PlayRequest {
        explicit PlayRequest(AggregatedItem what) : item(std::move(what)) {}
        AggregatedItem item;
        qint64 positionTicks = 0;
        QStringList queueIds; // empty: the item alone
        std::optional<int> audioStreamIndex;
        std::optional<int> subtitleStreamIndex;
    };
    virtual QCoro::Task<void> pickAndPlay(PlayRequest request) = 0;

signals:
    void changed();
};

class AudioCastControls : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of AudioPlayerState")

    // Kind, name and volume row change together.
    Q_PROPERTY(AudioCastKind::Kind kind READ kind NOTIFY kindChanged)
    Q_PROPERTY(QString name READ name NOTIFY kindChanged)
    Q_PROPERTY(bool hasVolume READ hasVolume NOTIFY kindChanged)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY statusLineChanged)
    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)
    Q_PROPERTY(bool volumeKnown READ volumeKnown NOTIFY volumeChanged)

public:
    enum class Action { Play, Pause, SyncPosition, Stop };
    Q_ENUM(Action)

    AudioCastControls(std::shared_ptr<PlaybackManager> manager, std::shared_ptr<AudioCastService> cast,
                      QObject *parent = nullptr);
    ~AudioCastControls() override;

    AudioCastKind::Kind kind() const;
    QString name() const;
    bool hasVolume() const;
    QString statusLine() const;
    double volume() const;
    bool volumeKnown() const;

    // The picker gets the current entry, its position and tracks, and the
    // queue from it on when it holds two items or more.
    Q_INVOKABLE void castToDevice();
    Q_INVOKABLE void refreshVolume();
    Q_INVOKABLE void setVolume(double volume);
    Q_INVOKABLE void run(Action action);

signals:
    void kindChanged();
    void statusLineChanged();
    void volumeChanged();
    // A snack bar's text.
    void messageRequested(const QString &text);

private:
    QCoro::Task<void> castFlow(AudioCastService::PlayRequest request);
    QCoro::Task<void> readVolume();
    QCoro::Task<void> writeVolume(double volume);
    QCoro::Task<void> actionFlow(AudioCastService::Action action, qint64 ticks, QString name);

    std::shared_ptr<PlaybackManager> m_manager;
    std::shared_ptr<AudioCastService> m_cast;
    PropertyNotifier m_notifier{this};
    FlowGeneration m_lifetime;
};

} // namespace tarvo
