#pragma once

#include "data/models/item_records.h"
#include "playback/profile/device_profile_builder.h"
#include "playback/services/external_player_service.h"
#include "playback_core/queue_entry.h"
#include "playback_core/stream_resolution.h"
#include "preference/preference_enum_types.h"
#include "util/models/property_notifier.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvo {

// The device profile of a capable external player: the bitrate limit from
// "pref_max_bitrate" (whole Mbps; a forced maximum overrides it), the
// resolution cap from "pref_max_video_resolution", every advanced codec and
// the multichannel audio formats decoded, none passed through.
DeviceProfileInputs externalPlayerProfileInputs(const QString &maxBitrateMbps, std::optional<double> forcedMaxMbps,
                                                pref::MaxVideoResolution maxResolution);
// The text after the last "/" (after turning "\" into "/"), unless that "/"
// ends the text: then the whole text.
QString handoffBasename(const QString &path);
// Of the item's "MediaSources", the first whose "Id" is the resolved source:
// its trimmed "Path" reduced to a file name, else its trimmed "Name"; none.
std::optional<QString> handoffFileName(const MediaSourceList &sources, const QString &mediaSourceId);
// The external player ran the item to its end: it said so, or its last
// position reached 90 % of the item's running time.
bool handoffFinished(const ExternalPlayerLaunchResult &result, std::optional<qint64> runtimeMs);

// What the hand-off page needs of the rest of the application.
class ExternalHandoffHost {
public:
    virtual ~ExternalHandoffHost() = default;
    // The deferred start position (taken once) and the chooser mark cleared.
    virtual qint64 takeDeferredStart() = 0;
    virtual std::optional<QueueEntry> currentItem() const = 0;
    virtual QString componentPreference() const = 0;
    virtual void clearComponentPreference() = 0;
    virtual const ExternalPlayerService &players() const = 0;
    // With the external player's device profile (externalPlayerProfileInputs).
    virtual QCoro::Task<StreamResolutionResult> resolve(QueueEntry item, qint64 startMs) = 0;
    virtual QCoro::Task<void> reportStart(QueueEntry item, StreamResolutionResult result) = 0;
    virtual QCoro::Task<void> reportStop(QueueEntry item, StreamResolutionResult result, qint64 positionMs) = 0;
    // The queue moved on to a next item.
    virtual bool next() = 0;
    // The built-in player takes the queue over from the position.
    virtual QCoro::Task<bool> fallBackToInternal(qint64 startMs) = 0;
    // Stops the playback and leaves the page.
    virtual void leave() = 0;
};

// "/player/external": hands the play queue to an external player item by
// item, reports each hand-off to the server, and leaves when the queue is
// done. On this platform the service answers every launch as unsupported:
// the page reports the item's start and stop, says so, and leaves.
class ExternalHandoffState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the hand-off page's screen model")
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)
    Q_PROPERTY(QString playerLabel READ playerLabel NOTIFY playerLabelChanged)
    // The last transient message, shown at the bottom of the page.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)

public:
    explicit ExternalHandoffState(ExternalHandoffHost &host, QObject *parent = nullptr);
    ~ExternalHandoffState() override;

    QString statusText() const { return m_status; }
    QString playerLabel() const { return m_label; }
    QString message() const { return m_message; }
    bool fellBackToInternal() const { return m_fellBack; }

    // After the first frame; once.
    QCoro::Task<void> run();

signals:
    void statusTextChanged();
    void playerLabelChanged();
    void messageChanged();

private:
    QCoro::Task<bool> fallBack(qint64 startMs);
    void finishAndExit();
    void say(const QString &text);

    ExternalHandoffHost &m_host;
    QString m_status = QStringLiteral("Preparing external playback...");
    QString m_label = QStringLiteral("External player");
    QString m_message;
    bool m_started = false;
    bool m_exiting = false;
    bool m_fellBack = false;
    FlowGeneration m_lifetime;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
