#pragma once

// Casting to another device, until it is built, and what the item pages and
// the player ask of group watching: one object answers them. It discovers no
// playback target, so nothing is being cast; the SyncPlay facts (available on
// this server, the group the viewer is in) are set by the composition root
// as the SyncPlay manager reports them, and its setters let tests set the
// state as the real services report it (targets found, a cast that succeeds
// or fails).

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace tarvo {

// What a cast hands to the chosen target.
struct CastRequest {
    QString targetId;
    QString itemId;
    std::optional<qint64> startTicks;
    std::optional<QString> mediaSourceId;
    std::optional<int> audioStreamIndex;
    std::optional<int> subtitleStreamIndex;
    bool operator==(const CastRequest &) const = default;
};

struct CastTarget {
    QString id;
    QString name;
    bool operator==(const CastTarget &) const = default;
};

class RemotePlaybackStandIn : public QObject {
    Q_OBJECT
public:
    explicit RemotePlaybackStandIn(QObject *parent = nullptr) : QObject(parent) {}

    // SyncPlay: whether it can be used on this server, and the group the
    // viewer is in (none: no group; an empty name: a group without one).
    bool syncPlayAvailable() const { return m_syncPlayAvailable; }
    bool inGroup() const { return m_group.has_value(); }
    QString groupName() const { return m_group.value_or(QString()); }
    // Casting: the targets found, and whether the player plays elsewhere.
    const QList<CastTarget> &castTargets() const { return m_targets; }
    bool castActive() const { return m_castActive; }
    // Plays an item on a target; fails with the target's error.
    QCoro::Task<void> playToTarget(CastRequest request);

    void setSyncPlayAvailable(bool available);
    void setGroup(std::optional<QString> name);
    void setCastTargets(QList<CastTarget> targets);
    void setCastActive(bool active);
    // The error the next casts fail with; empty: they succeed.
    void setCastFailure(QString error) { m_castFailure = std::move(error); }
    const QList<CastRequest> &castRequests() const { return m_casts; }

signals:
    void changed();

private:
    bool m_syncPlayAvailable = false;
    std::optional<QString> m_group;
    QList<CastTarget> m_targets;
    bool m_castActive = false;
    QString m_castFailure;
    QList<CastRequest> m_casts;
};

} // namespace tarvo
