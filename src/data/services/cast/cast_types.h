#pragma once

// What playing on another device is made of: the kinds of target, a found
// target, and the interfaces a provider of one technology implements.

#include "data/models/aggregated_item.h"

#include <QCoroTask>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace tarvo {

class CastKinds {
    Q_GADGET
public:
    // In this order: the picker sorts by it.
    enum Kind { jellyfinSession, googleCast, airPlay, dlna };
    Q_ENUM(Kind)
};
using CastTargetKind = CastKinds::Kind;

// "googleCast", used in keys, events and log lines.
QString castKindName(CastTargetKind kind);
// "CastTargetKind.googleCast", used in error messages.
QString castKindText(CastTargetKind kind);

struct CastTarget {
    QString id; // within its kind; may be empty
    CastTargetKind kind = CastTargetKind::jellyfinSession;
    QString title;
    QString subtitle;
    bool operator==(const CastTarget &) const = default;
};

// What a cast hands to a target: the item and, when known, where to start,
// the tracks, the source and the queue from the item on.
struct CastPlayArguments {
    AggregatedItem item;
    std::optional<qint64> startPositionTicks;
    std::optional<int> audioStreamIndex;
    std::optional<int> subtitleStreamIndex; // -1: subtitles off
    std::optional<QString> mediaSourceId;
    std::optional<QList<AggregatedItem>> queueItems; // its first entry is the item
};

class CastProvider {
public:
    virtual ~CastProvider() = default;
    virtual QSet<CastTargetKind> supportedKinds() const = 0;
    virtual QCoro::Task<QList<CastTarget>> discoverTargets(AggregatedItem item) = 0;
    // Completes once the target accepted; fails with the provider's error.
    virtual QCoro::Task<void> playToTarget(CastTarget target, CastPlayArguments arguments) = 0;
};

// A provider that controls playback on its targets (of its supported kinds).
class CastTransportControls {
public:
    virtual ~CastTransportControls() = default;
    virtual QCoro::Task<void> play(CastTargetKind kind) = 0;
    virtual QCoro::Task<void> pause(CastTargetKind kind) = 0;
    virtual QCoro::Task<void> stop(CastTargetKind kind) = 0;
    virtual QCoro::Task<void> seek(CastTargetKind kind, qint64 positionTicks) = 0;
    // 0..1, or none when the target reports none.
    virtual QCoro::Task<std::optional<double>> getVolume(CastTargetKind kind) = 0;
    virtual QCoro::Task<void> setVolume(CastTargetKind kind, double volume) = 0;
};

struct RemotePlaybackSnapshot {
    std::optional<QString> state; // "playing", "paused"; none when nothing plays
    qint64 positionTicks = 0;
    std::optional<double> volume;
};

// A provider whose active target can be asked for its state.
class PollableRemoteState {
public:
    virtual ~PollableRemoteState() = default;
    // None: no active target, the target is gone, or the request failed.
    virtual QCoro::Task<std::optional<RemotePlaybackSnapshot>> fetchRemoteSnapshot() = 0;
};

// Where the cast code's diagnostics go: the log store's playback category
// ("[Cast] " and the message), at warning level when an error is given.
using CastDiagnostics = std::function<void(const QString &line, bool warning, const std::optional<QString> &error)>;

} // namespace tarvo

Q_DECLARE_METATYPE(tarvo::CastTarget)
