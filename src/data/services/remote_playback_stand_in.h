#pragma once

// What the item pages and the player ask of group watching: the SyncPlay
// facts (available on this server, the group the viewer is in), set by the
// composition root as the SyncPlay manager reports them; its setters let
// tests set the state as the real manager reports it.

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace tarvo {

class RemotePlaybackStandIn : public QObject {
    Q_OBJECT
public:
    explicit RemotePlaybackStandIn(QObject *parent = nullptr) : QObject(parent) {}

    // SyncPlay: whether it can be used on this server, and the group the
    // viewer is in (none: no group; an empty name: a group without one).
    bool syncPlayAvailable() const { return m_syncPlayAvailable; }
    bool inGroup() const { return m_group.has_value(); }
    QString groupName() const { return m_group.value_or(QString()); }

    void setSyncPlayAvailable(bool available);
    void setGroup(std::optional<QString> name);

signals:
    void changed();

private:
    bool m_syncPlayAvailable = false;
    std::optional<QString> m_group;
};

} // namespace tarvo
